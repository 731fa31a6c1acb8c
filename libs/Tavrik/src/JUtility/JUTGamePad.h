#pragma once
// The engine's pad object: its soft-reset record, rumble enable mask and the pads' reset.
#include "narwick/types.h"

class JUTGamePad {
 public:
  class C3ButtonReset {
   public:
    // Pressed by the host to ask for the game's soft reset.
    static bool sResetSwitchPushing;
    static bool sResetOccurred;
  };

  class CRumble {
   public:
    // Ports whose bit (0x80000000 >> port) is set may rumble.
    static void setEnabled(u32 mask);
    static u32 mEnabled;
  };

  // Ports whose bit (0x80000000 >> port) is set are never reset or recalibrated.
  static u32 sSuppressPadReset;

  static bool recalibrate(u32 mask);
  static void clearForReset();
};
