// CPU skinning and vertex-colour animation.
#include "J3DGraphAnimator/J3DSkinDeform.h"

#include <cstring>
#include <utility>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/J3DVertex.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "narwick/os.h"
#include "narwick/os_memory.h"

u16* J3DSkinDeform::sWorkArea_WEvlpMixMtx[1024];
f32* J3DSkinDeform::sWorkArea_WEvlpMixWeight[1024];
u16 J3DSkinDeform::sWorkArea_MtxReg[1024];

namespace j3d_skin {

constexpr u8 kPrimTriangleStrip = 0x98;
constexpr u8 kPrimTriangleFan = 0xA0;

// Bytes per vertex of an attribute by its descriptor type: none, direct, 8-bit and 16-bit index.
u32 attr_size(u32 type) {
  static constexpr u32 kSizes[4] = {0, 1, 1, 2};
  return type < 4 ? kSizes[type] : 0;
}

// Where the matrix index, position and normal of a vertex lie, and its stride.
struct VertexLayout {
  u32 stride = 0;
  int mtxOffset = -1;
  u32 mtxSize = 0;
  bool mtxFirst = false;
  int posOffset = -1;
  int nrmOffset = -1;
  bool indexed16 = true;  // positions, normals and texture coordinate 0 are 16-bit indices
};

VertexLayout layout_of(const GXVtxDescList* desc) {
  VertexLayout layout;
  bool first = true;
  for (; desc != nullptr && static_cast<u32>(desc->attr) != 0xFF; ++desc) {
    const u32 attr = static_cast<u32>(desc->attr);
    const u32 type = static_cast<u32>(desc->type);
    const u32 size = attr_size(type);
    if (attr == 0 && type != 0) {
      layout.mtxOffset = static_cast<int>(layout.stride);
      layout.mtxSize = size;
      layout.mtxFirst = first;
    } else if (attr == 9 && type != 0) {
      layout.posOffset = static_cast<int>(layout.stride);
    } else if (attr == 10 && type != 0) {
      layout.nrmOffset = static_cast<int>(layout.stride);
    }
    if ((attr == 9 || attr == 10 || attr == 13) && type != 0 && type != 3) {
      layout.indexed16 = false;
    }
    if (size != 0) {
      first = false;
    }
    layout.stride += size;
  }
  return layout;
}

u16 read_be16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }

// Whether a list holds only strips and fans, each whole inside the list, before its zero padding.
bool only_strips_and_fans(const u8* list, u32 size, u32 stride) {
  u32 pos = 0;
  while (pos < size) {
    const u8 cmd = list[pos];
    if (cmd == 0) {
      for (u32 rest = pos; rest < size; ++rest) {
        if (list[rest] != 0) {
          return false;
        }
      }
      return true;
    }
    if (cmd != kPrimTriangleStrip && cmd != kPrimTriangleFan) {
      return false;
    }
    if (size - pos < 3) {
      return false;
    }
    const u64 bytes = static_cast<u64>(read_be16(list + pos + 1)) * stride;
    if (bytes > size - pos - 3) {
      return false;
    }
    pos += 3 + static_cast<u32>(bytes);
  }
  return true;
}

// The draw-matrix entry's joint or envelope matrix.
MtxP entry_mtx(J3DJointTree* tree, J3DMtxBuffer* matrices, u16 entry) {
  const u16 index = tree->getDrawMtxIndex(entry);
  return tree->getDrawMtxFlag(entry) == 0 ? matrices->getAnmMtx(index) : matrices->getWeightAnmMtx(index);
}

s16 to_s16(f32 v) { return static_cast<s16>(static_cast<s32>(v)); }

}  // namespace j3d_skin

void J3DSkinNList::calcSkin_VtxPosF32(const Mtx m, const void* src, void* dst) const {
  const Vec* in = static_cast<const Vec*>(src);
  Vec* out = static_cast<Vec*>(dst);
  for (u16 i = 0; i < mPosNum; ++i) {
    const Vec& v = in[mpPosIdx[i]];
    const f32 w = mpPosWeight[i];
    Vec& o = out[mpPosIdx[i]];
    o.x += w * (m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3]);
    o.y += w * (m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3]);
    o.z += w * (m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]);
  }
}

void J3DSkinNList::calcSkin_VtxNrmF32(const Mtx m, const void* src, void* dst) const {
  const Vec* in = static_cast<const Vec*>(src);
  Vec* out = static_cast<Vec*>(dst);
  for (u16 i = 0; i < mNrmNum; ++i) {
    const Vec& v = in[mpNrmIdx[i]];
    const f32 w = mpNrmWeight[i];
    Vec& o = out[mpNrmIdx[i]];
    o.x += w * (m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z);
    o.y += w * (m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z);
    o.z += w * (m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
  }
}

s32 J3DSkinDeform::initMtxIndexArray(J3DModelData* data) {
  if (mPosUseMtx != nullptr) {
    return J3DErrType_Success;
  }
  mModelData = data;
  J3DVertexData& vertices = data->getVertexData();
  const u32 posNum = vertices.getVtxNum();
  const u32 nrmNum = vertices.getNrmNum();
  mPosUseMtx = J3DNewArray<u16>(posNum);
  if (mPosUseMtx == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  for (u32 i = 0; i < posNum; ++i) {
    mPosUseMtx[i] = 0xFFFF;
  }
  if (nrmNum != 0) {
    mNrmUseMtx = J3DNewArray<u16>(nrmNum);
    if (mNrmUseMtx == nullptr) {
      return J3DErrType_OutOfMemory;
    }
    std::memset(mNrmUseMtx, 0, sizeof(u16) * nrmNum);
  }
  mSkinMtx = J3DNewArray<Mtx>(data->getJointNum());
  mNrmMtx = J3DNewArray<Mtx33>(data->getDrawMtxNum(), 32);
  if (mSkinMtx == nullptr || mNrmMtx == nullptr) {
    return J3DErrType_OutOfMemory;
  }

  for (u16 s = 0; s < data->getShapeNum(); ++s) {
    J3DShape* shape = data->getShapeNodePointer(s);
    const j3d_skin::VertexLayout layout = j3d_skin::layout_of(shape->getVtxDesc());
    if (!layout.indexed16) {
      OSReport(" Invlid Data : CPU Pipeline process GX_INDEX16 Data Only\n");
      return J3DErrType_WrongVtxFormat;
    }
    for (u16 g = 0; g < shape->getMtxGroupNum(); ++g) {
      J3DShapeMtx* shapeMtx = shape->getShapeMtx(g);
      const J3DShapeDraw* draw = shape->getShapeDraw(g);
      const u8* list = draw->getDisplayList();
      const u32 size = draw->getDisplayListSize();
      u32 pos = 0;
      while (pos + 3 <= size &&
             (list[pos] == j3d_skin::kPrimTriangleStrip || list[pos] == j3d_skin::kPrimTriangleFan)) {
        const u16 count = j3d_skin::read_be16(list + pos + 1);
        pos += 3;
        for (u16 v = 0; v < count && pos + layout.stride <= size; ++v, pos += layout.stride) {
          const u8* vertex = list + pos;
          u16 mtx;
          if (layout.mtxOffset >= 0) {
            const u32 slot = vertex[layout.mtxOffset] / 3u;
            mtx = shapeMtx->getUseMtxIndex(static_cast<u16>(slot));
            if (mtx == 0xFFFF) {
              mtx = sWorkArea_MtxReg[slot];
            } else {
              sWorkArea_MtxReg[slot] = mtx;
            }
          } else {
            mtx = shapeMtx->getUseMtxIndex(0);
          }
          if (layout.posOffset >= 0) {
            const u16 index = j3d_skin::read_be16(vertex + layout.posOffset);
            if (index < posNum) {
              mPosUseMtx[index] = mtx;
            }
          }
          if (layout.nrmOffset >= 0 && mNrmUseMtx != nullptr) {
            const u16 index = j3d_skin::read_be16(vertex + layout.nrmOffset);
            if (index < nrmNum) {
              mNrmUseMtx[index] = mtx;
            }
          }
        }
      }
    }
    if (layout.nrmOffset < 0) {
      shape->onFlag(J3DShpFlag_NoNrm);
      shape->offFlag(J3DShpFlag_SkinNrmCpu);
    }
  }
  for (u32 i = 0; i < posNum; ++i) {
    if (mPosUseMtx[i] == 0xFFFF) {
      mPosUseMtx[i] = 0;
      mComplete = 0;
    }
  }
  return J3DErrType_Success;
}

void J3DSkinDeform::changeFastSkinDL(J3DModelData* data) {
  for (u16 s = 0; s < data->getShapeNum(); ++s) {
    J3DShape* shape = data->getShapeNodePointer(s);
    const j3d_skin::VertexLayout layout = j3d_skin::layout_of(shape->getVtxDesc());
    if (layout.mtxOffset < 0) {
      continue;
    }
    // Check the whole shape first: a shape rewritten in part would be misread.
    bool usable = layout.mtxFirst && layout.stride > layout.mtxSize;
    for (u16 g = 0; usable && g < shape->getMtxGroupNum(); ++g) {
      const J3DShapeDraw* draw = shape->getShapeDraw(g);
      usable = draw->getDisplayList() != nullptr &&
               j3d_skin::only_strips_and_fans(draw->getDisplayList(), draw->getDisplayListSize(), layout.stride);
    }
    if (!usable) {
      OSReport("J3DSkinDeform: shape %u keeps its matrix indices: its display lists cannot be rewritten\n", s);
      continue;
    }
    for (u16 g = 0; g < shape->getMtxGroupNum(); ++g) {
      J3DShapeDraw* draw = shape->getShapeDraw(g);
      u8* list = draw->getDisplayList();
      const u32 size = draw->getDisplayListSize();
      u32 in = 0;
      u32 out = 0;
      while (in < size && list[in] != 0) {
        const u16 count = j3d_skin::read_be16(list + in + 1);
        list[out] = list[in];
        list[out + 1] = list[in + 1];
        list[out + 2] = list[in + 2];
        in += 3;
        out += 3;
        for (u16 v = 0; v < count; ++v) {
          std::memmove(list + out, list + in + layout.mtxSize, layout.stride - layout.mtxSize);
          in += layout.stride;
          out += layout.stride - layout.mtxSize;
        }
      }
      std::memset(list + out, 0, size - out);
      draw->setDisplayListSize((out + 31) & ~31u);
      DCStoreRange(list, size);
    }
    // The matrix index leaves the descriptor list.
    GXVtxDescList* desc = shape->getVtxDesc();
    while (static_cast<u32>(desc->attr) != 0) {
      ++desc;
    }
    for (; static_cast<u32>(desc->attr) != 0xFF; ++desc) {
      desc[0] = desc[1];
    }
    shape->makeVcdVatCmd();
  }
}

void J3DSkinDeform::transformVtxPosNrm(J3DModelData* data) {
  J3DJointTree& tree = data->getJointTree();
  if (tree.getWEvlpMtxNum() == 0 || mConverted != 0) {
    return;
  }
  J3DVertexData& vertices = data->getVertexData();
  Vec* positions = static_cast<Vec*>(vertices.getVtxPosArray());
  Vec* normals = static_cast<Vec*>(vertices.getVtxNrmArray());
  auto bind_of = [&tree](u16 entry, Mtx out) {
    Mtx inv;
    tree.getInvJointMtx(tree.getDrawMtxIndex(entry), inv);
    C_MTXInverse(inv, out);
  };
  for (u32 i = 0; i < vertices.getVtxNum(); ++i) {
    const u16 entry = mPosUseMtx[i];
    if (tree.getDrawMtxFlag(entry) == 0) {
      Mtx bind;
      bind_of(entry, bind);
      C_MTXMultVec(bind, &positions[i], &positions[i]);
    }
  }
  if (mNrmUseMtx != nullptr && normals != nullptr) {
    for (u32 i = 0; i < vertices.getNrmNum(); ++i) {
      const u16 entry = mNrmUseMtx[i];
      if (tree.getDrawMtxFlag(entry) == 0) {
        Mtx bind;
        bind_of(entry, bind);
        C_MTXMultVecSR(bind, &normals[i], &normals[i]);
      }
    }
  }
  mConverted = 1;
}

s32 J3DSkinDeform::initSkinInfo(J3DModelData* data) {
  J3DJointTree& tree = data->getJointTree();
  const u16 envelopes = tree.getWEvlpMtxNum();
  u32 mix = 0;
  for (u16 e = 0; e < envelopes && e < 1024; ++e) {
    sWorkArea_WEvlpMixMtx[e] = &tree.mWEvlpMixMtxIndex[mix];
    sWorkArea_WEvlpMixWeight[e] = &tree.mWEvlpMixWeight[mix];
    mix += tree.getWEvlpMixMtxNum(e);
  }
  const u16 joints = data->getJointNum();
  mSkinNList = jkrNewArray<J3DSkinNList>(joints);
  if (mSkinNList == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  // Calls `visit(joint, weight)` for every joint that moves a vertex bound to draw-matrix entry `entry`.
  auto for_each_joint = [&tree](u16 entry, auto&& visit) {
    const u16 index = tree.getDrawMtxIndex(entry);
    if (tree.getDrawMtxFlag(entry) == 0) {
      visit(index, 1.0f);
      return;
    }
    const u8 count = tree.getWEvlpMixMtxNum(index);
    for (u8 k = 0; k < count; ++k) {
      visit(J3DReadBE16(&sWorkArea_WEvlpMixMtx[index][k]), J3DReadBEF32(&sWorkArea_WEvlpMixWeight[index][k]));
    }
  };
  J3DVertexData& vertices = data->getVertexData();
  const u32 posNum = vertices.getVtxNum();
  const u32 nrmNum = mNrmUseMtx != nullptr ? vertices.getNrmNum() : 0;
  for (u32 i = 0; i < posNum; ++i) {
    for_each_joint(mPosUseMtx[i], [this](u16 joint, f32) { ++mSkinNList[joint].mPosNum; });
  }
  for (u32 i = 0; i < nrmNum; ++i) {
    for_each_joint(mNrmUseMtx[i], [this](u16 joint, f32) { ++mSkinNList[joint].mNrmNum; });
  }
  for (u16 j = 0; j < joints; ++j) {
    J3DSkinNList& list = mSkinNList[j];
    list.mpPosIdx = J3DNewArray<u16>(list.mPosNum);
    list.mpPosWeight = J3DNewArray<f32>(list.mPosNum);
    list.mpNrmIdx = J3DNewArray<u16>(list.mNrmNum);
    list.mpNrmWeight = J3DNewArray<f32>(list.mNrmNum);
    if (list.mpPosIdx == nullptr || list.mpPosWeight == nullptr || list.mpNrmIdx == nullptr ||
        list.mpNrmWeight == nullptr) {
      return J3DErrType_OutOfMemory;
    }
    list.mPosNum = 0;
    list.mNrmNum = 0;
  }
  for (u32 i = 0; i < posNum; ++i) {
    for_each_joint(mPosUseMtx[i], [this, i](u16 joint, f32 weight) {
      J3DSkinNList& list = mSkinNList[joint];
      list.mpPosIdx[list.mPosNum] = static_cast<u16>(i);
      list.mpPosWeight[list.mPosNum] = weight;
      ++list.mPosNum;
    });
  }
  for (u32 i = 0; i < nrmNum; ++i) {
    for_each_joint(mNrmUseMtx[i], [this, i](u16 joint, f32 weight) {
      J3DSkinNList& list = mSkinNList[joint];
      list.mpNrmIdx[list.mNrmNum] = static_cast<u16>(i);
      list.mpNrmWeight[list.mNrmNum] = weight;
      ++list.mNrmNum;
    });
  }
  return J3DErrType_Success;
}

void J3DSkinDeform::calcAnmInvJointMtx(J3DMtxBuffer* matrices) {
  J3DJointTree& tree = mModelData->getJointTree();
  if (tree.getWEvlpMtxNum() == 0) {
    return;
  }
  for (u16 j = 0; j < tree.getJointNum(); ++j) {
    Mtx inv;
    tree.getInvJointMtx(j, inv);
    C_MTXConcat(matrices->getAnmMtx(j), inv, mSkinMtx[j]);
  }
}

void J3DSkinDeform::calcNrmMtx(J3DMtxBuffer* matrices) {
  J3DJointTree& tree = mModelData->getJointTree();
  for (u16 i = 0; i < tree.getDrawMtxNum(); ++i) {
    const u16 index = tree.getDrawMtxIndex(i);
    const u8 unscaled =
        tree.getDrawMtxFlag(i) == 0 ? matrices->getScaleFlag(index) : matrices->getEnvScaleFlag(index);
    MtxP m = j3d_skin::entry_mtx(&tree, matrices, i);
    if (unscaled == 1) {
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
          mNrmMtx[i][row][col] = m[row][col];
        }
      }
    } else {
      J3DPSCalcInverseTranspose(m, mNrmMtx[i]);
    }
  }
}

void J3DSkinDeform::deform(J3DModel* model) {
  if (model->checkFlag(J3DMdlFlag_SkinPosCpu)) {
    onFlag(2);
  } else {
    offFlag(2);
  }
  if (model->checkFlag(J3DMdlFlag_SkinNrmCpu)) {
    onFlag(1);
  } else {
    offFlag(1);
  }
  deform(model->getVertexBuffer(), model->getMtxBuffer());
}

void J3DSkinDeform::deform(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) {
  const bool fast = mModelData->checkFlag(J3DMdlDataFlag_FastSkin);
  if (fast) {
    calcAnmInvJointMtx(matrices);
  }
  if (checkFlag(2)) {
    if (fast) {
      deformFastVtxPos_F32(vertices, matrices);
    } else if (mModelData->getVertexData().getVtxPosType() == GX_F32) {
      deformVtxPos_F32(vertices, matrices);
    } else {
      deformVtxPos_S16(vertices, matrices);
    }
  }
  if (checkFlag(1)) {
    if (fast) {
      deformFastVtxNrm_F32(vertices, matrices);
    } else {
      calcNrmMtx(matrices);
      if (mModelData->getVertexData().getVtxNrmType() == GX_F32) {
        deformVtxNrm_F32(vertices);
      } else {
        deformVtxNrm_S16(vertices);
      }
    }
  }
}

void J3DSkinDeform::deformVtxPos_F32(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const {
  J3DJointTree& tree = mModelData->getJointTree();
  vertices->swapTransformedVtxPos();
  Vec* out = static_cast<Vec*>(vertices->mTransformedVtxPosArray[0]);
  const Vec* in = static_cast<const Vec*>(vertices->mCurrentVtxPos);
  const u32 count = mModelData->getVertexData().getVtxNum();
  for (u32 i = 0; i < count; ++i) {
    C_MTXMultVec(j3d_skin::entry_mtx(&tree, matrices, mPosUseMtx[i]), &in[i], &out[i]);
  }
  DCStoreRange(out, count * sizeof(Vec));
  vertices->mCurrentVtxPos = out;
}

// Integer positions are transformed as stored: no fraction scaling, the translation added as it is.
void J3DSkinDeform::deformVtxPos_S16(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const {
  J3DJointTree& tree = mModelData->getJointTree();
  vertices->swapTransformedVtxPos();
  s16* out = static_cast<s16*>(vertices->mTransformedVtxPosArray[0]);
  const s16* in = static_cast<const s16*>(vertices->mCurrentVtxPos);
  const u32 count = mModelData->getVertexData().getVtxNum();
  for (u32 i = 0; i < count; ++i) {
    const Vec v = {static_cast<f32>(in[3 * i]), static_cast<f32>(in[3 * i + 1]), static_cast<f32>(in[3 * i + 2])};
    Vec r;
    C_MTXMultVec(j3d_skin::entry_mtx(&tree, matrices, mPosUseMtx[i]), &v, &r);
    out[3 * i] = j3d_skin::to_s16(r.x);
    out[3 * i + 1] = j3d_skin::to_s16(r.y);
    out[3 * i + 2] = j3d_skin::to_s16(r.z);
  }
  DCStoreRange(out, count * 6);
  vertices->mCurrentVtxPos = out;
}

void J3DSkinDeform::deformVtxNrm_F32(J3DVertexBuffer* vertices) const {
  vertices->swapTransformedVtxNrm();
  Vec* out = static_cast<Vec*>(vertices->mTransformedVtxNrmArray[0]);
  const Vec* in = static_cast<const Vec*>(vertices->mCurrentVtxNrm);
  const u32 count = mModelData->getVertexData().getNrmNum();
  for (u32 i = 0; i < count; ++i) {
    const Mtx33& m = mNrmMtx[mNrmUseMtx[i]];
    const Vec v = in[i];
    out[i].x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z;
    out[i].y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z;
    out[i].z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
  }
  DCStoreRange(out, count * sizeof(Vec));
  vertices->mCurrentVtxNrm = out;
}

void J3DSkinDeform::deformVtxNrm_S16(J3DVertexBuffer* vertices) const {
  vertices->swapTransformedVtxNrm();
  s16* out = static_cast<s16*>(vertices->mTransformedVtxNrmArray[0]);
  const s16* in = static_cast<const s16*>(vertices->mCurrentVtxNrm);
  const u32 count = mModelData->getVertexData().getNrmNum();
  for (u32 i = 0; i < count; ++i) {
    const Mtx33& m = mNrmMtx[mNrmUseMtx[i]];
    const f32 x = in[3 * i], y = in[3 * i + 1], z = in[3 * i + 2];
    out[3 * i] = j3d_skin::to_s16(m[0][0] * x + m[0][1] * y + m[0][2] * z);
    out[3 * i + 1] = j3d_skin::to_s16(m[1][0] * x + m[1][1] * y + m[1][2] * z);
    out[3 * i + 2] = j3d_skin::to_s16(m[2][0] * x + m[2][1] * y + m[2][2] * z);
  }
  DCStoreRange(out, count * 6);
  vertices->mCurrentVtxNrm = out;
}

void J3DSkinDeform::deformFastVtxPos_F32(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const {
  vertices->swapTransformedVtxPos();
  void* out = vertices->mTransformedVtxPosArray[0];
  const u32 count = mModelData->getVertexData().getVtxNum();
  std::memset(out, 0, count * sizeof(Vec));
  const bool envelopes = mModelData->getWEvlpMtxNum() != 0;
  for (u16 j = 0; j < mModelData->getJointNum(); ++j) {
    mSkinNList[j].calcSkin_VtxPosF32(envelopes ? mSkinMtx[j] : matrices->getAnmMtx(j), vertices->mCurrentVtxPos, out);
  }
  DCStoreRange(out, count * sizeof(Vec));
  vertices->mCurrentVtxPos = out;
}

void J3DSkinDeform::deformFastVtxNrm_F32(J3DVertexBuffer* vertices, J3DMtxBuffer* matrices) const {
  vertices->swapTransformedVtxNrm();
  void* out = vertices->mTransformedVtxNrmArray[0];
  const u32 count = mModelData->getVertexData().getNrmNum();
  std::memset(out, 0, count * sizeof(Vec));
  const bool envelopes = mModelData->getWEvlpMtxNum() != 0;
  for (u16 j = 0; j < mModelData->getJointNum(); ++j) {
    mSkinNList[j].calcSkin_VtxNrmF32(envelopes ? mSkinMtx[j] : matrices->getAnmMtx(j), vertices->mCurrentVtxNrm, out);
  }
  DCStoreRange(out, count * sizeof(Vec));
  vertices->mCurrentVtxNrm = out;
}

void J3DVtxColorCalc::calc(J3DModel* model) { calc(model->getVertexBuffer()); }

void J3DVtxColorCalc::calc(J3DVertexBuffer* vertices) {
  if ((mFlags & 1) == 0 || mpVtxColor == nullptr || vertices->mVtxColArray[1] == nullptr) {
    return;
  }
  vertices->swapVtxColArrayPointer();
  GXColor* out = static_cast<GXColor*>(vertices->mVtxColArray[0]);
  const u32 colNum = vertices->getVertexData()->getColNum();
  for (u16 i = 0; i < mpVtxColor->mAnmTableNum[0]; ++i) {
    GXColor color;
    mpVtxColor->getColor(0, i, &color);
    const J3DAnmVtxColorIndexData& record = mpVtxColor->mAnmVtxColorIndexData[0][i];
    const u16 num = J3DReadBE16(&record.mNum);
    const u32 offset = J3DReadBE32(&record.mOffset);
    for (u16 k = 0; k < num; ++k) {
      const u16 index = J3DReadBE16(&mpVtxColor->mVtxColorIndexPointer[0][offset + k]);
      if (index < colNum) {
        out[index] = color;
      }
    }
  }
  DCStoreRange(out, colNum * 4);
  vertices->mCurrentVtxCol = out;
}
