#pragma once
// Starts sounds for the engine; the game supplies the start.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"

class JAISoundStarter : public JASGlobalInstance<JAISoundStarter> {
 public:
  explicit JAISoundStarter(bool setInstance) : JASGlobalInstance<JAISoundStarter>(setInstance) {}
  virtual ~JAISoundStarter() = default;
  virtual bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) = 0;

  // A sound the caller renews every frame: it stops in the first frame without renewal.
  bool startLevelSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos);
};
