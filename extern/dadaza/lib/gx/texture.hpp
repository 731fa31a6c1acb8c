#pragma once
namespace dadaza::gx::texture {
// Per-frame bookkeeping of the GX texture cache.
void end_frame();
}  // namespace dadaza::gx::texture
