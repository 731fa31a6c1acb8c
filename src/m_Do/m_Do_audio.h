#pragma once
// The machine layer's audio glue: the game's one sound manager, created once its sound bank and
// sequence archive are read from the disc, then run once per game step.
#include "Q4AudioLib/Q4AudioMgr.h"
#include "narwick/types.h"

class JKRSolidHeap;

class mDoAud_yelAudio_c : public Q4AudioMgr {
 public:
  void reset() { mBgmSet = 0; }

  static u8 mInitFlag;
  static u8 mResetFlag;
  static u8 mBgmSet;
};

extern mDoAud_yelAudio_c g_mDoAud_yelAudio;
// The sound system's heap, made by the frame loop's start-up.
extern JKRSolidHeap* g_mDoAud_audioHeap;

// Once per game step: the sound system's frame, or one creation attempt.
void mDoAud_Execute();
// One creation attempt; the sound system is up once both disc commands have finished.
void mDoAud_Create();
// Tells the scene sound which stage, room and layer the coming scene plays; the last name stays readable.
void mDoAud_setSceneName(const char* stage, s32 room, s32 layer);
const char* mDoAud_getSceneName();
// Starts loading the scene's first dynamic wave; true once accepted. The scene sound loads no waves yet,
// so it accepts at once.
bool mDoAud_load1stDynamicWave();
// Starts a sound reset once.
void mDoAud_resetProcess();
// Finishes a sound reset; true when done (at once when none was started).
bool mDoAud_resetRecover();
// The game sound's fade-out and fade-in of a scene change over that many steps. The scene sound holds
// no fades of its own, so these change nothing audible.
void mDoAud_setFadeOutStart(u8 frames);
void mDoAud_setFadeInStart(u8 frames);
