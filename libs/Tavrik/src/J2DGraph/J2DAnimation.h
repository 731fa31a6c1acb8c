#pragma once
// 2D animations: the objects made from animation files ("J3D1") of pane transforms, material colours,
// texture SRT, texture patterns, TEV registers, visibility and vertex colours, answering the value of one
// animated item at the current frame. The file data are used in place and must outlive the object.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/gx.h"
#include "narwick/types.h"

enum J2DAnmKind {
  KIND_TRANSFORM = 0,
  KIND_COLOR = 1,
  KIND_TEX_PATTERN = 2,
  KIND_TEXTURE_SRT = 4,
  KIND_TEV_REG = 5,
  KIND_VISIBILITY = 6,
  KIND_VTX_COLOR = 7,
};

class J2DScreen;

class J2DAnmBase {
 public:
  explicit J2DAnmBase(s16 kind = KIND_TRANSFORM) : mKind(kind) {}
  virtual ~J2DAnmBase() = default;
  // Resolves the animation's material names against the screen's material name table.
  virtual void searchUpdateMaterialID(J2DScreen*) {}

  s16 getKind() const { return mKind; }
  f32 getFrame() const { return mFrame; }
  void setFrame(f32 frame) { mFrame = frame; }

  u8 getLoopMode() const { return mLoopMode; }
  s16 getFrameMax() const { return mFrameMax; }

  u8 mLoopMode = 0;
  f32 mFrame = 0.0f;
  s16 mFrameMax = 0;  // the last frame
  s16 mKind;
};

class J2DAnmTransform : public J2DAnmBase {
 public:
  J2DAnmTransform() : J2DAnmBase(KIND_TRANSFORM) {}
  // The transform of entry `index` at the current frame.
  virtual void getTransform(u16, J3DTransformInfo*) const {}
};

// Bounded big-endian reads of an animation file; bytes outside the file read as 0.
struct J2DAnmFileView {
  u8* mData = nullptr;
  u32 mSize = 0;

  bool contains(u32 offset, u32 length) const {
    return mData != nullptr && offset <= mSize && length <= mSize - offset;
  }
  u8 u8At(u32 offset) const { return contains(offset, 1) ? mData[offset] : 0; }
  u16 u16At(u32 offset) const {
    return contains(offset, 2) ? static_cast<u16>(mData[offset] << 8 | mData[offset + 1]) : 0;
  }
  // Name `i` of the name table at `table`, or null when it does not lie inside the file.
  const char* nameAt(u32 table, u16 i) const;
  u32 u32At(u32 offset) const {
    return contains(offset, 4) ? static_cast<u32>(u16At(offset)) << 16 | u16At(offset + 2) : 0;
  }
  void setU16(u32 offset, u16 value) const {
    if (contains(offset, 2)) {
      mData[offset] = static_cast<u8>(value >> 8);
      mData[offset + 1] = static_cast<u8>(value);
    }
  }
};

// The material numbers of an animation, as a big-endian u16 list inside the file (rewritten when the
// animation is bound by name).
struct J2DAnmMaterialList {
  J2DAnmFileView mFile;
  u32 mOffset = 0;  // 0: no list
  u16 get(u16 i) const { return mOffset == 0 ? 0xFFFF : (mFile.contains(mOffset + 2u * i, 2) ? mFile.u16At(mOffset + 2u * i) : 0xFFFF); }
};

class J2DAnmColor : public J2DAnmBase {
 public:
  J2DAnmColor() : J2DAnmBase(KIND_COLOR) {}
  u16 getUpdateMaterialNum() const { return mUpdateMaterialNum; }
  u16 getUpdateMaterialID(u16 i) const { return mUpdateMaterialID.get(i); }
  // The colour of material entry `index` at the current frame.
  virtual void getColor(u16 index, GXColor* out) const;
  void searchUpdateMaterialID(J2DScreen* screen) override;

  u16 mUpdateMaterialNum = 0;
  u16 mChannelCount[4] = {};  // the file's per-channel counts, kept
  J2DAnmMaterialList mUpdateMaterialID;
  J2DAnmFileView mFile;
  u32 mNameTableOffset = 0;
};

class J2DAnmTextureSRTKey : public J2DAnmBase {
 public:
  J2DAnmTextureSRTKey() : J2DAnmBase(KIND_TEXTURE_SRT) {}
  // Three table entries per material.
  u16 getUpdateMaterialNum() const { return static_cast<u16>(mTableCount / 3); }
  u16 getUpdateMaterialID(u16 i) const { return mUpdateMaterialID.get(i); }
  u8 getUpdateTexMtxID(u16 i) const;
  virtual void calcTransform(f32 frame, u16 index, J3DTextureSRTInfo* out) const;
  void searchUpdateMaterialID(J2DScreen* screen) override;

  u16 mTableCount = 0;
  u8 mRotationShift = 0;
  J2DAnmMaterialList mUpdateMaterialID;
  J2DAnmFileView mFile;
  u32 mTableOffset = 0;  // 54-byte entries: U, V, W tracks of scale, rotation, translation
  u32 mUpdateTexMtxIDOffset = 0;
  u32 mNameTableOffset = 0;
  u32 mScaleOffset = 0;
  u32 mRotationOffset = 0;
  u32 mTranslationOffset = 0;
  u32 mCenterOffset = 0;
  u16 mCounts[3] = {};  // the file's three counts, kept
  // The second set: loaded and kept, not evaluated.
  u16 mPostCounts[4] = {};
  u32 mPostOffset[8] = {};
  bool mTexMtxMaya = false;  // the file's texture matrix mode is 1
};

class JUTPalette;
struct ResTIMG;

class J2DAnmTexPattern : public J2DAnmBase {
 public:
  J2DAnmTexPattern() : J2DAnmBase(KIND_TEX_PATTERN) {}
  ~J2DAnmTexPattern() override;
  J2DAnmTexPattern(const J2DAnmTexPattern&) = delete;
  J2DAnmTexPattern& operator=(const J2DAnmTexPattern&) = delete;
  void clearTextures();
  u16 getUpdateMaterialNum() const { return mUpdateMaterialNum; }
  u16 getUpdateMaterialID(u16 i) const { return mUpdateMaterialID.get(i); }
  // The texture slot that entry `i` animates.
  u8 getUpdateTexSlot(u16 i) const;
  virtual void getTexNo(u16 index, u16* out) const;
  virtual const ResTIMG* getResTIMG(u16 index) const;
  virtual JUTPalette* getPalette(u16 index) const;
  // Also builds the texture list from the screen's texture references.
  void searchUpdateMaterialID(J2DScreen* screen) override;

  u16 mUpdateMaterialNum = 0;
  J2DAnmMaterialList mUpdateMaterialID;
  J2DAnmFileView mFile;
  u16 mSecondCount = 0;  // kept, not evaluated
  u32 mTableOffset = 0;  // 8-byte entries: a full track, then the texture slot
  u32 mValueOffset = 0;
  u32 mNameTableOffset = 0;
  // The images and palettes of the bound screen's texture list.
  u16 mTextureNum = 0;
  const ResTIMG** mTextures = nullptr;
  JUTPalette** mPalettes = nullptr;
};

class J2DAnmTevRegKey : public J2DAnmBase {
 public:
  J2DAnmTevRegKey() : J2DAnmBase(KIND_TEV_REG) {}
  u16 getCRegUpdateMaterialNum() const { return mCRegUpdateMaterialNum; }
  u16 getKRegUpdateMaterialNum() const { return mKRegUpdateMaterialNum; }
  u16 getCRegUpdateMaterialID(u16 i) const { return mCRegUpdateMaterialID.get(i); }
  u16 getKRegUpdateMaterialID(u16 i) const { return mKRegUpdateMaterialID.get(i); }
  // The register number that entry `i` animates.
  u8 getCRegNo(u16 i) const;
  u8 getKRegNo(u16 i) const;
  virtual void getTevColorReg(u16 index, GXColorS10* out) const;
  virtual void getTevKonstReg(u16 index, GXColor* out) const;
  void searchUpdateMaterialID(J2DScreen* screen) override;

  u16 mCRegUpdateMaterialNum = 0;
  u16 mKRegUpdateMaterialNum = 0;
  u16 mCRegCounts[4] = {};  // the file's per-channel counts, kept
  u16 mKRegCounts[4] = {};
  J2DAnmMaterialList mCRegUpdateMaterialID;
  J2DAnmMaterialList mKRegUpdateMaterialID;
  J2DAnmFileView mFile;
  u32 mCRegTableOffset = 0;  // 28-byte entries: R, G, B, A tracks, then the register number
  u32 mKRegTableOffset = 0;
  u32 mCRegNameTableOffset = 0;
  u32 mKRegNameTableOffset = 0;
  u32 mCRegValueOffset[4] = {};
  u32 mKRegValueOffset[4] = {};
};

// Scale, rotation and translation value arrays of a pane transform animation.
class J2DAnmTransformKey : public J2DAnmTransform {
 public:
  void getTransform(u16 index, J3DTransformInfo* out) const override { calcTransform(getFrame(), index, out); }
  virtual void calcTransform(f32 frame, u16 index, J3DTransformInfo* out) const;

  u16 mPaneNum = 0;
  u8 mRotationShift = 0;
  J2DAnmFileView mFile;
  u32 mTableOffset = 0;  // 54-byte entries: X, Y, Z tracks of scale, rotation, translation
  u32 mScaleOffset = 0;
  u32 mRotationOffset = 0;
  u32 mTranslationOffset = 0;
};

class J2DAnmTransformFull : public J2DAnmTransform {
 public:
  void getTransform(u16 index, J3DTransformInfo* out) const override;

  u16 mPaneNum = 0;
  J2DAnmFileView mFile;
  u32 mTableOffset = 0;  // 36-byte entries of full tracks
  u32 mScaleOffset = 0;
  u32 mRotationOffset = 0;
  u32 mTranslationOffset = 0;
};

class J2DAnmColorKey : public J2DAnmColor {
 public:
  void getColor(u16 index, GXColor* out) const override;

  u32 mTableOffset = 0;  // 24-byte entries: R, G, B, A key tracks
  u32 mValueOffset[4] = {};
};

class J2DAnmColorFull : public J2DAnmColor {
 public:
  void getColor(u16 index, GXColor* out) const override;

  u32 mTableOffset = 0;  // 16-byte entries: R, G, B, A full tracks
  u32 mValueOffset[4] = {};
};

class J2DAnmVisibilityFull : public J2DAnmBase {
 public:
  J2DAnmVisibilityFull() : J2DAnmBase(KIND_VISIBILITY) {}
  void getVisibility(u16 index, u8* out) const;

  u16 mPaneNum = 0;
  u16 mSecondCount = 0;
  J2DAnmFileView mFile;
  u32 mTableOffset = 0;
  u32 mValueOffset = 0;
};

class J2DAnmVtxColor : public J2DAnmBase {
 public:
  J2DAnmVtxColor() : J2DAnmBase(KIND_VTX_COLOR) {}
  u16 getAnmTableNum(u8 set) const { return set < 2 ? mAnmTableNum[set] : 0; }
  // The colour of entry `index` of vertex colour set 0 or 1 at the current frame.
  virtual void getColor(u8, u16, GXColor*) const {}
  // The vertex index data of set 0 or 1 hold 8 bytes per entry: a u16 count, 2 bytes of padding and the
  // u32 position of the entry's first index in the set's u16 index list. Outside the file: count 0.
  u16 getVtxIndexCount(u8 set, u16 entry) const;
  // Index `k` of the entry's list; 0xFFFF past the file.
  u16 getVtxIndex(u8 set, u16 entry, u16 k) const;

  u16 mAnmTableNum[2] = {};
  J2DAnmFileView mFile;
  u32 mTableOffset[2] = {};
  u32 mVtxIndexDataOffset[2] = {};
  u32 mVtxIndexListOffset[2] = {};
  u32 mValueOffset[4] = {};
};

class J2DAnmVtxColorKey : public J2DAnmVtxColor {
 public:
  void getColor(u8 set, u16 index, GXColor* out) const override;
};

class J2DAnmVtxColorFull : public J2DAnmVtxColor {
 public:
  void getColor(u8 set, u16 index, GXColor* out) const override;
};

// Reads an animation file in memory and makes the object of its type.
class J2DAnmLoaderDataBase {
 public:
  // Trusts the file's block sizes; the program's callers use the bounded form.
  static J2DAnmBase* load(const void* data);
  // Reads only the `size` bytes at `data`; null for no data, a file that is not "J3D1" or an unknown type.
  static J2DAnmBase* load(void* data, u32 size);
};

class J2DAnmLoader {
 public:
  virtual J2DAnmBase* load(void* data, u32 size) = 0;
  virtual void setResource(J2DAnmBase* object, void* data, u32 size) = 0;
  virtual ~J2DAnmLoader() = default;
};

// Fills the object of a key file ("ANK1", "PAK1", "TRK1", "TTK1", "VCK1" blocks).
class J2DAnmKeyLoader_v15 : public J2DAnmLoader {
 public:
  explicit J2DAnmKeyLoader_v15(J2DAnmBase* object = nullptr) : mObject(object) {}
  J2DAnmBase* load(void* data, u32 size) override;
  // Points an existing object at the blocks of its own kind in another file.
  void setResource(J2DAnmBase* object, void* data, u32 size) override;

  J2DAnmBase* mObject;
};

// Fills the object of a full file ("ANF1", "PAF1", "TPT1", "VAF1", "VCF1" blocks).
class J2DAnmFullLoader_v15 : public J2DAnmLoader {
 public:
  explicit J2DAnmFullLoader_v15(J2DAnmBase* object = nullptr) : mObject(object) {}
  J2DAnmBase* load(void* data, u32 size) override;
  void setResource(J2DAnmBase* object, void* data, u32 size) override;

  J2DAnmBase* mObject;
};
