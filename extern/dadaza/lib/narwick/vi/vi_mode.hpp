#pragma once
// The configured render mode, from which the window, GX and the renderer take the game's frame-buffer size.
#include <cstdint>
#include <optional>
#include <utility>

#include "narwick/gx_struct.h"

namespace dadaza::vi {

extern std::optional<GXRenderModeObj> g_renderMode;

// (frameBufferWidth, frameBufferHeight) of the configured mode, or (640, 480) while none is configured.
std::pair<uint32_t, uint32_t> configured_fb_size();

}  // namespace dadaza::vi
