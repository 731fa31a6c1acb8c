#pragma once
// A joint of a model's skeleton and the walk that writes one animation matrix per joint.
#include "J3DGraphAnimator/J3DMtxCalc.h"
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DJoint;
class J3DMaterial;

// Called with 0 before the joint's children are calculated and with 1 after.
typedef int (*J3DJointCallBack)(J3DJoint* joint, int timing);

class J3DJoint {
 public:
  J3DJoint();

  void appendChild(J3DJoint* joint);
  void recursiveCalc();
  // Enters the joint's material packets into the draw buffers.
  void entryIn();

  u16 getJntNo() const { return mJntNo; }
  void setJntNo(u16 no) { mJntNo = no; }
  J3DJoint* getChild() const { return mChild; }
  J3DJoint* getYounger() const { return mYounger; }
  u8 getKind() const { return mKind & 0x0F; }
  u8 getMtxType() const { return static_cast<u8>((mKind & 0xF0) >> 4); }
  void setMtxType(u8 type) { mKind = static_cast<u8>((mKind & 0x0F) | type << 4); }
  J3DTransformInfo& getTransformInfo() { return mTransformInfo; }
  void setCallBack(J3DJointCallBack callback) { mCallBack = callback; }
  J3DJointCallBack getCallBack() const { return mCallBack; }
  void setMtxCalc(J3DMtxCalc* calc) { mMtxCalc = calc; }
  J3DMtxCalc* getMtxCalc() const { return mMtxCalc; }
  J3DMaterial* getMesh() const { return mMesh; }
  void addMesh(J3DMaterial* material);

  J3DJointCallBack mCallBack;
  J3DJoint* mChild;
  J3DJoint* mYounger;
  u16 mJntNo;
  u8 mKind;  // bits 4-7: billboard type (0 none, 1 facing the view, 2 about Y)
  u8 mScaleCompensate;
  J3DTransformInfo mTransformInfo;
  f32 mRadius;
  Vec mMin;
  Vec mMax;
  J3DMtxCalc* mMtxCalc;
  J3DMaterial* mMesh;

  static J3DMtxCalc* mCurrentMtxCalc;
};

template <typename Transform, typename Init>
void J3DMtxCalcNoAnm<Transform, Init>::calc() {
  Transform::calcTransform(J3DMtxCalc::getJoint()->getTransformInfo());
}

template <typename Transform>
void J3DMtxCalcAnimationAdaptorDefault<Transform>::calc(J3DAnmTransform* anm) {
  J3DJoint* joint = J3DMtxCalc::getJoint();
  if (anm == nullptr) {
    Transform::calcTransform(joint->getTransformInfo());
    return;
  }
  J3DTransformInfo info;
  anm->getTransform(joint->getJntNo(), &info);
  Transform::calcTransform(info);
}
