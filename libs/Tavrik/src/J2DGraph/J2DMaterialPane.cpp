#include "J2DGraph/J2DMaterialPane.h"

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMatBlock.h"
#include "J2DGraph/J2DMaterial.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_material_pane {

void set_stage(J2DTevBlock* tev, u32 i, const StageKind& kind) {
  if (tev == nullptr || i >= tev->getMaxStage()) {
    return;
  }
  J2DTevStageInfo info = j2dDefaultTevStageInfo;
  info.mColorA = kind.color[0];
  info.mColorB = kind.color[1];
  info.mColorC = kind.color[2];
  info.mColorD = kind.color[3];
  info.mCOp = 0;
  info.mCBias = 0;
  info.mCScale = 0;
  info.mCClamp = kind.clamp;
  info.mCReg = 0;
  info.mAlphaA = kind.alpha[0];
  info.mAlphaB = kind.alpha[1];
  info.mAlphaC = kind.alpha[2];
  info.mAlphaD = kind.alpha[3];
  info.mAOp = 0;
  info.mABias = 0;
  info.mAScale = 0;
  info.mAClamp = kind.clamp;
  info.mAReg = 0;
  J2DTevStage* stage = tev->getTevStage(i);
  if (stage == nullptr) {
    return;
  }
  const u32 swap = stage->mAlphaWord & 0xFu;
  stage->setTevStageInfo(info);
  stage->mAlphaWord |= swap;
}

void set_order(J2DTevBlock* tev, u32 i, u8 texCoord, u8 texMap, u8 channel) {
  if (tev != nullptr && i < tev->getMaxStage()) {
    tev->setTevOrder(i, J2DTevOrder(J2DTevOrderInfo{texCoord, texMap, channel, 0}));
  }
}

bool is_identity_pair(JUtility::TColor black, JUtility::TColor white) {
  return black.toUInt32() == 0 && white.toUInt32() == 0xFFFFFFFFu;
}

void store_pair(J2DTevBlock* tev, JUtility::TColor black, JUtility::TColor white) {
  tev->setTevColor(0, J2DGXColorS10{black.r, black.g, black.b, black.a});
  tev->setTevColor(1, J2DGXColorS10{white.r, white.g, white.b, white.a});
}

void read_pair(J2DTevBlock* tev, bool on, JUtility::TColor* black, JUtility::TColor* white) {
  if (!on) {
    *black = JUtility::TColor(0, 0, 0, 0);
    *white = JUtility::TColor(255, 255, 255, 255);
    return;
  }
  *black = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(0)));
  *white = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(1)));
}

bool is_opaque_intensity(const JUTTexture* texture) {
  const ResTIMG* image = texture != nullptr ? texture->getTexInfo() : nullptr;
  return image != nullptr && image->format <= GX_TF_I8 && image->alphaEnabled == 0;
}

bool alpha_from_vertex(J2DMaterial* material) { return material->getColorBlock()->getColorChan(1)->getMatSrc() != 0; }

bool scales_by_pane_alpha(J2DMaterial* material) { return material->mMaterialAlphaCalc == 1; }

void set_register_alpha(u8 alpha) { GXSetChanMatColor(GX_ALPHA0, GXColor{0, 0, 0, alpha}); }

u8 scale_alpha(u8 a, u8 by) { return static_cast<u8>(static_cast<u32>(a) * by / 255); }

void reset_swap_and_indirect() {
  for (u32 table = 0; table < 4; ++table) {
    GXSetTevSwapModeTable(table, 0, 1, 2, 3);
  }
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < 16; ++stage) {
    GXSetTevDirect(static_cast<GXTevStageID>(stage));
  }
}

void reset_pass_colour() {
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
}

u16 find_vtx_entry(const J2DAnmVtxColor* anm, u16 index) {
  const u16 entries = anm->getAnmTableNum(0);
  for (u16 j = 0; j < entries; ++j) {
    const u16 count = anm->getVtxIndexCount(0, j);
    for (u16 k = 0; k < count; ++k) {
      const u16 listed = anm->getVtxIndex(0, j, k);
      if (listed == index) {
        return j;
      }
      if (listed == 0xFFFF) {
        break;  // the list ends with the file
      }
    }
  }
  return 0xFFFF;
}

u8 bind_vtx_corners(const J2DAnmVtxColor* anm, const u16 (&index)[4]) {
  u8 binding = 0;
  if (anm == nullptr) {
    return binding;
  }
  for (u8 corner = 0; corner < 4; ++corner) {
    if (index[corner] != 0xFFFF && find_vtx_entry(anm, index[corner]) != 0xFFFF) {
      binding |= static_cast<u8>(1u << corner);
    }
  }
  return binding;
}

void apply_vtx_colors(const J2DAnmVtxColor* anm, u8 binding, const u16 (&index)[4], JUtility::TColor (&colors)[4]) {
  if (anm == nullptr) {
    return;
  }
  for (u8 corner = 0; corner < 4; ++corner) {
    if ((binding & (1u << corner)) == 0) {
      continue;
    }
    const u16 entry = find_vtx_entry(anm, index[corner]);
    if (entry != 0xFFFF) {
      GXColor c{};
      anm->getColor(0, entry, &c);
      colors[corner] = JUtility::TColor(c.r, c.g, c.b, c.a);
    }
  }
}

}  // namespace j2d_material_pane
