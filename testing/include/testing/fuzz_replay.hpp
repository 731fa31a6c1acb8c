#pragma once
// Replays a libFuzzer entry point over the inputs kept beside its harness.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

// Runs the entry point over every file of <harness>/seeds and <harness>/regressions, each whole and cut
// short, and expects it to return 0 each time. A crash ends the test program, which fails the test.
void replay_fuzz_inputs(const char* harness_dir, FuzzEntry entry);

// The seeds are checked in; a test beside the harness makes them with the fixture writers and, run with
// VELLUMIRE_WRITE_FUZZ_SEEDS=1 in the environment, writes them into <harness>/seeds. Without it the test
// skips: writing_fuzz_seeds() says which.
bool writing_fuzz_seeds();
// `folder` "regressions" keeps a mended fault's input made the same way.
void write_fuzz_seeds(const std::string& harness_dir, const std::vector<std::pair<std::string, std::string>>& seeds,
                      const char* folder = "seeds");

}  // namespace testing_support
