#pragma once
// A list of 32 callbacks run once per sub-frame; a callback that returns a negative value is removed.
#include "narwick/types.h"

class JASCallbackMgr {
 public:
  typedef s32 (*Callback)(void* argument);
  static constexpr int kSlots = 32;

  JASCallbackMgr();
  // First empty slot; false when all are taken.
  bool regist(Callback fn, void* argument);
  // Removes every slot equal to (fn, argument); the count removed.
  int reject(Callback fn, void* argument);
  // Runs the list; the caller holds the audio lock.
  void callback();

 private:
  struct TCallback {
    Callback mFunction;
    void* mArgument;
  };
  TCallback mSlots[kSlots];
};
