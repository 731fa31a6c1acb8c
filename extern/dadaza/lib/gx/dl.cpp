// Display-list reader: commands classified by opcode and framed by the list's own bytes, never past its end.
#include "gx/dl.hpp"

#include <cstring>
#include <string_view>

#include "dadaza/logging.hpp"
#include "gx/attr_fmt.hpp"
#include "gx/byte_reader.hpp"
#include "gx/command_stream.hpp"

namespace dadaza::gx::dl {

namespace dl_reader {

const Module Log("dadaza::gx::dl");

uint16_t be16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t be32_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// An enumeration field of a list that may come from a file, read as the bits it holds.
template <typename Enum>
uint32_t raw_value(const Enum& field) {
  static_assert(sizeof(Enum) == sizeof(uint32_t));
  uint32_t value;
  std::memcpy(&value, &field, sizeof(value));
  return value;
}

// Bytes of a direct attribute; nothing when its format record is missing or names no known size.
std::optional<uint32_t> direct_size(uint32_t attr, const GXVtxAttrFmtList* rec) {
  if (attr <= GX_VA_TEX7MTXIDX) {
    return 1;
  }
  if (rec == nullptr) {
    return std::nullopt;
  }
  const uint32_t cnt = raw_value(rec->cnt);
  const uint32_t type = raw_value(rec->type);
  if (cnt > GX_NRM_NBT3 || type > GX_RGBA8) {
    return std::nullopt;
  }
  try {
    const auto a = static_cast<GXAttr>(attr);
    return static_cast<uint32_t>(comp_type_size(a, static_cast<GXCompType>(type))) *
           comp_cnt_count(a, static_cast<GXCompCnt>(cnt));
  } catch (const StreamError&) {
    return std::nullopt;
  }
}

}  // namespace dl_reader

uint16_t DrawCmd::attr_idx(uint32_t vertex, GXAttr attr) const {
  if (layout == nullptr || static_cast<uint32_t>(attr) >= layout->attrs.size()) {
    return 0;
  }
  const VtxLayoutAttr& a = layout->attrs[attr];
  const uint8_t* p = vertices + static_cast<size_t>(vertex) * layout->stride + a.offset;
  switch (a.attrType) {
    case GX_DIRECT:
    case GX_INDEX8: return *p;
    case GX_INDEX16: return dl_reader::be16_at(p);
    default: return 0;
  }
}

uint16_t DrawCmd::index(uint32_t i) const {
  uint16_t value;
  std::memcpy(&value, indices + 2 * static_cast<size_t>(i), sizeof(value));
  return value;
}

bool is_draw_opcode(uint8_t op) {
  switch (op & 0xF8) {
    case 0x80:
    case 0x90:
    case 0x98:
    case 0xA0:
    case 0xA8:
    case 0xB0:
    case 0xB8: return true;
    default: return false;
  }
}

std::optional<VtxLayout> compute_layout(const GXVtxDescList* desc, const GXVtxAttrFmtList* fmt) {
  constexpr uint32_t kAttrs = GX_VA_TEX7 + 1;
  std::array<uint32_t, kAttrs> types{};
  for (; desc->attr != GX_VA_NULL; ++desc) {
    const uint32_t attr = desc->attr;
    const uint32_t type = dl_reader::raw_value(desc->type);
    if (attr >= kAttrs || type > GX_INDEX16) {
      return std::nullopt;
    }
    types[attr] = type;
  }
  std::array<const GXVtxAttrFmtList*, kAttrs> recs{};
  if (fmt != nullptr) {
    for (; fmt->attr != GX_VA_NULL; ++fmt) {
      const uint32_t attr = fmt->attr;
      if (attr < GX_VA_POS || attr >= kAttrs) {
        return std::nullopt;
      }
      recs[attr] = fmt;
    }
  }
  VtxLayout layout;
  uint32_t offset = 0;
  for (uint32_t attr = 0; attr < kAttrs; ++attr) {
    const uint32_t type = types[attr];
    if (type == GX_NONE) {
      continue;
    }
    uint32_t size;
    if (type == GX_DIRECT) {
      const auto direct = dl_reader::direct_size(attr, recs[attr]);
      if (!direct) {
        return std::nullopt;
      }
      size = *direct;
    } else {
      size = type == GX_INDEX8 ? 1 : 2;
      // Normal, binormal and tangent each indexed.
      if (attr == GX_VA_NRM && recs[attr] != nullptr && dl_reader::raw_value(recs[attr]->cnt) == GX_NRM_NBT3) {
        size *= 3;
      }
    }
    layout.attrs[attr] = {static_cast<uint8_t>(offset), static_cast<uint8_t>(size), type};
    offset += size;
    if (offset > 255) {
      return std::nullopt;
    }
  }
  if (offset == 0) {
    return std::nullopt;
  }
  layout.stride = static_cast<uint8_t>(offset);
  return layout;
}

Reader::Reader(const uint8_t* data, uint32_t size, const GXVtxDescList* desc, const VtxFmtLists* fmts)
    : data(data), size(size), vtxDesc(desc), vtxFmts(fmts) {}

Reader::Reader(const uint8_t* data, uint32_t size, uint8_t stride) : data(data), size(size) {
  VtxLayout layout;
  layout.stride = stride;
  m_layouts.fill(layout);
  m_computed.fill(true);
}

const VtxLayout* Reader::layout(uint32_t vtxFmt) {
  if (!m_computed[vtxFmt]) {
    m_computed[vtxFmt] = true;
    if (vtxDesc != nullptr) {
      m_layouts[vtxFmt] = compute_layout(vtxDesc, vtxFmts != nullptr ? (*vtxFmts)[vtxFmt] : nullptr);
    }
  }
  return m_layouts[vtxFmt] ? &*m_layouts[vtxFmt] : nullptr;
}

std::optional<Command> Reader::next() {
  if (failed || pos >= size) {
    return std::nullopt;
  }
  const uint8_t* op = data + pos;
  const uint64_t left = size - pos;
  auto fail = [&](std::string_view message) -> std::optional<Command> {
    dl_reader::Log.report(DADAZA_LOG_WARNING, "Reader: {} (opcode 0x{:02X} at offset {})", message, *op, pos);
    failed = true;
    return std::nullopt;
  };
  auto take_payload = [&](uint64_t length) -> std::optional<Command> {
    if (length > left) {
      return fail("command overrun");
    }
    Command cmd;
    cmd.kind = kCommandRaw;
    cmd.bytes = op;
    cmd.byteSize = static_cast<uint32_t>(length);
    pos += static_cast<uint32_t>(length);
    return cmd;
  };

  switch (*op & 0xF8) {
    case 0x00:
    case 0x48: return take_payload(1);
    case 0x08: return take_payload(6);
    case 0x10:
      if (left < 5) {
        return fail("XF load overrun");
      }
      return take_payload(9 + 4 * static_cast<uint64_t>(dl_reader::be16_at(op + 1)));
    case 0x20:
    case 0x28:
    case 0x30:
    case 0x38:
    case 0x60: return take_payload(5);
    case 0x40: return take_payload(9);
    case 0x50: {
      if (left < 3) {
        return fail("Dadaza subcommand overrun");
      }
      if (dl_reader::be16_at(op + 1) != GX_DADAZA_DRAW_INDEXED) {
        return fail("unsupported Dadaza subcommand");
      }
      if (left < 10) {
        return fail("DRAW_INDEXED header overrun");
      }
      const uint32_t fmt = op[3] & 7;
      const VtxLayout* vl = layout(fmt);
      if (vl == nullptr) {
        return fail("no layout for DRAW_INDEXED vertex format");
      }
      const uint16_t count = dl_reader::be16_at(op + 4);
      const uint32_t indexCount = dl_reader::be32_at(op + 6);
      const uint64_t total = 10 + 2 * static_cast<uint64_t>(indexCount) + static_cast<uint64_t>(count) * vl->stride;
      if (total > left) {
        return fail("DRAW_INDEXED data overrun");
      }
      Command cmd;
      cmd.kind = kCommandDrawIndexed;
      cmd.bytes = op;
      cmd.byteSize = static_cast<uint32_t>(total);
      cmd.draw = {op[3] & 0xF8u, fmt, count, op + 10 + 2 * static_cast<size_t>(indexCount), vl, op + 10, indexCount};
      pos += cmd.byteSize;
      return cmd;
    }
    default: break;
  }
  if (!is_draw_opcode(*op)) {
    return fail("unknown opcode");
  }
  if (left < 3) {
    return fail("draw header overrun");
  }
  const uint16_t count = dl_reader::be16_at(op + 1);
  const uint32_t fmt = *op & 7;
  const VtxLayout* vl = layout(fmt);
  if (vl == nullptr) {
    return fail("no layout for draw vertex format");
  }
  const uint64_t total = 3 + static_cast<uint64_t>(count) * vl->stride;
  if (total > left) {
    return fail("draw data overrun");
  }
  Command cmd;
  cmd.kind = kCommandDraw;
  cmd.bytes = op;
  cmd.byteSize = static_cast<uint32_t>(total);
  cmd.draw = {*op & 0xF8u, fmt, count, op + 3, vl, nullptr, 0};
  pos += cmd.byteSize;
  return cmd;
}

}  // namespace dadaza::gx::dl

namespace dadaza::gx::dl {

namespace dl_optimize {

// The merge in progress.
struct DrawBatch {
  uint32_t vtxFmt = 0;
  uint16_t vertexCount = 0;
  bool allTriangles = true;
  std::vector<uint8_t> vertexBytes;
  std::vector<uint16_t> indices;
};

void push_be16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void push_be32(std::vector<uint8_t>& out, uint32_t value) {
  push_be16(out, static_cast<uint16_t>(value >> 16));
  push_be16(out, static_cast<uint16_t>(value));
}

void flush_batch(std::vector<uint8_t>& out, DrawBatch& batch) {
  if (batch.vertexCount == 0) {
    return;
  }
  const auto opcode = static_cast<uint8_t>(0x90 | (batch.vtxFmt & 0xFF));
  if (batch.allTriangles) {
    out.push_back(opcode);
    push_be16(out, batch.vertexCount);
  } else {
    out.push_back(GX_CMD_DADAZA);
    push_be16(out, GX_DADAZA_DRAW_INDEXED);
    out.push_back(opcode);
    push_be16(out, batch.vertexCount);
    push_be32(out, static_cast<uint32_t>(batch.indices.size()));
    // Indices stay in host byte order: the one exception of the stream.
    const size_t at = out.size();
    out.resize(at + batch.indices.size() * sizeof(uint16_t));
    std::memcpy(out.data() + at, batch.indices.data(), batch.indices.size() * sizeof(uint16_t));
  }
  out.insert(out.end(), batch.vertexBytes.begin(), batch.vertexBytes.end());
  batch.vertexCount = 0;
  batch.allTriangles = true;
  batch.vertexBytes.clear();
  batch.indices.clear();
}

}  // namespace dl_optimize

std::optional<std::vector<uint8_t>> optimize(const uint8_t* data, uint32_t size, const GXVtxDescList* desc,
                                             const VtxFmtLists* fmts) {
  using dl_optimize::flush_batch;
  Reader reader(data, size, desc, fmts);
  std::vector<uint8_t> out;
  out.reserve(size);
  dl_optimize::DrawBatch batch;
  while (const auto cmd = reader.next()) {
    if (cmd->kind == kCommandRaw) {
      if (cmd->bytes[0] == GX_NOP) {
        continue;
      }
      flush_batch(out, batch);
      out.insert(out.end(), cmd->bytes, cmd->bytes + cmd->byteSize);
      continue;
    }
    if (cmd->kind == kCommandDrawIndexed) {
      flush_batch(out, batch);
      out.insert(out.end(), cmd->bytes, cmd->bytes + cmd->byteSize);
      continue;
    }
    const DrawCmd& draw = cmd->draw;
    if (batch.vertexCount != 0 &&
        (batch.vtxFmt != draw.vtxFmt || uint32_t{batch.vertexCount} + draw.vertexCount > 0xFFFF)) {
      flush_batch(out, batch);
    }
    const uint32_t base = batch.vertexCount;
    const bool triangulated = expand_triangles(draw.primitive, draw.vertexCount, [&](uint32_t a, uint32_t b, uint32_t c) {
      batch.indices.push_back(static_cast<uint16_t>(base + a));
      batch.indices.push_back(static_cast<uint16_t>(base + b));
      batch.indices.push_back(static_cast<uint16_t>(base + c));
    });
    if (!triangulated) {
      flush_batch(out, batch);
      out.insert(out.end(), cmd->bytes, cmd->bytes + cmd->byteSize);
      continue;
    }
    if (batch.vertexCount == 0) {
      batch.vtxFmt = draw.vtxFmt;
    }
    if (draw.primitive != 0x90) {
      batch.allTriangles = false;
    }
    batch.vertexBytes.insert(batch.vertexBytes.end(), draw.vertices,
                             draw.vertices + static_cast<size_t>(draw.vertexCount) * draw.layout->stride);
    batch.vertexCount = static_cast<uint16_t>(batch.vertexCount + draw.vertexCount);
  }
  if (reader.failed) {
    return std::nullopt;
  }
  flush_batch(out, batch);
  return out;
}

}  // namespace dadaza::gx::dl
