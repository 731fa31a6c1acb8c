#pragma once
// The scene sound manager: which stage, room and darkness the sound follows.
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/types.h"

class Q4SceneMgr : public JASGlobalInstance<Q4SceneMgr> {
 public:
  Q4SceneMgr() = default;
  Q4SceneMgr(const Q4SceneMgr&) = delete;
  Q4SceneMgr& operator=(const Q4SceneMgr&) = delete;

  void setInDarkness(bool dark) { inDarkness = dark ? 1 : 0; }
  // Whether a scene exists (sounds play normally); a scene that exists is ready.
  void setSceneExist(bool exist);
  // Starts the scene's music once the play scene is ready.
  void sceneBgmStart();
  // Whether the scene's first dynamic wave is still loading; the scene sound loads no waves yet.
  bool check1stDynamicWave() const { return false; }
  // Starts loading the scene's second dynamic wave; the scene sound loads no waves yet.
  void load2ndDynamicWave() {}
  // The scene's per-step work; nothing yet beyond the reports kept here.
  void framework() {}
  // The resident wave banks, loaded once at boot; no wave bank is loaded separately yet.
  void loadStaticWaves() {}
  // Non-zero while the first waves load; nothing is ever pending.
  s32 checkFirstWaves() const { return 0; }

  u32 sceneNumber = 0xFFFFFFFF;  // index in the stage-name table
  u8 roomNumber = 255;
  u8 inDarkness = 0;  // the shadow-realm version of the area
  u32 sceneBgmId = 0xFFFFFFFF;  // the scene's music
  u8 bgmChanged = 0;  // the scene's music differs from what plays
  u8 sceneReady = 0;
  u8 sceneExist = 0;
};
