// Joints, the tree walk and the matrix calculators.
#include "J3DGraphAnimator/J3DJoint.h"

#include "J3DGraphAnimator/J3DHostContent.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTransform.h"

J3DMtxBuffer* J3DMtxCalc::mMtxBuffer = nullptr;
J3DJoint* J3DMtxCalc::mJoint = nullptr;
J3DMtxCalc* J3DJoint::mCurrentMtxCalc = nullptr;

namespace j3d_joint {

// Columns 0-2 of `m` multiplied by the scale.
void scale_columns(Mtx m, const Vec& s) {
  for (int row = 0; row < 3; ++row) {
    m[row][0] *= s.x;
    m[row][1] *= s.y;
    m[row][2] *= s.z;
  }
}

bool is_unit(const Vec& s) { return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f; }

MtxP current_anm_mtx() { return J3DMtxCalc::getMtxBuffer()->getAnmMtx(J3DMtxCalc::getJoint()->getJntNo()); }

void set_current_scale_flag(u8 flag) {
  J3DMtxCalc::getMtxBuffer()->setScaleFlag(J3DMtxCalc::getJoint()->getJntNo(), flag);
}

}  // namespace j3d_joint

J3DJoint::J3DJoint()
    : mCallBack(nullptr),
      mChild(nullptr),
      mYounger(nullptr),
      mJntNo(0),
      mKind(1),
      mScaleCompensate(0),
      mTransformInfo(j3dDefaultTransformInfo),
      mRadius(0.0f),
      mMin{0.0f, 0.0f, 0.0f},
      mMax{0.0f, 0.0f, 0.0f},
      mMtxCalc(nullptr),
      mMesh(nullptr) {}

void J3DJoint::appendChild(J3DJoint* joint) {
  if (mChild == nullptr) {
    mChild = joint;
    return;
  }
  J3DJoint* last = mChild;
  while (last->mYounger != nullptr) {
    last = last->mYounger;
  }
  last->mYounger = joint;
}

void J3DJoint::addMesh(J3DMaterial* material) {
  material->setNext(mMesh);
  mMesh = material;
}

void J3DJoint::entryIn() {
  J3DModel* model = j3dSys.mModel;
  MtxP anm = model->getMtxBuffer()->getAnmMtx(mJntNo);
  j3dSys.getDrawBuffer(0)->setZMtx(anm);
  j3dSys.getDrawBuffer(1)->setZMtx(anm);
  for (J3DMaterial* material = mMesh; material != nullptr; material = material->getNext()) {
    J3DShape* shape = material->getShape();
    if (shape == nullptr || shape->checkFlag(J3DShpFlag_Hidden)) {
      continue;
    }
    J3DMatPacket* matPacket = model->getMatPacket(material->getIndex());
    J3DShapePacket* shapePacket = model->getShapePacket(shape->mIndex);
    if (!matPacket->isLocked()) {
      if (material->getMaterialAnm() != nullptr) {
        material->getMaterialAnm()->calc(material);
      }
      material->calc(anm);
    }
    material->setCurrentMtx();
    matPacket->setMaterialAnm(material->getMaterialAnm());
    matPacket->setShapePacket(shapePacket);
    J3DDrawBuffer* buffer = j3dSys.getDrawBuffer((material->getMaterialMode() & 3) != 0 ? 0 : 1);
    bool placed;
    if (buffer->getSortMode() == J3DDrawBufSortMode_Mat && (material->mSortKey & 0x80000000u) != 0 &&
        (material->getMaterialMode() & 0x20) != 0 && vesk::avhd_active()) {
      matPacket->mpNextPacket = nullptr;
      matPacket->mpFirstChild = nullptr;
      shapePacket->mpNextPacket = nullptr;
      shapePacket->mpFirstChild = nullptr;
      placed = buffer->entryImm(matPacket, 1) != 0;
    } else {
      placed = matPacket->entry(buffer);
    }
    if (placed) {
      j3dSys.mMatPacket = matPacket;
      material->makeDisplayList();
    }
  }
}

void J3DJoint::recursiveCalc() {
  Mtx savedMtx;
  C_MTXCopy(J3DSys::mCurrentMtx, savedMtx);
  const Vec savedS = J3DSys::mCurrentS;
  const Vec savedParentS = J3DSys::mParentS;

  J3DMtxCalc* previous = nullptr;
  const bool own = mMtxCalc != nullptr;
  if (own) {
    previous = mCurrentMtxCalc;
    mCurrentMtxCalc = mMtxCalc;
    J3DMtxCalc::setJoint(this);
    mMtxCalc->calc();
  } else if (mCurrentMtxCalc != nullptr) {
    J3DMtxCalc::setJoint(this);
    mCurrentMtxCalc->calc();
  }

  if (mCallBack != nullptr) {
    mCallBack(this, 0);
  }
  if (mChild != nullptr) {
    mChild->recursiveCalc();
  }

  C_MTXCopy(savedMtx, J3DSys::mCurrentMtx);
  J3DSys::mCurrentS = savedS;
  J3DSys::mParentS = savedParentS;
  if (own) {
    mCurrentMtxCalc = previous;
  }

  if (mCallBack != nullptr) {
    mCallBack(this, 1);
  }
  if (mYounger != nullptr) {
    mYounger->recursiveCalc();
  }
}

void J3DMtxCalcJ3DSysInitBasic::init(const Vec& scale, const Mtx& mtx) {
  J3DSys::mCurrentS = scale;
  J3DSys::mParentS = {1.0f, 1.0f, 1.0f};
  C_MTXCopy(mtx, J3DSys::mCurrentMtx);
  j3d_joint::scale_columns(J3DSys::mCurrentMtx, scale);
}

void J3DMtxCalcJ3DSysInitMaya::init(const Vec& scale, const Mtx& mtx) {
  J3DMtxCalcJ3DSysInitBasic::init(scale, mtx);
}

void J3DMtxCalcJ3DSysInitSoftimage::init(const Vec& scale, const Mtx& mtx) {
  J3DSys::mCurrentS = scale;
  C_MTXCopy(mtx, J3DSys::mCurrentMtx);
}

void J3DMtxCalcCalcTransformBasic::calcTransform(const J3DTransformInfo& info) {
  MtxP anm = j3d_joint::current_anm_mtx();
  Vec& s = J3DSys::mCurrentS;
  s.x *= info.mScale.x;
  s.y *= info.mScale.y;
  s.z *= info.mScale.z;
  J3DGetTranslateRotateMtx(info, anm);
  if (j3d_joint::is_unit(s)) {
    j3d_joint::set_current_scale_flag(1);
  } else {
    j3d_joint::set_current_scale_flag(0);
    j3d_joint::scale_columns(anm, info.mScale);
  }
  C_MTXConcat(J3DSys::mCurrentMtx, anm, J3DSys::mCurrentMtx);
  C_MTXCopy(J3DSys::mCurrentMtx, anm);
}

void J3DMtxCalcCalcTransformSoftimage::calcTransform(const J3DTransformInfo& info) {
  MtxP anm = j3d_joint::current_anm_mtx();
  Vec& s = J3DSys::mCurrentS;
  J3DGetTranslateRotateMtx(info.mRotation.x, info.mRotation.y, info.mRotation.z, info.mTranslate.x * s.x,
                           info.mTranslate.y * s.y, info.mTranslate.z * s.z, anm);
  C_MTXConcat(J3DSys::mCurrentMtx, anm, J3DSys::mCurrentMtx);
  s.x *= info.mScale.x;
  s.y *= info.mScale.y;
  s.z *= info.mScale.z;
  C_MTXCopy(J3DSys::mCurrentMtx, anm);
  if (j3d_joint::is_unit(s)) {
    j3d_joint::set_current_scale_flag(1);
  } else {
    j3d_joint::set_current_scale_flag(0);
    j3d_joint::scale_columns(anm, s);
  }
}

void J3DMtxCalcCalcTransformMaya::calcTransform(const J3DTransformInfo& info) {
  MtxP anm = j3d_joint::current_anm_mtx();
  J3DGetTranslateRotateMtx(info, anm);
  if (j3d_joint::is_unit(info.mScale)) {
    j3d_joint::set_current_scale_flag(1);
  } else {
    j3d_joint::set_current_scale_flag(0);
    j3d_joint::scale_columns(anm, info.mScale);
  }
  if (J3DMtxCalc::getJoint()->mScaleCompensate == 1) {
    const Vec& p = J3DSys::mParentS;
    const f32 parent[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
      anm[row][0] /= parent[row];
      anm[row][1] /= parent[row];
      anm[row][2] /= parent[row];
    }
  }
  C_MTXConcat(J3DSys::mCurrentMtx, anm, J3DSys::mCurrentMtx);
  C_MTXCopy(J3DSys::mCurrentMtx, anm);
  J3DSys::mParentS = info.mScale;
}
