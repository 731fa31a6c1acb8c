#pragma once
// The talk window, placed over the speaker. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class JKRExpHeap;

class dMsgScrnTalk_c : public dMsgScrnBase_c {
 public:
  dMsgScrnTalk_c(u8 positionCode, u8 glintMode, JKRExpHeap* heap) : mPositionCode(positionCode), mGlintMode(glintMode), mHeap(heap) {}

  u8 mPositionCode;
  u8 mGlintMode;
  JKRExpHeap* mHeap;
};
