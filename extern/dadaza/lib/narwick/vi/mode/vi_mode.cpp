#include "narwick/vi/vi_mode.hpp"

namespace dadaza::vi {

std::optional<GXRenderModeObj> g_renderMode;

std::pair<uint32_t, uint32_t> configured_fb_size() {
  if (!g_renderMode) {
    return {640, 480};
  }
  return {g_renderMode->frameBufferWidth, g_renderMode->frameBufferHeight};
}

}  // namespace dadaza::vi
