#pragma once
// High-quality minimap icons: five of the map's small icons from the "Always" archive are replaced by
// sharper 64x64 I8 textures painted here from shape formulas, handed to the renderer's texture replacement
// keyed by the address of the game's icon image data. Main thread only.
#include <cstddef>
#include <cstdint>

namespace vesk::hq_minimap {

// The map's icon set reports each icon it loads (its image data's address) until the module is initialised.
void register_pointer(int id, const uint8_t* data);
// Takes effect at the first initialisation; a later change waits for the next start.
void set_active(bool active);
// Paints the replacements and registers them, once, unless HD content is in use.
void initialize_if_needed();
// Brings the renderer's registrations in line with the state.
void update();

namespace detail {
using Painter = uint8_t (*)(uint64_t x, uint64_t y);
constexpr size_t kIconSize = 64;
constexpr size_t kIconBytes = kIconSize * kIconSize;

// Fills a 64x64 texture in the console's tiled I8 layout (8x4 tiles of 32 bytes, row by row).
void paint_i8(uint8_t* buffer, Painter painter);
// The painter of an icon id, or null for ids that are not replaced.
Painter painter_for(int id);

// Inspection and reset for tests.
const uint8_t* icon_pixels(int id);
const uint8_t* icon_source(int id);
bool icon_registered(int id);
bool initialized();
void reset();
// Where "HD content in use" is asked; null puts the game content's answer back.
void set_hd_query(bool (*query)());
}  // namespace detail

}  // namespace vesk::hq_minimap
