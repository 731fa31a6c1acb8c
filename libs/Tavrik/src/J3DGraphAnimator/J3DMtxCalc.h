#pragma once
// Matrix calculators: how a joint's local transform is composed with its parent's, after the Basic,
// Softimage and Maya conventions, with or without an animation.
#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DJoint;
class J3DMtxBuffer;

class J3DMtxCalc {
 public:
  virtual ~J3DMtxCalc() = default;
  virtual void setAnmTransform(u8, J3DAnmTransform*) {}
  virtual void setAnmTransform(J3DAnmTransform*) {}
  virtual J3DAnmTransform* getAnmTransform(u8) { return nullptr; }
  virtual J3DAnmTransform* getAnmTransform() { return nullptr; }
  virtual void setWeight(u8, f32) {}
  virtual f32 getWeight(u8) const { return 0.0f; }
  virtual void init(const Vec& scale, const Mtx& mtx) = 0;
  virtual void calc() = 0;

  static void setMtxBuffer(J3DMtxBuffer* buffer) { mMtxBuffer = buffer; }
  static J3DMtxBuffer* getMtxBuffer() { return mMtxBuffer; }
  static J3DJoint* getJoint() { return mJoint; }
  static void setJoint(J3DJoint* joint) { mJoint = joint; }

  static J3DMtxBuffer* mMtxBuffer;
  static J3DJoint* mJoint;
};

// The transform kinds: each writes the current joint's animation matrix and scale flag.
struct J3DMtxCalcCalcTransformBasic {
  static void calcTransform(const J3DTransformInfo& info);
};
struct J3DMtxCalcCalcTransformSoftimage {
  static void calcTransform(const J3DTransformInfo& info);
};
struct J3DMtxCalcCalcTransformMaya {
  static void calcTransform(const J3DTransformInfo& info);
};

// The init kinds: the running matrix and scales from the base scale and matrix.
struct J3DMtxCalcJ3DSysInitBasic {
  static void init(const Vec& scale, const Mtx& mtx);
};
struct J3DMtxCalcJ3DSysInitSoftimage {
  static void init(const Vec& scale, const Mtx& mtx);
};
struct J3DMtxCalcJ3DSysInitMaya {
  static void init(const Vec& scale, const Mtx& mtx);
};

class J3DMtxCalcNoAnmBase : public J3DMtxCalc {};

template <typename Transform, typename Init>
class J3DMtxCalcNoAnm : public J3DMtxCalcNoAnmBase {
 public:
  void init(const Vec& scale, const Mtx& mtx) override { Init::init(scale, mtx); }
  void calc() override;
};

class J3DMtxCalcAnmBase : public J3DMtxCalc {
 public:
  explicit J3DMtxCalcAnmBase(J3DAnmTransform* anm = nullptr) : mAnmTransform(anm) {}
  void setAnmTransform(J3DAnmTransform* anm) override { mAnmTransform = anm; }
  J3DAnmTransform* getAnmTransform() override { return mAnmTransform; }

  J3DAnmTransform* mAnmTransform;
};

// Runs the transform kind on the animated transform of the current joint, or its rest transform
// without an animation.
template <typename Transform>
struct J3DMtxCalcAnimationAdaptorDefault {
  static void calc(J3DAnmTransform* anm);
};

template <typename Adaptor, typename Init>
class J3DMtxCalcAnimation : public J3DMtxCalcAnmBase {
 public:
  explicit J3DMtxCalcAnimation(J3DAnmTransform* anm = nullptr) : J3DMtxCalcAnmBase(anm) {}
  void init(const Vec& scale, const Mtx& mtx) override { Init::init(scale, mtx); }
  void calc() override { Adaptor::calc(mAnmTransform); }
};

using J3DMtxCalcBasic = J3DMtxCalcNoAnm<J3DMtxCalcCalcTransformBasic, J3DMtxCalcJ3DSysInitBasic>;
using J3DMtxCalcSoftimage = J3DMtxCalcNoAnm<J3DMtxCalcCalcTransformSoftimage, J3DMtxCalcJ3DSysInitSoftimage>;
using J3DMtxCalcMaya = J3DMtxCalcNoAnm<J3DMtxCalcCalcTransformMaya, J3DMtxCalcJ3DSysInitMaya>;
using J3DMtxCalcAnimationMaya =
    J3DMtxCalcAnimation<J3DMtxCalcAnimationAdaptorDefault<J3DMtxCalcCalcTransformMaya>, J3DMtxCalcJ3DSysInitMaya>;
