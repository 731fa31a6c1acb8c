#pragma once
// The save-bit tuning mirror: the bits of the current stage, dungeon and player copied into plain byte
// arrays (one byte per bit, twice) for a tuning display to show and compare.
#include <cstring>

#include "narwick/types.h"

// A child's two copies of the same bytes, the second directly after the first.
template <int N>
struct dSvBit_mirror {
  static constexpr int kSize = N;
  void clear() { std::memset(mCopy, 0, sizeof(mCopy)); }
  void set(int index, bool on) {
    mCopy[0][index] = on ? 1 : 0;
    mCopy[1][index] = on ? 1 : 0;
  }
  u8 mCopy[2][N];
};

class dSvBit_childSwPerfectionHIO_c {
 public:
  dSvBit_childSwPerfectionHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childSwPerfectionHIO_c() {}
  void init();
  dSvBit_mirror<128> mBits;  // stage switches 0-127 of the current stage
};

class dSvBit_childSwDungeonHIO_c {
 public:
  dSvBit_childSwDungeonHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childSwDungeonHIO_c() {}
  void init();
  dSvBit_mirror<64> mBits;  // dungeon switches 0-63
};

class dSvBit_childSwZoneHIO_c {
 public:
  dSvBit_childSwZoneHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childSwZoneHIO_c() {}
  void init() { mBits.clear(); }
  dSvBit_mirror<64> mBits;
};

class dSvBit_childSwOneZoneHIO_c {
 public:
  dSvBit_childSwOneZoneHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childSwOneZoneHIO_c() {}
  void init() { mBits.clear(); }
  dSvBit_mirror<32> mBits;
};

class dSvBit_childItPerfectionHIO_c {
 public:
  dSvBit_childItPerfectionHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childItPerfectionHIO_c() {}
  void init();
  dSvBit_mirror<32> mBits;  // stage items 0-31
};

class dSvBit_childItDungeonHIO_c {
 public:
  dSvBit_childItDungeonHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childItDungeonHIO_c() {}
  void init();
  dSvBit_mirror<128> mBits;  // dungeon items 0-127
};

class dSvBit_childItZoneHIO_c {
 public:
  dSvBit_childItZoneHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childItZoneHIO_c() {}
  void init() { mBits.clear(); }
  dSvBit_mirror<64> mBits;
};

class dSvBit_childItOneZoneHIO_c {
 public:
  dSvBit_childItOneZoneHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childItOneZoneHIO_c() {}
  void init() { mBits.clear(); }
  dSvBit_mirror<32> mBits;
};

class dSvBit_childTbPerfectionHIO_c {
 public:
  dSvBit_childTbPerfectionHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childTbPerfectionHIO_c() {}
  void init();
  dSvBit_mirror<64> mBits;  // treasure boxes 0-63 of the current stage
};

class dSvBit_childDarknessHIO_c {
 public:
  dSvBit_childDarknessHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childDarknessHIO_c() {}
  void init();
  dSvBit_mirror<6> mBits;  // dark-clear levels 0-5
};

class dSvBit_childTransformHIO_c {
 public:
  dSvBit_childTransformHIO_c() { mBits.clear(); }
  virtual ~dSvBit_childTransformHIO_c() {}
  void init();
  dSvBit_mirror<4> mBits;  // transform levels 0-3
};

class dSvBit_childOtherHIO_c {
 public:
  dSvBit_childOtherHIO_c() { mLightDropNum.clear(); mLightDropGet.clear(); }
  virtual ~dSvBit_childOtherHIO_c() {}
  void init();
  dSvBit_mirror<1> mLightDropNum;  // light drops of the start stage's dark area
  dSvBit_mirror<4> mLightDropGet;  // light-drop get flags of areas 0-3
};

class dSvBit_childSwitchHIO_c {
 public:
  virtual ~dSvBit_childSwitchHIO_c() {}
  void init();
  dSvBit_childSwPerfectionHIO_c mPerfection;
  dSvBit_childSwDungeonHIO_c mDungeon;
  dSvBit_childSwZoneHIO_c mZone;
  dSvBit_childSwOneZoneHIO_c mOneZone;
};

class dSvBit_childItemHIO_c {
 public:
  virtual ~dSvBit_childItemHIO_c() {}
  void init();
  dSvBit_childItPerfectionHIO_c mPerfection;
  dSvBit_childItDungeonHIO_c mDungeon;
  dSvBit_childItZoneHIO_c mZone;
  dSvBit_childItOneZoneHIO_c mOneZone;
};

class dSvBit_childTreasureHIO_c {
 public:
  virtual ~dSvBit_childTreasureHIO_c() {}
  void init();
  dSvBit_childTbPerfectionHIO_c mPerfection;
  dSvBit_childDarknessHIO_c mDarkness;
  dSvBit_childTransformHIO_c mTransform;
  dSvBit_childOtherHIO_c mOther;
};

class dSvBit_HIO_c {
 public:
  // Reads the bits of the current stage, dungeon and player again.
  void init();

  u8 mNo = 0;  // tuning-node number
  dSvBit_childSwitchHIO_c mSwitch;
  dSvBit_childItemHIO_c mItem;
  dSvBit_childTreasureHIO_c mTreasure;
  u8 mMagicFlag[2] = {};  // event flag 0x0D04, twice
};

extern dSvBit_HIO_c g_save_bit_HIO;
