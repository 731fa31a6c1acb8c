// The FIFO carries GX commands from the game to the decoding worker. Until the GX API writes commands, the
// host frame only needs its in-frame state.
#include "gx/fifo.hpp"

#include "dadaza/logging.hpp"

namespace dadaza::gx::fifo {
namespace {
const Module Log("dadaza::gx::fifo");
bool sInitialized = false;
bool sFrameActive = false;
}  // namespace

void init() {
  sInitialized = true;
  sFrameActive = false;
  Log.report(DADAZA_LOG_DEBUG, "GX FIFO initialized");
}

void shutdown() {
  sInitialized = false;
  sFrameActive = false;
  Log.report(DADAZA_LOG_DEBUG, "GX FIFO shut down");
}

void drain() {}

void begin_frame() { sFrameActive = true; }

void end_frame() { sFrameActive = false; }

bool initialized() { return sInitialized; }
bool frame_active() { return sFrameActive; }

}  // namespace dadaza::gx::fifo
