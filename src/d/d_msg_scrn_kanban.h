#pragma once
// The stone sign. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class JKRExpHeap;

class dMsgScrnKanban_c : public dMsgScrnBase_c {
 public:
  explicit dMsgScrnKanban_c(JKRExpHeap* heap) : mHeap(heap) {}

  JKRExpHeap* mHeap;
};
