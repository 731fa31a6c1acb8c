#pragma once
// The environment sound manager. It stands in for the full manager: it keeps the fog density it is
// given (0 without fog).
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/types.h"

class Q4EnvSeMgr : public JASGlobalInstance<Q4EnvSeMgr> {
 public:
  Q4EnvSeMgr() {}
  Q4EnvSeMgr(const Q4EnvSeMgr&) = delete;
  Q4EnvSeMgr& operator=(const Q4EnvSeMgr&) = delete;

  f32 getFogDensity() const { return mFogDensity; }
  void setFogDensity(f32 density) { mFogDensity = density; }
  // Called when the environment light's process goes; nothing to reset.
  void resetScene() {}

 private:
  f32 mFogDensity = 0.0f;
};
