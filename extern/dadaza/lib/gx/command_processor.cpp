#include "gx/command_processor.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>

#include "dadaza/logging.hpp"
#include "gfx/depth_peek.hpp"
#include "gfx/recording.hpp"
#include "gx/attr_fmt.hpp"
#include "gx/command_stream.hpp"
#include "gx/draw.hpp"
#include "gx/gx.hpp"
#include "gx/regs.hpp"
#include "gx/texture.hpp"
#include "gx/viewport.hpp"

namespace dadaza::gx::fifo {
namespace {

const Module Log("dadaza::gx::fifo");

// Nesting of outside display lists being executed (worker thread only): host subcommands other than indexed
// draws are refused there, and indexed draws have their indices checked.
uint32_t sOutsideDepth = 0;

// " 00 01[02] 03": the bytes from start to end - 1, the one at `mark` in brackets.
std::string hex_dump(const uint8_t* data, uint64_t start, uint64_t end, uint64_t mark) {
  std::string text;
  for (uint64_t i = start; i < end; ++i) {
    text += i == mark ? fmt::format("[{:02x}]", data[i]) : fmt::format(" {:02x}", data[i]);
  }
  return text;
}

[[noreturn]] void unknown_opcode(const uint8_t* data, uint64_t size, uint64_t pos, uint8_t opcode) {
  uint64_t start = pos >= 16 ? pos - 16 : 0;
  uint64_t end = std::min(pos + 17, size);
  throw StreamError(fmt::format("command_processor: unknown opcode 0x{:02X} at pos {}; hex dump (pos {}-{}):{}",
                                opcode, pos, start, end - 1, hex_dump(data, start, end, pos)));
}

// Indexed XF loads copy words from one of the matrix and light arrays into XF memory.
void indexed_xf_load(uint8_t kind, ByteReader& reader) {
  uint32_t arrayId = GX_POS_MTX_ARRAY + (kind - GX_LOAD_INDX_A) / 8;
  const ArrayState& array = g_gxState.arrays[arrayId];
  uint16_t index = reader.read<uint16_t>();
  uint16_t descriptor = reader.read<uint16_t>();
  uint32_t count = (descriptor >> 12) + 1;
  uint32_t address = descriptor & 0xFFF;
  uint64_t offset = static_cast<uint64_t>(array.stride) * index;
  uint64_t length = static_cast<uint64_t>(count) * 4;
  if (array.data == nullptr) {
    throw StreamError(fmt::format("indexed XF load from unmapped array {}", arrayId));
  }
  if (offset > array.size || array.size - offset < length) {
    throw StreamError(fmt::format("indexed XF load outside array {}: offset={}, size={}, array size={}", arrayId,
                                  offset, length, array.size));
  }
  copy_xf_data(address, static_cast<const uint8_t*>(array.data) + offset, count,
               array.littleEndian ? std::endian::little : std::endian::big);
}

bool supported_primitive(uint32_t primitive) {
  switch (primitive) {
    case GX_QUADS:
    case GX_TRIANGLES:
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS: return true;
    default: return false;
  }
}

[[noreturn]] void draw_overrun(uint64_t need, const ByteReader& reader) {
  uint64_t p = reader.pos() >= 3 ? reader.pos() - 3 : 0;
  uint64_t start = p < 17 ? 0 : p - 16;
  uint64_t end = std::min(p + 32, reader.size());
  throw StreamError(fmt::format("draw vertex data overrun: need {} bytes at pos {}, have {}; hex dump around draw "
                                "cmd (pos {}-{}):{}",
                                need, reader.pos(), reader.remaining(), start, end - 1,
                                hex_dump(reader.data(), start, end, p)));
}

void draw_sized(ByteReader& reader) {
  uint8_t header = reader.read<uint8_t>();
  uint32_t size = reader.read<uint32_t>();
  if (size == 0) {
    return;
  }
  uint16_t vtxSize = calc_vtx_size(header & 7);
  if (vtxSize == 0 || size % vtxSize != 0) {
    throw StreamError(
        fmt::format("GX_DADAZA_DRAW_SIZED: {} bytes is not a whole number of size-{} vertices", size, vtxSize));
  }
  uint32_t count = size / vtxSize;
  if (count > 0xFFFF) {
    throw StreamError(fmt::format("GX_DADAZA_DRAW_SIZED: too many vertices ({})", count));
  }
  draw_prim(header & 0xF8, header & 7, static_cast<uint16_t>(count), reader);
}

void draw_indexed(ByteReader& reader) {
  uint8_t header = reader.read<uint8_t>();
  uint16_t vtxCount = reader.read<uint16_t>();
  uint32_t idxCount = reader.read<uint32_t>();
  if ((header & 0xF8) != GX_TRIANGLES) {
    throw StreamError(
        fmt::format("GX_DADAZA_DRAW_INDEXED: primitive must be GX_TRIANGLES, got {}", header & 0xF8));
  }
  std::span<const uint8_t> indices = reader.take(static_cast<uint64_t>(idxCount) * 2);
  if (sOutsideDepth > 0) {
    for (size_t i = 0; i + 1 < indices.size(); i += 2) {
      auto index = static_cast<uint16_t>(indices[i] | (indices[i + 1] << 8));
      if (index >= vtxCount) {
        throw StreamError(
            fmt::format("GX_DADAZA_DRAW_INDEXED: index {} at or above the vertex count {}", index, vtxCount));
      }
    }
  }
  std::span<const uint8_t> vertices = reader.take(static_cast<uint64_t>(vtxCount) * calc_vtx_size(header & 7));
  assemble_indexed_draw(header & 7, vtxCount, idxCount, indices, vertices);
}

// Executes the list that follows as outside data; a refusal inside it ends the list, not the stream.
void outside_list(ByteReader& reader) {
  uint32_t length = reader.read<uint32_t>();
  std::span<const uint8_t> list = reader.take(length);
  struct Depth {
    Depth() { ++sOutsideDepth; }
    ~Depth() { --sOutsideDepth; }
  } depth;
  uint32_t pos = 0;
  while (pos < list.size()) {
    ProcessResult result = process(list.data() + pos, static_cast<uint32_t>(list.size() - pos));
    pos += result.consumed;
  }
}

void load_array_base(uint16_t id, ByteReader& reader) {
  auto address = reader.read<uint64_t>();
  uint32_t size = reader.read<uint32_t>();
  bool littleEndian = reader.read<uint8_t>() == 1;
  ArrayState& array = g_gxState.arrays[GX_VA_POS + (id - GX_DADAZA_LOAD_ARRAYBASE)];
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
  if (array.data == data && array.size == size && array.littleEndian == littleEndian) {
    return;
  }
  if (array.littleEndian != littleEndian) {
    g_gxState.dirty |= kDirtyPipeline;
  }
  array.data = data;
  array.size = size;
  array.littleEndian = littleEndian;
  array.cachedRange = {};
  g_gxState.dirty |= kDirtyVertex;
}

void texobj_metadata(ByteReader& reader) {
  uint8_t map = reader.read<uint8_t>();
  auto data = reader.read<uint64_t>();
  uint32_t width = reader.read<uint32_t>();
  uint32_t height = reader.read<uint32_t>();
  uint32_t format = reader.read<uint32_t>();
  uint32_t tlut = reader.read<uint32_t>();
  uint8_t mipmap = reader.read<uint8_t>();
  uint32_t objId = reader.read<uint32_t>();
  uint32_t objGen = reader.read<uint32_t>();
  if (map >= GX_MAX_TEXMAP) {
    throw StreamError(fmt::format("GX_DADAZA_TEXOBJ_METADATA: texture map {} out of range", map));
  }
  TexMapState& state = g_gxState.textures[map];
  const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(data));
  auto flags = static_cast<uint8_t>((state.flags & 0x7E) | (mipmap != 0 ? 1 : 0));
  if (state.data == pointer && state.width == width && state.height == height && state.format == format &&
      state.tlut == tlut && state.objId == objId && state.objGen == objGen && state.flags == flags) {
    return;
  }
  state.data = pointer;
  state.width = width;
  state.height = height;
  state.format = format;
  state.tlut = tlut;
  state.objId = objId;
  state.objGen = objGen;
  state.flags = flags;
  g_gxState.dirty |= kDirtyTextures;
}

void tlutobj_metadata(ByteReader& reader) {
  uint8_t slot = reader.read<uint8_t>();
  auto data = reader.read<uint64_t>();
  uint32_t format = reader.read<uint32_t>();
  uint16_t count = reader.read<uint16_t>();
  uint32_t objId = reader.read<uint32_t>();
  uint32_t objGen = reader.read<uint32_t>();
  if (slot >= g_gxState.tluts.size()) {
    throw StreamError(fmt::format("GX_DADAZA_TLUTOBJ_METADATA: TLUT slot {} out of range", slot));
  }
  TlutState& state = g_gxState.tluts[slot];
  const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(data));
  if (state.data == pointer && state.format == format && state.count == count && state.objId == objId &&
      state.objGen == objGen && (state.flags & kObjEvicted) == 0) {
    return;
  }
  if (state.objId != objId || state.objGen != objGen) {
    texture::invalidate_bindings();
  }
  state.data = pointer;
  state.format = format;
  state.count = count;
  state.objId = objId;
  state.objGen = objGen;
  state.flags &= static_cast<uint8_t>(~kObjEvicted);
  g_gxState.dirty |= kDirtyTextures;
}

void polygon_offset(ByteReader& reader) {
  float values[5];
  for (float& value : values) {
    value = reader.read<float>();
  }
  PolygonOffset& offset = g_gxState.polygonOffset;
  if (offset.front.bias == values[0] && offset.front.slopeScale == values[1] && offset.back.bias == values[2] &&
      offset.back.slopeScale == values[3] && offset.clamp == values[4]) {
    return;
  }
  offset = {{values[0], values[1]}, {values[2], values[3]}, values[4]};
  g_gxState.dirty |= kDirtyPipeline;
}

void stencil_mask(ByteReader& reader) {
  g_gxState.stencilReadMask = reader.read<uint8_t>();
  g_gxState.stencilWriteMask = reader.read<uint8_t>();
  g_gxState.stencilRef = reader.read<uint8_t>();
  reader.skip(3);
  g_gxState.dirty |= kDirtyPipeline;
}

void depth_stencil_control(ByteReader& reader) {
  g_gxState.depthTest = reader.read<uint8_t>() != 0;
  g_gxState.depthUpdate = reader.read<uint8_t>() != 0;
  g_gxState.depthFunc = reader.read<uint8_t>();
  g_gxState.stencilTest = reader.read<uint8_t>() != 0;
  reader.skip(1);
  g_gxState.stencilFunc = reader.read<uint8_t>();
  g_gxState.stencilPassOp = reader.read<uint8_t>();
  g_gxState.stencilDepthFailOp = reader.read<uint8_t>();
  g_gxState.stencilFailOp = reader.read<uint8_t>();
  reader.skip(4);
  g_gxState.dirty |= kDirtyPipeline;
}

}  // namespace

ProcessResult process(const uint8_t* data, uint32_t size) {
  if (size == 0) {
    return {0, false};
  }
  ByteReader reader(data, size);
  uint64_t commandPos = 0;
  try {
    while (true) {
      commandPos = reader.pos();
      uint8_t opcode = reader.read<uint8_t>();
      switch (opcode & 0xF8) {
        case GX_NOP: break;
        case GX_LOAD_CP_REG: {
          uint8_t reg = reader.read<uint8_t>();
          uint32_t value = reader.read<uint32_t>();
          handle_cp(reg, value);
          break;
        }
        case GX_LOAD_XF_REG: {
          uint32_t header = reader.read<uint32_t>();
          uint64_t length = ((static_cast<uint64_t>(header) >> 16) + 1) * 4;
          std::span<const uint8_t> words = reader.take(length);
          handle_xf(static_cast<uint16_t>(header & 0xFFFF), words);
          break;
        }
        case GX_LOAD_INDX_A:
        case GX_LOAD_INDX_B:
        case GX_LOAD_INDX_C:
        case GX_LOAD_INDX_D: indexed_xf_load(opcode & 0xF8, reader); break;
        case GX_CMD_CALL_DL:
          // Display lists are executed by copying them into the stream; a call inside the stream is never followed.
          Log.report(DADAZA_LOG_WARNING, "Ignoring nested GX_CMD_CALL_DL");
          reader.skip(8);
          break;
        case GX_CMD_INVL_VC:
          for (ArrayState& array : g_gxState.arrays) {
            array.cachedRange = {};
          }
          g_gxState.dirty |= kDirtyVertex;
          break;
        case GX_CMD_DADAZA:
          // The low bits are no vertex format here: 0x51-0x57 are unknown opcodes.
          if (opcode != GX_CMD_DADAZA) {
            unknown_opcode(data, size, commandPos, opcode);
          }
          handle_dadaza(reader);
          break;
        case GX_LOAD_BP_REG & 0xF8: {
          uint32_t word = reader.read<uint32_t>();
          handle_bp(word);
          if ((word >> 24) == 0x45) {
            return {static_cast<uint32_t>(reader.pos()), true};
          }
          break;
        }
        default:
          if ((opcode & 0x80) != 0) {
            handle_draw(opcode, reader);
            break;
          }
          unknown_opcode(data, size, commandPos, opcode);
      }
      if (reader.pos() == size) {
        return {size, false};
      }
    }
  } catch (const StreamError& error) {
    // The rest of a malformed span cannot be trusted: it is dropped, the state so far stays.
    Log.report(DADAZA_LOG_ERROR, "{}; dropping the rest of the {}: {} bytes from pos {}", error.what(),
               sOutsideDepth > 0 ? "outside display list" : "span", size - commandPos, commandPos);
    return {size, false};
  }
}

void handle_dadaza(ByteReader& reader) {
  uint16_t id = reader.read<uint16_t>();
  if (sOutsideDepth > 0 && id != GX_DADAZA_DRAW_INDEXED) {
    throw StreamError(fmt::format("Dadaza subcommand {:04X} refused in an outside display list", id));
  }
  if (id >= GX_DADAZA_LOAD_ARRAYBASE && id <= GX_DADAZA_LOAD_ARRAYBASE_LAST) {
    load_array_base(id, reader);
    return;
  }
  switch (id) {
    case GX_DADAZA_VIEWPORT_RENDER: {
      float v[6];
      for (float& value : v) {
        value = std::bit_cast<float>(reader.read<uint32_t>());
      }
      set_render_viewport(webgpu::Viewport{v[0], v[1], v[2], v[3], v[4], v[5]});
      break;
    }
    case GX_DADAZA_SCISSOR_RENDER: {
      int32_t r[4];
      for (int32_t& value : r) {
        value = reader.read<int32_t>();
      }
      set_render_scissor(gfx::ClipRect{r[0], r[1], r[2], r[3]});
      break;
    }
    case GX_DADAZA_PROJECTION_FULL:
      for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
          g_gxState.proj[row][col] = std::bit_cast<float>(reader.read<uint32_t>());
        }
      }
      for (int reg = 0x20; reg <= 0x26; ++reg) {
        g_gxState.xfValid.reset(reg);
      }
      g_gxState.dirty |= kDirtyUniform;
      break;
    case GX_DADAZA_PUSH_DEBUG_GROUP: gfx::push_debug_group(reader.read_string()); break;
    case GX_DADAZA_POP_DEBUG_GROUP: gfx::pop_debug_group(); break;
    case GX_DADAZA_DEBUG_MARKER: gfx::insert_debug_marker(reader.read_string()); break;
    case GX_DADAZA_TEXOBJ_METADATA: texobj_metadata(reader); break;
    case GX_DADAZA_TLUTOBJ_METADATA: tlutobj_metadata(reader); break;
    case GX_DADAZA_DESTROY_TEXOBJ: evict_texture_object(reader.read<uint32_t>()); break;
    case GX_DADAZA_DESTROY_TLUTOBJ: evict_tlut_object(reader.read<uint32_t>()); break;
    case GX_DADAZA_DESTROY_COPY_TEX:
      evict_copy_texture(reinterpret_cast<const void*>(static_cast<uintptr_t>(reader.read<uint64_t>())));
      break;
    case GX_DADAZA_TEX_COPY_SRC: {
      TexCopySrc& src = g_gxState.texCopySrc;
      src.left = reader.read<uint32_t>();
      src.top = reader.read<uint32_t>();
      src.width = reader.read<uint32_t>();
      src.height = reader.read<uint32_t>();
      break;
    }
    case GX_DADAZA_TEX_COPY_DST: {
      uint32_t width = reader.read<uint32_t>();
      uint32_t height = reader.read<uint32_t>();
      uint32_t format = reader.read<uint32_t>();
      reader.skip(1);  // copies never have mip levels
      g_gxState.texCopyDst = {format, width, height, true};
      break;
    }
    case GX_DADAZA_COPY_TEX: g_gxState.texCopyDstAddr = reader.read<uint64_t>(); break;
    case GX_DADAZA_PEEK_Z: gfx::depth_peek::request_snapshot(); break;
    case GX_DADAZA_BEGIN_FRAMEBUFFER: {
      uint32_t width = reader.read<uint32_t>();
      uint32_t height = reader.read<uint32_t>();
      if (width == 0 || height == 0) {
        throw StreamError(fmt::format("GX_DADAZA_BEGIN_FRAMEBUFFER: empty size {}x{}", width, height));
      }
      gfx::begin_offscreen(width, height);
      break;
    }
    case GX_DADAZA_END_FRAMEBUFFER:
      if (!gfx::is_offscreen()) {
        throw StreamError("GX_DADAZA_END_FRAMEBUFFER without an offscreen pass");
      }
      gfx::end_offscreen();
      break;
    case GX_DADAZA_DRAW_SIZED: draw_sized(reader); break;
    case GX_DADAZA_DRAW_INDEXED: draw_indexed(reader); break;
    case GX_DADAZA_OUTSIDE_LIST: outside_list(reader); break;
    case GX_DADAZA_POLYGON_OFFSET: polygon_offset(reader); break;
    case GX_DADAZA_STENCIL_MASK: stencil_mask(reader); break;
    case GX_DADAZA_DEPTH_STENCIL_CONTROL: depth_stencil_control(reader); break;
    default:
      // What follows an unknown id cannot be framed.
      throw StreamError(fmt::format("Unknown Dadaza subcommand: {:04X}", id));
  }
}

void handle_draw(uint8_t opcode, ByteReader& reader) {
  uint16_t count = reader.read<uint16_t>();
  draw_prim(opcode & 0xF8, opcode & 7, count, reader);
}

void draw_prim(uint32_t primitive, uint32_t vtxFmt, uint16_t count, ByteReader& reader) {
  uint64_t bytes = static_cast<uint64_t>(calc_vtx_size(vtxFmt)) * count;
  if (reader.remaining() < bytes) {
    draw_overrun(bytes, reader);
  }
  std::span<const uint8_t> vertices = reader.take(bytes);
  if (!supported_primitive(primitive)) {
    throw StreamError(fmt::format("unsupported primitive type {}", primitive));
  }
  assemble_draw(primitive, vtxFmt, count, vertices);
}

namespace {

// The sizes of all eight formats under the current descriptor. The GX state's one-format cache marks a
// change of descriptor or format by going back to 8 (none), which empties this one too.
struct VertexSizes {
  std::array<uint16_t, 8> sizes{};
  uint32_t known = 0;  // bit per format
};
VertexSizes g_vertexSizes;

}  // namespace

uint16_t calc_vtx_size(uint32_t vtxFmt) {
  if (vtxFmt == g_gxState.cachedVtxFmt) {
    return g_gxState.cachedVtxSize;
  }
  if (g_gxState.cachedVtxFmt >= 8) {
    g_vertexSizes.known = 0;
  }
  const uint32_t bit = vtxFmt < 8 ? 1u << vtxFmt : 0;
  if ((g_vertexSizes.known & bit) != 0) {
    g_gxState.cachedVtxSize = g_vertexSizes.sizes[vtxFmt];
    g_gxState.cachedVtxFmt = vtxFmt;
    return g_gxState.cachedVtxSize;
  }
  uint32_t size = 0;
  for (uint32_t attr = GX_VA_PNMTXIDX; attr <= GX_VA_TEX7; ++attr) {
    const VtxAttrFmt& format = g_gxState.vtxFmts[vtxFmt][attr];
    bool nbt3 = attr == GX_VA_NRM && format.cnt == GX_NRM_NBT3;
    switch (g_gxState.vtxDesc[attr]) {
      case GX_INDEX16: size += nbt3 ? 6 : 2; break;
      case GX_INDEX8: size += nbt3 ? 3 : 1; break;
      case GX_DIRECT:
        size += comp_type_size(static_cast<GXAttr>(attr), static_cast<GXCompType>(format.type)) *
                comp_cnt_count(static_cast<GXAttr>(attr), static_cast<GXCompCnt>(format.cnt));
        break;
      default: break;
    }
  }
  g_gxState.cachedVtxSize = static_cast<uint16_t>(size);
  g_gxState.cachedVtxFmt = vtxFmt;
  if (bit != 0) {
    g_vertexSizes.sizes[vtxFmt] = g_gxState.cachedVtxSize;
    g_vertexSizes.known |= bit;
  }
  return g_gxState.cachedVtxSize;
}

}  // namespace dadaza::gx::fifo
