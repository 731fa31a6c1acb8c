// A shape's display list: playing it, counting its vertices and adding a texture-matrix index to them.
#include "J3DGraphBase/J3DShapeDraw.h"

#include <cstring>
#include <optional>
#include <vector>

#include "J3DGraphBase/J3DAlloc.h"
#include "gx/dl.hpp"
#include "narwick/gx.h"
#include "narwick/os_memory.h"

namespace j3d_shape_draw {

bool is_primitive(u8 op) { return op >= 0x80 && op < 0xC0; }

u32 vertex_count_at(const u8* list, u32 pos) { return static_cast<u32>(list[pos + 1]) << 8 | list[pos + 2]; }

// Bytes of a non-primitive command at `pos`, or 0 when it can not be framed.
u32 command_size(const u8* list, u32 pos, u32 size) {
  const u8 op = list[pos];
  switch (op & 0xF8) {
    case GX_NOP:
    case GX_CMD_INVL_VC: return 1;
    case GX_LOAD_CP_REG: return 6;
    case GX_LOAD_INDX_A:
    case GX_LOAD_INDX_B:
    case GX_LOAD_INDX_C:
    case GX_LOAD_INDX_D: return 5;
    case GX_CMD_CALL_DL: return 9;
    case 0x60: return op == GX_LOAD_BP_REG ? 5 : 0;
    case GX_LOAD_XF_REG:
      if (pos + 3 > size) {
        return 0;
      }
      return 5 + 4 * ((static_cast<u32>(list[pos + 1]) << 8 | list[pos + 2]) + 1);
    default: return 0;
  }
}

}  // namespace j3d_shape_draw

J3DShapeDraw::J3DShapeDraw(const u8* list, u32 size) { copyList(list, size); }

J3DShapeDraw::J3DShapeDraw(const u8* list, u32 size, const GXVtxDescList* desc) {
  const std::optional<std::vector<u8>> optimized = dadaza::gx::dl::optimize(list, size, desc, nullptr);
  if (optimized.has_value()) {
    copyList(optimized->data(), static_cast<u32>(optimized->size()));
  } else {
    copyList(list, size);
  }
}

void J3DShapeDraw::copyList(const u8* list, u32 size) {
  mDisplayListSize = (size + 31) & ~31u;
  mDisplayList = static_cast<u8*>(J3DNew(mDisplayListSize, 32));
  std::memcpy(mDisplayList, list, size);
  std::memset(mDisplayList + size, 0, mDisplayListSize - size);
  DCStoreRange(mDisplayList, mDisplayListSize);
}

void J3DShapeDraw::draw() const { GXCallDisplayList(mDisplayList, mDisplayListSize); }

u32 J3DShapeDraw::countVertex(u32 stride) const {
  const u8* list = mDisplayList;
  const u32 size = mDisplayListSize;
  if (size == 0 || !j3d_shape_draw::is_primitive(list[0])) {
    return 0;
  }
  u32 count = 0;
  u32 pos = 0;
  while (pos < size) {
    if (j3d_shape_draw::is_primitive(list[pos])) {
      if (pos + 3 > size) {
        break;
      }
      const u32 vertices = j3d_shape_draw::vertex_count_at(list, pos);
      count += vertices;
      pos += 3 + vertices * stride;
    } else {
      const u32 step = j3d_shape_draw::command_size(list, pos, size);
      if (step == 0) {
        break;
      }
      pos += step;
    }
  }
  return count;
}

void J3DShapeDraw::addTexMtxIndexInDL(u32 stride, u32 offset, u32 value) {
  const u8* list = mDisplayList;
  const u32 size = mDisplayListSize;
  std::vector<u8> out;
  out.reserve(size + countVertex(stride));
  u32 pos = 0;
  while (pos < size) {
    if (j3d_shape_draw::is_primitive(list[pos]) && pos + 3 <= size) {
      const u32 vertices = j3d_shape_draw::vertex_count_at(list, pos);
      if (pos + 3 + static_cast<u64>(vertices) * stride > size || stride == 0 || offset > stride) {
        break;  // a primitive running past the list: the rest is dropped
      }
      out.insert(out.end(), list + pos, list + pos + 3);
      pos += 3;
      for (u32 v = 0; v < vertices; ++v, pos += stride) {
        out.insert(out.end(), list + pos, list + pos + offset);
        out.push_back(static_cast<u8>(list[pos] + value));
        out.insert(out.end(), list + pos + offset, list + pos + stride);
      }
      continue;
    }
    const u32 step = j3d_shape_draw::command_size(list, pos, size);
    if (step == 0 || pos + step > size) {
      out.insert(out.end(), list + pos, list + size);  // unframed rest: copied as it stands
      break;
    }
    out.insert(out.end(), list + pos, list + pos + step);
    pos += step;
  }
  const u32 newSize = (size + countVertex(stride) + 31) & ~31u;
  u8* rebuilt = static_cast<u8*>(J3DNew(newSize, 32));
  if (rebuilt == nullptr) {
    return;
  }
  const u32 used = static_cast<u32>(out.size()) < newSize ? static_cast<u32>(out.size()) : newSize;
  std::memcpy(rebuilt, out.data(), used);
  std::memset(rebuilt + used, 0, newSize - used);
  DCStoreRange(rebuilt, newSize);
  mDisplayList = rebuilt;
  mDisplayListSize = newSize;
}
