// libFuzzer entry point: the bytes loaded as a particle container through the bounded loader, every
// effect's colour tables, key tracks and texture table read, and the texture named "dummy" swapped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAKeyBlock.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceManager.h"
#include "JParticle/JPATexture.h"
#include "narwick/os_memory.h"

namespace jpc_fuzz {

JKRHeap* root() {
  if (JKRHeap::getRootHeap() == nullptr) {
    alignas(64) static unsigned char arena[16 * 1024 * 1024];
    OSSetArenaLo(arena);
    OSSetArenaHi(arena + sizeof(arena));
    JKRExpHeap::createRoot(1, false);
  }
  return JKRHeap::getRootHeap();
}

u32 touch_resource(const JPAResource& resource) {
  u32 sum = 0;
  const JPABaseShape* bsp = resource.getBsp();
  for (u32 i = 0; i < bsp->getClrAnmTblSize(); ++i) {
    if (const GXColor* prm = bsp->getPrmClrAnmTbl()) {
      sum += prm[i].r;
    }
    if (const GXColor* env = bsp->getEnvClrAnmTbl()) {
      sum += env[i].a;
    }
  }
  for (u32 i = 0; i < resource.getKeyNum(); ++i) {
    for (f32 frame : {0.0f, 3.5f, 100.0f}) {
      sum += static_cast<u32>(resource.getKey(i)->calc(frame) != 0.0f);
    }
  }
  for (u32 i = 0; i < resource.getTexIdxNum(); ++i) {
    sum += resource.getTexIdx(static_cast<u8>(i));
  }
  return sum;
}

}  // namespace jpc_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  // An exact-size copy, so that any read past the end is caught.
  std::vector<uint8_t> image(data, data + size);
  JKRExpHeap* heap = JKRExpHeap::create(4 * 1024 * 1024, jpc_fuzz::root(), false);
  if (heap == nullptr) {
    return 0;
  }
  {
    JPAResourceManager manager(image.data(), static_cast<u32>(size), heap);
    volatile u32 sum = 0;
    for (u16 i = 0; i < manager.getResNum(); ++i) {
      sum = sum + jpc_fuzz::touch_resource(*manager.mpResArr[i]);
    }
    if (manager.getTexNum() != 0) {
      const ResTIMG* before = manager.swapTexture(manager.getTexture(0)->getImage(), "dummy");
      manager.swapTexture(before, "dummy");
    }
  }
  heap->destroy();
  return 0;
}
