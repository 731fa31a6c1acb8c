#pragma once
// The common part of every background probe: its filters and the actor that asks.
#include "narwick/types.h"

class cBgS_PolyPassChk {
 public:
  virtual ~cBgS_PolyPassChk() {}
};

class cBgS_GrpPassChk {
 public:
  virtual ~cBgS_GrpPassChk() {}
};

class cBgS_Chk {
 public:
  cBgS_Chk() : mPolyPassChk(nullptr), mGrpPassChk(nullptr), mActorPid(0xFFFFFFFF), mSameActorChk(true) {}
  virtual ~cBgS_Chk() {}

  // Shares the other probe's filter objects and owner.
  void SetExtChk(const cBgS_Chk& other);
  // Whether a background owned by pid is the asker's own: never when either id is none.
  bool ChkSameActorPid(u32 pid) const;
  void SetActorPid(u32 pid) { mActorPid = pid; }
  u32 GetActorPid() const { return mActorPid; }
  cBgS_PolyPassChk* GetPolyPassChk() const { return mPolyPassChk; }
  cBgS_GrpPassChk* GetGrpPassChk() const { return mGrpPassChk; }

  cBgS_PolyPassChk* mPolyPassChk;
  cBgS_GrpPassChk* mGrpPassChk;
  u32 mActorPid;
  bool mSameActorChk;
};
