// The matrix buffer of a model instance.
#include "J3DGraphAnimator/J3DMtxBuffer.h"

#include <cstring>
#include <utility>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/J3DAlloc.h"

Mtx J3DMtxBuffer::sNoUseDrawMtx;
Mtx33 J3DMtxBuffer::sNoUseNrmMtx;
Mtx* J3DMtxBuffer::sNoUseDrawMtxPtr = &J3DMtxBuffer::sNoUseDrawMtx;
Mtx33* J3DMtxBuffer::sNoUseNrmMtxPtr = &J3DMtxBuffer::sNoUseNrmMtx;

namespace j3d_mtx_buffer {


bool is_bump_material(const J3DMaterial* material) {
  const J3DNBTScale* scale = material->getNBTScale();
  return scale != nullptr && scale->mbHasScale == 1;
}

}  // namespace j3d_mtx_buffer

void J3DMtxBuffer::initialize() {
  mJointTree = nullptr;
  mScaleFlagArray = nullptr;
  mEvlpScaleFlagArray = nullptr;
  mAnmMtx = nullptr;
  mWeightEvlpMtx = nullptr;
  for (int t = 0; t < 2; ++t) {
    mDrawMtx[t] = nullptr;
    mNrmMtx[t] = nullptr;
    mBumpMtxArr[t] = nullptr;
  }
  mMtxNum = 1;
  mCurrentViewNo = 0;
  mUserAnmMtx = nullptr;
}

s32 J3DMtxBuffer::create(J3DModelData* data, u32 viewNum) {
  mMtxNum = viewNum;
  mJointTree = &data->getJointTree();
  s32 result = createAnmMtx(data);
  if (result != J3DErrType_Success) {
    return result;
  }
  result = createWeightEnvelopeMtx(data);
  if (result != J3DErrType_Success) {
    return result;
  }
  if (data->checkFlag(J3DMdlDataFlag_NoUseDrawMtx) || data->checkFlag(J3DMdlDataFlag_FastSkin)) {
    result = setNoUseDrawMtx();
  } else {
    result = createDoubleDrawMtx(data, viewNum);
  }
  if (result != J3DErrType_Success) {
    return result;
  }
  if (data->checkFlag(J3DMdlDataFlag_NoUseDrawMtx)) {
    data->setBumpFlag(0);
    return J3DErrType_Success;
  }
  return createBumpMtxArray(data, viewNum);
}

s32 J3DMtxBuffer::createAnmMtx(J3DModelData* data) {
  const u16 count = data->getJointNum();
  if (count == 0) {
    return J3DErrType_Success;
  }
  mScaleFlagArray = J3DNewArray<u8>(count);
  mAnmMtx = J3DNewArray<Mtx>(count);
  mUserAnmMtx = mAnmMtx;
  if (mScaleFlagArray == nullptr || mAnmMtx == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  std::memset(mScaleFlagArray, 0, count);
  std::memset(mAnmMtx, 0, sizeof(Mtx) * count);
  return J3DErrType_Success;
}

s32 J3DMtxBuffer::createWeightEnvelopeMtx(J3DModelData* data) {
  const u16 count = data->getWEvlpMtxNum();
  if (count == 0) {
    return J3DErrType_Success;
  }
  mEvlpScaleFlagArray = J3DNewArray<u8>(count);
  mWeightEvlpMtx = J3DNewArray<Mtx>(count);
  if (mEvlpScaleFlagArray == nullptr || mWeightEvlpMtx == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  return J3DErrType_Success;
}

s32 J3DMtxBuffer::setNoUseDrawMtx() {
  // One view reads the one-entry static tables; more views get tables whose every entry is the static
  // matrix, so that every view number stays inside its table.
  if (mMtxNum <= 1) {
    mDrawMtx[0] = mDrawMtx[1] = &sNoUseDrawMtxPtr;
    mNrmMtx[0] = mNrmMtx[1] = &sNoUseNrmMtxPtr;
  } else {
    Mtx** draw = J3DNewArray<Mtx*>(mMtxNum);
    Mtx33** nrm = J3DNewArray<Mtx33*>(mMtxNum);
    if (draw == nullptr || nrm == nullptr) {
      return J3DErrType_OutOfMemory;
    }
    for (u32 v = 0; v < mMtxNum; ++v) {
      draw[v] = sNoUseDrawMtxPtr;
      nrm[v] = sNoUseNrmMtxPtr;
    }
    mDrawMtx[0] = mDrawMtx[1] = draw;
    mNrmMtx[0] = mNrmMtx[1] = nrm;
  }
  mBumpMtxArr[0] = mBumpMtxArr[1] = nullptr;
  return J3DErrType_Success;
}

s32 J3DMtxBuffer::createDoubleDrawMtx(J3DModelData* data, u32 viewNum) {
  if (viewNum == 0) {
    return J3DErrType_Success;
  }
  for (int t = 0; t < 2; ++t) {
    mDrawMtx[t] = J3DNewArray<Mtx*>(viewNum);
    mNrmMtx[t] = J3DNewArray<Mtx33*>(viewNum);
    if (mDrawMtx[t] == nullptr || mNrmMtx[t] == nullptr) {
      return J3DErrType_OutOfMemory;
    }
    for (u32 v = 0; v < viewNum; ++v) {
      mDrawMtx[t][v] = nullptr;
      mNrmMtx[t][v] = nullptr;
    }
  }
  const u16 count = data->getDrawMtxNum();
  if (count == 0) {
    return J3DErrType_Success;
  }
  for (int t = 0; t < 2; ++t) {
    for (u32 v = 0; v < viewNum; ++v) {
      mDrawMtx[t][v] = J3DNewArray<Mtx>(count, 32);
      mNrmMtx[t][v] = J3DNewArray<Mtx33>(count, 32);
      if (mDrawMtx[t][v] == nullptr || mNrmMtx[t][v] == nullptr) {
        return J3DErrType_OutOfMemory;
      }
    }
  }
  return J3DErrType_Success;
}

s32 J3DMtxBuffer::createBumpMtxArray(J3DModelData* data, u32 viewNum) {
  if (data->getJointTree().getModelDataType() != 0) {
    return J3DErrType_Success;
  }
  u16 bumpNum = 0;
  u32 bumpMtxNum = 0;
  for (u16 i = 0; i < data->getMaterialNum(); ++i) {
    J3DMaterial* material = data->getMaterialNodePointer(i);
    if (j3d_mtx_buffer::is_bump_material(material)) {
      ++bumpNum;
      if (material->getShape() != nullptr) {
        bumpMtxNum += material->getShape()->countBumpMtxNum();
      }
    }
  }
  if (bumpNum != 0 && viewNum != 0 && bumpMtxNum != 0) {
    const u16 drawNum = data->getDrawMtxNum();
    for (int t = 0; t < 2; ++t) {
      mBumpMtxArr[t] = J3DNewArray<Mtx33**>(bumpNum);
      if (mBumpMtxArr[t] == nullptr) {
        return J3DErrType_OutOfMemory;
      }
    }
    u16 bump = 0;
    for (u16 i = 0; i < data->getMaterialNum(); ++i) {
      J3DMaterial* material = data->getMaterialNodePointer(i);
      if (!j3d_mtx_buffer::is_bump_material(material)) {
        continue;
      }
      for (int t = 0; t < 2; ++t) {
        mBumpMtxArr[t][bump] = J3DNewArray<Mtx33*>(viewNum);
        if (mBumpMtxArr[t][bump] == nullptr) {
          return J3DErrType_OutOfMemory;
        }
        for (u32 v = 0; v < viewNum; ++v) {
          mBumpMtxArr[t][bump][v] = J3DNewArray<Mtx33>(drawNum, 32);
          if (mBumpMtxArr[t][bump][v] == nullptr) {
            return J3DErrType_OutOfMemory;
          }
        }
      }
      if (material->getShape() != nullptr) {
        material->getShape()->setBumpMtxOffset(bump);
      }
      ++bump;
    }
  }
  if (bumpNum != 0) {
    data->setBumpFlag(1);
  }
  return J3DErrType_Success;
}

void J3DMtxBuffer::setAnmMtx(u16 joint, const Mtx m) { C_MTXCopy(m, mAnmMtx[joint]); }

void J3DMtxBuffer::swapDrawMtx() { std::swap(mDrawMtx[0][mCurrentViewNo], mDrawMtx[1][mCurrentViewNo]); }

void J3DMtxBuffer::swapNrmMtx() { std::swap(mNrmMtx[0][mCurrentViewNo], mNrmMtx[1][mCurrentViewNo]); }

void J3DMtxBuffer::calcWeightEnvelopeMtx() {
  J3DJointTree* tree = mJointTree;
  u32 mix = 0;
  for (u16 e = 0; e < tree->getWEvlpMtxNum(); ++e) {
    u8 flag = 1;
    Mtx sum = {};
    const u8 count = tree->getWEvlpMixMtxNum(e);
    u8 k = 0;
    do {
      const u16 joint = tree->getWEvlpMixMtxIndex(mix);
      const f32 weight = tree->getWEvlpMixWeight(mix);
      ++mix;
      Mtx inv;
      Mtx product;
      tree->getInvJointMtx(joint, inv);
      C_MTXConcat(mAnmMtx[joint], inv, product);
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
          sum[row][col] += weight * product[row][col];
        }
      }
      flag &= mScaleFlagArray[joint];
    } while (++k < count);
    C_MTXCopy(sum, mWeightEvlpMtx[e]);
    mEvlpScaleFlagArray[e] = flag;
  }
}

void J3DMtxBuffer::calcDrawMtx(u32 mode, const Vec& scale, const Mtx& base) {
  J3DJointTree* tree = mJointTree;
  const u16 full = tree->getDrawFullWgtMtxNum();
  const u16 entries = tree->getDrawMtxNum();
  Mtx* draw = mDrawMtx[1][mCurrentViewNo];
  Mtx view;
  switch (mode) {
    case 0:
      C_MTXCopy(j3dSys.getViewMtx(), view);
      break;
    case 2:
      J3DCalcViewBaseMtx(j3dSys.getViewMtx(), scale, base, view);
      break;
    case 1:
      for (u16 i = 0; i < full; ++i) {
        C_MTXCopy(mUserAnmMtx[tree->getDrawMtxIndex(i)], draw[i]);
      }
      if (entries > full) {
        for (u16 k = 0; k < tree->getWEvlpMtxNum(); ++k) {
          C_MTXCopy(mWeightEvlpMtx[k], draw[full + k]);
        }
      }
      return;
    default:
      return;
  }
  for (u16 i = 0; i < full; ++i) {
    C_MTXConcat(view, mUserAnmMtx[tree->getDrawMtxIndex(i)], draw[i]);
  }
  if (entries > full) {
    J3DPSMtxArrayConcat(view, mWeightEvlpMtx, &draw[full], tree->getWEvlpMtxNum());
  }
}

void J3DMtxBuffer::calcNrmMtx() {
  J3DJointTree* tree = mJointTree;
  Mtx* draw = mDrawMtx[1][mCurrentViewNo];
  Mtx33* nrm = mNrmMtx[1][mCurrentViewNo];
  for (u16 i = 0; i < tree->getDrawMtxNum(); ++i) {
    const u16 index = tree->getDrawMtxIndex(i);
    const u8 unscaled = tree->getDrawMtxFlag(i) == 0 ? mScaleFlagArray[index] : mEvlpScaleFlagArray[index];
    if (unscaled == 1) {
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
          nrm[i][row][col] = draw[i][row][col];
        }
      }
    } else {
      J3DPSCalcInverseTranspose(draw[i], nrm[i]);
    }
  }
}

void J3DMtxBuffer::calcBBoardMtx() {
  J3DJointTree* tree = mJointTree;
  Mtx* draw = mDrawMtx[1][mCurrentViewNo];
  Mtx33* nrm = mNrmMtx[1][mCurrentViewNo];
  for (u16 i = 0; i < tree->getDrawFullWgtMtxNum(); ++i) {
    const u16 index = tree->getDrawMtxIndex(i);
    const u8 type = tree->getJointNodePointer(index)->getMtxType();
    if (type == 2) {
      J3DCalcYBBoardMtx(draw[i]);
      J3DPSCalcInverseTranspose(draw[i], nrm[i]);
    } else if (type == 1) {
      J3DCalcBBoardMtx(draw[i]);
      std::memset(nrm[i], 0, sizeof(Mtx33));
      nrm[i][0][0] = 1.0f / draw[i][0][0];
      nrm[i][1][1] = 1.0f / draw[i][1][1];
      nrm[i][2][2] = 1.0f / draw[i][2][2];
    }
  }
}
