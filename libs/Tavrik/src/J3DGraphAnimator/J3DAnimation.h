#pragma once
// Animations: an animation object answers the value of its channels at its current frame.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/gx.h"
#include "narwick/types.h"

class J3DAnmBase {
 public:
  J3DAnmBase() = default;
  explicit J3DAnmBase(s16 frameMax) : mFrameMax(frameMax) {}
  virtual ~J3DAnmBase() = default;
  virtual s32 getKind() const = 0;

  f32 getFrame() const { return mFrame; }
  void setFrame(f32 frame) { mFrame = frame; }
  s16 getFrameMax() const { return mFrameMax; }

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
