#pragma once
// The sequence-file fuzz target, shared by the libFuzzer entry point and the replay tests.
#include <cstddef>
#include <cstdint>

namespace jstudio_fuzz {

// Parses the bytes as a sequence file (with embedded curves and camera tables) whose objects drive plain
// stage objects, sounds and particles, steps it and evaluates every curve.
int sequence(const std::uint8_t* data, std::size_t size);

}  // namespace jstudio_fuzz
