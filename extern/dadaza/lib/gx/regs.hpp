#pragma once
// The BP, CP and XF register decoders: each write is compared with its shadow in the GX state, unchanged
// writes are dropped, and changed ones update the decoded state and its dirty bits.
#include <bit>
#include <cstdint>
#include <span>

namespace dadaza::gx::fifo {

// A BP word in host order: register id in bits 24-31, value in bits 0-23.
void handle_bp(uint32_t value);
void handle_cp(uint8_t reg, uint32_t value);
// A run of XF words, big-endian as in the stream, starting at an XF address.
void handle_xf(uint16_t address, std::span<const uint8_t> words);
// Stores words into XF memory (matrices and lights). False when the address lies outside XF memory.
bool copy_xf_data(uint32_t address, const void* words, uint32_t count, std::endian order);

}  // namespace dadaza::gx::fifo
