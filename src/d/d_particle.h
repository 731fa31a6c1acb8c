#pragma once
// The particle control of the game.
#include "narwick/types.h"

struct JPADrawInfo;
class mDoDvdThd_command_c;

class dPa_control_c {
 public:
  virtual ~dPa_control_c() = default;
  // Draws one emitter group (0 to 18) with the camera of `info`.
  virtual void draw(JPADrawInfo* info, u8 group);

  u32 mSceneCount = 0;
  // The common particle resource read at boot; kept as read (no emitter is built from it yet).
  void createCommon(const void* data) { mCommonData = data; }
  const void* mCommonData = nullptr;

  // Starts reading the particle scene of bank `no`; the command is null when none is read. No particle
  // scene is read yet.
  static bool readScene(u8 no, mDoDvdThd_command_c** command);

  // Bit 0: the process manager skips one deletion pass (and clears the bit).
  static u8 mStatus;
};
