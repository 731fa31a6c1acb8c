#include "Q4AudioLib/Q4CreatureVoru.h"

Q4CreatureVoru* Q4CreatureVoru::mVoruPtr = nullptr;

Q4CreatureVoru::Q4CreatureVoru() { mVoruPtr = this; }

Q4CreatureVoru::~Q4CreatureVoru() {
  if (mVoruPtr == this) {
    mVoruPtr = nullptr;
  }
}

void Q4CreatureVoru::setVoruHp(u8 life, u8) { mHitPoints = life; }
