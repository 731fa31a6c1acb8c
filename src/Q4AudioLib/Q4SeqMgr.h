#pragma once
// The background-music manager. It stands in for the full manager: it keeps the music status it is
// given.
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/types.h"

class Q4SeqMgr : public JASGlobalInstance<Q4SeqMgr> {
 public:
  Q4SeqMgr() {}
  Q4SeqMgr(const Q4SeqMgr&) = delete;
  Q4SeqMgr& operator=(const Q4SeqMgr&) = delete;

  void changeBgmStatus(s32 status) { mBgmStatus = status; }
  s32 getBgmStatus() const { return mBgmStatus; }

 private:
  s32 mBgmStatus = 0;
};
