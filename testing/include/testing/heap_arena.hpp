#pragma once
// A root engine heap for tests. Header-only: include it only from test programs that link the
// engine kernel (tavrik_JKernel) and the SDK layer's arena.
#include "JKernel/JKRExpHeap.h"
#include "narwick/os_memory.h"

namespace testing_support {

// One 16 MiB arena and root heap per test process, created on first use.
inline JKRExpHeap* root_heap() {
  if (JKRHeap::getRootHeap() == nullptr) {
    alignas(64) static unsigned char arena[16 * 1024 * 1024];
    OSSetArenaLo(arena);
    OSSetArenaHi(arena + sizeof(arena));
    JKRExpHeap::createRoot(1, false);
  }
  return static_cast<JKRExpHeap*>(JKRHeap::getRootHeap());
}

// Makes the root the system and current heap again and destroys the heaps a test left under it.
inline void reset_heaps() {
  JKRExpHeap* root = root_heap();
  while (JSUPtrVoru* child = root->getChildList().getLastVoru()) {
    static_cast<JKRHeap*>(child->getObjectPtr())->destroy();
  }
  root->becomeSystemHeap();
  root->becomeCurrentHeap();
}

}  // namespace testing_support
