#pragma once
// A reference to one polygon of one registered background, made by a query and read back later.
#include "narwick/types.h"

class dBgW_Base;

class cBgS_PolyInfo {
 public:
  cBgS_PolyInfo() { ClearPi(); }
  virtual ~cBgS_PolyInfo() {}

  void ClearPi();
  // Set: both a background slot and a polygon index.
  bool ChkSetInfo() const { return mBgIndex != 256 && mPolyIndex != 0xFFFF; }
  void SetPolyInfo(const cBgS_PolyInfo& other);
  // The polygon index is left alone.
  void SetActorInfo(int bgIndex, dBgW_Base* bgW, u32 actorId);
  bool ChkSafe(const dBgW_Base* bgW, u32 actorId) const { return mpBgW == bgW && mActorId == actorId; }
  void SetPolyIndex(int index) { mPolyIndex = static_cast<u16>(index); }
  bool ChkBgIndex() const { return mBgIndex != 256; }

  u16 GetPolyIndex() const { return mPolyIndex; }
  u16 GetBgIndex() const { return mBgIndex; }
  dBgW_Base* GetBgW() const { return mpBgW; }
  u32 GetActorId() const { return mActorId; }

  u16 mPolyIndex;
  u16 mBgIndex;
  dBgW_Base* mpBgW;
  u32 mActorId;
};
