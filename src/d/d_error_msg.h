#pragma once
// The disc-error and shutdown messages: while either shows, the process manager runs no process.
#include "narwick/types.h"

class dDvdErrorMsg_c {
 public:
  // True while the drive reports an error (status 2 or above), until it reports 0 again.
  static bool execute();
  static void draw() {}

  static bool sErrorShown;
  // Where the drive status comes from (the SDK's drive by default).
  static s32 (*sDriveStatus)();
};

class dShutdownErrorMsg_c {
 public:
  // True while a soft reset or a power-off is being carried out: the picture fades for 17 steps,
  // then the machine reset runs.
  static bool execute();

  static u8 sFadeLevel;
  // The machine reset run at the end of the fade (mDoRst_reset by default).
  static void (*sReset)(int kind, u32 code, int forceMenu);
};
