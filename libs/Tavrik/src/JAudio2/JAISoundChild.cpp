#include "JAudio2/JAISoundChild.h"

#include "JAudio2/JASTrack.h"

void JAISoundChild::init() {
  mMove.init();
  mOutput.init();
}

void JAISoundChild::mixOut(JASTrack* track) {
  mOutput = mMove.mParams;
  track->assignExtBuffer(0, &mOutput);
}
