#pragma once
// Encoders of the consoles' Yaz0 and Yay0 compressed blocks (big-endian headers), for test fixtures.
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// A valid Yaz0 block of `data`: greedy matches up to 273 bytes within 4096 bytes back.
std::string yaz0_encode(std::string_view data);
// A valid Yay0 block of `data`.
std::string yay0_encode(std::string_view data);
// A Yaz0 header for `size` decompressed bytes followed by hand-made groups.
std::string yaz0_block(uint32_t size, std::string_view groups);

}  // namespace testing_support
