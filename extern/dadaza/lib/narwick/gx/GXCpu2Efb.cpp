#include <cstdint>

#include "gfx/depth_peek.hpp"
#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "narwick/gx.h"

// Answers from the latest completed depth snapshot (0 before the first one) and asks for a new one, so a peek
// sees a frame drawn earlier.
extern "C" void GXPeekZ(u16 x, u16 y, u32* z) {
  if (z != nullptr) {
    uint32_t value = 0;
    *z = dadaza::gfx::depth_peek::read_latest(x, y, value) ? value : 0;
  }
  dadaza::gx::fifo::write<uint8_t>(GX_CMD_DADAZA);
  dadaza::gx::fifo::write<uint16_t>(dadaza::gx::GX_DADAZA_PEEK_Z);
}
