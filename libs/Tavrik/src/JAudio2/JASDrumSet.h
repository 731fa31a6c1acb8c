#pragma once
// A percussion set: each key its own wave, never transposed.
#include "JAudio2/JASBank.h"

class JKRHeap;

class JASDrumSet : public JASInst {
 public:
  struct TPerc {
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    float mPan = 0.5f;
    u16 mRelease = 1000;
    u16 mWaveId = 0;
    float mVelVolume = 1.0f;
    float mVelPitch = 1.0f;

    void setRelease(u16 release) { mRelease = release; }
  };

  ~JASDrumSet() override;
  bool getParam(int key, int velocity, JASInstParam* param) const override;
  u32 getType() const override { return 0x50455243; }

  void newPercArray(u8 count, JKRHeap* heap);
  TPerc* getPerc(int index) const;
  void setPerc(int index, TPerc* perc) { mPercArray[index] = perc; }
  u8 getPercCount() const { return mPercCount; }

 private:
  TPerc** mPercArray = nullptr;
  u8 mPercCount = 0;
};
