#include <cstdint>

#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

// The game's hardware FIFO objects: remembered, never used.
GXFifoObj* CPUFifo = nullptr;
GXFifoObj* GPFifo = nullptr;

namespace fifo = dadaza::gx::fifo;

extern "C" void GXFlush(void) {
  if (__gx->dirtyFlags != 0) {
    __GXSetDirtyState();
  }
}

extern "C" void GXDrawDone(void) {
  GXFlush();
  dadaza::gx::api::write_bp(0x45000002);
  fifo::drain();
}

extern "C" void GXSetDrawDone(void) {
  GXFlush();
  dadaza::gx::api::write_bp(0x45000002);
  fifo::publish();
}

extern "C" GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback) {
  return fifo::set_draw_done_callback(callback);
}

extern "C" void GXPixModeSync(void) {
  dadaza::gx::api::write_bp(__gx->peControl);
  __gx->lastCmdWasBp = 1;
}

extern "C" void GXTexModeSync(void) {
  dadaza::gx::api::write_bp(0x63000000);
  __gx->lastCmdWasBp = 1;
}

extern "C" void GXGetGPStatus(u8* overhi, u8* underlow, u8* readIdle, u8* cmdIdle, u8* brkpt) {
  *overhi = 0;
  *underlow = 0;
  *readIdle = 1;
  *cmdIdle = 0;
  *brkpt = 0;
}

extern "C" void GXGetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr) {
  *readPtr = nullptr;
  *writePtr = nullptr;
}

extern "C" GXFifoObj* GXGetCPUFifo(void) { return CPUFifo; }
extern "C" GXFifoObj* GXGetGPFifo(void) { return GPFifo; }
extern "C" void GXSetCPUFifo(GXFifoObj* fifo) { CPUFifo = fifo; }
extern "C" void GXSetGPFifo(GXFifoObj* fifo) { GPFifo = fifo; }
extern "C" void GXInitFifoBase(GXFifoObj* fifo, void* base, u32 size) {}
extern "C" void GXInitFifoPtrs(GXFifoObj* fifo, void* readPtr, void* writePtr) {}
extern "C" void GXSaveCPUFifo(GXFifoObj* fifo) {}
