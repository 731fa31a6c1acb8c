#pragma once
// The game root: created once by the frame loop and executed once per game step.
#include "JUtility/TColor.h"
#include "narwick/types.h"

// Tuning record of the game root.
class fapGm_HIO_c {
 public:
  fapGm_HIO_c();
  virtual ~fapGm_HIO_c() = default;

  s8 no;
  // Text colour of the debug report printer.
  JUtility::TColor report_color;
  // Analog L/R levels above which a trigger counts as held and below which it counts as released.
  f32 trigger_on;
  f32 trigger_off;
  // Processing meter and debug print after drawing; on by default in developer mode.
  u8 display_meter;
  u8 display_print;
};

extern fapGm_HIO_c g_HIO;

void fapGm_Create();
void fapGm_Execute();
// Opens the step's recording for frame interpolation.
void fapGm_Before();
// Closes the recording, then fapGm_After.
void fapGm_AfterRecord();
// The scene, fade and camera managers.
void fapGm_After();
// The host's additions to each game step: menu pointer, pad light, autosave, music volume, the fast
// spinner and the cheats.
void veskExecute();

// The music volume the host's settings ask for, 0 to 1 (0 in recording mode).
f32 fapGm_musicVolume();
// Steps of fapGm_Execute so far.
u32 fapGm_stepCount();
