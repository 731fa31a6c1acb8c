#pragma once
// The parameters of one child track of a sequence or one channel of a stream.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASMemPool.h"

class JAISoundChild : public JASPoolAllocObject<JAISoundChild> {
 public:
  JAISoundChild() { init(); }

  void init();
  void calc() { mMove.calc(); }
  // Hands the parameters to the track as its first external record.
  void mixOut(JASTrack* track);

  JAISoundParamsMove mMove;
  JASSoundParams mOutput;
};
