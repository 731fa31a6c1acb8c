#pragma once
// The benchmarks' shared frame: rows and their references, the table printed after the run, and the
// payloads the rows share.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench {

// A row is registered twice: as "<name>" for the path measured, and as "<name>/reference" for what it is
// held against, whose label names the reference.
constexpr const char* kReferenceSuffix = "/reference";

// True when VELLUMIRE_BENCH_SMOKE is set: payloads shrink, so that one pass of every row is quick.
bool smoke();

// Text-like, random and repetitive thirds, the same bytes in every run.
std::string mixed_payload(size_t size);

}  // namespace bench
