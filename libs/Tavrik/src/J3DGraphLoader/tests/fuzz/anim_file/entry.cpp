// libFuzzer entry point: an animation file image, loaded twice bounded by its own length (the second
// load reads what the first converted, with the other interpolation flag), then read into the object the
// first load made. Each input gets a heap of its own.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphLoader/J3DAnmLoader.h"
#include "JKernel/JKRExpHeap.h"
#include "narwick/os_memory.h"

namespace anim_file_fuzz {

JKRHeap* root() {
  if (JKRHeap::getRootHeap() == nullptr) {
    alignas(64) static unsigned char arena[16 * 1024 * 1024];
    OSSetArenaLo(arena);
    OSSetArenaHi(arena + sizeof(arena));
    JKRExpHeap::createRoot(1, false);
  }
  return JKRHeap::getRootHeap();
}

// Every channel of the object at one frame.
void evaluate(J3DAnmBase* anm) {
  anm->setFrame(1.5f);
  J3DTransformInfo info;
  GXColor color;
  if (auto* t = dynamic_cast<J3DAnmTransformKey*>(anm)) {
    for (u16 i = 0; i < t->mJointNum; ++i) {
      t->getTransform(i, &info);
    }
  } else if (auto* f = dynamic_cast<J3DAnmTransformFull*>(anm)) {
    for (u16 i = 0; i < f->mJointNum; ++i) {
      f->getTransform(i, &info);
    }
  } else if (auto* c = dynamic_cast<J3DAnmColor*>(anm)) {
    for (u16 i = 0; i < c->getUpdateMaterialNum(); ++i) {
      c->getColor(i, &color);
    }
  } else if (auto* p = dynamic_cast<J3DAnmTexPattern*>(anm)) {
    u16 texNo;
    for (u16 i = 0; i < p->getUpdateMaterialNum(); ++i) {
      p->getTexNo(i, &texNo);
    }
  } else if (auto* s = dynamic_cast<J3DAnmTextureSRTKey*>(anm)) {
    J3DTextureSRTInfo srt;
    for (u16 i = 0; i < s->getUpdateMaterialNum(); ++i) {
      s->getTransform(i, &srt);
    }
  } else if (auto* r = dynamic_cast<J3DAnmTevRegKey*>(anm)) {
    GXColorS10 reg;
    for (u16 i = 0; i < r->mCRegUpdateMaterialNum; ++i) {
      r->getTevColorReg(i, &reg);
    }
    for (u16 i = 0; i < r->mKRegUpdateMaterialNum; ++i) {
      r->getTevKonstReg(i, &color);
    }
  } else if (auto* v = dynamic_cast<J3DAnmVtxColor*>(anm)) {
    for (u8 set = 0; set < 2; ++set) {
      for (u16 i = 0; i < v->mAnmTableNum[set]; ++i) {
        v->getColor(set, i, &color);
      }
    }
  }
}

}  // namespace anim_file_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  JKRHeap* root = anim_file_fuzz::root();
  JKRExpHeap* heap = JKRExpHeap::create(4 * 1024 * 1024, root, false);
  if (heap == nullptr) {
    return 0;
  }
  JKRHeap* previous = heap->becomeCurrentHeap();
  alignas(32) static uint8_t image[(1u << 20) + 32];
  std::memcpy(image, data, size);
  J3DAnmBase* first = nullptr;
  for (u32 flags = 0; flags < 2; ++flags) {
    J3DAnmBase* anm = J3DAnmLoaderDataBase::load(image, static_cast<u32>(size), flags);
    if (anm != nullptr) {
      anim_file_fuzz::evaluate(anm);
      first = first != nullptr ? first : anm;
    }
  }
  if (first != nullptr) {
    J3DAnmLoaderDataBase::setResource(first, image, static_cast<u32>(size));
    anim_file_fuzz::evaluate(first);
  }
  previous->becomeCurrentHeap();
  heap->destroy();
  return 0;
}
