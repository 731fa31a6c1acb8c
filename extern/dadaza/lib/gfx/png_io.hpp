#pragma once
// PNG texture files decoded to RGBA8 through libpng. Failures log under "dadaza::gfx::png" and return
// nothing. Stateless; any thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "gfx/texture.hpp"

struct png_struct_def;

namespace dadaza::gfx::png {

std::optional<ConvertedTexture> parse_png_bytes(std::span<const uint8_t> file);
std::optional<ConvertedTexture> load_png_file(const std::filesystem::path& path);

// libpng's read callback over the in-memory file.
void readPngData(png_struct_def* png, uint8_t* out, size_t length);

}  // namespace dadaza::gfx::png
