#pragma once
// Event control: the events that actors order and the one that runs.
#include "narwick/types.h"

// An actor's event record.
class dEvt_info_c {
 public:
  dEvt_info_c() : mEventId(-1), mMapToolId(0xFF), mIndex(0xFF), mCondition(0), mCommand(0), mState(0) {}

  // Run before each execute step of the actor.
  void beforeProc() { mState = 2; }
  u8 getIdx() const { return mIndex; }
  void setIdx(u8 index) { mIndex = index; }

  s16 mEventId;
  u8 mMapToolId;
  u8 mIndex;
  u16 mCondition;
  u16 mCommand;
  u8 mState;
};

class dEvt_control_c {
 public:
  // 0 while no event runs.
  u8 runCheck() const { return mEventStatus != 0; }
  // 0 when the running event stops the actor, 1 when it may act, 2 when the event forces it to act
  // and draw. Until events order actors, every actor may act.
  int moveApproval(const void* actor) const {
    (void)actor;
    return 1;
  }

  // The actor the player talks to, handed over by the message object.
  void setTalkPartner(void* actor) { mTalkPartner = actor; }
  void* getTalkPartner() const { return mTalkPartner; }

  u8 mEventStatus = 0;
  void* mTalkPartner = nullptr;
};
