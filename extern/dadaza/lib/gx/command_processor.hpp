#pragma once
// The command processor: executes a span of the command stream on the FIFO worker, one command after the
// other, handing register loads to the BP, CP and XF decoders, draws to the draw assembly and host commands
// to their handlers. A malformed command drops the rest of its span with one error line.
#include <cstdint>

#include "gx/byte_reader.hpp"

namespace dadaza::gx::fifo {

struct ProcessResult {
  uint32_t consumed = 0;
  bool drawDone = false;  // stopped right after a draw-done BP write
};

ProcessResult process(const uint8_t* data, uint32_t size);
// Executes one host subcommand; the reader stands after the 0x50 byte.
void handle_dadaza(ByteReader& reader);
// An immediate draw: the u16 count, then the vertices.
void handle_draw(uint8_t opcode, ByteReader& reader);
void draw_prim(uint32_t primitive, uint32_t vtxFmt, uint16_t count, ByteReader& reader);
// Vertex size of a vertex format under the current descriptor, cached in the GX state.
uint16_t calc_vtx_size(uint32_t vtxFmt);
// End of each host frame: products that live in the frame's buffers are forgotten.
void clear_draw_cache();

}  // namespace dadaza::gx::fifo
