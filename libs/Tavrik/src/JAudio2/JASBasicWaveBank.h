#pragma once
// A wave bank of several groups, each an archive; a wave plays while the first loaded group holding it is.
#include <atomic>

#include "JAudio2/JASWaveBank.h"

class JKRHeap;

class JASBasicWaveBank : public JASWaveBank {
 public:
  class TWaveHandle : public JASWaveHandle {
   public:
    const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
    s64 getWavePtr() const override;

    JASWaveInfo mInfo;
    std::atomic<JASHeap*> mHeap{nullptr};
  };

  struct TGroupWaveInfo {
    u16 mWave = 0xFFFF;
    s32 mOffset = -1;
  };

  class TWaveGroup : public JASWaveArc {
   public:
    ~TWaveGroup() override;
    void onLoadDone() override;
    void onEraseDone() override;
    void setWaveCount(u32 count, JKRHeap* heap);
    u32 getWaveCount() const { return mWaveCount; }

    JASBasicWaveBank* mBank = nullptr;
    TGroupWaveInfo* mWaves = nullptr;
    u16 mWaveCount = 0;
  };

  JASBasicWaveBank();
  ~JASBasicWaveBank() override;

  JASWaveHandle* getWaveHandle(u32 wave) const override;
  JASWaveArc* getWaveArc(int index) override { return getWaveGroup(index); }
  u32 getArcCount() const override { return mGroupCount; }

  TWaveGroup* getWaveGroup(int index);
  void setGroupCount(u32 count, JKRHeap* heap);
  void setWaveTableSize(u32 size, JKRHeap* heap);
  void setWaveInfo(TWaveGroup* group, int index, u16 wave, const JASWaveInfo& info);
  void incWaveTable(const TWaveGroup* group);
  void decWaveTable(const TWaveGroup* group);

  static const u32 mNoLoad;

 private:
  mutable OSMutex mMutex;
  TWaveHandle* mHandles = nullptr;
  TWaveGroup* mGroups = nullptr;
  u16 mWaveTableSize = 0;
  u16 mGroupCount = 0;
};
