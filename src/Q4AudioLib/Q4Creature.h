#pragma once
// The sound set of a living actor: a body emitter driven by its skeletal animation, a voice emitter and
// an extra emitter. This form keeps the emitters and forwards to them; it starts no sound yet.
#include "Q4AudioLib/Q4SoundObj.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4SoundStarter;

class Q4Creature {
 public:
  Q4Creature() = default;
  // Runs this class's own deleteObject, not an override.
  ~Q4Creature();
  Q4Creature(const Q4Creature&) = delete;
  Q4Creature& operator=(const Q4Creature&) = delete;

  virtual void deleteObject();
  virtual void setSoundStarter(Q4SoundStarter* starter);
  virtual void framework(u32 port, s8 reverb);

  // Emitters whose position is null stay uninitialised.
  void init(Vec* bodyPos, Vec* voicePos, u32 bodyBudget, u32 voiceBudget);
  void init(Vec* bodyPos, Vec* voicePos, Vec* extraPos, u32 bodyBudget, u32 voiceBudget, u32 extraBudget);
  void initAnime(const void* table, bool forward, f32 loopFrame, f32 frame) {
    mBody.initAnime(table, forward, loopFrame, frame);
  }
  void updateAnime(f32 frame, f32 rate) { mBody.updateAnime(frame, rate); }
  void stopAnime() { deleteObject(); }

  Q4SoundObjAnime& getBody() { return mBody; }
  Q4SoundObjSimple& getVoice() { return mVoice; }
  Q4SoundObjSimple& getExtra() { return mExtra; }
  const Vec* getBodyPosition() const { return mBodyPos; }

 protected:

  Vec* mBodyPos = nullptr;
  Q4SoundObjAnime mBody;
  Q4SoundObjSimple mVoice;
  Q4SoundObjSimple mExtra;
};
