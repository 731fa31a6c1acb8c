#pragma once
// The engine's pad object; here only its soft-reset record.
class JUTGamePad {
 public:
  class C3ButtonReset {
   public:
    // Pressed by the host to ask for the game's soft reset.
    static bool sResetSwitchPushing;
    static bool sResetOccurred;
  };
};
