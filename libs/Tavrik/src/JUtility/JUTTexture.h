#pragma once
// A texture image resource bound to a GX texture object, with an optional palette. The header and pixels stay
// the caller's memory; they must outlive the draws that use the texture.
#include "JUtility/JUTPalette.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"
#include "narwick/types.h"

class JUTTexture {
 public:
  JUTTexture() = default;
  JUTTexture(const ResTIMG* header, u8 tlutSlot) { storeTIMG(header, tlutSlot); }
  ~JUTTexture();
  JUTTexture(const JUTTexture&) = delete;
  JUTTexture& operator=(const JUTTexture&) = delete;

  void storeTIMG(const ResTIMG* header, u8 tlutSlot);
  void storeTIMG(const ResTIMG* header, JUTPalette* palette, GXTlut tlutSlot);
  void storeTIMG(const ResTIMG* header, JUTPalette* palette);
  void attachPalette(JUTPalette* palette);
  void init();
  void initTexObj();
  void initTexObj(GXTlut tlutSlot);
  void load(GXTexMapID map);

  const ResTIMG* getTexInfo() const { return mTexInfo; }
  const GXTexObj* getTexObj() const { return &mTexObj; }
  JUTPalette* getPalette() const { return mPalette; }
  JUTPalette* getEmbPalette() const { return mEmbPalette; }
  u8 getTlutName() const { return mTlutName; }
  u16 getWidth() const { return mTexInfo != nullptr ? mTexInfo->width() : 0; }
  u16 getHeight() const { return mTexInfo != nullptr ? mTexInfo->height() : 0; }

 private:
  void storeSampling();

  GXTexObj mTexObj{};
  const ResTIMG* mTexInfo = nullptr;
  void* mTexData = nullptr;
  JUTPalette* mEmbPalette = nullptr;
  JUTPalette* mPalette = nullptr;
  u8 mWrapS = 0;
  u8 mWrapT = 0;
  u8 mMinFilter = 0;
  u8 mMagFilter = 0;
  s16 mMinLOD = 0;
  s16 mMaxLOD = 0;
  s16 mLODBias = 0;
  u8 mTlutName = 0;
  u8 mFlags = 0;  // bit 0: owns mImage; bit 1: owns mEmbPalette
  void* mImage = nullptr;
};
