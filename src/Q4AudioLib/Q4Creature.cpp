#include "Q4AudioLib/Q4Creature.h"

Q4Creature::~Q4Creature() { Q4Creature::deleteObject(); }

void Q4Creature::deleteObject() {
  mBody.setAnime(nullptr);
  mBody.deleteObject();
  mVoice.deleteObject();
  mExtra.deleteObject();
}

void Q4Creature::setSoundStarter(Q4SoundStarter* starter) {
  mBody.setSoundStarter(starter);
  mVoice.setSoundStarter(starter);
  mExtra.setSoundStarter(starter);
}

void Q4Creature::framework(u32 port, s8 reverb) {
  mBody.framework(port, reverb);
  mVoice.framework(port, reverb);
  mExtra.framework(port, reverb);
}

void Q4Creature::init(Vec* bodyPos, Vec* voicePos, u32 bodyBudget, u32 voiceBudget) {
  if (bodyPos != nullptr) {
    mBody.init(bodyPos, bodyBudget);
    mBodyPos = bodyPos;
  }
  if (voicePos != nullptr) {
    mVoice.init(voicePos, voiceBudget);
  }
}

void Q4Creature::init(Vec* bodyPos, Vec* voicePos, Vec* extraPos, u32 bodyBudget, u32 voiceBudget, u32 extraBudget) {
  init(bodyPos, voicePos, bodyBudget, voiceBudget);
  if (extraPos != nullptr) {
    mExtra.init(extraPos, extraBudget);
  }
}
