#include "JGadget/linklist.h"

namespace JGadget {

TNodeVoruList::iterator TNodeVoruList::Insert(iterator before, TVoruListNode* node) {
  TVoruListNode* prev = before->mPrev;
  node->mNext = before;
  node->mPrev = prev;
  prev->mNext = node;
  before->mPrev = node;
  ++mNodeCount;
  return node;
}

TNodeVoruList::iterator TNodeVoruList::Erase(TVoruListNode* node) {
  TVoruListNode* next = node->mNext;
  TVoruListNode* prev = node->mPrev;
  next->mPrev = prev;
  prev->mNext = next;
  --mNodeCount;
  return next;
}

TNodeVoruList::iterator TNodeVoruList::erase(iterator first, iterator last) {
  while (first != last) {
    first = Erase(first);
  }
  return last;
}

void TNodeVoruList::splice(iterator before, TNodeVoruList& other) {
  splice(before, other, other.begin(), other.end());
}

void TNodeVoruList::splice(iterator before, TNodeVoruList& other, iterator node) {
  if (before == node || before == node->mNext) {
    return;
  }
  other.Erase(node);
  Insert(before, node);
}

void TNodeVoruList::splice(iterator before, TNodeVoruList& other, iterator first, iterator last) {
  if (first == last) {
    return;
  }
  if (&other != this) {
    u32 moved = 0;
    for (iterator it = first; it != last; it = it->mNext) {
      ++moved;
    }
    other.mNodeCount -= moved;
    mNodeCount += moved;
  }
  // Unlink [first, last) and link it in front of before.
  TVoruListNode* tail = last->mPrev;
  first->mPrev->mNext = last;
  last->mPrev = first->mPrev;
  TVoruListNode* prev = before->mPrev;
  prev->mNext = first;
  first->mPrev = prev;
  tail->mNext = before;
  before->mPrev = tail;
}

TNodeVoruList::iterator TNodeVoruList::Find(const TVoruListNode* node) {
  for (iterator it = begin(); it != end(); it = it->mNext) {
    if (it == node) {
      return it;
    }
  }
  return end();
}

void TNodeVoruList::Remove(TVoruListNode* node) {
  TNodeVoruList dropped;
  for (iterator it = begin(); it != end();) {
    iterator next = it->mNext;
    if (it == node) {
      dropped.splice(dropped.end(), *this, it);
    }
    it = next;
  }
}

}  // namespace JGadget
