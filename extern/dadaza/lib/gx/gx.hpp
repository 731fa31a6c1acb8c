#pragma once
// GX state that the host frame update touches.
#include <cstdint>

namespace dadaza::gx {

// Viewport policies: 0 and 1 scale logical coordinates to the render target (0 also keeps the frame buffer's
// aspect), 2 uses them unchanged.
void set_viewport_policy(uint32_t policy);  // any thread
uint32_t viewport_policy();
// Once per frame before the event pump: a requested policy becomes current.
void update();

}  // namespace dadaza::gx
