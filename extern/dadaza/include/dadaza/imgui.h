#pragma once
// The host's door to the developer overlay's textures.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Registers an RGBA image (width x height x 4 bytes, rows top to bottom) as an overlay texture; returns its
// identifier for ImGui's image calls, 0 when nothing was made.
uint64_t dadaza_imgui_add_texture(uint32_t width, uint32_t height, const uint8_t* rgba);

#ifdef __cplusplus
}
#endif
