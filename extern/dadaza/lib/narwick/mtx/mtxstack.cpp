// The SDK's caller-owned matrix stack. No bounds are checked: the caller keeps pushes within numMtx.
#include "narwick/mtx.h"

namespace mtxstack_detail {

// The entry that the next push writes, and makes the top.
MtxP next_top(MTXStack* s) {
  s->stackPtr = s->stackPtr == nullptr ? s->stackBase : s->stackPtr + 3;
  return s->stackPtr;
}

}  // namespace mtxstack_detail

extern "C" {

void MTXInitStack(MTXStack* sPtr, u32 numMtx) {
  sPtr->numMtx = numMtx;
  sPtr->stackPtr = nullptr;
}

MtxP MTXPush(MTXStack* sPtr, const Mtx m) {
  MtxP top = mtxstack_detail::next_top(sPtr);
  C_MTXCopy(m, top);
  return top;
}

MtxP MTXPushFwd(MTXStack* sPtr, const Mtx m) {
  if (sPtr->stackPtr == nullptr) {
    return MTXPush(sPtr, m);
  }
  MtxP prev = sPtr->stackPtr;
  MtxP top = mtxstack_detail::next_top(sPtr);
  C_MTXConcat(prev, m, top);
  return top;
}

MtxP MTXPushInv(MTXStack* sPtr, const Mtx m) {
  Mtx inv;
  C_MTXInverse(m, inv);
  if (sPtr->stackPtr == nullptr) {
    return MTXPush(sPtr, inv);
  }
  MtxP prev = sPtr->stackPtr;
  MtxP top = mtxstack_detail::next_top(sPtr);
  C_MTXConcat(inv, prev, top);
  return top;
}

MtxP MTXPushInvXpose(MTXStack* sPtr, const Mtx m) {
  Mtx inv;
  C_MTXInverse(m, inv);
  Mtx xpose;
  C_MTXTranspose(inv, xpose);
  if (sPtr->stackPtr == nullptr) {
    return MTXPush(sPtr, xpose);
  }
  MtxP prev = sPtr->stackPtr;
  MtxP top = mtxstack_detail::next_top(sPtr);
  C_MTXConcat(prev, xpose, top);
  return top;
}

MtxP MTXPop(MTXStack* sPtr) {
  if (sPtr->stackPtr == nullptr) {
    return nullptr;
  }
  if (sPtr->stackPtr == sPtr->stackBase) {
    sPtr->stackPtr = nullptr;
    return nullptr;
  }
  sPtr->stackPtr -= 3;
  return sPtr->stackPtr;
}

MtxP MTXGetStackPtr(const MTXStack* sPtr) { return sPtr->stackPtr; }

}  // extern "C"
