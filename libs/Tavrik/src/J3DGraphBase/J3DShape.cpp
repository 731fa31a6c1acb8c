// Shapes, their matrix groups and display lists.
#include "J3DGraphBase/J3DShape.h"

#include <cstring>

#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/J3DVertex.h"
#include "narwick/gd.h"
#include "narwick/gx/gx_internal.hpp"
#include "narwick/os_memory.h"
#include "narwick/os_thread.h"

const u8* J3DShape::sOldVcdVatCmd = nullptr;
bool J3DShape::sEnvelopeFlag = false;

namespace j3d_shape {

void put_be32(u8* out, u32 value) {
  out[0] = static_cast<u8>(value >> 24);
  out[1] = static_cast<u8>(value >> 16);
  out[2] = static_cast<u8>(value >> 8);
  out[3] = static_cast<u8>(value);
}

u32 get_be32(const u8* in) {
  return static_cast<u32>(in[0]) << 24 | static_cast<u32>(in[1]) << 16 | static_cast<u32>(in[2]) << 8 | in[3];
}

void scaled_copy(const Vec& scale, const Mtx33 nrm, Mtx33 bump) {
  std::memcpy(bump, nrm, sizeof(Mtx33));
  J3DScaleNrmMtx33(bump, scale);
}

// Bytes a vertex attribute of this type takes in a draw list, as the index rebuild counts them.
u32 attr_size(u32 type) {
  static constexpr u32 kSizes[4] = {0, 1, 1, 2};
  return kSizes[type & 3];
}

void send_vcd_vat(const u8* cmd) { dadaza::gx::call_own_display_list(cmd, kJ3DVcdVatCmdSize); }

}  // namespace j3d_shape

void J3DCurrentMtx::setWords(u32 a, u32 b) {
  j3d_shape::put_be32(mMtxIdxRegA, a);
  j3d_shape::put_be32(mMtxIdxRegB, b);
}

u32 J3DCurrentMtx::getMtxIdxRegA() const { return j3d_shape::get_be32(mMtxIdxRegA); }
u32 J3DCurrentMtx::getMtxIdxRegB() const { return j3d_shape::get_be32(mMtxIdxRegB); }

void J3DCurrentMtx::load() const {
  J3DLoadCPCmd(0x30, getMtxIdxRegA());
  J3DLoadCPCmd(0x40, getMtxIdxRegB());
  GXCmd1u8(GX_LOAD_XF_REG);
  GXCmd1u16(1);
  GXCmd1u16(0x1018);
  GXCmd1u32(getMtxIdxRegA());
  GXCmd1u32(getMtxIdxRegB());
}

void J3DLoadArrayBasePtr(GXAttr attr, const void* data, u32 size) {
  GXCmd1u8(GX_CMD_DADAZA);
  GXCmd1u16(static_cast<u16>((static_cast<u32>(attr) - 9u) | 0x10u));
  GXCmd1u64(reinterpret_cast<uintptr_t>(data));
  GXCmd1u32(size);
  GXCmd1u8(1);
}

void J3DLoadCPCmd(u8 reg, u32 value) {
  GXCmd1u8(GX_LOAD_CP_REG);
  GXCmd1u8(reg);
  GXCmd1u32(value);
}

void J3DShape::initialize() {
  mMaterial = nullptr;
  mIndex = 0xFFFF;
  mMtxGroupNum = 0;
  mFlags = 0;
  mRadius = 0.0f;
  mMin = Vec{0.0f, 0.0f, 0.0f};
  mMax = Vec{0.0f, 0.0f, 0.0f};
  mVtxDesc = nullptr;
  mHasNBT = false;
  mShapeMtx = nullptr;
  mShapeDraw = nullptr;
  mCurrentMtx = J3DCurrentMtx();
  mHasPNMTXIdx = false;
  mVertexData = nullptr;
  mDrawMtxData = nullptr;
  mScaleFlagArray = nullptr;
  mDrawMtx = nullptr;
  mNrmMtx = nullptr;
  mCurrentViewNo = &j3dDefaultViewNo;
  mBumpMtxOffset = 0;
}

void J3DShape::makeVtxArrayCmd() {
  J3DVertexData* data = mVertexData;
  void* arrays[12] = {};
  arrays[0] = data->mVtxPosArray;
  arrays[1] = data->mVtxNrmArray;
  for (const GXVtxAttrFmtList* fmt = data->mVtxAttrFmtList; fmt != nullptr && fmt->attr != GX_VA_NULL; ++fmt) {
    if (fmt->attr == GX_VA_POS) {
      data->mVtxPosFrac = fmt->frac;
      data->mVtxPosType = fmt->type;
    } else if (fmt->attr == GX_VA_NRM) {
      data->mVtxNrmFrac = fmt->frac;
      data->mVtxNrmType = fmt->type;
    } else if (fmt->attr == GX_VA_CLR0 || fmt->attr == GX_VA_CLR1) {
      arrays[fmt->attr - GX_VA_POS] = data->mVtxColorArray[fmt->attr - GX_VA_CLR0];
    } else if (fmt->attr >= GX_VA_TEX0 && fmt->attr <= GX_VA_TEX7) {
      arrays[fmt->attr - GX_VA_POS] = data->mVtxTexCoordArray[fmt->attr - GX_VA_TEX0];
    }
  }
  for (const GXVtxDescList* desc = mVtxDesc; desc->attr != GX_VA_NULL; ++desc) {
    if (desc->attr == GX_VA_PNMTXIDX && desc->type != GX_NONE) {
      mHasPNMTXIdx = true;
    } else if (desc->attr == GX_VA_NBT && desc->type != GX_NONE) {
      mHasNBT = true;
      arrays[1] = data->mVtxNBTArray;
    }
  }
  for (u32 i = 0; i < 12; ++i) {
    const GXAttr attr = static_cast<GXAttr>(GX_VA_POS + i);
    const u32 elementSize = data->mElementSize[i];
    if (arrays[i] != nullptr) {
      GDSetArraySized(attr, arrays[i], elementSize * data->mElementCount[i], static_cast<u8>(elementSize), 1);
    } else {
      GDSetArraySized(attr, nullptr, 0, static_cast<u8>(elementSize), 1);
    }
  }
}

void J3DShape::makeVcdVatCmd() {
  if (mVcdVatCmd == nullptr || mVertexData == nullptr || mVertexData->mVtxAttrFmtList == nullptr ||
      mVtxDesc == nullptr) {
    return;
  }
  OSDisableScheduler();
  GDLObj dl;
  GDInitGDLObj(&dl, mVcdVatCmd, kJ3DVcdVatCmdSize);
  GDLObj* previous = __GDCurrentDL;
  __GDCurrentDL = &dl;
  GDSetVtxDescv(mVtxDesc);
  makeVtxArrayCmd();
  J3DGDSetVtxAttrFmtv(GX_VTXFMT0, mVertexData->mVtxAttrFmtList, mHasNBT);
  GDPadCurr32();
  // The rest of the buffer plays as no-ops.
  std::memset(dl.writePtr, 0, static_cast<size_t>(dl.bufEnd - dl.writePtr));
  GDFlushCurrToMem();
  __GDCurrentDL = previous;
  OSEnableScheduler();
}

bool J3DShape::isSameVcdVatCmd(const J3DShape* other) const {
  return std::memcmp(mVcdVatCmd, other->mVcdVatCmd, kJ3DVcdVatCmdSize) == 0;
}

void J3DShape::loadVtxArray() const {
  if (j3dSys.mVtxPos != mVertexData->mVtxPosArray) {
    J3DLoadArrayBasePtr(GX_VA_POS, j3dSys.mVtxPos, mVertexData->mVtxNum * 12);
  }
  if (!mHasNBT && j3dSys.mVtxNrm != mVertexData->mVtxNrmArray) {
    J3DLoadArrayBasePtr(GX_VA_NRM, j3dSys.mVtxNrm, mVertexData->mNrmNum * 12);
  }
  if (j3dSys.mVtxCol != mVertexData->mVtxColorArray[0]) {
    J3DLoadArrayBasePtr(GX_VA_CLR0, j3dSys.mVtxCol, mVertexData->mColNum * 4);
  }
}

void J3DShape::loadPreDrawSetting() const {
  if (sOldVcdVatCmd != mVcdVatCmd) {
    j3d_shape::send_vcd_vat(mVcdVatCmd);
    sOldVcdVatCmd = mVcdVatCmd;
  }
  loadCurrentMtx();
}

void J3DShape::setArrayAndBindPipeline() const {
  J3DShapeMtx::sCurrentPipeline = (mFlags >> 2) & 7;
  loadVtxArray();
  j3dSys.mModelDrawMtx = mDrawMtx[*mCurrentViewNo];
  GXSetArray(GX_POS_MTX_ARRAY, j3dSys.mModelDrawMtx, 480, sizeof(Mtx), 1);
  j3dSys.mModelNrmMtx = mNrmMtx[*mCurrentViewNo];
  GXSetArray(GX_NRM_MTX_ARRAY, j3dSys.mModelNrmMtx, 360, sizeof(Mtx33), 1);
  J3DShapeMtx::sCurrentScaleFlag = mScaleFlagArray;
  J3DShapeMtx::sNBTFlag = mHasNBT;
  sEnvelopeFlag = mHasPNMTXIdx;
  J3DShapeMtx::sTexMtxLoadType = mFlags & 0xF000;
}

void J3DShape::drawFast() const {
  if (sOldVcdVatCmd != mVcdVatCmd) {
    j3d_shape::send_vcd_vat(mVcdVatCmd);
    sOldVcdVatCmd = mVcdVatCmd;
  }
  if (sEnvelopeFlag && !mHasPNMTXIdx) {
    loadCurrentMtx();
  }
  setArrayAndBindPipeline();
  if (checkFlag(J3DShpFlag_NoMtx)) {
    MtxP base = j3dSys.mShapePacket->getBaseMtxPtr();
    J3DFifoLoadPosMtxImm(base, 0);
    J3DFifoLoadNrmMtxImm(base, 0);
    for (u16 i = 0; i < mMtxGroupNum; ++i) {
      if (mShapeDraw[i] != nullptr) {
        mShapeDraw[i]->draw();
      }
    }
    return;
  }
  if (J3DShapeMtx::sLODFlag) {
    J3DShapeMtx::resetMtxLoadCache();
  }
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    if (mShapeMtx[i] != nullptr) {
      mShapeMtx[i]->load();
    }
    if (mShapeDraw[i] != nullptr) {
      mShapeDraw[i]->draw();
    }
  }
}

void J3DShape::draw() const {
  sOldVcdVatCmd = nullptr;
  loadPreDrawSetting();
  drawFast();
}

void J3DShape::simpleDraw() const {
  sOldVcdVatCmd = nullptr;
  loadPreDrawSetting();
  J3DShapeMtx::sCurrentPipeline = (mFlags >> 2) & 7;
  loadVtxArray();
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    if (mShapeDraw[i] != nullptr) {
      mShapeDraw[i]->draw();
    }
  }
}

void J3DShape::simpleDrawCache() const {
  if (sOldVcdVatCmd != mVcdVatCmd) {
    j3d_shape::send_vcd_vat(mVcdVatCmd);
    sOldVcdVatCmd = mVcdVatCmd;
  }
  if (sEnvelopeFlag && !mHasPNMTXIdx) {
    loadCurrentMtx();
  }
  loadVtxArray();
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    if (mShapeDraw[i] != nullptr) {
      mShapeDraw[i]->draw();
    }
  }
}

void J3DShape::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    mShapeMtx[i]->calcNBTScale(scale, nrm, bump);
  }
}

u32 J3DShape::countBumpMtxNum() const {
  u32 count = 0;
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    count += mShapeMtx[i]->getUseMtxNum();
  }
  return count;
}

void J3DShape::addTexMtxIndexInVcd(GXAttr attr) {
  if (!mHasPNMTXIdx) {
    return;
  }
  u32 count = 0;
  while (mVtxDesc[count].attr != GX_VA_NULL) {
    ++count;
  }
  auto* desc = static_cast<GXVtxDescList*>(J3DNew(sizeof(GXVtxDescList) * (count + 2), 4));
  if (desc == nullptr) {
    return;
  }
  u32 out = 0;
  bool inserted = false;
  for (u32 i = 0; i <= count; ++i) {
    if (!inserted && static_cast<u32>(mVtxDesc[i].attr) > static_cast<u32>(attr)) {
      desc[out++] = GXVtxDescList{attr, GX_DIRECT};
      inserted = true;
    }
    desc[out++] = mVtxDesc[i];
  }
  mVtxDesc = desc;
  makeVcdVatCmd();
}

void J3DShape::addTexMtxIndexInDL(GXAttr attr, u32 value) {
  if (!mHasPNMTXIdx) {
    return;
  }
  u32 stride = 0;
  s32 offset = -1;
  for (const GXVtxDescList* desc = mVtxDesc; desc->attr != GX_VA_NULL; ++desc) {
    if (desc->attr == attr) {
      continue;  // already added to the descriptors: not in the old vertices
    }
    if (offset < 0 && static_cast<u32>(desc->attr) > static_cast<u32>(attr)) {
      offset = static_cast<s32>(stride);
    }
    stride += j3d_shape::attr_size(desc->type);
  }
  if (offset < 0) {
    offset = static_cast<s32>(stride);
  }
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    if (mShapeDraw[i] != nullptr) {
      mShapeDraw[i]->addTexMtxIndexInDL(stride, static_cast<u32>(offset), value);
    }
  }
}

void J3DShapeMtx::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  j3d_shape::scaled_copy(scale, nrm[mUseMtxIndex], bump[mUseMtxIndex]);
}

u16 J3DShapeMtxMulti::getUseMtxIndex(u16 slot) const {
  const u8* entry = reinterpret_cast<const u8*>(&mUseMtxIndexTable[slot]);
  return static_cast<u16>(entry[0] << 8 | entry[1]);
}

void J3DShapeMtxMulti::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  for (u16 slot = 0; slot < mUseMtxNum; ++slot) {
    const u16 index = getUseMtxIndex(slot);
    if (index != 0xFFFF) {
      j3d_shape::scaled_copy(scale, nrm[index], bump[index]);
    }
  }
}
