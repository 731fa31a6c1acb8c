#pragma once
// A melodic instrument: key regions, each naming one wave with its level and pitch.
#include "JAudio2/JASBank.h"

class JKRHeap;

class JASBasicInst : public JASInst {
 public:
  struct TKeymap {
    s32 mHighKey = -1;
    u16 mWaveId = 0;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
  };

  ~JASBasicInst() override;
  bool getParam(int key, int velocity, JASInstParam* param) const override;
  u32 getType() const override { return 0x42534943; }

  void setKeyRegionCount(u32 count, JKRHeap* heap);
  TKeymap* getKeyRegion(int index);
  u32 getKeyRegionCount() const { return mKeymapCount; }
  void setOsc(int index, const JASOscillator::Data* data) { mOsc[index] = data; }
  const JASOscillator::Data* getOsc(int index) const { return mOsc[index]; }

  float mVolume = 1.0f;
  float mPitch = 1.0f;

 private:
  const JASOscillator::Data* mOsc[2] = {nullptr, nullptr};
  u32 mKeymapCount = 0;
  TKeymap* mKeymap = nullptr;
};
