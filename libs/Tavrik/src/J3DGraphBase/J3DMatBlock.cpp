// Material blocks: what each kind writes into the current display list, how it rewrites it in place
// and how it copies its values from another block.
#include "J3DGraphBase/J3DMatBlock.h"

#include <cstring>
#include <initializer_list>

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "narwick/os.h"
#include "narwick/os_memory.h"

namespace j3d_mat_block {

u32 cursor_offset() { return static_cast<u32>(__GDCurrentDL->writePtr - __GDCurrentDL->bufStart); }

// Moves the cursor to `offset` of the current list and returns where rewriting starts.
u8* seek(u32 offset) {
  __GDCurrentDL->writePtr = __GDCurrentDL->bufStart + offset;
  return __GDCurrentDL->writePtr;
}

void store_from(u8* start) { DCStoreRange(start, static_cast<u32>(__GDCurrentDL->writePtr - start)); }

void write_color(const GXColor& color) {
  J3DGDWrite_u8(color.r);
  J3DGDWrite_u8(color.g);
  J3DGDWrite_u8(color.b);
  J3DGDWrite_u8(color.a);
}

void load_mat_colors(const J3DGXColor* colors) {
  J3DGDWriteXFCmdHdr(0x100C, 2);
  write_color(colors[0]);
  write_color(colors[1]);
}

void load_amb_colors(const J3DGXColor* colors) {
  J3DGDWriteXFCmdHdr(0x100A, 2);
  write_color(colors[0]);
  write_color(colors[1]);
}

// Specular attenuation goes without a diffuse function; everything else selects spot attenuation.
u32 chan_word(u16 word) {
  if (((word >> 9) & 3) == 1) {
    return word & ~0x580u;
  }
  return word | 0x400u;
}

void load_color_chans(const J3DColorChan* chans) {
  J3DGDWriteXFCmdHdr(0x100E, 4);
  J3DGDWrite_u32(chan_word(chans[0].mColorChanID));
  J3DGDWrite_u32(chan_word(chans[2].mColorChanID));
  J3DGDWrite_u32(chan_word(chans[1].mColorChanID));
  J3DGDWrite_u32(chan_word(chans[3].mColorChanID));
}

void set_colors(J3DGXColor* colors, u32 count, const GXColor& value) {
  for (u32 i = 0; i < count; ++i) {
    colors[i] = value;
  }
}

void load_coord_scale(u32 coord, u8 texMap) {
  const J3DTexCoordScaleInfo& entry = J3DSys::sTexCoordScaleTable[texMap & 7];
  J3DGDSetTexCoordScale2(coord, entry.mScaleS, entry.mBiasS == 1 ? 1 : 0, 0, entry.mScaleT,
                         entry.mBiasT == 1 ? 1 : 0, 0);
}

void load_ind_tev_stage(u32 stage, const J3DIndTevStage& ind) {
  J3DGDWrite_u8(0x61);
  J3DGDWrite_u8(static_cast<u8>((0x10 + stage) | (ind.mInfo >> 24)));
  J3DGDWrite_u8(static_cast<u8>(ind.mInfo >> 16));
  J3DGDWrite_u8(static_cast<u8>(ind.mInfo >> 8));
  J3DGDWrite_u8(static_cast<u8>(ind.mInfo));
}

void load_tev_regs(const J3DGXColorS10* colors, const J3DGXColor* kcolors) {
  for (u32 i = 0; i < 3; ++i) {
    J3DGDSetTevColorS10(i + 1, colors[i]);
  }
  for (u32 i = 0; i < 4; ++i) {
    J3DGDSetTevKColor(i, kcolors[i]);
  }
}

// Order commands of stage pairs below `count`, each followed by the coordinate scales of its orders.
void load_pair_orders(const J3DTevOrder* orders, u32 count, bool withOrders) {
  for (u32 i = 0; i < count; i += 2) {
    const J3DTevOrder& a = orders[i];
    const J3DTevOrder& b = orders[i + 1];
    if (withOrders) {
      J3DGDSetTevOrder(i, a.mTexCoord, a.mTexMap, a.mColorChan, b.mTexCoord, b.mTexMap, b.mColorChan);
    }
    load_coord_scale(a.mTexCoord & 7u, a.mTexMap);
    load_coord_scale(b.mTexCoord & 7u, b.mTexMap);
  }
}

u32 combiner_upper(u8 op, u8 bias, u8 scale, u8 clamp, u8 reg) {
  u32 value = static_cast<u32>(clamp & 1) << 19 | static_cast<u32>(reg & 3) << 22;
  if (op <= 1) {
    value |= static_cast<u32>(bias & 3) << 16 | static_cast<u32>(op & 1) << 18 | static_cast<u32>(scale & 3) << 20;
  } else {
    // Comparison operations: bias 3 marks them, the scale field carries the compared width.
    value |= 3u << 16 | static_cast<u32>(op & 1) << 18 | static_cast<u32>((op >> 1) & 3) << 20;
  }
  return value;
}

// The z-mode of an id outside the table is the default one.
const u8* z_mode_entry(u16 id) {
  const u16 index = id < 32 ? id : j3dDefaultZModeID;
  return &j3dZModeTable[index * 3];
}

void load_alpha_comp(const J3DAlphaComp& comp) {
  u32 value = 0x7F0000;
  if (comp.mID < 256) {
    const u8* entry = &j3dAlphaCmpTable[comp.mID * 3];
    value = comp.mRef0 | static_cast<u32>(comp.mRef1) << 8 | static_cast<u32>(entry[0]) << 16 |
            static_cast<u32>(entry[2]) << 19 | static_cast<u32>(entry[1]) << 22;
  }
  J3DGDWriteBPCmd(0xF3u << 24 | value);
}

void load_blend_and_z(const J3DBlend& blend, u8 dither, const J3DZMode& zMode) {
  J3DGDWriteBPCmd(0xFE00FFE7);
  u32 mode = (blend.mType == 1 || blend.mType == 3) ? 1 : 0;
  mode |= (blend.mType == 2 ? 1u : 0u) << 1;
  mode |= static_cast<u32>(dither & 1) << 2;
  mode |= static_cast<u32>(blend.mDstFactor & 7) << 5;
  mode |= static_cast<u32>(blend.mSrcFactor & 7) << 8;
  mode |= (blend.mType == 3 ? 1u : 0u) << 11;
  mode |= static_cast<u32>(blend.mOp & 0xF) << 12;
  J3DGDWriteBPCmd(0x41u << 24 | mode);
  const u8* z = z_mode_entry(zMode.mZModeID);
  J3DGDWriteBPCmd(0x40u << 24 | z[0] | static_cast<u32>(z[1]) << 1 | static_cast<u32>(z[2]) << 4);
}

void load_pe(const J3DAlphaComp& comp, const J3DBlend& blend, u8 dither, const J3DZMode& zMode, u8 zCompLoc) {
  load_alpha_comp(comp);
  load_blend_and_z(blend, dither, zMode);
  J3DGDWriteBPCmd(0xFE000040);
  J3DGDWriteBPCmd(0x43u << 24 | static_cast<u32>(zCompLoc) << 6);
}

void load_fixed_pe(u32 alpha, u32 blend, u32 depth, u32 pixel) {
  J3DGDCheckRoom(30);
  J3DGDWriteBPCmd(0xF3u << 24 | alpha);
  J3DGDWriteBPCmd(0xFE00FFE3);
  J3DGDWriteBPCmd(0x41u << 24 | blend);
  J3DGDWriteBPCmd(0x40u << 24 | depth);
  J3DGDWriteBPCmd(0xFE000040);
  J3DGDWriteBPCmd(0x43u << 24 | pixel);
}

void load_fog(const J3DFog& fog) {
  J3DGDSetFog(fog.mType, fog.mStartZ, fog.mEndZ, fog.mNearZ, fog.mFarZ, fog.mColor);
  GXFogAdjTable table;
  std::memcpy(table.r, fog.mAdjTable, sizeof(table.r));
  J3DGDSetFogRangeAdj(fog.mAdjEnable != 0 ? 1 : 0, fog.mCenter, &table);
}

bool is_fog_pe(J3DPEBlock* block) {
  const u32 type = block->getType();
  return type == J3DBlockTag('P', 'E', 'F', 'G') || type == J3DBlockTag('P', 'E', 'F', 'L');
}

void zero_translation(Mtx m) {
  m[0][3] = 0.0f;
  m[1][3] = 0.0f;
  m[2][3] = 0.0f;
}

}  // namespace j3d_mat_block

// ---------------------------------------------------------------------------------------------------
// Values.

J3DTevStage::J3DTevStage() {
  setStageNo(0);
  mData[7] = 0;
  setTevStageInfo(j3dDefaultTevStageInfo);
}

J3DTevStage::J3DTevStage(const J3DTevStageInfo& info) {
  setStageNo(0);
  mData[7] = 0;
  setTevStageInfo(info);
}

void J3DTevStage::setStageNo(u32 stage) {
  mData[0] = static_cast<u8>(0xC0 + 2 * stage);
  mData[4] = static_cast<u8>(0xC1 + 2 * stage);
}

void J3DTevStage::setTevStageInfo(const J3DTevStageInfo& info) {
  using j3d_mat_block::combiner_upper;
  const u32 color = static_cast<u32>(info.mColorD & 0xF) | static_cast<u32>(info.mColorC & 0xF) << 4 |
                    static_cast<u32>(info.mColorB & 0xF) << 8 | static_cast<u32>(info.mColorA & 0xF) << 12 |
                    combiner_upper(info.mCOp, info.mCBias, info.mCScale, info.mCClamp, info.mCReg);
  const u32 alpha = (mData[7] & 0xFu) | static_cast<u32>(info.mAlphaD & 7) << 4 |
                    static_cast<u32>(info.mAlphaC & 7) << 7 | static_cast<u32>(info.mAlphaB & 7) << 10 |
                    static_cast<u32>(info.mAlphaA & 7) << 13 |
                    combiner_upper(info.mAOp, info.mABias, info.mAScale, info.mAClamp, info.mAReg);
  mData[1] = static_cast<u8>(color >> 16);
  mData[2] = static_cast<u8>(color >> 8);
  mData[3] = static_cast<u8>(color);
  mData[5] = static_cast<u8>(alpha >> 16);
  mData[6] = static_cast<u8>(alpha >> 8);
  mData[7] = static_cast<u8>(alpha);
}

void J3DTevStage::setTevSwapModeInfo(const J3DTevSwapModeInfo& info) {
  mData[7] = static_cast<u8>((mData[7] & 0xF0) | (info.mRasSel & 3) | (info.mTexSel & 3) << 2);
}

J3DIndTexMtx::J3DIndTexMtx() : J3DIndTexMtxInfo(j3dDefaultIndTexMtxInfo) {}

J3DFog::J3DFog() : J3DFogInfo(j3dDefaultFogInfo) {}

J3DBlend::J3DBlend() : J3DBlend(j3dDefaultBlendInfo) {}

// ---------------------------------------------------------------------------------------------------
// Colour blocks.

void J3DColorBlockLightOff::initialize() {
  j3d_mat_block::set_colors(mMatColor, 2, j3dDefaultColInfo);
  mColorChanNum = 0;
  for (J3DColorChan& chan : mColorChan) {
    chan = J3DColorChan();
  }
  mMatColorOffset = 0;
  mColorChanOffset = 0;
}

void J3DColorBlockLightOff::load() {
  J3DGDCheckRoom(34);
  mMatColorOffset = j3d_mat_block::cursor_offset();
  j3d_mat_block::load_mat_colors(mMatColor);
  mColorChanOffset = j3d_mat_block::cursor_offset();
  j3d_mat_block::load_color_chans(mColorChan);
}

void J3DColorBlockLightOff::reset(J3DColorBlock* other) {
  mColorChanNum = other->getColorChanNum();
  for (u32 i = 0; i < 2; ++i) {
    if (J3DGXColor* color = other->getMatColor(i)) {
      mMatColor[i] = *color;
    }
  }
  for (u32 i = 0; i < 4; ++i) {
    if (J3DColorChan* chan = other->getColorChan(i)) {
      mColorChan[i] = *chan;
    }
  }
}

void J3DColorBlockLightOff::patch() {
  patchMatColor();
  patchLight();
}

void J3DColorBlockLightOff::patchMatColor() {
  u8* start = j3d_mat_block::seek(mMatColorOffset);
  J3DGDCheckRoom(13);
  j3d_mat_block::load_mat_colors(mMatColor);
  j3d_mat_block::store_from(start);
}

void J3DColorBlockLightOff::patchLight() {
  u8* start = j3d_mat_block::seek(mColorChanOffset);
  J3DGDCheckRoom(21);
  j3d_mat_block::load_color_chans(mColorChan);
  j3d_mat_block::store_from(start);
}

void J3DColorBlockLightOff::diff(u32 flags) {
  if ((flags & 0x1) != 0) {
    diffMatColor();
  }
  if ((flags & 0x2) != 0) {
    diffColorChan();
  }
}

void J3DColorBlockLightOff::diffMatColor() {
  J3DGDCheckRoom(13);
  j3d_mat_block::load_mat_colors(mMatColor);
}

void J3DColorBlockLightOff::diffColorChan() {
  J3DGDCheckRoom(21);
  j3d_mat_block::load_color_chans(mColorChan);
}

void J3DColorBlockAmbientOn::initialize() { j3d_mat_block::set_colors(mAmbColor, 2, j3dDefaultAmbInfo); }

void J3DColorBlockAmbientOn::load() {
  J3DGDCheckRoom(47);
  mMatColorOffset = j3d_mat_block::cursor_offset();
  j3d_mat_block::load_mat_colors(mMatColor);
  j3d_mat_block::load_amb_colors(mAmbColor);
  mColorChanOffset = j3d_mat_block::cursor_offset();
  j3d_mat_block::load_color_chans(mColorChan);
}

void J3DColorBlockAmbientOn::reset(J3DColorBlock* other) {
  J3DColorBlockLightOff::reset(other);
  for (u32 i = 0; i < 2; ++i) {
    if (J3DGXColor* color = other->getAmbColor(i)) {
      mAmbColor[i] = *color;
    }
  }
}

void J3DColorBlockLightOn::initialize() {
  j3d_mat_block::set_colors(mMatColor, 2, j3dDefaultColInfo);
  j3d_mat_block::set_colors(mAmbColor, 2, j3dDefaultAmbInfo);
  mColorChanNum = 0;
  for (J3DColorChan& chan : mColorChan) {
    chan = J3DColorChan();
  }
  for (J3DLightObj*& light : mLight) {
    light = nullptr;
  }
  mMatColorOffset = 0;
  mColorChanOffset = 0;
}

void J3DColorBlockLightOn::load() {
  J3DGDCheckRoom(47);
  mMatColorOffset = j3d_mat_block::cursor_offset();
  j3d_mat_block::load_mat_colors(mMatColor);
  j3d_mat_block::load_amb_colors(mAmbColor);
  mColorChanOffset = j3d_mat_block::cursor_offset();
  j3d_mat_block::load_color_chans(mColorChan);
  for (u32 i = 0; i < 8; ++i) {
    if (mLight[i] != nullptr) {
      mLight[i]->load(i);
    }
  }
}

void J3DColorBlockLightOn::reset(J3DColorBlock* other) {
  mColorChanNum = other->getColorChanNum();
  for (u32 i = 0; i < 2; ++i) {
    if (J3DGXColor* color = other->getMatColor(i)) {
      mMatColor[i] = *color;
    }
    if (J3DGXColor* color = other->getAmbColor(i)) {
      mAmbColor[i] = *color;
    }
  }
  for (u32 i = 0; i < 4; ++i) {
    if (J3DColorChan* chan = other->getColorChan(i)) {
      mColorChan[i] = *chan;
    }
  }
}

void J3DColorBlockLightOn::patch() {
  patchMatColor();
  patchLight();
}

void J3DColorBlockLightOn::patchMatColor() {
  u8* start = j3d_mat_block::seek(mMatColorOffset);
  J3DGDCheckRoom(13);
  j3d_mat_block::load_mat_colors(mMatColor);
  j3d_mat_block::store_from(start);
}

void J3DColorBlockLightOn::patchLight() {
  u8* start = j3d_mat_block::seek(mColorChanOffset);
  J3DGDCheckRoom(21);
  j3d_mat_block::load_color_chans(mColorChan);
  for (u32 i = 0; i < 8; ++i) {
    if (mLight[i] != nullptr) {
      mLight[i]->load(i);
    }
  }
  j3d_mat_block::store_from(start);
}

void J3DColorBlockLightOn::diff(u32 flags) {
  if ((flags & 0x4) != 0) {
    diffAmbColor();
  }
  if ((flags & 0x1) != 0) {
    diffMatColor();
  }
  if ((flags & 0x2) != 0) {
    diffColorChan();
  }
  const u32 lights = (flags >> 4) & 0xF;
  if (lights != 0) {
    diffLightObj(lights);
  }
}

void J3DColorBlockLightOn::diffAmbColor() {
  J3DGDCheckRoom(13);
  j3d_mat_block::load_amb_colors(mAmbColor);
}

void J3DColorBlockLightOn::diffMatColor() {
  J3DGDCheckRoom(13);
  j3d_mat_block::load_mat_colors(mMatColor);
}

void J3DColorBlockLightOn::diffColorChan() {
  J3DGDCheckRoom(21);
  j3d_mat_block::load_color_chans(mColorChan);
}

// The block holds eight lights; a larger count reloads those.
void J3DColorBlockLightOn::diffLightObj(u32 count) {
  const u32 n = count < 8 ? count : 8;
  for (u32 i = 0; i < n; ++i) {
    if (mLight[i] != nullptr) {
      mLight[i]->load(i);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Texture-generation blocks.

void J3DTexGenBlockPatched::initialize() {
  mTexGenNum = 0;
  for (u32 i = 0; i < 8; ++i) {
    mTexCoord[i] = J3DTexCoord();
    mTexMtx[i] = nullptr;
  }
  mTexMtxOffset = 0;
}

void J3DTexGenBlockPatched::setTexCoord(u32 i, const J3DTexCoord* coord) {
  mTexCoord[i].mTexGenType = coord->mTexGenType;
  mTexCoord[i].mTexGenSrc = coord->mTexGenSrc;
  mTexCoord[i].mTexGenMtx = coord->mTexGenMtx;
  mTexCoord[i].mPad = coord->mPad;
}

void J3DTexGenBlockPatched::calc(const Mtx m) {
  MtxP view = j3dSys.getViewMtx();
  const bool posCpu = j3dSys.checkFlag(J3DSysFlag_SkinPosCpu);
  const bool nrmCpu = j3dSys.checkFlag(J3DSysFlag_SkinNrmCpu);
  for (u32 i = 0; i < 8; ++i) {
    if (mTexMtx[i] == nullptr) {
      continue;
    }
    mTexCoord[i].mTexMtxReg = mTexCoord[i].mTexGenMtx;
    Mtx x;
    switch (mTexMtx[i]->getKind()) {
      case 1:
      case 6:
      case 7:
        if (nrmCpu) {
          C_MTXCopy(view, x);
        } else {
          C_MTXConcat(view, m, x);
        }
        j3d_mat_block::zero_translation(x);
        break;
      case 2:
      case 8:
        C_MTXCopy(posCpu ? j3dDefaultMtx : m, x);
        break;
      case 3:
      case 9:
        if (posCpu) {
          C_MTXCopy(view, x);
        } else {
          C_MTXConcat(view, m, x);
        }
        break;
      case 5:
      case 10:
      case 11:
        C_MTXCopy(nrmCpu ? j3dDefaultMtx : m, x);
        if (!nrmCpu) {
          j3d_mat_block::zero_translation(x);
        }
        break;
      default:
        C_MTXCopy(j3dDefaultMtx, x);
        break;
    }
    mTexMtx[i]->calc(x);
  }
}

void J3DTexGenBlockPatched::calcWithoutViewMtx(const Mtx m) {
  const bool posCpu = j3dSys.checkFlag(J3DSysFlag_SkinPosCpu);
  const bool nrmCpu = j3dSys.checkFlag(J3DSysFlag_SkinNrmCpu);
  for (u32 i = 0; i < 8; ++i) {
    if (mTexMtx[i] == nullptr) {
      continue;
    }
    mTexCoord[i].mTexMtxReg = mTexCoord[i].mTexGenMtx;
    Mtx x;
    switch (mTexMtx[i]->getKind()) {
      case 2:
      case 8:
        C_MTXCopy(posCpu ? j3dDefaultMtx : m, x);
        break;
      case 5:
      case 10:
      case 11:
        C_MTXCopy(nrmCpu ? j3dDefaultMtx : m, x);
        if (!nrmCpu) {
          j3d_mat_block::zero_translation(x);
        }
        break;
      default:
        C_MTXCopy(j3dDefaultMtx, x);
        break;
    }
    mTexMtx[i]->calc(x);
  }
}

namespace j3d_mat_block {

// The matrix register a post-transform texture matrix of `kind` is used through.
u16 post_tex_mtx_reg(u8 kind) {
  switch (kind) {
    case 1: case 6: case 7: case 5: case 10: case 11: return 30;
    case 2: case 8: case 3: case 9: return 0;
    default: return 60;
  }
}

}  // namespace j3d_mat_block

void J3DTexGenBlockPatched::calcPostTexMtx(const Mtx) {
  Mtx inverseView;
  C_MTXInverse(j3dSys.getViewMtx(), inverseView);
  for (u32 i = 0; i < 8; ++i) {
    if (mTexMtx[i] == nullptr) {
      continue;
    }
    const u8 kind = mTexMtx[i]->getKind();
    mTexCoord[i].mTexMtxReg = j3d_mat_block::post_tex_mtx_reg(kind);
    Mtx x;
    switch (kind) {
      case 2:
      case 8:
        C_MTXCopy(inverseView, x);
        break;
      case 5:
      case 10:
      case 11:
        C_MTXCopy(inverseView, x);
        j3d_mat_block::zero_translation(x);
        break;
      default:
        C_MTXCopy(j3dDefaultMtx, x);
        break;
    }
    mTexMtx[i]->calcPostTexMtx(x);
  }
}

void J3DTexGenBlockPatched::calcPostTexMtxWithoutViewMtx(const Mtx) {
  for (u32 i = 0; i < 8; ++i) {
    if (mTexMtx[i] == nullptr) {
      continue;
    }
    mTexCoord[i].mTexMtxReg = j3d_mat_block::post_tex_mtx_reg(mTexMtx[i]->getKind());
    mTexMtx[i]->calcPostTexMtx(j3dDefaultMtx);
  }
}

void J3DTexGenBlockPatched::loadTexMtxs(u32 slots) {
  for (u32 i = 0; i < slots; ++i) {
    if (mTexMtx[i] != nullptr && mTexCoord[i].mTexGenMtx != 60) {
      mTexMtx[i]->load(i);
    }
  }
}

void J3DTexGenBlockPatched::patch() {
  u8* start = j3d_mat_block::seek(mTexMtxOffset);
  diffTexMtx();
  j3d_mat_block::store_from(start);
}

void J3DTexGenBlockPatched::diff(u32 flags) {
  if ((flags & 0x00000F00) == 0) {
    return;
  }
  diffTexMtx();
  if ((flags & 0x00001000) != 0 && mTexGenNum != 0) {
    diffTexGen();
  }
}

void J3DTexGenBlockPatched::diffTexMtx() {
  for (u32 i = 0; i < 8; ++i) {
    if (mTexMtx[i] != nullptr) {
      mTexMtx[i]->load(i);
    }
  }
}

void J3DTexGenBlockPatched::diffTexGen() { loadTexCoordGens(usedTexGenNum(), mTexCoord); }

void J3DTexGenBlockPatched::copyFrom(J3DTexGenBlock* other, u32 slots) {
  mTexGenNum = other->getTexGenNum();
  for (u32 i = 0; i < slots; ++i) {
    if (J3DTexCoord* coord = other->getTexCoord(i)) {
      setTexCoord(i, coord);
    }
  }
  for (u32 i = 0; i < slots; ++i) {
    J3DTexMtx* source = other->getTexMtx(i);
    if (source == nullptr) {
      continue;
    }
    if (mTexMtx[i] == nullptr) {
      OSReport("Error : TexMtx[%d] is Null.\n", static_cast<int>(i));
      continue;
    }
    mTexMtx[i]->mTexMtxInfo = source->mTexMtxInfo;
    C_MTXCopy(source->mMtx, mTexMtx[i]->mMtx);
  }
}

void J3DTexGenBlockPatched::reset(J3DTexGenBlock* other) { copyFrom(other, 8); }

void J3DTexGenBlock4::reset(J3DTexGenBlock* other) {
  copyFrom(other, 4);
  if (J3DNBTScale* scale = other->getNBTScale()) {
    mNBTScale = *scale;
  }
}

void J3DTexGenBlock4::load() {
  mTexMtxOffset = j3d_mat_block::cursor_offset();
  loadTexMtxs(4);
  if (mTexGenNum != 0) {
    loadTexCoordGens(usedTexGenNum(), mTexCoord);
  }
}

void J3DTexGenBlock4::patch() {
  u8* start = j3d_mat_block::seek(mTexMtxOffset);
  loadTexMtxs(4);
  j3d_mat_block::store_from(start);
}

void J3DTexGenBlockBasic::reset(J3DTexGenBlock* other) {
  copyFrom(other, 8);
  if (J3DNBTScale* scale = other->getNBTScale()) {
    mNBTScale = *scale;
  }
}

void J3DTexGenBlockBasic::load() {
  mTexMtxOffset = j3d_mat_block::cursor_offset();
  loadTexMtxs(8);
  if (mTexGenNum != 0) {
    loadTexCoordGens(usedTexGenNum(), mTexCoord);
  }
}

void J3DTexGenBlockBasic::patch() {
  u8* start = j3d_mat_block::seek(mTexMtxOffset);
  loadTexMtxs(8);
  j3d_mat_block::store_from(start);
}

// ---------------------------------------------------------------------------------------------------
// TEV blocks.

void J3DTevBlock::diff(u32 flags) {
  if ((flags & 0x000F0000) != 0) {
    diffTexNo();
  }
  if ((flags & 0x04000000) != 0) {
    diffTexCoordScale();
  }
  if ((flags & 0x00F00000) != 0) {
    diffTevStage();
    if ((flags & 0x08000000) != 0) {
      diffTevStageIndirect();
    }
  }
  if ((flags & 0x01000000) != 0) {
    diffTevReg();
  }
}

void J3DTevBlock::patch() {
  patchTexNo();
  patchTevReg();
}

// A group of a prebuilt list starts with the image-address command that carries the texture number;
// the group written over it has no such command, so the five bytes left over become no-ops and the
// next group is looked for where the old one ended.
void J3DTevBlock::indexToPtr() {
  GDLObj* list = __GDCurrentDL;
  const u32 capacity = texNoCapacity();
  if (list == nullptr || capacity == 0) {
    return;
  }
  u8* const begin = list->bufStart + getTexNoOffset();
  u8* cursor = begin;
  J3DTexture* texture = j3dSys.getTexture();
  for (u32 slot = 0; slot < capacity; ++slot) {
    if (cursor + 5 > list->bufEnd || cursor[0] != 0x61 || !isTexNoReg(cursor)) {
      break;
    }
    const u16 texNo = getTexNoReg(cursor);
    if (texture == nullptr || texNo >= texture->getNum()) {
      OSReport("J3DTevBlock::indexToPtr: texture %u of slot %u is not in the table\n", texNo, slot);
      break;
    }
    alignas(32) static u8 scratch[128];
    GDLObj group;
    GDInitGDLObj(&group, scratch, sizeof(scratch));
    __GDCurrentDL = &group;
    loadTexNo(slot, texNo);
    __GDCurrentDL = list;
    const u32 size = static_cast<u32>(group.writePtr - group.bufStart);
    if (cursor + size + 5 > list->bufEnd) {
      OSReport("J3DTevBlock::indexToPtr: texture group of slot %u runs past the list\n", slot);
      break;
    }
    std::memcpy(cursor, scratch, size);
    std::memset(cursor + size, 0, 5);
    cursor += size + 5;
  }
  list->writePtr = cursor;
  DCStoreRange(begin, static_cast<u32>(cursor - begin));
}

template <u32 N, u32 S>
J3DTevBlockStore<N, S>::J3DTevBlockStore() {
  for (u32 i = 0; i < N; ++i) {
    mTexNo[i] = 0xFFFF;
  }
  for (u32 i = 0; i < S; ++i) {
    mTevOrder[i] = J3DTevOrder();
    mTevStage[i] = J3DTevStage();
    mTevStage[i].setStageNo(i);
    mIndTevStage[i] = J3DIndTevStage();
  }
}

template <u32 N, u32 S>
void J3DTevBlockStore<N, S>::copyStage(u32 i, const J3DTevStage& stage) {
  for (u32 b : {1u, 2u, 3u, 5u, 6u, 7u}) {
    mTevStage[i].mData[b] = stage.mData[b];
  }
}

template <u32 N, u32 S>
void J3DTevBlockStore<N, S>::loadTexNos() {
  for (u32 i = 0; i < N; ++i) {
    if (mTexNo[i] != 0xFFFF) {
      loadTexNo(i, mTexNo[i]);
    }
  }
}

template <u32 N, u32 S>
void J3DTevBlockStore<N, S>::loadStages(u32 count, bool indirect) {
  for (u32 i = 0; i < count; ++i) {
    const u8* data = mTevStage[i].mData;
    J3DGDWrite_u8(0x61);
    for (u32 b = 0; b < 4; ++b) {
      J3DGDWrite_u8(data[b]);
    }
    J3DGDWrite_u8(0x61);
    for (u32 b = 4; b < 8; ++b) {
      J3DGDWrite_u8(data[b]);
    }
    if (indirect) {
      j3d_mat_block::load_ind_tev_stage(i, mIndTevStage[i]);
    }
  }
}

template <u32 N, u32 S>
void J3DTevBlockStore<N, S>::loadTexture() {
  J3DTexture* texture = j3dSys.getTexture();
  for (u32 i = 0; i < N; ++i) {
    if (mTexNo[i] != 0xFFFF && texture != nullptr) {
      texture->loadGX(mTexNo[i], static_cast<GXTexMapID>(i));
    }
  }
}

template <u32 N, u32 S>
void J3DTevBlockStore<N, S>::diffTexNo() {
  loadTexNos();
}

template <u32 N, u32 S>
void J3DTevBlockStore<N, S>::patchTexNo() {
  u8* start = j3d_mat_block::seek(mTexNoOffset);
  loadTexNos();
  j3d_mat_block::store_from(start);
}

void J3DTevBlock1::loadOrders() {
  const J3DTevOrder& order = mTevOrder[0];
  J3DGDSetTevOrder(0, order.mTexCoord, order.mTexMap, order.mColorChan, 0xFF, 0xFF, 0xFF);
  j3d_mat_block::load_coord_scale(order.mTexCoord, order.mTexMap);
}

void J3DTevBlock1::load() {
  J3DGDCheckRoom(105);
  mTexNoOffset = j3d_mat_block::cursor_offset();
  loadTexNos();
  loadOrders();
  loadStages(1, true);
}

void J3DTevBlock1::reset(J3DTevBlock* other) {
  mTexNo[0] = other->getTexNo(0);
  if (J3DTevOrder* order = other->getTevOrder(0)) {
    mTevOrder[0] = *order;
  }
  if (J3DTevStage* stage = other->getTevStage(0)) {
    copyStage(0, *stage);
  }
  if (J3DIndTevStage* ind = other->getIndTevStage(0)) {
    mIndTevStage[0] = *ind;
  }
}

void J3DTevBlock1::diffTexCoordScale() {
  j3d_mat_block::load_coord_scale(mTevOrder[0].mTexCoord, mTevOrder[0].mTexMap);
}

void J3DTevBlock1::diffTevStage() { loadStages(1, false); }

void J3DTevBlock1::diffTevStageIndirect() { j3d_mat_block::load_ind_tev_stage(0, mIndTevStage[0]); }

void J3DTevBlock1::patchTexNoAndTexCoordScale() {
  u8* start = j3d_mat_block::seek(mTexNoOffset);
  loadTexNos();
  loadOrders();
  j3d_mat_block::store_from(start);
}

template <u32 N, u32 S>
J3DTevBlockColored<N, S>::J3DTevBlockColored() {
  for (u32 i = 0; i < 3; ++i) {
    mTevColor[i] = j3dDefaultTevColor;
  }
  mTevColor[3] = GXColorS10{0, 0, 0, 0};
  for (u32 i = 0; i < 4; ++i) {
    mTevKColor[i] = j3dDefaultTevKColor;
    mTevSwapModeTable[i] = J3DTevSwapModeTable();
  }
  for (u32 i = 0; i < S; ++i) {
    mTevKColorSel[i] = 0x0C;
    mTevKAlphaSel[i] = 0x1C;
  }
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::loadOrders() {
  if constexpr (S == 2) {
    const J3DTevOrder& a = this->mTevOrder[0];
    const J3DTevOrder& b = this->mTevOrder[1];
    J3DGDSetTevOrder(0, a.mTexCoord, a.mTexMap, a.mColorChan, b.mTexCoord, b.mTexMap, b.mColorChan);
    j3d_mat_block::load_coord_scale(a.mTexCoord, a.mTexMap);
    j3d_mat_block::load_coord_scale(b.mTexCoord & 7u, b.mTexMap);
  } else {
    j3d_mat_block::load_pair_orders(this->mTevOrder, usedStageNum(), true);
  }
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::loadCoordScales() {
  if constexpr (S == 2) {
    const J3DTevOrder& a = this->mTevOrder[0];
    const J3DTevOrder& b = this->mTevOrder[1];
    j3d_mat_block::load_coord_scale(a.mTexCoord, a.mTexMap);
    j3d_mat_block::load_coord_scale(b.mTexCoord & 7u, b.mTexMap);
  } else {
    j3d_mat_block::load_pair_orders(this->mTevOrder, usedStageNum(), false);
  }
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::loadTevRegs() {
  j3d_mat_block::load_tev_regs(mTevColor, mTevKColor);
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::loadKonstAndSwap() {
  for (u32 n = 0; n < 8; ++n) {
    const u8* selects = &j3dTevSwapTableTable[mTevSwapModeTable[n / 2].mIdx * 4];
    const u32 first = (n & 1) == 0 ? selects[0] : selects[2];
    const u32 second = (n & 1) == 0 ? selects[1] : selects[3];
    const u32 a = konstStage(n);
    const u32 value = first | second << 2 | static_cast<u32>(mTevKColorSel[a] & 0x1F) << 4 |
                      static_cast<u32>(mTevKAlphaSel[a] & 0x1F) << 9 |
                      static_cast<u32>(mTevKColorSel[a + 1] & 0x1F) << 14 |
                      static_cast<u32>(mTevKAlphaSel[a + 1] & 0x1F) << 19;
    J3DGDWriteBPCmd((0xF6u + n) << 24 | value);
  }
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::load() {
  this->mTexNoOffset = j3d_mat_block::cursor_offset();
  this->loadTexNos();
  loadOrders();
  mTevRegOffset = j3d_mat_block::cursor_offset();
  loadTevRegs();
  this->loadStages(usedStageNum(), true);
  loadKonstAndSwap();
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::reset(J3DTevBlock* other) {
  mTevStageNum = other->getTevStageNum();
  for (u32 i = 0; i < N; ++i) {
    this->mTexNo[i] = other->getTexNo(i);
  }
  for (u32 i = 0; i < S; ++i) {
    if (J3DTevStage* stage = other->getTevStage(i)) {
      this->copyStage(i, *stage);
    }
    if (J3DIndTevStage* ind = other->getIndTevStage(i)) {
      this->mIndTevStage[i] = *ind;
    }
    if (J3DTevOrder* order = other->getTevOrder(i)) {
      this->mTevOrder[i] = *order;
    }
    mTevKColorSel[i] = other->getTevKColorSel(i);
    mTevKAlphaSel[i] = other->getTevKAlphaSel(i);
  }
  for (u32 i = 0; i < 4; ++i) {
    if (J3DGXColorS10* color = other->getTevColor(i)) {
      mTevColor[i] = *color;
    }
    if (J3DGXColor* color = other->getTevKColor(i)) {
      mTevKColor[i] = *color;
    }
    if (J3DTevSwapModeTable* table = other->getTevSwapModeTable(i)) {
      mTevSwapModeTable[i] = *table;
    }
  }
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::diffTevReg() {
  loadTevRegs();
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::diffTexCoordScale() {
  loadCoordScales();
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::diffTevStage() {
  this->loadStages(usedStageNum(), false);
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::diffTevStageIndirect() {
  for (u32 i = 0; i < usedStageNum(); ++i) {
    j3d_mat_block::load_ind_tev_stage(i, this->mIndTevStage[i]);
  }
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::patchTevReg() {
  u8* start = j3d_mat_block::seek(mTevRegOffset);
  loadTevRegs();
  j3d_mat_block::store_from(start);
}

template <u32 N, u32 S>
void J3DTevBlockColored<N, S>::patchTexNoAndTexCoordScale() {
  u8* start = j3d_mat_block::seek(this->mTexNoOffset);
  this->loadTexNos();
  loadOrders();
  j3d_mat_block::store_from(start);
}

template class J3DTevBlockStore<1, 1>;
template class J3DTevBlockStore<2, 2>;
template class J3DTevBlockStore<4, 4>;
template class J3DTevBlockStore<8, 16>;
template class J3DTevBlockStore<8, 8>;
template class J3DTevBlockColored<2, 2>;
template class J3DTevBlockColored<4, 4>;
template class J3DTevBlockColored<8, 16>;

namespace j3d_mat_block {

// Writes the image-address command of each used slot at the offsets a group with an image address
// would have; stops at the end of the list.
void ptr_to_index(const u16* texNo, u32 count, u32 offset) {
  GDLObj* list = __GDCurrentDL;
  J3DTexture* texture = j3dSys.getTexture();
  if (list == nullptr) {
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    if (texNo[i] == 0xFFFF) {
      continue;
    }
    if (list->bufStart + offset + 5 > list->bufEnd) {
      return;
    }
    u8* start = seek(offset);
    J3DGDSetTexImgPtrRaw(i, texNo[i]);
    store_from(start);
    const bool palette =
        texture != nullptr && texNo[i] < texture->getNum() && texture->getResTIMG(texNo[i])->indexTexture == 1;
    offset += palette ? 55 : 20;
  }
}

}  // namespace j3d_mat_block

void J3DTevBlock16::ptrToIndex() { j3d_mat_block::ptr_to_index(mTexNo, 8, mTexNoOffset); }

J3DTevBlockPatched::J3DTevBlockPatched() {
  for (u32 i = 0; i < 3; ++i) {
    mTevColor[i] = j3dDefaultTevColor;
  }
  mTevColor[3] = GXColorS10{0, 0, 0, 0};
  for (u32 i = 0; i < 4; ++i) {
    mTevKColor[i] = j3dDefaultTevKColor;
  }
  for (u8& sel : mTevKColorSel) {
    sel = 0x0C;
  }
}

void J3DTevBlockPatched::reset(J3DTevBlock* other) {
  mTevStageNum = other->getTevStageNum();
  for (u32 i = 0; i < 8; ++i) {
    mTexNo[i] = other->getTexNo(i);
  }
  for (u32 i = 0; i < 4; ++i) {
    if (J3DGXColorS10* color = other->getTevColor(i)) {
      mTevColor[i] = *color;
    }
    if (J3DGXColor* color = other->getTevKColor(i)) {
      mTevKColor[i] = *color;
    }
  }
  for (u32 i = 0; i < 8; ++i) {
    if (J3DTevStage* stage = other->getTevStage(i)) {
      copyStage(i, *stage);
    }
    if (J3DIndTevStage* ind = other->getIndTevStage(i)) {
      mIndTevStage[i] = *ind;
    }
  }
}

void J3DTevBlockPatched::diffTevReg() { j3d_mat_block::load_tev_regs(mTevColor, mTevKColor); }

void J3DTevBlockPatched::diffTexCoordScale() { j3d_mat_block::load_pair_orders(mTevOrder, usedStageNum(), false); }

void J3DTevBlockPatched::diffTevStage() { loadStages(usedStageNum(), false); }

void J3DTevBlockPatched::diffTevStageIndirect() {
  for (u32 i = 0; i < usedStageNum(); ++i) {
    j3d_mat_block::load_ind_tev_stage(i, mIndTevStage[i]);
  }
}

void J3DTevBlockPatched::patchTevReg() {
  u8* start = j3d_mat_block::seek(mTevRegOffset);
  j3d_mat_block::load_tev_regs(mTevColor, mTevKColor);
  j3d_mat_block::store_from(start);
}

void J3DTevBlockPatched::patchTexNoAndTexCoordScale() {
  u8* start = j3d_mat_block::seek(mTexNoOffset);
  loadTexNos();
  j3d_mat_block::load_pair_orders(mTevOrder, usedStageNum(), true);
  j3d_mat_block::store_from(start);
}

void J3DTevBlockPatched::ptrToIndex() { j3d_mat_block::ptr_to_index(mTexNo, 8, mTexNoOffset); }

// ---------------------------------------------------------------------------------------------------
// Indirect blocks.

// The block holds three matrices: stages past the third load none.
void J3DIndBlockFull::load() {
  const u32 n = mIndTexStageNum < 4 ? mIndTexStageNum : 4;
  for (u32 i = 0; i < n && i < 3; ++i) {
    J3DGDSetIndTexMtx(i + 1, mIndTexMtx[i].mOffsetMtx, mIndTexMtx[i].mScaleExp);
  }
  for (u32 i = 0; i < n; i += 2) {
    J3DGDSetIndTexCoordScale(i, mIndTexCoordScale[i].mScaleS, mIndTexCoordScale[i].mScaleT,
                             mIndTexCoordScale[i + 1].mScaleS, mIndTexCoordScale[i + 1].mScaleT);
  }
  for (const J3DIndTexOrder& order : mIndTexOrder) {
    j3d_mat_block::load_coord_scale(order.mCoord, order.mMap);
  }
  J3DGDSetIndTexOrder(mIndTexStageNum, mIndTexOrder[0].mCoord, mIndTexOrder[0].mMap, mIndTexOrder[1].mCoord,
                      mIndTexOrder[1].mMap, mIndTexOrder[2].mCoord, mIndTexOrder[2].mMap, mIndTexOrder[3].mCoord,
                      mIndTexOrder[3].mMap);
}

void J3DIndBlockFull::diff(u32 flags) {
  if ((flags & 0x08000000) == 0) {
    return;
  }
  J3DGDSetIndTexMtx(1, mIndTexMtx[0].mOffsetMtx, mIndTexMtx[0].mScaleExp);
  J3DGDSetIndTexCoordScale(0, mIndTexCoordScale[0].mScaleS, mIndTexCoordScale[0].mScaleT,
                           mIndTexCoordScale[1].mScaleS, mIndTexCoordScale[1].mScaleT);
  j3d_mat_block::load_coord_scale(mIndTexOrder[0].mCoord, mIndTexOrder[0].mMap);
  J3DGDSetIndTexOrder(mIndTexStageNum, mIndTexOrder[0].mCoord, mIndTexOrder[0].mMap, mIndTexOrder[1].mCoord,
                      mIndTexOrder[1].mMap, mIndTexOrder[2].mCoord, mIndTexOrder[2].mMap, mIndTexOrder[3].mCoord,
                      mIndTexOrder[3].mMap);
}

void J3DIndBlockFull::reset(J3DIndBlock* other) {
  mIndTexStageNum = other->getIndTexStageNum();
  for (u32 i = 0; i < 4; ++i) {
    if (J3DIndTexOrder* order = other->getIndTexOrder(i)) {
      mIndTexOrder[i] = *order;
    }
    if (J3DIndTexCoordScale* scale = other->getIndTexCoordScale(i)) {
      mIndTexCoordScale[i] = *scale;
    }
  }
  for (u32 i = 0; i < 3; ++i) {
    if (J3DIndTexMtx* mtx = other->getIndTexMtx(i)) {
      mIndTexMtx[i] = *mtx;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Pixel-engine blocks.

void J3DPEBlockOpa::load() { j3d_mat_block::load_fixed_pe(0x3F0000, 0x003100, 0x000017, 0x000040); }

void J3DPEBlockTexEdge::load() { j3d_mat_block::load_fixed_pe(0x1EFF80, 0x003100, 0x000017, 0x000000); }

void J3DPEBlockXlu::load() { j3d_mat_block::load_fixed_pe(0x3F0000, 0x0034A1, 0x000007, 0x000040); }

void J3DPEBlockFogOff::load() {
  J3DGDCheckRoom(30);
  j3d_mat_block::load_pe(mAlphaComp, mBlend, mDither, mZMode, mZCompLoc);
}

void J3DPEBlockFogOff::diff(u32 flags) {
  if ((flags & 0x20000000) != 0) {
    diffBlend();
  }
}

void J3DPEBlockFogOff::diffBlend() {
  J3DGDCheckRoom(15);
  j3d_mat_block::load_blend_and_z(mBlend, mDither, mZMode);
}

void J3DPEBlockFogOff::reset(J3DPEBlock* other) {
  if (!j3d_mat_block::is_fog_pe(other)) {
    return;
  }
  mAlphaComp = *other->getAlphaComp();
  mBlend = *other->getBlend();
  mZMode = *other->getZMode();
  mZCompLoc = other->getZCompLoc();
}

void J3DPEBlockFull::load() {
  mFogOffset = j3d_mat_block::cursor_offset();
  J3DGDCheckRoom(85);
  j3d_mat_block::load_fog(mFog);
  j3d_mat_block::load_pe(mAlphaComp, mBlend, mDither, mZMode, mZCompLoc);
}

void J3DPEBlockFull::patch() {
  u8* start = j3d_mat_block::seek(mFogOffset);
  J3DGDCheckRoom(55);
  j3d_mat_block::load_fog(mFog);
  j3d_mat_block::store_from(start);
}

void J3DPEBlockFull::diff(u32 flags) {
  if ((flags & 0x10000000) != 0) {
    diffFog();
  }
  if ((flags & 0x20000000) != 0) {
    diffBlend();
  }
}

void J3DPEBlockFull::diffFog() {
  J3DGDCheckRoom(55);
  j3d_mat_block::load_fog(mFog);
}

void J3DPEBlockFull::diffBlend() {
  J3DGDCheckRoom(15);
  j3d_mat_block::load_blend_and_z(mBlend, mDither, mZMode);
}

void J3DPEBlockFull::reset(J3DPEBlock* other) {
  if (J3DFog* fog = other->getFog()) {
    mFog = *fog;
  }
  if (!j3d_mat_block::is_fog_pe(other)) {
    return;
  }
  mAlphaComp = *other->getAlphaComp();
  mBlend = *other->getBlend();
  mZMode = *other->getZMode();
  mZCompLoc = other->getZCompLoc();
}
