#pragma once
// The game's message object: the message process of a play scene.
#include "f_op/f_op_msg.h"
#include "narwick/types.h"

class fopAc_ac_c;

// The message system's tuning record; a set force flag replaces the number of every message set
// through the framework with the forced one.
struct dMsgObject_HIO_c {
  u8 mForceMessage = 0;
  u32 mForcedMessageNo = 0;
};

extern dMsgObject_HIO_c g_MsgObject_HIO_c;

class dMsgObject_c : public msg_class {
 public:
  // Words inserted into message text; this program stores none.
  static void setWord(const char* word);
  static void setSelectWord(int index, const char* word);

  // Operations on the play scene's message object (none when there is no object).
  static void setTalkActor(fopAc_ac_c* actor);
  static void setTalkPartner(fopAc_ac_c* actor);
  static void endFlowGroup();
  // The object's status; 0 when there is no object.
  static u16 getStatus();

  // Asks for a message: the object opens it when it next waits.
  void setMessageIndex(u32 msgNo, u32 selectMsgNo, bool now);
  void setMessageIndexDemo(u32 msgNo, bool now);

  u16 mStatus;  // 1 idle, 15 a special waiting state
  fopAc_ac_c* mTalkActor;
  fopAc_ac_c* mTalkPartner;
  u32 mMessageID;
  u32 mSelectMessageID;  // 1000: none
  bool mTalkRequested;
  bool mDemoRequested;
  bool mFlowGroupActive;
};
