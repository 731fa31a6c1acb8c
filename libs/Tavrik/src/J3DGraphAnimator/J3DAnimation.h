#pragma once
// Animations: an animation object answers the value of its channels at its current frame, and a frame
// controller advances a frame by its rate and play mode. Tables and values point into the animation
// file; key tables and most value arrays stay big-endian and are converted where read.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/gx.h"
#include "narwick/types.h"

class J3DMaterialTable;
class J3DModelData;
class JUTNameTab;

// Advances a frame by a rate; play modes 0 once, 1 once and rewind, 2 loop, 3 ping-pong once,
// 4 ping-pong loop.
class J3DFrameCtrl {
 public:
  enum State { STATE_RUNNING = 0, STATE_STOPPED = 1, STATE_WRAPPED = 2 };

  J3DFrameCtrl() { init(0); }
  explicit J3DFrameCtrl(s16 end) { init(end); }
  virtual ~J3DFrameCtrl();

  void init(s16 end);
  void update();
  // Whether the next update passes `frame`.
  bool checkPass(f32 frame) const;
  void reset();

  u8 getAttribute() const { return mAttribute; }
  void setAttribute(u8 mode);
  u8 getState() const { return mState; }
  bool checkState(u8 state) const { return mState == state; }
  s16 getStart() const { return mStart; }
  void setStart(s16 frame);
  s16 getEnd() const { return mEnd; }
  void setEnd(s16 frame);
  s16 getLoop() const { return mLoop; }
  void setLoop(s16 frame);
  f32 getRate() const { return mRate; }
  void setRate(f32 rate) { mRate = rate; }
  f32 getFrame() const { return mFrame; }
  void setFrame(f32 frame);

  u8 mAttribute;
  u8 mState;
  s16 mStart;
  s16 mEnd;
  s16 mLoop;
  f32 mRate;
  f32 mFrame;
};

// A key table: key count, first value, tangent mode (big-endian).
struct J3DAnmKeyTable {
  u16 mMaxFrame;
  u16 mOffset;
  u16 mType;
};

// A full table: value count and first value (big-endian).
struct J3DAnmFullTable {
  u16 mMaxFrame;
  u16 mOffset;
};

// The cubic Hermite value of a key table at `frame`; values as stored (`bigEndian`) or native.
f32 J3DGetKeyFrameInterpolation(f32 frame, const J3DAnmKeyTable* table, const f32* values, bool bigEndian);
f32 J3DGetKeyFrameInterpolation(f32 frame, const J3DAnmKeyTable* table, const s16* values, bool bigEndian);

class J3DAnmBase {
 public:
  J3DAnmBase();
  explicit J3DAnmBase(s16 frameMax);
  virtual ~J3DAnmBase();
  virtual s32 getKind() const = 0;

  f32 getFrame() const { return mFrame; }
  void setFrame(f32 frame);
  s16 getFrameMax() const { return mFrameMax; }
  u8 getAttribute() const { return mAttribute; }

  u8 mAttribute = 0;
  u8 mUnused = 0;
  s16 mFrameMax = 0;
  f32 mFrame = 0.0f;
};

// A joint-transform animation.
class J3DAnmTransform : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 0; }
  virtual void getTransform(u16 jointNo, J3DTransformInfo* info) const = 0;

  const f32* mScaleData = nullptr;
  const s16* mRotData = nullptr;
  const f32* mTransData = nullptr;
  u16 mScaleNum = 0;
  u16 mRotNum = 0;
  u16 mTransNum = 0;
  u16 mJointNum = 0;
};

class J3DAnmTransformKey : public J3DAnmTransform {
 public:
  using J3DAnmTransform::J3DAnmTransform;
  s32 getKind() const override { return 8; }
  void getTransform(u16 jointNo, J3DTransformInfo* info) const override { calcTransform(mFrame, jointNo, info); }
  // Nine key tables per joint; the value arrays are native once loaded.
  void calcTransform(f32 frame, u16 jointNo, J3DTransformInfo* info) const;

  s32 mDecShift = 0;
  const J3DAnmKeyTable* mAnmTable = nullptr;
};

class J3DAnmTransformFull : public J3DAnmTransform {
 public:
  using J3DAnmTransform::J3DAnmTransform;
  s32 getKind() const override { return 9; }
  // The nearest frame's values (big-endian).
  void getTransform(u16 jointNo, J3DTransformInfo* info) const override;

  const J3DAnmFullTable* mAnmTable = nullptr;
};

class J3DAnmTransformFullWithLerp : public J3DAnmTransformFull {
 public:
  using J3DAnmTransformFull::J3DAnmTransformFull;
  s32 getKind() const override { return 16; }
  // Linear between the two frames around the current one; rotations the short way round.
  void getTransform(u16 jointNo, J3DTransformInfo* info) const override;
};

// A material-colour animation.
class J3DAnmColor : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 1; }
  virtual void getColor(u16, GXColor*) const {}
  // Binds the entries to the materials of the same names (0xFFFF for none).
  void searchUpdateMaterialID(J3DMaterialTable* table);
  void searchUpdateMaterialID(J3DModelData* data);
  u16 getUpdateMaterialNum() const { return mUpdateMaterialNum; }
  u16 getUpdateMaterialID(u16 i) const;

  u16 mAnmTableNum[4] = {0, 0, 0, 0};
  u16 mUpdateMaterialNum = 0;
  u16* mUpdateMaterialID = nullptr;  // big-endian, in the file
  JUTNameTab* mUpdateMaterialName = nullptr;
};

class J3DAnmColorKey : public J3DAnmColor {
 public:
  using J3DAnmColor::J3DAnmColor;
  s32 getKind() const override { return 11; }
  void getColor(u16 entry, GXColor* color) const override;

  const s16* mColorR = nullptr;
  const s16* mColorG = nullptr;
  const s16* mColorB = nullptr;
  const s16* mColorA = nullptr;
  const J3DAnmKeyTable* mAnmTable = nullptr;  // four per entry
};

class J3DAnmColorFull : public J3DAnmColor {
 public:
  using J3DAnmColor::J3DAnmColor;
  s32 getKind() const override { return 10; }
  void getColor(u16 entry, GXColor* color) const override;

  const u8* mColorR = nullptr;
  const u8* mColorG = nullptr;
  const u8* mColorB = nullptr;
  const u8* mColorA = nullptr;
  const J3DAnmFullTable* mAnmTable = nullptr;  // four per entry
};

// A texture-pattern table: frame count, first value, texture slot, 3 bytes.
struct J3DAnmTexPatternFullTable {
  u16 mMaxFrame;
  u16 mOffset;
  u8 mTexNo;
  u8 mPad[3];
};

class J3DAnmTexPattern : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 2; }
  void getTexNo(u16 entry, u16* texNo) const;
  void searchUpdateMaterialID(J3DMaterialTable* table);
  void searchUpdateMaterialID(J3DModelData* data);
  u16 getUpdateMaterialNum() const { return mUpdateMaterialNum; }
  u16 getUpdateMaterialID(u16 i) const;

  const u16* mTextureIndex = nullptr;  // big-endian
  const J3DAnmTexPatternFullTable* mAnmTable = nullptr;
  u16 mTexNoNum = 0;
  u16 mUpdateMaterialNum = 0;
  u16* mUpdateMaterialID = nullptr;
  JUTNameTab* mUpdateMaterialName = nullptr;
};

class J3DAnmTextureSRTKey : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 4; }
  // Set 1's entry `entry` at `frame`.
  void calcTransform(f32 frame, u16 entry, J3DTextureSRTInfo* srt) const;
  void getTransform(u16 entry, J3DTextureSRTInfo* srt) const { calcTransform(mFrame, entry, srt); }
  void searchUpdateMaterialID(J3DMaterialTable* table);
  void searchUpdateMaterialID(J3DModelData* data);
  u16 getUpdateMaterialNum() const { return static_cast<u16>(mTrackNum / 3); }
  u16 getUpdateMaterialID(u16 i) const;

  u32 mDecShift = 0;
  const J3DAnmKeyTable* mAnmTable = nullptr;
  u16 mTrackNum = 0;  // three per texture matrix
  u16 mScaleNum = 0;
  u16 mRotNum = 0;
  u16 mTransNum = 0;
  const f32* mScaleData = nullptr;  // big-endian
  const s16* mRotData = nullptr;
  const f32* mTransData = nullptr;
  const u8* mUpdateTexMtxID = nullptr;
  u16* mUpdateMaterialID = nullptr;
  JUTNameTab* mUpdateMaterialName = nullptr;
  const Vec* mSRTCenter = nullptr;
  // Set 2.
  u16 mPostTrackNum = 0;
  u16 mPostScaleNum = 0;
  u16 mPostRotNum = 0;
  u16 mPostTransNum = 0;
  const f32* mPostScaleData = nullptr;
  const s16* mPostRotData = nullptr;
  const f32* mPostTransData = nullptr;
  const J3DAnmKeyTable* mPostAnmTable = nullptr;
  const u8* mPostUpdateTexMtxID = nullptr;
  u16* mPostUpdateMaterialID = nullptr;
  JUTNameTab* mPostUpdateMaterialName = nullptr;
  const Vec* mPostSRTCenter = nullptr;
  u32 mTexMtxCalcType = 0;
};

// A TEV register entry: red, green, blue and alpha key tables and the register.
struct J3DAnmCRegKeyTable {
  J3DAnmKeyTable mRTable;
  J3DAnmKeyTable mGTable;
  J3DAnmKeyTable mBTable;
  J3DAnmKeyTable mATable;
  u8 mColorId;
  u8 mPad[3];
};

class J3DAnmTevRegKey : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 5; }
  // Clamped to the TEV range -1024 to 1023.
  void getTevColorReg(u16 entry, GXColorS10* color) const;
  void getTevKonstReg(u16 entry, GXColor* color) const;
  void searchUpdateMaterialID(J3DMaterialTable* table);
  void searchUpdateMaterialID(J3DModelData* data);

  u16 mCRegUpdateMaterialNum = 0;
  u16 mKRegUpdateMaterialNum = 0;
  u16 mCRegDataCount[4] = {0, 0, 0, 0};
  u16 mKRegDataCount[4] = {0, 0, 0, 0};
  u16* mCRegUpdateMaterialID = nullptr;
  JUTNameTab* mCRegUpdateMaterialName = nullptr;
  u16* mKRegUpdateMaterialID = nullptr;
  JUTNameTab* mKRegUpdateMaterialName = nullptr;
  const J3DAnmCRegKeyTable* mAnmCRegKeyTable = nullptr;
  const J3DAnmCRegKeyTable* mAnmKRegKeyTable = nullptr;
  const s16* mAnmCRegData[4] = {nullptr, nullptr, nullptr, nullptr};
  const s16* mAnmKRegData[4] = {nullptr, nullptr, nullptr, nullptr};
};

class J3DAnmVisibilityFull : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 6; }

  u16 mUpdateMaterialNum = 0;
  u16 mVisibilityNum = 0;
  const J3DAnmFullTable* mAnmTable = nullptr;
  const u8* mVisibility = nullptr;
};

// Where the colours of one animated entry go: a big-endian count and offset into the set's index list.
struct J3DAnmVtxColorIndexData {
  u16 mNum;
  u16 mPad;
  u32 mOffset;
};

// A vertex-colour animation of the two colour sets.
class J3DAnmVtxColor : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 7; }
  virtual void getColor(u8, u16, GXColor*) const {}

  u16 mAnmTableNum[2] = {0, 0};
  J3DAnmVtxColorIndexData* mAnmVtxColorIndexData[2] = {nullptr, nullptr};
  u16* mVtxColorIndexPointer[2] = {nullptr, nullptr};  // big-endian colour indices
};

class J3DAnmVtxColorKey : public J3DAnmVtxColor {
 public:
  using J3DAnmVtxColor::J3DAnmVtxColor;
  s32 getKind() const override { return 15; }
  void getColor(u8 set, u16 entry, GXColor* color) const override;

  const J3DAnmKeyTable* mpTable[2] = {nullptr, nullptr};  // four per entry
  const s16* mColorR = nullptr;
  const s16* mColorG = nullptr;
  const s16* mColorB = nullptr;
  const s16* mColorA = nullptr;
};

class J3DAnmVtxColorFull : public J3DAnmVtxColor {
 public:
  using J3DAnmVtxColor::J3DAnmVtxColor;
  s32 getKind() const override { return 14; }
  void getColor(u8 set, u16 entry, GXColor* color) const override;

  const J3DAnmFullTable* mpTable[2] = {nullptr, nullptr};
  const u8* mColorR = nullptr;
  const u8* mColorG = nullptr;
  const u8* mColorB = nullptr;
  const u8* mColorA = nullptr;
};

class J3DAnmCluster : public J3DAnmBase {
 public:
  using J3DAnmBase::J3DAnmBase;
  s32 getKind() const override { return 3; }
  virtual f32 getWeight(u16) const { return 1.0f; }

  const f32* mWeight = nullptr;  // big-endian
};

class J3DAnmClusterKey : public J3DAnmCluster {
 public:
  using J3DAnmCluster::J3DAnmCluster;
  s32 getKind() const override { return 13; }
  f32 getWeight(u16 entry) const override;

  const J3DAnmKeyTable* mAnmTable = nullptr;
};

class J3DAnmClusterFull : public J3DAnmCluster {
 public:
  using J3DAnmCluster::J3DAnmCluster;
  s32 getKind() const override { return 12; }
  f32 getWeight(u16 entry) const override;

  const J3DAnmFullTable* mAnmTable = nullptr;
};
