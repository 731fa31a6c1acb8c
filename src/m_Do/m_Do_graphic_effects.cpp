// Post effects of the 3D scene: scene captures, motion blur, depth of field and bloom.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "JMath/JMATrigonometric.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/ResTIMG.h"
#include "Morvex/SComponent/c_lib.h"
#include "d/actor/d_a_player.h"
#include "d/d_attention.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "f_op/f_op_actor_iter.h"
#include "f_op/f_op_view.h"
#include "f_pc/f_pc_searcher.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_graphic_gx.h"
#include "m_Do/m_Do_mtx.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace m_do_graphic_effects {
namespace {

using namespace mDoGph_gx;

// Carries the depth-of-field level into colour register 0.
GXColorS10 s_depthColor = {0, 0, 0, 0};

void* keyOf(u32 key) { return reinterpret_cast<void*>(static_cast<uintptr_t>(key)); }

f32 tableSin(u32 index) { return JMath::sincosTable_.table[index & 0x1FFF][0]; }
f32 tableCos(u32 index) { return JMath::sincosTable_.table[index & 0x1FFF][1]; }

void renderSize(u32* w, u32* h) {
  *w = 608;
  *h = 448;
  if (const JUTVideo* video = JUTVideo::getManager()) {
    *w = video->getFbWidth();
    *h = video->getEfbHeight();
  }
}

void orthoOver(f32 width, f32 height) {
  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, height, 0.0f, width, 0.0f, 10.0f);
  GXSetProjection(ortho, kOrthographic);
}

void identityPosition() {
  GXLoadPosMtxImm(g_mDoMtx_identity, kPnMtx0);
  GXSetCurrentMtx(kPnMtx0);
}

// Vertex layout of every filter quad: positions and texture coordinates as signed bytes.
void filterVertexFormat() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S8, 0);
}

void commonFilterState() {
  GXSetNumChans(0);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCullMode(GX_CULL_NONE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  identityPosition();
  filterVertexFormat();
}

// Eight taps summed with clamping, each weighted by register 1's alpha; tap k shifted by offsets[k].
void eightTaps(const f32 (*offsets)[2], u8 weight, GXTexMapID map) {
  GXSetNumTexGens(8);
  GXSetNumTevStages(8);
  GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, weight});
  for (u32 k = 0; k < 8; ++k) {
    Mtx shift;
    C_MTXTrans(shift, offsets[k][0], offsets[k][1], 0.0f);
    GXLoadTexMtxImm(shift, kTexMtx0 + 3 * k, kMtx2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0 + k, kTgMtx2x4, kTgTex0, kTexMtx0 + 3 * k, 0, kPtIdentity);
    const auto stage = static_cast<GXTevStageID>(GX_TEVSTAGE0 + k);
    GXSetTevOrder(stage, static_cast<GXTexCoordID>(GX_TEXCOORD0 + k), map, GX_COLOR_NULL);
    GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, GX_CC_A1, k == 0 ? GX_CC_ZERO : GX_CC_CPREV);
    GXSetTevColorOp(stage, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevAlphaOp(stage, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  }
}

void oneStageTexture(GXTexMapID map) {
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, kTgMtx2x4, kTgTex0, kIdentity, 0, kPtIdentity);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, map, GX_COLOR_NULL);
}

// Monochrome tint: the scene's red through swap table 1 times the mono colour.
void drawMono(const mDoGph_gInf_c::bloom_c& bloom, s8 size) {
  mDoGph_gInf_c::markPass("bloom mono");
  GXLoadTexObj(&mDoGph_gInf_c::mFrameBufferTexObj, GX_TEXMAP0);
  oneStageTexture(GX_TEXMAP0);
  GXSetTevSwapMode(GX_TEVSTAGE0, kSwap0, kSwap1);
  GXSetTevColor(GX_TEVREG0, bloom.mMonoColor);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  mDoGph_drawFilterQuad(size, size);
  GXSetTevSwapMode(GX_TEVSTAGE0, kSwap0, kSwap0);
}

// Threshold: the average brightness less the point, times the texture colour.
void drawThreshold(const mDoGph_gInf_c::bloom_c& bloom, u8 alpha, s8 size) {
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, kTgMtx2x4, kTgTex0, kIdentity, 0, kPtIdentity);
  GXSetNumTevStages(3);
  const s16 point = static_cast<s16>(-static_cast<s16>(bloom.mPoint));
  GXSetTevColorS10(GX_TEVREG0, GXColorS10{point, point, point, static_cast<s16>(alpha)});
  for (u32 k = 0; k < 3; ++k) {
    GXSetTevOrder(static_cast<GXTevStageID>(GX_TEVSTAGE0 + k), GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  }
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevColorOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsDivide2, 1, GX_TEVPREV);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
  GXSetTevColorOp(GX_TEVSTAGE1, kTevAdd, kTbZero, kCsDivide2, 1, GX_TEVPREV);
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE2, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  for (u32 k = 0; k < 3; ++k) {
    const auto stage = static_cast<GXTevStageID>(GX_TEVSTAGE0 + k);
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevAlphaOp(stage, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  }
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  mDoGph_drawFilterQuad(size, size);
}

void composite(const mDoGph_gInf_c::bloom_c& bloom, GXColor tint, GXTexObj* texture, s8 size) {
  GXLoadTexObj(texture, GX_TEXMAP0);
  oneStageTexture(GX_TEXMAP0);
  GXSetTevColor(GX_TEVREG0, tint);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, bloom.mMode == 1 ? GX_BL_INVDSTCLR : GX_BL_ONE, GX_BL_SRCALPHA, GX_LO_CLEAR);
  mDoGph_drawFilterQuad(size, size);
}

}  // namespace
}  // namespace m_do_graphic_effects

void mDoGph_gInf_c::CopyToTexObj(GXTexObj* obj, u32 key, u16 width, u16 height) {
  GXSetTexCopyDst(width, height, GX_TF_RGBA8, 0);
  GXCopyTex(m_do_graphic_effects::keyOf(key), 0);
  GXInitTexObj(obj, m_do_graphic_effects::keyOf(key), width, height, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
}

// ---- Scene capture

void mDoGph_gInf_c::retry_captue_frame(view_port_class* viewport) {
  if (dComIfGp_isPauseFlag() || viewport == nullptr) {
    return;
  }
  markPass("capture");
  const u16 x = static_cast<u16>(static_cast<s32>(viewport->x_orig) & ~7);
  u16 width = static_cast<u16>(static_cast<s32>(viewport->width) & ~7);
  u16 height = static_cast<u16>(static_cast<s32>(viewport->height) & ~7);
  const s16 y = static_cast<s16>(viewport->y_orig);
  u16 top = 0;
  u8* dest = static_cast<u8*>(getFrameBufferTex());
  if (y >= 0) {
    top = static_cast<u16>(y & ~7);
  } else {
    const u16 cut = static_cast<u16>(static_cast<s16>(-y) & ~7);
    height = static_cast<u16>(height > cut ? height - cut : 0);
    dest += GXGetTexBufferSize(304, 112, GX_TF_RGBA8, 0, 0);
  }
  (void)width;
  GXSetTexCopySrc(x, top, width, height);
  GXSetTexCopyDst(width, height, static_cast<GXTexFmt>(mFrameBufferTimg != nullptr ? mFrameBufferTimg->format
                                                                                    : u8{GX_TF_RGBA8}),
                  0);
  GXCopyTex(dest, 0);
  GXPixModeSync();
  GXInvalidateTexAll();
}

// ---- Motion blur

void mDoGph_gInf_c::motionBlure(view_class* view) {
  using namespace mDoGph_gx;
  if (g_env_light.blure_flag != 0) {
    markPass("motion blur");
    GXLoadTexObj(&mFrameBufferTexObj, GX_TEXMAP0);
    u8 rate = mBlureRate;
    const f32 frames = vesk::game_clock::original_frames();
    if (rate > 0 && rate < 255 && frames > 0.0f && frames < 0.99f) {
      const f32 scaled = std::pow(static_cast<f32>(rate) / 255.0f, frames) * 255.0f;
      rate = static_cast<u8>(std::clamp(scaled, 0.0f, 254.0f));
    }
    m_do_graphic_effects::commonFilterState();
    GXSetNumTexGens(1);
    GXLoadTexMtxImm(mBlureMtx, kTexMtx0, kMtx2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, kTgMtx2x4, kTgTex0, kTexMtx0, 0, kPtIdentity);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, rate});
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevAlphaOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 10.0f);
    GXSetProjection(ortho, kOrthographic);
    mDoGph_drawFilterQuad(1, 1);
    if (view != nullptr) {
      GXSetProjection(view->mProjMtx, kPerspective);
    }
  }
  g_env_light.blure_flag = mBlureFlag != 0 ? 1 : 0;
}

// ---- Depth of field

void mDoGph_gInf_c::drawDepth2(view_class* view, view_port_class* viewport) {
  using namespace mDoGph_gx;
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (player == nullptr || viewport == nullptr) {
    return;
  }
  f32 target = -255.0f;
  const dCamera_c* body = dCam_getBody();
  if (body == nullptr || (body->mMode != 4 && body->mMode != 7)) {
    const camera_process_class* playerCamera = dComIfGp_getCamera(0);
    const f32 fovy = playerCamera != nullptr ? playerCamera->mFovy : 48.0f;
    const f32 zoom = 60.0f / fovy;
    if (dComIfGp_getAttention().LockonTruth()) {
      u32 id = static_cast<daPy_py_c*>(player)->getAtnActorID();
      auto* actor = static_cast<fopAc_ac_c*>(fopAcIt_Judge(reinterpret_cast<fopAcIt_JudgeFunc>(fpcSch_JudgeByID), &id));
      const camera_process_class* camera0 = dComIfGp_getCamera(0);
      if (actor != nullptr && camera0 != nullptr) {
        const f32 d = std::sqrt(PSVECSquareDistance(&actor->current.pos, &camera0->mEye));
        const f32 e = std::clamp(d / (zoom * 280.0f) - 0.8f, 0.0f, 1.0f);
        target = -75.0f * e - 180.0f;
      }
    } else if (dComIfGp_event_runCheck() != 0 && zoom < 3.0f && g_env_light.near_dist < 999999.0f) {
      const f32 e = std::clamp(g_env_light.near_dist / (zoom * 80.0f) - 0.8f, 0.0f, 1.0f);
      target = -75.0f * e - 180.0f;
    }
  }
  cLib_addCalc(&g_env_light.screen_work, target, 0.1f, 100.0f, 0.0001f);
  s32 level = static_cast<s16>(g_env_light.screen_work) < -253 ? -255 : static_cast<s32>(g_env_light.screen_work);

  // Half-size copies of the viewport's depth and colour.
  const u16 x = static_cast<u16>(static_cast<s32>(viewport->x_orig) & ~7);
  const u16 width = static_cast<u16>(static_cast<s32>(viewport->width) & ~7);
  u16 height = static_cast<u16>(static_cast<s32>(viewport->height) & ~7);
  const s16 y = static_cast<s16>(viewport->y_orig);
  u16 top = 0;
  if (y >= 0) {
    top = static_cast<u16>(y & ~7);
  } else {
    const u16 cut = static_cast<u16>(static_cast<s16>(-y) & ~7);
    height = static_cast<u16>(height > cut ? height - cut : 0);
  }
  if (const JUTVideo* video = JUTVideo::getManager()) {
    GXSetCopyFilter(0, nullptr, 1, video->getRenderMode()->vfilter);
  }
  GXSetTexCopySrc(x, top, width, height);
  GXSetTexCopyDst(static_cast<u16>(width / 2), static_cast<u16>(height / 2), static_cast<GXTexFmt>(kTfZ16), 1);
  GXCopyTex(getZbufferStorage(), 0);
  GXSetTexCopyDst(static_cast<u16>(width / 2), static_cast<u16>(height / 2), GX_TF_RGBA8, 1);
  GXCopyTex(getFrameBufferTex(), 0);
  GXPixModeSync();
  GXInitTexObj(&mZbufferTexObj, getZbufferStorage(), static_cast<u16>(width / 2), static_cast<u16>(height / 2),
               GX_TF_IA8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&mZbufferTexObj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  GXInitTexObj(&mFrameBufferTexObj, getFrameBufferTex(), static_cast<u16>(width / 2), static_cast<u16>(height / 2),
               GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&mFrameBufferTexObj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  GXLoadTexObj(&mFrameBufferTexObj, GX_TEXMAP1);
  GXLoadTexObj(&mZbufferTexObj, GX_TEXMAP0);

  const f32 override = g_env_light.dof_override;
  if (override != 0.0f) {
    level = static_cast<s32>((override >= 0.0f ? override : 1.0f + override) * 509.0f - 254.0f);
  }
  const auto mode = vesk::getSettings().game.depthOfFieldMode.getValue();
  if (mode == vesk::DepthOfFieldMode::Off || level < -254) {
    return;
  }
  GXTexObj blurred{};
  if (mode == vesk::DepthOfFieldMode::GameWithBlurStage) {
    drawDepth_blurTex(&blurred);
    GXLoadTexObj(&blurred, GX_TEXMAP1);
    GXLoadTexObj(&mZbufferTexObj, GX_TEXMAP0);
  }
  markPass(mode == vesk::DepthOfFieldMode::Game ? "depth of field 1" : "depth of field 2");

  m_do_graphic_effects::commonFilterState();
  m_do_graphic_effects::s_depthColor = GXColorS10{0, 0, 0, static_cast<s16>(level)};
  GXSetTevColorS10(GX_TEVREG0, m_do_graphic_effects::s_depthColor);
  GXSetTevSwapModeTable(kSwap3, kChAlpha, kChGreen, kChBlue, kChRed);
  const bool classic = mode == vesk::DepthOfFieldMode::Game;
  GXSetNumTexGens(classic ? 3 : 1);
  GXSetTexCoordGen2(GX_TEXCOORD0, kTgMtx2x4, kTgTex0, kIdentity, 0, kPtIdentity);
  if (classic) {
    Mtx shift;
    C_MTXTrans(shift, 0.0025f, 0.0025f, 0.0f);
    GXLoadTexMtxImm(shift, kTexMtx0, kMtx2x4);
    GXSetTexCoordGen2(GX_TEXCOORD1, kTgMtx2x4, kTgTex0, kTexMtx0, 0, kPtIdentity);
    C_MTXTrans(shift, -0.0025f, -0.0025f, 0.0f);
    GXLoadTexMtxImm(shift, kTexMtx0 + 3, kMtx2x4);
    GXSetTexCoordGen2(GX_TEXCOORD2, kTgMtx2x4, kTgTex0, kTexMtx0 + 3, 0, kPtIdentity);
  }
  GXSetNumTevStages(classic ? 4 : 3);
  // Stage 0: where the depth byte is 255, alpha 255.
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevSwapMode(GX_TEVSTAGE0, kSwap0, kSwap3);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, kKaSel1);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_TEXA, GX_CA_KONST, GX_CA_KONST, GX_CA_ZERO);
  GXSetTevAlphaOp(GX_TEVSTAGE0, kTevCompA8Eq, kTbZero, kCsScale1, 1, GX_TEVPREV);
  // Stage 1: alpha := clamp(4 x (level + depth alpha x previous alpha)).
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevSwapMode(GX_TEVSTAGE1, kSwap0, kSwap0);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE1, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE1, kTevAdd, kTbZero, kCsScale4, 1, GX_TEVPREV);
  // Stage 2 (and 3): the scene colour.
  GXSetTevOrder(GX_TEVSTAGE2, classic ? GX_TEXCOORD1 : GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevColorOp(GX_TEVSTAGE2, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevAlphaOp(GX_TEVSTAGE2, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  if (classic) {
    GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD2, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE3, GX_CC_CPREV, GX_CC_TEXC, GX_CC_HALF, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE3, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE3, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  }
  if (override >= 0.0f) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_OR, GX_GREATER, 0);
  } else {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_LESS, 255, GX_AOP_OR, GX_LESS, 255);
  }
  Mtx44 ortho;
  C_MTXOrtho(ortho, viewport->y_orig, viewport->y_orig + viewport->height, viewport->x_orig,
             viewport->x_orig + viewport->width, 0.0f, 10.0f);
  GXSetProjection(ortho, kOrthographic);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S8, 0);
  const s16 x0 = static_cast<s16>(viewport->x_orig);
  const s16 y0 = static_cast<s16>(viewport->y_orig);
  const s16 x1 = static_cast<s16>(viewport->x_orig + viewport->width);
  const s16 y1 = static_cast<s16>(viewport->y_orig + viewport->height);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3s16(x0, y0, -5);
  GXTexCoord2s8(0, 0);
  GXPosition3s16(x1, y0, -5);
  GXTexCoord2s8(1, 0);
  GXPosition3s16(x1, y1, -5);
  GXTexCoord2s8(1, 1);
  GXPosition3s16(x0, y1, -5);
  GXTexCoord2s8(0, 1);
  GXEnd();
  GXSetTevSwapModeTable(kSwap3, kChBlue, kChBlue, kChBlue, kChAlpha);
  GXSetTevSwapMode(GX_TEVSTAGE0, kSwap0, kSwap0);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_OR, GX_GREATER, 0);
  if (view != nullptr) {
    GXSetProjection(view->mProjMtx, kPerspective);
  }
  GXDestroyTexObj(&blurred);
}

void mDoGph_gInf_c::drawDepth_blurTex(GXTexObj* texObj) {
  using namespace mDoGph_gx;
  u32 W = 0;
  u32 H = 0;
  m_do_graphic_effects::renderSize(&W, &H);
  const u16 w2 = static_cast<u16>(std::max<u32>(W / 2, 1));
  const u16 h2 = static_cast<u16>(std::max<u32>(H / 2, 1));
  GXCreateFrameBuffer(w2, h2);
  f32 offsets[8][2];
  for (u32 k = 0; k < 8; ++k) {
    offsets[k][0] = 0.003f * m_do_graphic_effects::tableCos(k * 1024) * m_invScale;
    offsets[k][1] = 0.003f * m_do_graphic_effects::tableSin(k * 1024);
  }
  m_do_graphic_effects::commonFilterState();
  m_do_graphic_effects::orthoOver(1.0f, 1.0f);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXTexObj level{};
  auto blurInto = [&](u16 width, u16 height) {
    GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
    m_do_graphic_effects::eightTaps(offsets, 32, GX_TEXMAP0);
    mDoGph_drawFilterQuad(1, 1);
    GXSetTexCopySrc(0, 0, width, height);
  };
  // The scene at half size, then down to a sixteenth and back.
  GXLoadTexObj(&mFrameBufferTexObj, GX_TEXMAP0);
  blurInto(w2, h2);
  const u16 sizes[3][2] = {{static_cast<u16>(std::max<u32>(W / 4, 1)), static_cast<u16>(std::max<u32>(H / 4, 1))},
                           {static_cast<u16>(std::max<u32>(W / 8, 1)), static_cast<u16>(std::max<u32>(H / 8, 1))},
                           {static_cast<u16>(std::max<u32>(W / 16, 1)), static_cast<u16>(std::max<u32>(H / 16, 1))}};
  for (u32 key = 0; key < 2; ++key) {
    CopyToTexObj(&level, key, sizes[key][0], sizes[key][1]);
    GXLoadTexObj(&level, GX_TEXMAP0);
    blurInto(sizes[key][0], sizes[key][1]);
  }
  CopyToTexObj(&level, 2, sizes[2][0], sizes[2][1]);
  GXLoadTexObj(&level, GX_TEXMAP0);
  GXSetViewport(0.0f, 0.0f, w2, h2, 0.0f, 1.0f);
  m_do_graphic_effects::oneStageTexture(GX_TEXMAP0);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  mDoGph_drawFilterQuad(1, 1);
  GXSetTexCopySrc(0, 0, w2, h2);
  CopyToTexObj(texObj, 100, w2, h2);
  GXRestoreFrameBuffer();
  GXDestroyTexObj(&level);
}

// ---- Bloom

void mDoGph_gInf_c::bloom_c::create() {
  if (mCreated != nullptr) {
    return;
  }
  mBlendColor = GXColor{255, 255, 255, 255};
  mMonoColor = GXColor{0, 0, 0, 0};
  mEnable = 0;
  mMode = 0;
  mPoint = 128;
  mBlurSize = 64;
  mBlurRatio = 128;
  mCreated = reinterpret_cast<void*>(static_cast<uintptr_t>(1));
}

void mDoGph_gInf_c::bloom_c::remove() { mMonoColor.a = 0; }

void mDoGph_gInf_c::bloom_c::draw() {
  using namespace mDoGph_gx;
  const vesk::GameSettings& game = vesk::getSettings().game;
  const vesk::BloomMode mode = game.bloomMode.getValue();
  if (mode == vesk::BloomMode::Hd) {
    draw2();
    return;
  }
  const f32 multiplier = std::clamp(game.bloomMultiplier.getValue(), 0.0f, 2.0f);
  const bool classic = mCreated != nullptr && mEnable != 0 && mode == vesk::BloomMode::Game && multiplier > 0.001f;
  if (!classic && mMonoColor.a == 0) {
    return;
  }
  GXSetViewport(0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f);
  GXSetScissor(0, 0, 608, 448);
  m_do_graphic_effects::orthoOver(4.0f, 4.0f);
  m_do_graphic_effects::commonFilterState();
  GXSetTevSwapModeTable(kSwap1, kChRed, kChRed, kChRed, kChGreen);
  GXSetTevSwapModeTable(kSwap3, kChBlue, kChBlue, kChBlue, kChAlpha);
  if (mMonoColor.a != 0) {
    m_do_graphic_effects::drawMono(*this, 4);
  }
  if (!classic) {
    return;
  }
  markPass("bloom classic");
  GXLoadTexObj(&mFrameBufferTexObj, GX_TEXMAP0);
  GXCreateFrameBuffer(608, 448);
  m_do_graphic_effects::drawThreshold(*this, static_cast<u8>(multiplier * 64.0f), 2);
  GXSetTexCopySrc(0, 0, 304, 224);
  GXSetTexCopyDst(152, 112, GX_TF_RGBA8, 1);
  GXCopyTex(getZbufferStorage(), 0);
  GXPixModeSync();
  GXTexObj work{};
  GXInitTexObj(&work, getZbufferStorage(), 152, 112, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&work, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  f32 offsets[8][2] = {{0.0f, 0.0f}};
  for (u32 k = 0; k < 7; ++k) {
    const u32 index = (k * 8192) / 7;
    const f32 reach = mBlurSize * 0.00015625f;
    offsets[k + 1][0] = reach * m_do_graphic_effects::tableCos(index) * m_invScale;
    offsets[k + 1][1] = reach * m_do_graphic_effects::tableSin(index);
  }
  GXLoadTexObj(&work, GX_TEXMAP0);
  GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 255});
  m_do_graphic_effects::eightTaps(offsets, mBlurRatio, GX_TEXMAP0);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  mDoGph_drawFilterQuad(1, 1);
  GXSetTexCopySrc(0, 0, 152, 112);
  GXSetTexCopyDst(76, 56, GX_TF_RGBA8, 1);
  GXCopyTex(getZbufferStorage(), 0);
  GXPixModeSync();
  GXInitTexObj(&work, getZbufferStorage(), 76, 56, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  GXLoadTexObj(&work, GX_TEXMAP0);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  mDoGph_drawFilterQuad(1, 1);
  GXSetTexCopySrc(0, 0, 152, 112);
  GXSetTexCopyDst(152, 112, GX_TF_RGBA8, 0);
  GXCopyTex(getZbufferStorage(), 0);
  GXPixModeSync();
  GXRestoreFrameBuffer();
  GXInitTexObj(&work, getZbufferStorage(), 152, 112, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  m_do_graphic_effects::composite(*this, mBlendColor, &work, 4);
  GXDestroyTexObj(&work);
}

void mDoGph_gInf_c::bloom_c::draw2() {
  using namespace mDoGph_gx;
  if (mEnable == 0 && mMonoColor.a == 0) {
    return;
  }
  u32 W = 0;
  u32 H = 0;
  m_do_graphic_effects::renderSize(&W, &H);
  GXSetViewportRender(0.0f, 0.0f, static_cast<f32>(W), static_cast<f32>(H), 0.0f, 1.0f);
  m_do_graphic_effects::orthoOver(1.0f, 1.0f);
  m_do_graphic_effects::commonFilterState();
  GXSetTevSwapModeTable(kSwap1, kChRed, kChRed, kChRed, kChGreen);
  GXSetTevSwapModeTable(kSwap3, kChBlue, kChBlue, kChBlue, kChAlpha);
  if (mMonoColor.a != 0) {
    m_do_graphic_effects::drawMono(*this, 1);
  }
  if (mEnable == 0) {
    return;
  }
  markPass("bloom render resolution");
  struct Rect {
    u32 x, y, w, h;
  };
  Rect levels[10];
  levels[0] = {0, 0, W, H};
  levels[1] = {0, 0, W / 2, H / 2};
  levels[2] = {W / 2, 0, W / 4, H / 4};
  u32 below = levels[2].h;
  for (u32 i = 3; i < 10; ++i) {
    levels[i] = {W / 2, below, W >> i, H >> i};
    below += levels[i].h;
  }
  for (Rect& r : levels) {
    r.w = std::max<u32>(r.w, 1);
    r.h = std::max<u32>(r.h, 1);
  }
  GXTexObj textures[13] = {};
  const f32 multiplier = std::clamp(vesk::getSettings().game.bloomMultiplier.getValue(), 0.0f, 2.0f);

  GXCreateFrameBuffer(W / 2 + W / 4, std::max<u32>(H / 2, 1));
  GXSetViewportRender(0.0f, 0.0f, static_cast<f32>(W), static_cast<f32>(H), 0.0f, 1.0f);
  GXLoadTexObj(&mFrameBufferTexObj, GX_TEXMAP0);
  auto drawInto = [](const Rect& r) {
    GXSetViewportRender(static_cast<f32>(r.x), static_cast<f32>(r.y), static_cast<f32>(r.w), static_cast<f32>(r.h),
                        0.0f, 1.0f);
    mDoGph_drawFilterQuad(1, 1);
  };
  auto copyFrom = [&](const Rect& r, GXTexObj* obj, u32 key, const Rect& size) {
    GXSetTexCopySrc(static_cast<u16>(r.x), static_cast<u16>(r.y), static_cast<u16>(r.w), static_cast<u16>(r.h));
    CopyToTexObj(obj, key, static_cast<u16>(size.w), static_cast<u16>(size.h));
  };
  m_do_graphic_effects::drawThreshold(*this, 64, 0);
  drawInto(levels[1]);

  f32 offsets[8][2];
  const f32 reach = 448.0f / static_cast<f32>(H) / 6400.0f * mBlurSize;
  for (u32 k = 0; k < 8; ++k) {
    offsets[k][0] = reach * m_do_graphic_effects::tableCos(k * 1024) * m_invScale;
    offsets[k][1] = reach * m_do_graphic_effects::tableSin(k * 1024);
  }
  const u8 weight =
      static_cast<u8>(std::pow(16.0f * static_cast<f32>(mBlurRatio) / 255.0f, 0.2f) * 255.0f * 0.125f);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  const u32 downKeys[5] = {0, 4, 5, 6, 7};
  for (u32 i = 1; i <= 5; ++i) {
    copyFrom(levels[i], &textures[downKeys[i - 1]], downKeys[i - 1], levels[i + 1]);
    GXLoadTexObj(&textures[downKeys[i - 1]], GX_TEXMAP0);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 255});
    m_do_graphic_effects::eightTaps(offsets, weight, GX_TEXMAP0);
    drawInto(levels[i + 1]);
  }
  // Back up the pyramid, each level added onto the one above.
  m_do_graphic_effects::oneStageTexture(GX_TEXMAP0);
  GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, 255});
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_A1, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, kTevAdd, kTbZero, kCsScale1, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
  for (u32 i = 5; i >= 2; --i) {
    const f32 alpha = std::pow(std::max(multiplier, 0.01f) * 0.18f, 1.0f / static_cast<f32>(i)) * 255.0f;
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, static_cast<u8>(alpha)});
    copyFrom(levels[i + 1], &textures[i + 3], i + 3, levels[i + 1]);
    GXLoadTexObj(&textures[i + 3], GX_TEXMAP0);
    drawInto(levels[i]);
  }
  copyFrom(levels[2], &textures[1], 1, levels[2]);
  GXRestoreFrameBuffer();
  GXSetViewportRender(0.0f, 0.0f, static_cast<f32>(W), static_cast<f32>(H), 0.0f, 1.0f);
  auto scaled = [multiplier](u8 c) { return static_cast<u8>(std::clamp(c * multiplier, 0.0f, 255.0f)); };
  const GXColor tint{scaled(mBlendColor.r), scaled(mBlendColor.g), scaled(mBlendColor.b), mBlendColor.a};
  m_do_graphic_effects::commonFilterState();
  m_do_graphic_effects::composite(*this, tint, &textures[1], 1);
  for (GXTexObj& texture : textures) {
    GXDestroyTexObj(&texture);
  }
}
