#pragma once
// A 2D material: the GX set-up one part of a version-2 layout draws with, and its bindings to colour,
// texture SRT, texture pattern and TEV register animations.
#include "J2DGraph/J2DMatBlock.h"
#include "narwick/types.h"

class J2DAnmColor;
class J2DAnmTevRegKey;
class J2DAnmTexPattern;
class J2DAnmTextureSRTKey;
class J2DPane;
class JUTTexture;

class J2DMaterial {
 public:
  class J2DMaterialAnmPointer {
   public:
    J2DMaterialAnmPointer();

    J2DAnmColor* mColorAnm;
    J2DAnmTextureSRTKey* mSRTAnm;
    J2DAnmTexPattern* mPatternAnm;
    J2DAnmTevRegKey* mTevAnm;
    u16 mColorIds;
    u16 mSRTIds[8];
    u16 mPatternIds[8];
    u16 mTevCRegIds[4];
    u16 mTevKRegIds[4];
  };

  J2DMaterial();
  virtual ~J2DMaterial();
  J2DMaterial(const J2DMaterial&) = delete;
  J2DMaterial& operator=(const J2DMaterial&) = delete;

  // The TEV block for `stages` stages; from the tail of the current heap unless `fromHead`. Null when the
  // allocation yields nothing.
  static J2DTevBlock* createTevBlock(int stages, bool fromHead);
  static J2DIndBlock* createIndBlock(int full, bool fromHead);

  void setGX();
  void setAnimation(J2DAnmColor* anm);
  void setAnimation(J2DAnmTextureSRTKey* anm);
  void setAnimation(J2DAnmTexPattern* anm);
  void setAnimation(J2DAnmTevRegKey* anm);
  void animation();
  void makeAnmPointer();

  J2DColorBlock* getColorBlock() { return &mColorBlock; }
  J2DTexGenBlock* getTexGenBlock() { return &mTexGenBlock; }
  J2DTevBlock* getTevBlock() const { return mTevBlock; }
  J2DIndBlock* getIndBlock() const { return mIndBlock; }
  J2DPEBlock* getPEBlock() { return &mPEBlock; }
  J2DMaterialAnmPointer* getAnmPointer() const { return mAnmPointer; }
  u16 getIndex() const { return mIndex; }
  bool isVisible() const { return mVisible != 0; }
  void setVisible(bool visible) { mVisible = visible ? 1 : 0; }

  J2DPane* mPane;
  u32 mMaterialMode;
  u16 mIndex;
  u8 mVisible;
  u8 mMaterialAlphaCalc;
  J2DColorBlock mColorBlock;
  J2DTexGenBlock mTexGenBlock;
  J2DTevBlock* mTevBlock;
  J2DIndBlock* mIndBlock;
  J2DPEBlock mPEBlock;
  J2DMaterialAnmPointer* mAnmPointer;
};

// Material `number` of a layout's `count` materials; null for 0xFFFF, a number past the count or no array.
inline J2DMaterial* J2DGetMaterial(J2DMaterial* materials, u16 count, u16 number) {
  return materials != nullptr && number < count ? &materials[number] : nullptr;
}

// A TEV colour register as a plain colour: the low byte of each component.
inline u32 J2DTevColorLowBytes(const J2DGXColorS10& c) {
  return static_cast<u32>(static_cast<u8>(c.r)) << 24 | static_cast<u32>(static_cast<u8>(c.g)) << 16 |
         static_cast<u32>(static_cast<u8>(c.b)) << 8 | static_cast<u8>(c.a);
}

// The texture of a TEV block slot for a plain pane to own: the block's own object, which the block then
// stops owning, or, when the block no longer owns it (another pane took it), a new object over the same
// image. Null when the slot is empty.
JUTTexture* J2DTakeTexture(J2DTevBlock* tev, u32 slot);

// Deletes a block made by `J2DMaterial::createTevBlock` or `createIndBlock`.
void J2DDeleteMatBlock(J2DTevBlock* block);
void J2DDeleteMatBlock(J2DIndBlock* block);
