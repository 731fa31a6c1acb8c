#pragma once
// The effect lines: configurations loaded from the sound archive's ".bfc" resources. Lines 0 and 1 keep
// configuration 0; lines 2 and 3 follow the scene, darkness, the water and the forced-off state.
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/types.h"

class JKRArchive;
class JKRHeap;

struct Q4FxLineConfigSingle {
  u8 mixmode;         // 0 off, 1 before, 2 after
  u8 send1;           // send buses: 0/1 main, 2-5 effect lines, 6 FM, 7 surround, 8 reverb, 9 chorus, 10 mono, 11 none
  u8 send2;
  u8 feedback_frame;  // buffer count
  u16 mix1;
  u16 mix2;
  s16 feedback_filter[8];
};

struct Q4FxLineConfig {
  Q4FxLineConfigSingle line[2];  // left, right
};

class Q4FxLineMgr : public JASGlobalInstance<Q4FxLineMgr> {
 public:
  static constexpr u32 kConfigBytes = 48;
  static constexpr u32 kLineRecordBytes = 24;
  static constexpr u32 kMaxConfigs = 255;
  static constexpr u32 kBufferBytes01 = 10240;
  static constexpr u32 kBufferBytes23 = 19200;
  static constexpr u8 kSceneUnderWater = 12;
  static constexpr u8 kSceneDarkness = 11;

  Q4FxLineMgr() = default;
  Q4FxLineMgr(const Q4FxLineMgr&) = delete;
  Q4FxLineMgr& operator=(const Q4FxLineMgr&) = delete;

  // Reads every ".bfc" resource of the archive (freeing each) into configurations numbered in archive
  // order, allocates the four line buffers on the heap, and sets both pairs to configuration 0.
  void initDataArc(JKRArchive* archive, JKRHeap* heap);
  // id 0 or below (255 is "none") selects configuration 0, as does an id past the loaded ones.
  void setLineID(s8 id, bool autoPair, bool forceOff);
  void setLine(const Q4FxLineConfig* config, bool autoPair, bool forceOff);
  void setFxForceOff(bool off);
  void setUnderWaterFx(bool on);
  void setSceneFx(u32 scene);

  // One configuration from a ".bfc" resource of `size` bytes; false (and `out` untouched) when too short.
  static bool readConfig(const void* data, u32 size, Q4FxLineConfig* out);

  u32 getConfigCount() const { return mConfigCount; }
  const Q4FxLineConfig* getConfig(u32 index) const { return index < mConfigCount ? &mConfigs[index] : nullptr; }
  u8 getLineID() const { return mLineID; }
  bool isUnderWater() const { return mUnderWater; }
  s16* getLineBuffer(int line) const { return mLineBuffers[line]; }

 private:
  Q4FxLineConfig* mConfigs = nullptr;
  s16* mLineBuffers[4] = {};
  u32 mConfigCount = 0;
  u8 mLineID = 255;
  bool mUnderWater = false;
};
