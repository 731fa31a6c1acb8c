#include "gx/gx.hpp"

#include <cmath>

#include "gfx/recording.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/texture.hpp"
#include "gx/texture.hpp"
#include "gx/viewport.hpp"

namespace dadaza::gx {

GXState::GXState() {
  for (TexMapState& map : textures) {
    map.image0 = 0xFFFFFFFF;
    map.format = 0xFFFFFFFF;
  }
  tevSwapTable = {TevSwap{0, 1, 2, 3}, TevSwap{0, 0, 0, 3}, TevSwap{1, 1, 1, 3}, TevSwap{2, 2, 2, 3}};
  bpRegs[0xFE] = 0xFFFFFF;
}

GXState g_gxState;

const gfx::TextureBind& get_texture(GXTexMapID id) { return g_gxState.textureBinds[id]; }

namespace {

// Copies are made at render-target resolution, not at the game's logical frame-buffer resolution.
std::pair<uint32_t, uint32_t> scale_copy_dst(uint32_t width, uint32_t height) {
  if (g_gxState.viewportPolicy == 2) {
    return {width, height};
  }
  Vec2<uint32_t> logical = logical_fb_size();
  Vec2<uint32_t> render = gfx::get_render_target_size();
  if (logical.x == 0 || logical.y == 0 || render.x == 0 || render.y == 0) {
    return {width, height};
  }
  float sx = static_cast<float>(render.x) / static_cast<float>(logical.x);
  float sy = static_cast<float>(render.y) / static_cast<float>(logical.y);
  auto w = static_cast<uint32_t>(std::lroundf(static_cast<float>(width) * sx));
  auto h = static_cast<uint32_t>(std::lroundf(static_cast<float>(height) * sy));
  return {w == 0 ? 1 : w, h == 0 ? 1 : h};
}

}  // namespace

// The copy sees exactly the draws recorded before it: the open pass ends with the copy of the source rectangle
// and drawing goes on in the next one.
void copy_tex(const void* dest, bool clear) {
  const TexCopySrc& src = g_gxState.texCopySrc;
  gfx::ClipRect rect = map_logical_scissor(gfx::ClipRect{static_cast<int32_t>(src.left), static_cast<int32_t>(src.top),
                                                         static_cast<int32_t>(src.width),
                                                         static_cast<int32_t>(src.height)});
  auto [width, height] = scale_copy_dst(g_gxState.texCopyDst.width, g_gxState.texCopyDst.height);
  uint32_t format = g_gxState.texCopyDst.fmt;
  GXState::CopyTextureKey key{dest, width, height, format};
  GXState::CopyTextureRef& entry = g_gxState.copyTextures[key];
  if (!entry.texture) {
    entry.texture = gfx::tex_copy_conv::needs_conversion(format)
                        ? gfx::new_conv_texture(width, height, format, "Copy Conv Texture")
                        : gfx::new_render_texture(width, height, GX_TF_RGBA8, "Resolved Texture");
  }
  bool clearColor = clear && g_gxState.colorUpdate;
  bool clearAlpha = clear && g_gxState.pixelFmt == 1 && g_gxState.alphaUpdate;
  bool clearDepth = clear && g_gxState.depthUpdate;
  float depth = 1.0f + static_cast<float>(g_gxState.clearDepth) / -16777215.0f;
  const Vec4f& c = g_gxState.clearColor;
  gfx::resolve_pass_into(entry.texture, rect, clearColor, clearAlpha, clearDepth, {c.x, c.y, c.z, c.w}, depth, format,
                         g_gxState.pixelFmt);
  entry.copyCount += 1;
  g_gxState.copyTextureRefs[dest] = GXState::CopyTextureRef{entry.texture, entry.copyCount};
  texture::invalidate_bindings();
}

}  // namespace dadaza::gx
