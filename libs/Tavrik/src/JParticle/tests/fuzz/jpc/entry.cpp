// libFuzzer entry point: the bytes loaded as a particle container through the bounded loader, every
// effect's colour tables, key tracks and texture table read, the texture named "dummy" swapped, and an
// emitter of every effect stepped and drawn through a small emitter manager.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAKeyBlock.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceManager.h"
#include "JParticle/JPATexture.h"
#include "gx/fifo.hpp"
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

void run_emitters(JPAResourceManager* resources, JKRHeap* heap) {
  JPAEmitterManager emitters(64, 8, heap, 2, 1);
  emitters.entryResourceManager(resources, 0);
  for (u16 i = 0; i < resources->getResNum() && i < 8; ++i) {
    emitters.createSimpleEmitterID(Vec{1.0f, 2.0f, 3.0f}, resources->mpResArr[i]->getUsrIdx(),
                                   static_cast<u8>(i & 1), 0, nullptr, nullptr);
  }
  JPADrawInfo info{};
  C_MTXIdentity(info.mCamMtx);
  C_MTXIdentity(info.mPrjMtx);
  for (int step = 0; step < 12; ++step) {
    emitters.calc(0);
    emitters.calc(1);
  }
  emitters.draw(&info, 0);
  emitters.draw(&info, 1);
  // Nothing plays the recorded commands here.
  dadaza::gx::fifo::clear_buffer();
  emitters.clearResourceManager(0);
}

}  // namespace jpc_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  // An exact-size copy, so that any read past the end is caught.
  std::vector<uint8_t> image(data, data + size);
  // A solid heap answers what it cannot serve with none, which the loader must take.
  JKRSolidHeap* heap = JKRSolidHeap::create(4 * 1024 * 1024, jpc_fuzz::root(), false);
  if (heap == nullptr) {
    return 0;
  }
  {
    JPAResourceManager manager(image.data(), static_cast<u32>(size), heap);
    volatile u32 sum = 0;
    for (u16 i = 0; i < manager.getResNum(); ++i) {
      sum = sum + jpc_fuzz::touch_resource(*manager.mpResArr[i]);
    }
    jpc_fuzz::run_emitters(&manager, heap);
    if (manager.getTexNum() != 0) {
      const ResTIMG* before = manager.swapTexture(manager.getTexture(0)->getImage(), "dummy");
      manager.swapTexture(before, "dummy");
    }
  }
  heap->destroy();
  return 0;
}
