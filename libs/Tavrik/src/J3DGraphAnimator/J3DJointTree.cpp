// The joint tree: hierarchy building, the important matrices and the per-frame walk.
#include "J3DGraphAnimator/J3DJointTree.h"

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DMtxCalc.h"
#include "J3DGraphAnimator/J3DShapeTable.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DShape.h"

J3DJointTree::J3DJointTree()
    : mHierarchy(nullptr),
      mFlags(0),
      mModelDataType(0),
      mRootNode(nullptr),
      mBasicMtxCalc(nullptr),
      mJointNodePointer(nullptr),
      mJointNum(0),
      mWEvlpMtxNum(0),
      mWEvlpMixMtxNum(nullptr),
      mWEvlpMixMtxIndex(nullptr),
      mWEvlpMixWeight(nullptr),
      mInvJointMtx(nullptr),
      mWEvlpImportantMtxIdx(nullptr),
      mJointName(nullptr) {}

u16 J3DJointTree::getDrawMtxIndex(u16 i) const { return J3DReadBE16(&mDrawMtxData.mDrawMtxIndex[i]); }

u16 J3DJointTree::getWEvlpMixMtxIndex(u32 i) const { return J3DReadBE16(&mWEvlpMixMtxIndex[i]); }

f32 J3DJointTree::getWEvlpMixWeight(u32 i) const { return J3DReadBEF32(&mWEvlpMixWeight[i]); }

void J3DJointTree::getInvJointMtx(u16 joint, Mtx out) const {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      out[row][col] = J3DReadBEF32(&mInvJointMtx[joint][row][col]);
    }
  }
}

void J3DJointTree::calc(J3DMtxBuffer* buffer, const Vec& scale, const Mtx& mtx) {
  mBasicMtxCalc->init(scale, mtx);
  J3DMtxCalc::setMtxBuffer(buffer);
  if (mRootNode != nullptr) {
    J3DJoint::mCurrentMtxCalc = mBasicMtxCalc;
    mRootNode->recursiveCalc();
  }
}

void J3DJointTree::makeHierarchy(J3DJoint* parent, const J3DModelHierarchy** cursor, J3DMaterialTable* materials,
                                 J3DShapeTable* shapes) {
  J3DJoint* latest = parent;
  for (;;) {
    const J3DModelHierarchy* record = *cursor;
    const u16 type = J3DReadBE16(&record->mType);
    const u16 value = J3DReadBE16(&record->mValue);
    if (type == 0) {
      return;
    }
    *cursor = record + 1;
    switch (type) {
      case 1:
        makeHierarchy(latest, cursor, materials, shapes);
        break;
      case 2:
        return;
      case 0x10: {
        J3DJoint* joint = value < mJointNum ? mJointNodePointer[value] : nullptr;
        if (joint != nullptr) {
          if (parent != nullptr) {
            parent->appendChild(joint);
          } else {
            mRootNode = joint;
          }
          latest = joint;
        }
        break;
      }
      case 0x11: {
        J3DMaterial* material =
            value < materials->getMaterialNum() ? materials->getMaterialNodePointer(value) : nullptr;
        if (material != nullptr && parent != nullptr) {
          parent->addMesh(material);
          material->setJoint(parent);
        }
        break;
      }
      case 0x12: {
        J3DShape* shape = value < shapes->getShapeNum() ? shapes->getShapeNodePointer(value) : nullptr;
        if (shape != nullptr && parent != nullptr && parent->getMesh() != nullptr) {
          parent->getMesh()->setShape(shape);
          shape->setMaterial(parent->getMesh());
        }
        break;
      }
      default:
        break;
    }
  }
}

void J3DJointTree::findImportantMtxIndex() {
  const u16 full = getDrawFullWgtMtxNum();
  for (u16 i = 0; i < full; ++i) {
    mWEvlpImportantMtxIdx[i] = getDrawMtxIndex(i);
  }
  u32 mix = 0;
  for (u16 e = 0; e < mWEvlpMtxNum; ++e) {
    f32 best = -0.1f;
    u16 bestJoint = 0;
    for (u8 k = 0; k < mWEvlpMixMtxNum[e]; ++k, ++mix) {
      const f32 weight = getWEvlpMixWeight(mix);
      if (weight > best) {
        best = weight;
        bestJoint = getWEvlpMixMtxIndex(mix);
      }
    }
    mWEvlpImportantMtxIdx[full + e] = bestJoint;
  }
}
