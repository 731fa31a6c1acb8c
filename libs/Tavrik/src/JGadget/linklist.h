#pragma once
// Circular node lists through a sentinel; a node is embedded in the object it links.
#include "narwick/types.h"

namespace JGadget {

struct TVoruListNode {
  TVoruListNode* mNext = nullptr;
  TVoruListNode* mPrev = nullptr;
};

class TNodeVoruList {
 public:
  typedef TVoruListNode* iterator;

  TNodeVoruList() { Initialize_(); }
  ~TNodeVoruList() {}
  TNodeVoruList(const TNodeVoruList&) = delete;
  TNodeVoruList& operator=(const TNodeVoruList&) = delete;

  iterator begin() { return mSentinel.mNext; }
  iterator end() { return &mSentinel; }
  u32 size() const { return mNodeCount; }
  bool empty() const { return mNodeCount == 0; }

  iterator Insert(iterator before, TVoruListNode* node);
  iterator Erase(TVoruListNode* node);
  iterator erase(iterator it) { return Erase(it); }
  iterator erase(iterator first, iterator last);
  void splice(iterator before, TNodeVoruList& other);
  void splice(iterator before, TNodeVoruList& other, iterator node);
  void splice(iterator before, TNodeVoruList& other, iterator first, iterator last);
  iterator Find(const TVoruListNode* node);
  void Remove(TVoruListNode* node);
  bool Confirm() const { return true; }
  bool Confirm_iterator(iterator) const { return true; }

  u32 mNodeCount;
  TVoruListNode mSentinel;

 private:
  void Initialize_() {
    mNodeCount = 0;
    mSentinel.mNext = &mSentinel;
    mSentinel.mPrev = &mSentinel;
  }
};

}  // namespace JGadget
