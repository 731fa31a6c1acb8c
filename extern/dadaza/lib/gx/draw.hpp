#pragma once
// Draw assembly on the FIFO worker: decoded draws are sized, merged with the previous draw when nothing
// relevant changed, given index lists for quads, strips, fans, lines and points, and recorded in the
// renderer's current pass with their pipeline, uniform block, textures and storage data. Also the fog range
// table of range-adjusted fog.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/recording.hpp"

namespace dadaza::gx::fifo {

// The sizing and checks are the command processor's; these take the draw's bytes.
void assemble_draw(uint32_t primitive, uint32_t vtxFmt, uint16_t count, std::span<const uint8_t> vertices);
// An indexed triangle list: host-order u16 indices and its vertices; never merged.
void assemble_indexed_draw(uint32_t vtxFmt, uint16_t vtxCount, uint32_t idxCount, std::span<const uint8_t> indices,
                           std::span<const uint8_t> vertices);
// Appends the primitive's indices based on vertex `base` and returns how many.
uint32_t prepare_idx_buffer(std::vector<uint16_t>& buffer, uint32_t primitive, uint16_t base, uint32_t count);

struct FogRangeLutKey {
  std::array<uint16_t, 10> factors{};
  float centre = 0.0f;
  float viewportWidth = 1.0f;
  uint32_t targetWidth = 0;
};
static_assert(sizeof(FogRangeLutKey) == 32);

FogRangeLutKey fog_range_lut_key();
// The table from the last 32 built, built on a miss.
const std::vector<float>& resolve_fog_range_lut(const FogRangeLutKey& key);
std::vector<float> build_fog_range_lut(const FogRangeLutKey& key);
gfx::Range push_fog_range_lut(const FogRangeLutKey& key);
size_t fog_range_lut_count();
// Releases the tables (shutdown).
void release_fog_range_luts();

}  // namespace dadaza::gx::fifo
