#include "d/d_save_HIO.h"

#include "d/d_com_inf_game.h"

dSvBit_HIO_c g_save_bit_HIO;

void dSvBit_childSwPerfectionHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isSaveSwitch(i) != 0);
  }
}

void dSvBit_childSwDungeonHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isSaveDunSwitch(i) != 0);
  }
}

void dSvBit_childItPerfectionHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isSaveItem(i) != 0);
  }
}

void dSvBit_childItDungeonHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isSaveDunItem(i) != 0);
  }
}

void dSvBit_childTbPerfectionHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isTbox(i) != 0);
  }
}

void dSvBit_childDarknessHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isDarkClearLV(i) != 0);
  }
}

void dSvBit_childTransformHIO_c::init() {
  for (int i = 0; i < mBits.kSize; ++i) {
    mBits.set(i, dComIfGs_isTransformLV(i) != 0);
  }
}

void dSvBit_childOtherHIO_c::init() {
  const u8 count = dComIfGs_getLightDropNum(static_cast<u8>(g_dComIfG_gameInfo.play.mStartStage.getDarkArea()));
  mLightDropNum.mCopy[0][0] = count;
  mLightDropNum.mCopy[1][0] = count;
  for (int area = 0; area < mLightDropGet.kSize; ++area) {
    mLightDropGet.set(area, dComIfGs_isLightDropGetFlag(static_cast<u8>(area)) != 0);
  }
}

void dSvBit_childSwitchHIO_c::init() {
  mPerfection.init();
  mDungeon.init();
  mZone.init();
  mOneZone.init();
}

void dSvBit_childItemHIO_c::init() {
  mPerfection.init();
  mDungeon.init();
  mZone.init();
  mOneZone.init();
}

void dSvBit_childTreasureHIO_c::init() {
  mPerfection.init();
  mDarkness.init();
  mTransform.init();
  mOther.init();
}

void dSvBit_HIO_c::init() {
  mSwitch.init();
  mItem.init();
  mTreasure.init();
  const u8 magic = dComIfGs_isEventBit(0x0D04) ? 1 : 0;
  mMagicFlag[0] = magic;
  mMagicFlag[1] = magic;
}
