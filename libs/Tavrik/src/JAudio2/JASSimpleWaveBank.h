#pragma once
// A wave bank of one archive that holds every wave.
#include <atomic>

#include "JAudio2/JASWaveBank.h"

class JKRHeap;

class JASSimpleWaveBank : public JASWaveBank, public JASWaveArc {
 public:
  class TWaveHandle : public JASWaveHandle {
   public:
    const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
    s64 getWavePtr() const override;

    JASWaveInfo mInfo;
    std::atomic<JASHeap*> mHeap{nullptr};
  };

  JASSimpleWaveBank() = default;
  ~JASSimpleWaveBank() override;

  JASWaveHandle* getWaveHandle(u32 wave) const override;
  JASWaveArc* getWaveArc(int index) override { return index == 0 ? this : nullptr; }
  u32 getArcCount() const override { return 1; }

  void setWaveTableSize(u32 size, JKRHeap* heap);
  void setWaveInfo(u32 wave, const JASWaveInfo& info);

 private:
  TWaveHandle* mHandles = nullptr;
  u32 mHandleCount = 0;
};
