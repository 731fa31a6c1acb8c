#pragma once
// Display lists read without executing them: a walk command by command with the vertex layout of each draw,
// and the re-packing of a model's short draws into batched triangle lists. Lists come from game files, so every
// read is bounded by the list's size; a malformed list ends the walk with `failed` set.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "narwick/gx.h"

namespace dadaza::gx::dl {

struct VtxLayoutAttr {
  uint8_t offset = 0;
  uint8_t size = 0;
  uint32_t attrType = 0;  // GXAttrType: 0 absent, 1 direct, 2 8-bit index, 3 16-bit index
};

// Byte layout of one vertex of a vertex format.
struct VtxLayout {
  std::array<VtxLayoutAttr, GX_VA_MAX_ATTR> attrs{};
  uint8_t stride = 0;
};

struct DrawCmd {
  uint32_t primitive = 0;  // draw opcode without the format bits
  uint32_t vtxFmt = 0;
  uint16_t vertexCount = 0;
  const uint8_t* vertices = nullptr;
  const VtxLayout* layout = nullptr;
  // Indexed draws only: host-order u16 indices, not necessarily aligned.
  const uint8_t* indices = nullptr;
  uint32_t indexCount = 0;

  // The attribute's index (or first byte for direct data) in `vertex`; 0 when the layout lacks it.
  uint16_t attr_idx(uint32_t vertex, GXAttr attr) const;
  uint16_t index(uint32_t i) const;
};

enum CommandKind : uint32_t {
  kCommandDraw = 0,
  kCommandDrawIndexed = 1,
  kCommandRaw = 2,
};

struct Command {
  uint32_t kind = kCommandRaw;
  const uint8_t* bytes = nullptr;
  uint32_t byteSize = 0;  // the whole command, header included
  DrawCmd draw{};
};

using VtxFmtLists = std::array<const GXVtxAttrFmtList*, GX_MAX_VTXFMT>;

bool is_draw_opcode(uint8_t op);
std::optional<VtxLayout> compute_layout(const GXVtxDescList* desc, const GXVtxAttrFmtList* fmt);

// Walks one list front to back. The list must outlive the reader and the commands it yields.
class Reader {
 public:
  // Layouts from the descriptor and each format's attribute list (either may be null).
  Reader(const uint8_t* data, uint32_t size, const GXVtxDescList* desc, const VtxFmtLists* fmts);
  // Every format steps `stride` bytes per vertex and has no attributes.
  Reader(const uint8_t* data, uint32_t size, uint8_t stride);

  // The next command; nothing at the end of the list or after an error (then `failed` is set and `pos` is the
  // offset of the refused command).
  std::optional<Command> next();

  const uint8_t* data;
  uint32_t size;
  uint32_t pos = 0;
  const GXVtxDescList* vtxDesc = nullptr;
  const VtxFmtLists* vtxFmts = nullptr;
  bool failed = false;

 private:
  const VtxLayout* layout(uint32_t vtxFmt);

  std::array<std::optional<VtxLayout>, GX_MAX_VTXFMT> m_layouts{};
  std::array<bool, GX_MAX_VTXFMT> m_computed{};
};

// Calls `emit(a, b, c)` once per triangle of a draw, with vertex numbers relative to its first vertex; false
// (and no call) for primitives without triangles or a count that does not form whole ones.
template <typename Emit>
bool expand_triangles(uint32_t primitive, uint16_t count, Emit&& emit) {
  switch (primitive) {
    case 0x80:  // quads
      if (count < 4 || count % 4 != 0) {
        return false;
      }
      for (uint32_t q = 0; q < count; q += 4) {
        emit(q, q + 1, q + 2);
        emit(q + 2, q + 3, q);
      }
      return true;
    case 0x90:  // triangles
      if (count < 3 || count % 3 != 0) {
        return false;
      }
      for (uint32_t t = 0; t < count; t += 3) {
        emit(t, t + 1, t + 2);
      }
      return true;
    case 0x98:  // strip: odd triangles swap their first two vertices to keep the winding
      if (count < 3) {
        return false;
      }
      for (uint32_t i = 2; i < count; ++i) {
        if (i % 2 == 0) {
          emit(i - 2, i - 1, i);
        } else {
          emit(i - 1, i - 2, i);
        }
      }
      return true;
    case 0xA0:  // fan
      if (count < 3) {
        return false;
      }
      for (uint32_t i = 2; i < count; ++i) {
        emit(0u, i - 1, i);
      }
      return true;
    default: return false;
  }
}

// The list with runs of triangulable draws of one format merged into one plain triangles draw or one host
// indexed draw; every other command kept in place. Nothing when the list cannot be read.
std::optional<std::vector<uint8_t>> optimize(const uint8_t* data, uint32_t size, const GXVtxDescList* desc,
                                             const VtxFmtLists* fmts);

}  // namespace dadaza::gx::dl
