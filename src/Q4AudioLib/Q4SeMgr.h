#pragma once
// The game's entry point for sound effects that no sound object owns. It stands in for the full
// manager: a start is only reported to the listener, nothing is played.
#include "JAudio2/JASGlobalInstance.h"
#include "JAudio2/JAISoundID.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4SeMgr : public JASGlobalInstance<Q4SeMgr> {
 public:
  // Called for every start with the arguments as given; null in the program.
  typedef void (*StartListener)(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                                f32 surround, u8 multi);

  Q4SeMgr() {}
  Q4SeMgr(const Q4SeMgr&) = delete;
  Q4SeMgr& operator=(const Q4SeMgr&) = delete;

  // Starts a one-shot effect; whether it started.
  bool seStart(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan, f32 surround,
               u8 multi);

  // Starts an effect that lasts while it is asked for every frame; reported to the listener like a start.
  bool seStartLevel(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan, f32 surround,
                    u8 multi);
  // Effect volumes for talks and menus: nothing yet.
  void talkInSe() {}
  void talkOutSe() {}
  void menuInSe() {}
  // Categories 1 to 8 and 9 (atmosphere) move to their default volume times the factor over the frames.
  void seMoveVolumeAll(f32 factor, u32 frames);
  // The default volume of a category of the game (0 to 9); 1.0 for the others.
  static f32 getDefaultVolume(int category);

  static StartListener sStartListener;
};
