// Concat-view shape matrices: view times joint (or envelope) matrices computed per draw.
#include "J3DGraphAnimator/J3DShapeMtxConcatView.h"

#include <cstring>

#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphBase/J3DFrameInterp.h"
#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTransform.h"
#include "narwick/gx.h"

Mtx* J3DShapeMtxConcatView::sMtxPtrTbl[2] = {nullptr, nullptr};
J3DShapeMtxConcatView::ConcatLoadFunc J3DShapeMtxConcatView::sMtxLoadPipeline[4] = {
    &J3DShapeMtxConcatView::loadMtxConcatView_PNGP, &J3DShapeMtxConcatView::loadMtxConcatView_PCPU,
    &J3DShapeMtxConcatView::loadMtxConcatView_NCPU, &J3DShapeMtxConcatView::loadMtxConcatView_PNCPU};
J3DShapeMtxConcatView::ConcatLoadFunc J3DShapeMtxConcatView::sMtxLoadLODPipeline[4] = {
    &J3DShapeMtxConcatView::loadMtxConcatView_PNGP_LOD, &J3DShapeMtxConcatView::loadMtxConcatView_PCPU,
    &J3DShapeMtxConcatView::loadMtxConcatView_NCPU, &J3DShapeMtxConcatView::loadMtxConcatView_PNCPU};

namespace j3d_shape_mtx_concat {

MtxP base_view() { return j3dSys.mShapePacket->getBaseMtxPtr(); }

J3DJointTree& joint_tree() { return j3dSys.mShapePacket->getModel()->getModelData()->getJointTree(); }

// The NBT scale of the global state, stored as three big-endian floats.
Vec nbt_scale() {
  const Vec* stored = j3dSys.getNBTScale();
  return Vec{J3DReadBEF32(&stored->x), J3DReadBEF32(&stored->y), J3DReadBEF32(&stored->z)};
}

void copy33(const Mtx mtx, Mtx33 out) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      out[row][col] = mtx[row][col];
    }
  }
}

void bind_pos_array(Mtx* array) {
  j3dSys.mModelDrawMtx = array;
  GXSetArray(GX_POS_MTX_ARRAY, array, 480, sizeof(Mtx), 1);
}

void set_ptr_table() {
  J3DMtxBuffer* buffer = j3dSys.mShapePacket->getMtxBuffer();
  J3DShapeMtxConcatView::sMtxPtrTbl[0] = buffer->mUserAnmMtx;
  J3DShapeMtxConcatView::sMtxPtrTbl[1] = buffer->getWeightEvlpMtxArray();
}

// Normal matrix of view-times-joint `mtx` into normal slot `slot` and, with load type 0x2000, texture
// matrix `texId`.
void load_nrm(u32 slot, u32 texId, u16 index, MtxP mtx) {
  const bool nbt = J3DShapeMtx::sNBTFlag;
  const bool toTex = J3DShapeMtx::sTexMtxLoadType == 0x2000;
  if (J3DShapeMtx::sCurrentScaleFlag[index] == 1) {
    if (toTex) {
      J3DFifoLoadNrmMtxToTexMtx(mtx, texId);
    }
    if (!nbt) {
      J3DFifoLoadNrmMtxImm(mtx, slot);
    } else {
      Mtx33 n;
      copy33(mtx, n);
      J3DScaleNrmMtx33(n, nbt_scale());
      J3DFifoLoadNrmMtxImm3x3(n, slot);
    }
    return;
  }
  Mtx33 n;
  J3DPSCalcInverseTranspose(mtx, n);
  if (toTex) {
    J3DFifoLoadNrmMtxToTexMtx3x3(n, texId);
  }
  if (nbt) {
    J3DScaleNrmMtx33(n, nbt_scale());
  }
  J3DFifoLoadNrmMtxImm3x3(n, slot);
}

}  // namespace j3d_shape_mtx_concat

void J3DFrameInterpConcat(const Mtx a, const Mtx b, Mtx out) {
  if (!vesk::interp::lookup_concat_replacement(a, b, out)) {
    C_MTXConcat(a, b, out);
  }
}

u16 J3DShapeMtxConcatView::bindArrayOf(u16 entry) {
  J3DJointTree& tree = j3d_shape_mtx_concat::joint_tree();
  j3d_shape_mtx_concat::bind_pos_array(sMtxPtrTbl[tree.getDrawMtxFlag(entry) != 0 ? 1 : 0]);
  return tree.getDrawMtxIndex(entry);
}

void J3DShapeMtxConcatView::concat(u16 index, Mtx out) {
  J3DFrameInterpConcat(j3d_shape_mtx_concat::base_view(), j3dSys.mModelDrawMtx[index], out);
}

namespace j3d_shape_mtx_concat {

// The shape packet's own texture matrices, computed again from this group's model-view matrix.
void load_differed(const Mtx modelView) {
  if (J3DDifferedTexMtx::sTexGenBlock != nullptr) {
    J3DDifferedTexMtx::loadExecute(modelView);
  }
}

}  // namespace j3d_shape_mtx_concat

void J3DShapeMtxConcatView::load() const {
  j3d_shape_mtx_concat::set_ptr_table();
  const u16 index = bindArrayOf(mUseMtxIndex);
  (this->*sMtxLoadPipeline[sCurrentPipeline & 3])(0, index);
}

void J3DShapeMtxConcatView::loadMtxConcatView_PNGP(int slot, u16 index) const {
  Mtx m;
  concat(index, m);
  j3d_shape_mtx_concat::load_differed(m);
  J3DFifoLoadPosMtxImm(m, static_cast<u32>(slot * 3));
  loadNrmMtx(slot, index, m);
}

void J3DShapeMtxConcatView::loadMtxConcatView_PCPU(int slot, u16 index) const {
  Mtx m;
  concat(index, m);
  j3d_shape_mtx_concat::load_differed(m);
  J3DFifoLoadPosMtxImm(j3d_shape_mtx_concat::base_view(), static_cast<u32>(slot * 3));
  loadNrmMtx(slot, index, m);
}

void J3DShapeMtxConcatView::loadMtxConcatView_NCPU(int slot, u16 index) const {
  Mtx m;
  concat(index, m);
  j3d_shape_mtx_concat::load_differed(m);
  J3DFifoLoadPosMtxImm(m, static_cast<u32>(slot * 3));
  J3DFifoLoadNrmMtxImm(j3d_shape_mtx_concat::base_view(), static_cast<u32>(slot * 3));
  if (sTexMtxLoadType == 0x2000) {
    J3DFifoLoadNrmMtxToTexMtx(j3d_shape_mtx_concat::base_view(), static_cast<u32>(slot * 3 + 30));
  }
}

void J3DShapeMtxConcatView::loadMtxConcatView_PNCPU(int slot, u16 index) const {
  if (J3DDifferedTexMtx::sTexGenBlock != nullptr) {
    Mtx m;
    concat(index, m);
    J3DDifferedTexMtx::loadExecute(m);
  }
  J3DFifoLoadPosMtxImm(j3d_shape_mtx_concat::base_view(), static_cast<u32>(slot * 3));
  J3DFifoLoadNrmMtxImm(j3d_shape_mtx_concat::base_view(), static_cast<u32>(slot * 3));
  if (sTexMtxLoadType == 0x2000) {
    J3DFifoLoadNrmMtxToTexMtx(j3d_shape_mtx_concat::base_view(), static_cast<u32>(slot * 3 + 30));
  }
}

void J3DShapeMtxConcatView::loadMtxConcatView_PNGP_LOD(int slot, u16 index) const {
  Mtx viewJoint;
  concat(index, viewJoint);
  Mtx invBind;
  j3d_shape_mtx_concat::joint_tree().getInvJointMtx(index, invBind);
  Mtx m;
  C_MTXConcat(viewJoint, invBind, m);
  j3d_shape_mtx_concat::load_differed(m);
  J3DFifoLoadPosMtxImm(m, static_cast<u32>(slot * 3));
  loadNrmMtx(slot, index, m);
}

void J3DShapeMtxConcatView::loadNrmMtx(int, u16 index, MtxP mtx) const {
  j3d_shape_mtx_concat::load_nrm(0, 30, index, mtx);
}

void J3DShapeMtxMultiConcatView::loadNrmMtx(int slot, u16 index, MtxP mtx) const {
  j3d_shape_mtx_concat::load_nrm(static_cast<u32>(slot * 3), static_cast<u32>(slot * 3 + 30), index, mtx);
}

u16 J3DShapeMtxMultiConcatView::getUseMtxIndex(u16 slot) const {
  return J3DReadBE16(&mUseMtxIndexTable[slot]);
}

void J3DShapeMtxMultiConcatView::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  for (u16 slot = 0; slot < mUseMtxNum; ++slot) {
    const u16 index = getUseMtxIndex(slot);
    if (index != 0xFFFF) {
      std::memcpy(bump[index], nrm[index], sizeof(Mtx33));
      J3DScaleNrmMtx33(bump[index], scale);
    }
  }
}

void J3DShapeMtxMultiConcatView::load() const {
  j3d_shape_mtx_concat::set_ptr_table();
  J3DJointTree& tree = j3d_shape_mtx_concat::joint_tree();
  const u32 pipeline = sCurrentPipeline & 3;
  if (sLODFlag) {
    j3d_shape_mtx_concat::bind_pos_array(sMtxPtrTbl[0]);
    for (u16 slot = 0; slot < mUseMtxNum; ++slot) {
      const u16 entry = getUseMtxIndex(slot);
      if (entry == 0xFFFF) {
        continue;
      }
      const u16 joint = tree.mWEvlpImportantMtxIdx[entry];
      if (slot < 10 && sMtxLoadCache[slot] == joint) {
        continue;
      }
      const ConcatLoadFunc func =
          tree.getDrawMtxFlag(entry) != 0 ? sMtxLoadLODPipeline[pipeline] : sMtxLoadPipeline[pipeline];
      (this->*func)(slot, joint);
      if (slot < 10) {
        sMtxLoadCache[slot] = joint;
      }
    }
    return;
  }
  for (u16 slot = 0; slot < mUseMtxNum; ++slot) {
    const u16 entry = getUseMtxIndex(slot);
    if (entry != 0xFFFF) {
      const u16 index = bindArrayOf(entry);
      (this->*sMtxLoadPipeline[pipeline])(slot, index);
    }
  }
}

void J3DShapeMtxBBoardConcatView::load() const {
  j3d_shape_mtx_concat::set_ptr_table();
  const u16 index = bindArrayOf(mUseMtxIndex);
  Mtx m;
  J3DFrameInterpConcat(j3dSys.getViewMtx(), j3dSys.mModelDrawMtx[index], m);
  J3DCalcBBoardMtx(m);
  J3DFifoLoadPosMtxImm(m, 0);
  Mtx n;
  C_MTXScale(n, 1.0f / m[0][0], 1.0f / m[1][1], 1.0f / m[2][2]);
  if (sNBTFlag) {
    J3DScaleNrmMtx(n, j3d_shape_mtx_concat::nbt_scale());
  }
  J3DFifoLoadNrmMtxImm(n, 0);
}

void J3DShapeMtxYBBoardConcatView::load() const {
  j3d_shape_mtx_concat::set_ptr_table();
  const u16 index = bindArrayOf(mUseMtxIndex);
  Mtx m;
  J3DFrameInterpConcat(j3dSys.getViewMtx(), j3dSys.mModelDrawMtx[index], m);
  J3DCalcYBBoardMtx(m);
  J3DFifoLoadPosMtxImm(m, 0);
  if (sCurrentScaleFlag[index] == 1) {
    Mtx n;
    std::memcpy(n, m, sizeof(Mtx));
    if (sNBTFlag) {
      J3DScaleNrmMtx(n, j3d_shape_mtx_concat::nbt_scale());
    }
    J3DFifoLoadNrmMtxImm(n, 0);
    return;
  }
  Mtx33 n;
  J3DPSCalcInverseTranspose(m, n);
  if (sNBTFlag) {
    J3DScaleNrmMtx33(n, j3d_shape_mtx_concat::nbt_scale());
  }
  J3DFifoLoadNrmMtxImm3x3(n, 0);
}
