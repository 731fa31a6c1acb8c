#pragma once
// A stream buffer manager over N fixed blocks of auxiliary memory taken from the audio memory heap at
// construction; a block that could not be had is never handed out. The blocks come from the heap's tail:
// address 0 means "no buffer" to the stream manager, and the heap's head may well start there.
#include <cstdint>

#include "JAudio2/JAIStreamMgr.h"
#include "JAudio2/JASHeap.h"
#include "JAudio2/JASKernel.h"

template <int N>
class JAUStreamStaticAramMgr_ : public JAIStreamAramMgr {
 public:
  explicit JAUStreamStaticAramMgr_(u32 blockSize) {
    for (int i = 0; i < N; ++i) {
      mUsed[i] = false;
      JASHeap* aram = JASKernel::getAramHeap();
      mHave[i] = aram != nullptr && mHeaps[i].allocTail(aram, blockSize);
    }
  }
  ~JAUStreamStaticAramMgr_() override {
    for (int i = 0; i < N; ++i) {
      if (mHave[i]) {
        mHeaps[i].free();
      }
    }
  }

  u32 newStreamAram(u32* size) override {
    for (int i = 0; i < N; ++i) {
      if (mHave[i] && !mUsed[i]) {
        mUsed[i] = true;
        *size = mHeaps[i].getSize();
        return address(i);
      }
    }
    return 0;
  }
  bool deleteStreamAram(u32 addr) override {
    for (int i = 0; i < N; ++i) {
      if (mHave[i] && mUsed[i] && address(i) == addr) {
        mUsed[i] = false;
        return true;
      }
    }
    return false;
  }
  bool hasBlock(int index) const { return index >= 0 && index < N && mHave[index]; }

 private:
  u32 address(int index) const { return static_cast<u32>(reinterpret_cast<uintptr_t>(mHeaps[index].getBase())); }

  JASHeap mHeaps[N];
  bool mHave[N];
  bool mUsed[N];
};
