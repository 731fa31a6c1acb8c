#include "gx/attr_fmt.hpp"

#include "gx/byte_reader.hpp"

namespace dadaza::gx {

uint8_t comp_type_size(GXAttr attr, GXCompType type) {
  if (attr <= GX_VA_TEX7MTXIDX) {
    return 1;
  }
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    switch (static_cast<uint32_t>(type)) {
      case GX_RGB565: return 2;
      case GX_RGB8: return 3;
      case GX_RGBX8: return 4;
      case GX_RGBA4: return 2;
      case GX_RGBA6: return 3;
      case GX_RGBA8: return 4;
      default: break;
    }
  } else {
    switch (static_cast<uint32_t>(type)) {
      case GX_U8:
      case GX_S8: return 1;
      case GX_U16:
      case GX_S16: return 2;
      case GX_F32: return 4;
      default: break;
    }
  }
  throw StreamError(fmt::format("comp_type_size: Unsupported component type {}", type));
}

uint8_t comp_cnt_count(GXAttr attr, GXCompCnt cnt) {
  uint32_t c = cnt;
  if (attr <= GX_VA_TEX7MTXIDX || attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    return 1;
  }
  if (attr == GX_VA_POS && c <= 1) {
    return c == 0 ? 2 : 3;
  }
  if (attr == GX_VA_NRM && c <= 2) {
    return c == 0 ? 3 : 9;
  }
  if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7 && c <= 1) {
    return c == 0 ? 1 : 2;
  }
  throw StreamError(fmt::format("comp_cnt_count: Unsupported attr/cnt {} {}", attr, cnt));
}

uint8_t color_channel(GXChannelID id) {
  switch (id) {
    case GX_COLOR0:
    case GX_ALPHA0:
    case GX_COLOR0A0: return 0;
    case GX_COLOR1:
    case GX_ALPHA1:
    case GX_COLOR1A1: return 1;
    default: throw StreamError(fmt::format("unimplemented color channel {}", id));
  }
}

std::string comp_type_name(GXCompType type) {
  switch (static_cast<uint32_t>(type)) {
    case 0: return "GX_U8|GX_RGB565";
    case 1: return "GX_S8|GX_RGB8";
    case 2: return "GX_U16|GX_RGBX8";
    case 3: return "GX_S16|GX_RGBA4";
    case 4: return "GX_F32|GX_RGBA6";
    case 5: return "GX_RGBA8";
    default: return fmt::format("GXCompType({})", static_cast<uint32_t>(type));
  }
}

std::string comp_cnt_name(GXCompCnt cnt) {
  switch (static_cast<uint32_t>(cnt)) {
    case 0: return "GX_POS_XY|GX_NRM_XYZ|GX_CLR_RGB|GX_TEX_S";
    case 1: return "GX_POS_XYZ|GX_NRM_NBT|GX_CLR_RGBA|GX_TEX_ST";
    case 2: return "GX_NRM_NBT3";
    default: return fmt::format("GXCompCnt({})", static_cast<uint32_t>(cnt));
  }
}

}  // namespace dadaza::gx

std::string format_as(const GXAttr& attr) {
  auto value = static_cast<uint32_t>(attr);
  if (value >= GX_VA_TEX0MTXIDX && value <= GX_VA_TEX7MTXIDX) {
    return fmt::format("GX_VA_TEX{}MTXIDX", value - GX_VA_TEX0MTXIDX);
  }
  if (value >= GX_VA_TEX0 && value <= GX_VA_TEX7) {
    return fmt::format("GX_VA_TEX{}", value - GX_VA_TEX0);
  }
  switch (value) {
    case GX_VA_PNMTXIDX: return "GX_VA_PNMTXIDX";
    case GX_VA_POS: return "GX_VA_POS";
    case GX_VA_NRM: return "GX_VA_NRM";
    case GX_VA_CLR0: return "GX_VA_CLR0";
    case GX_VA_CLR1: return "GX_VA_CLR1";
    case GX_POS_MTX_ARRAY: return "GX_POS_MTX_ARRAY";
    case GX_NRM_MTX_ARRAY: return "GX_NRM_MTX_ARRAY";
    case GX_TEX_MTX_ARRAY: return "GX_TEX_MTX_ARRAY";
    case GX_LIGHT_ARRAY: return "GX_LIGHT_ARRAY";
    case GX_VA_NBT: return "GX_VA_NBT";
    case GX_VA_NULL: return "GX_VA_NULL";
    default: return fmt::format("GXAttr({})", value);
  }
}

std::string format_as(const GXChannelID& id) {
  switch (static_cast<uint32_t>(id)) {
    case GX_COLOR0: return "GX_COLOR0";
    case GX_COLOR1: return "GX_COLOR1";
    case GX_ALPHA0: return "GX_ALPHA0";
    case GX_ALPHA1: return "GX_ALPHA1";
    case GX_COLOR0A0: return "GX_COLOR0A0";
    case GX_COLOR1A1: return "GX_COLOR1A1";
    case GX_COLOR_ZERO: return "GX_COLOR_ZERO";
    case GX_ALPHA_BUMP: return "GX_ALPHA_BUMP";
    case GX_ALPHA_BUMPN: return "GX_ALPHA_BUMPN";
    case GX_COLOR_NULL: return "GX_COLOR_NULL";
    default: return fmt::format("GXChannelID({})", static_cast<uint32_t>(id));
  }
}
