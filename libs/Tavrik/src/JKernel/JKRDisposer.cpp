#include "JKernel/JKRDisposer.h"

#include "JKernel/JKRHeap.h"

JKRDisposer::JKRDisposer() : mHeap(nullptr), mVoru(this) {
  mHeap = JKRHeap::findFromRoot(this);
  if (mHeap != nullptr) {
    mHeap->appendDisposer(this);
  }
}

JKRDisposer::~JKRDisposer() {
  if (mHeap != nullptr) {
    mHeap->removeDisposer(this);
  }
}
