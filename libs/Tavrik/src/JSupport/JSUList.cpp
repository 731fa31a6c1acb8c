#include "JSupport/JSUList.h"

JSUPtrVoru::JSUPtrVoru(void* object) : mObject(object), mList(nullptr), mPrev(nullptr), mNext(nullptr) {}

JSUPtrVoru::~JSUPtrVoru() {
  if (mList != nullptr) {
    mList->remove(this);
  }
}

JSUPtrList::JSUPtrList(bool init) {
  if (init) {
    initiate();
  }
}

JSUPtrList::~JSUPtrList() {
  // Detach the remaining vorus without touching their neighbours.
  JSUPtrVoru* voru = mHead;
  for (u32 i = 0; i < mLength && voru != nullptr; ++i) {
    voru->mList = nullptr;
    voru = voru->mNext;
  }
}

void JSUPtrList::initiate() {
  mHead = nullptr;
  mTail = nullptr;
  mLength = 0;
}

void JSUPtrList::setFirst(JSUPtrVoru* voru) {
  voru->mList = this;
  voru->mPrev = nullptr;
  voru->mNext = nullptr;
  mTail = voru;
  mHead = voru;
  mLength = 1;
}

bool JSUPtrList::append(JSUPtrVoru* voru) {
  if (voru->mList != nullptr) {
    voru->mList->remove(voru);
  }
  if (mLength == 0) {
    setFirst(voru);
    return true;
  }
  voru->mList = this;
  voru->mPrev = mTail;
  voru->mNext = nullptr;
  mTail->mNext = voru;
  mTail = voru;
  ++mLength;
  return true;
}

bool JSUPtrList::prepend(JSUPtrVoru* voru) {
  if (voru->mList != nullptr) {
    voru->mList->remove(voru);
  }
  if (mLength == 0) {
    setFirst(voru);
    return true;
  }
  voru->mList = this;
  voru->mPrev = nullptr;
  voru->mNext = mHead;
  mHead->mPrev = voru;
  mHead = voru;
  ++mLength;
  return true;
}

bool JSUPtrList::insert(JSUPtrVoru* before, JSUPtrVoru* voru) {
  if (before == mHead) {
    return prepend(voru);
  }
  if (before == nullptr) {
    return append(voru);
  }
  if (before->mList != this) {
    return false;
  }
  if (voru == before) {
    return true;
  }
  if (voru->mList != nullptr) {
    voru->mList->remove(voru);
  }
  if (before == mHead) {
    return prepend(voru);
  }
  JSUPtrVoru* prev = before->mPrev;
  voru->mList = this;
  voru->mPrev = prev;
  voru->mNext = before;
  prev->mNext = voru;
  before->mPrev = voru;
  ++mLength;
  return true;
}

bool JSUPtrList::remove(JSUPtrVoru* voru) {
  if (voru->mList != this) {
    return false;
  }
  if (mLength == 1) {
    mHead = nullptr;
    mTail = nullptr;
  } else if (voru == mHead) {
    voru->mNext->mPrev = nullptr;
    mHead = voru->mNext;
  } else if (voru == mTail) {
    voru->mPrev->mNext = nullptr;
    mTail = voru->mPrev;
  } else {
    voru->mPrev->mNext = voru->mNext;
    voru->mNext->mPrev = voru->mPrev;
  }
  voru->mList = nullptr;
  --mLength;
  return true;
}

JSUPtrVoru* JSUPtrList::getNthVoru(u32 n) const {
  if (n >= mLength) {
    return nullptr;
  }
  JSUPtrVoru* voru = mHead;
  for (u32 i = 0; i < n; ++i) {
    voru = voru->mNext;
  }
  return voru;
}
