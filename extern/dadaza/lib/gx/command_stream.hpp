#pragma once
// The host-only commands of the GX command stream: opcode 0x50 (GX_CMD_DADAZA), a big-endian u16 id, then the
// payload of that id. Every multi-byte field is big-endian, except the index array of an indexed draw.
#include <cstdint>

namespace dadaza::gx {

enum DadazaSubcommand : uint16_t {
  GX_DADAZA_VIEWPORT_RENDER = 0x0001,   // 6 x f32: left, top, width, height, near, far
  GX_DADAZA_SCISSOR_RENDER = 0x0002,    // 4 x s32: left, top, width, height
  GX_DADAZA_PROJECTION_FULL = 0x0003,   // 16 x f32, row-major
  GX_DADAZA_LOAD_ARRAYBASE = 0x0010,    // + k for array 9 + k: u64 address, u32 size, u8 host byte order
  GX_DADAZA_LOAD_ARRAYBASE_LAST = 0x001F,
  GX_DADAZA_PUSH_DEBUG_GROUP = 0x0020,  // string: u16 length, bytes
  GX_DADAZA_POP_DEBUG_GROUP = 0x0021,
  GX_DADAZA_DEBUG_MARKER = 0x0022,      // string
  GX_DADAZA_TEXOBJ_METADATA = 0x0030,   // u8 map, u64 data, u32 w, u32 h, u32 fmt, u32 tlut, u8 mip, u32 id, u32 gen
  GX_DADAZA_TLUTOBJ_METADATA = 0x0031,  // u8 slot, u64 data, u32 fmt, u16 count, u32 id, u32 gen
  GX_DADAZA_DESTROY_TEXOBJ = 0x0032,    // u32 id
  GX_DADAZA_DESTROY_TLUTOBJ = 0x0033,   // u32 id
  GX_DADAZA_DESTROY_COPY_TEX = 0x0034,  // u64 destination
  GX_DADAZA_TEX_COPY_SRC = 0x0035,      // 4 x u32: left, top, width, height
  GX_DADAZA_TEX_COPY_DST = 0x0036,      // u32 width, u32 height, u32 format, u8 mipmap
  GX_DADAZA_COPY_TEX = 0x0037,          // u64 destination
  GX_DADAZA_PEEK_Z = 0x0038,
  GX_DADAZA_BEGIN_FRAMEBUFFER = 0x0039,  // u32 width, u32 height
  GX_DADAZA_END_FRAMEBUFFER = 0x003A,
  GX_DADAZA_DRAW_SIZED = 0x0040,    // u8 primitive | format, u32 byte size, vertex data
  GX_DADAZA_DRAW_INDEXED = 0x0041,  // u8 0x90 | format, u16 vertices, u32 indices, LE u16 indices, vertex data
  // u32 length, then that many bytes of a display list holding outside data: executed under checks, and a
  // refused command drops the rest of the list only. Inside it only GX_DADAZA_DRAW_INDEXED is accepted.
  GX_DADAZA_OUTSIDE_LIST = 0x0042,
  GX_DADAZA_POLYGON_OFFSET = 0x1000,        // 5 x f32
  GX_DADAZA_STENCIL_MASK = 0x1001,          // 6 x u8
  GX_DADAZA_DEPTH_STENCIL_CONTROL = 0x1002,  // 13 x u8
};

}  // namespace dadaza::gx
