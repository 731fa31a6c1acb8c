#pragma once
// Switch, door and gate objects run an event of their own through this base: order it until it is
// accepted, then run it until the event manager says it has ended.
#include "narwick/types.h"

class fopAc_ac_c;

class dEvLib_callback_c {
 public:
  typedef bool (dEvLib_callback_c::*ActionFunc)();
  struct action_c {
    ActionFunc init;
    ActionFunc execute;
  };

  explicit dEvLib_callback_c(fopAc_ac_c* actor) : mActor(actor) {}
  virtual ~dEvLib_callback_c() = default;
  virtual bool eventStart() { return true; }
  virtual bool eventRun() { return true; }
  virtual bool eventEnd() { return true; }

  // False while an action runs; else the event (an index of 255 with a map event id is looked up) is stored
  // and ordered from the next step on.
  bool setEvent(int mapToolId, int eventIdx, int flags);
  bool orderEvent(int mapToolId, int eventIdx, int skip);
  bool setAction(const action_c* action);
  // Runs the current action's step; whether there was one.
  bool eventUpdate();
  bool executeAction();
  bool initAction();

  bool initStart() { return true; }
  bool executeStart();
  bool initRun();
  bool executeRun();

  static const action_c kStart;
  static const action_c kRun;

  fopAc_ac_c* mActor;
  const action_c* mAction = nullptr;
  u16 mFlags = 0;
};
