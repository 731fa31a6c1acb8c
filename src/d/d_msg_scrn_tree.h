#pragma once
// The wood sign, with a font of its own. It has no layout yet: it takes the base's answers.
#include "d/d_msg_scrn_base.h"
#include "narwick/types.h"

class JKRExpHeap;
class JUTFont;

class dMsgScrnTree_c : public dMsgScrnBase_c {
 public:
  dMsgScrnTree_c(JUTFont* font, JKRExpHeap* heap) : mHeap(heap) { mFont = font; }

  JKRExpHeap* mHeap;
};
