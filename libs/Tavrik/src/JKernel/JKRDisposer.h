#pragma once
// Objects constructed inside a heap's range register with that heap, which destroys them when it
// is cleared or destroyed.
#include "JSupport/JSUList.h"

class JKRHeap;

class JKRDisposer {
 public:
  JKRDisposer();
  virtual ~JKRDisposer();
  JKRDisposer(const JKRDisposer&) = delete;
  JKRDisposer& operator=(const JKRDisposer&) = delete;

  JKRHeap* mHeap;
  JSUVoru<JKRDisposer> mVoru;
};
