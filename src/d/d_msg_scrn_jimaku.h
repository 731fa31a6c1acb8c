#pragma once
// The subtitle window. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class JKRExpHeap;

class dMsgScrnJimaku_c : public dMsgScrnBase_c {
 public:
  dMsgScrnJimaku_c(u8 glintMode, JKRExpHeap* heap) : mGlintMode(glintMode), mHeap(heap) {}

  u8 mGlintMode;
  JKRExpHeap* mHeap;
};
