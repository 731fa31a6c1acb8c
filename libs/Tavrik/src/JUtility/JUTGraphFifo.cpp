#include "JUtility/JUTGraphFifo.h"

#include <cstdint>

#include "JKernel/JKRHeap.h"

JUTGraphFifo* JUTGraphFifo::sCurrentFifo = nullptr;
bool JUTGraphFifo::sInitiated = false;
u8 JUTGraphFifo::mGpStatus[5] = {};

namespace jut_graph_fifo {

// The FIFO object record ahead of a further FIFO's command memory.
constexpr u32 kFifoObjSpace = 128;
// The first FIFO's slack, so that its command memory can start on a 32-byte boundary.
constexpr u32 kFirstFifoSlack = 160;

u8* align32(void* p) {
  auto address = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<u8*>((address + 31) & ~uintptr_t{31});
}

}  // namespace jut_graph_fifo

JUTGraphFifo::JUTGraphFifo(u32 size) : mFifo(nullptr), mBase(nullptr), mSize((size + 31) & ~31u) {
  JKRHeap* heap = JKRHeap::getSystemHeap();
  if (!sInitiated) {
    mBase = JKRHeap::alloc(mSize + jut_graph_fifo::kFirstFifoSlack, 32, heap);
    mFifo = GXInit(jut_graph_fifo::align32(mBase), mSize);
    GXSetColorUpdate(1);
    sInitiated = true;
    sCurrentFifo = this;
    return;
  }
  mBase = JKRHeap::alloc(mSize + jut_graph_fifo::kFifoObjSpace, 32, heap);
  mFifo = static_cast<GXFifoObj*>(mBase);
  u8* commands = static_cast<u8*>(mBase) + jut_graph_fifo::kFifoObjSpace;
  GXInitFifoBase(mFifo, commands, mSize);
  GXInitFifoPtrs(mFifo, commands, commands);
}

JUTGraphFifo::~JUTGraphFifo() {
  if (sCurrentFifo != nullptr) {
    GXSaveCPUFifo(sCurrentFifo->mFifo);
  }
  // The host FIFO's read side is idle whenever the worker has caught up, so this wait ends at once.
  do {
    GXGetGPStatus(&mGpStatus[0], &mGpStatus[1], &mGpStatus[2], &mGpStatus[3], &mGpStatus[4]);
  } while (mGpStatus[2] == 0);
  if (sCurrentFifo == this) {
    sCurrentFifo = nullptr;
  }
  JKRHeap::free(mBase, JKRHeap::getSystemHeap());
}
