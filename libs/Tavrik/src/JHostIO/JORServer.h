#pragma once
// Object server of the host I/O voru: event callbacks of tool-facing objects.
#include "narwick/types.h"

class JOREventCallbackListNode {
 public:
  // Handles a tool event with an id in [mLowestId, mHighestId]; the base handles none.
  virtual bool JORAct(u32 id, const char* text);
  virtual ~JOREventCallbackListNode() {}

  JOREventCallbackListNode* mNext = nullptr;
  JOREventCallbackListNode* mPrev = nullptr;
  u32 mLowestId = 0;
  u32 mHighestId = 0;
};
