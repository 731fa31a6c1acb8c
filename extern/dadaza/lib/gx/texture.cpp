#include "gx/texture.hpp"

namespace dadaza::gx::texture {
// Nothing is cached until GX textures exist.
void end_frame() {}
}  // namespace dadaza::gx::texture
