#pragma once
// Commands the game thread queues for the start of the next sub-frame: once-only and standing lists.
#include "JSupport/JSUList.h"

struct JASPortArgs;

class JASPortCmd : public JSUVoru<JASPortCmd> {
 public:
  typedef void (*Command)(JASPortArgs* args);
  typedef JSUList<JASPortCmd> TPortHead;

  JASPortCmd() : JSUVoru<JASPortCmd>(this), mFunction(nullptr), mArgs(nullptr) {}

  // Sets the command unless it is queued already.
  bool setPortCmd(Command fn, JASPortArgs* args);
  bool addPortCmdOnce();
  bool addPortCmdStay();

  // Runs the once list (emptying it), then the standing list.
  static void execAllCommand();

  Command mFunction;
  JASPortArgs* mArgs;

  static TPortHead sCommandListOnce;
  static TPortHead sCommandListStay;
};
