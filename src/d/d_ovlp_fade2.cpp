#include "d/d_ovlp_fade2.h"

#include <new>

#include "JUtility/JUTFader.h"
#include "Morvex/SComponent/c_phase.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/gx.h"
#include "vesk/settings/settings.hpp"

namespace d_ovlp_fade2 {

// GX values the GX header leaves unnamed.
constexpr u32 kPerspective = 0;
constexpr u32 kOrthographic = 1;
constexpr u32 kPnMtx0 = 0;
constexpr u32 kSrcReg = 0;
constexpr u32 kDiffNone = 0;
constexpr u32 kAttnNone = 2;
constexpr u32 kTgMtx2x4 = 1;
constexpr u32 kTgTex0 = 4;
constexpr u32 kIdentity = 60;
constexpr u32 kPtIdentity = 125;

constexpr u16 kFrameWidth = 608;
constexpr u16 kFrameHeight = 448;

JUTFader* fader() { return mDoGph_gInf_c::mFader; }
bool fastTransitions() { return vesk::getSettings().game.fastTransitions.getValue(); }

// `value` moved toward `target` by at most `step`.
f32 approach(f32 value, f32 target, f32 step) {
  if (value < target) {
    return value + step < target ? value + step : target;
  }
  return value - step > target ? value - step : target;
}
s16 approach(s16 value, s16 target, s16 step) {
  if (value < target) {
    return static_cast<s16>(value + step < target ? value + step : target);
  }
  return static_cast<s16>(value - step > target ? value - step : target);
}

// Whether the angle, moving from `from` by `speed`, crossed an edge-on quarter (0x4000 or 0xC000).
bool crossesEdge(s16 from, s16 speed) {
  const u16 a = static_cast<u16>(from);
  const u32 b = u32(a) + static_cast<u16>(speed);
  for (u32 edge : {0x4000u, 0xC000u, 0x14000u}) {
    if (a < edge && b >= edge) {
      return true;
    }
  }
  return false;
}

void pictureMatrix(Mtx out, s16 roll, f32 stretch, f32 z) {
  Mtx t, r, s, rBack, tmp;
  C_MTXTrans(t, 0.0f, 0.0f, z);
  const f32 rad = roll * (6.2831855f / 65536.0f);
  C_MTXRotRad(r, 'z', rad);
  C_MTXScale(s, 1.0f, 1.0f + stretch, 1.0f);
  C_MTXRotRad(rBack, 'z', -rad);
  C_MTXConcat(t, r, tmp);
  C_MTXConcat(tmp, s, tmp);
  C_MTXConcat(tmp, rBack, out);
}

}  // namespace d_ovlp_fade2

void dDlst_snapShot_c::draw() {
  GXSetTexCopySrc(0, 0, d_ovlp_fade2::kFrameWidth, d_ovlp_fade2::kFrameHeight);
  GXSetTexCopyDst(d_ovlp_fade2::kFrameWidth, d_ovlp_fade2::kFrameHeight, GX_TF_RGBA8, 0);
  GXCopyTex(mDoGph_gInf_c::getFullFrameBuffer(), 0);
  GXPixModeSync();
}

void dOvlpFd_drawPicture(const Mtx mtx) {
  using d_ovlp_fade2::kFrameHeight;
  using d_ovlp_fade2::kFrameWidth;
  GXSetViewport(0.0f, 0.0f, kFrameWidth, kFrameHeight, 0.0f, 1.0f);
  GXSetScissor(0, 0, kFrameWidth, kFrameHeight);

  // Black over the screen bounds.
  Mtx44 ortho;
  C_MTXOrtho(ortho, mDoGph_gInf_c::getMinYF(), mDoGph_gInf_c::getMaxYF(), mDoGph_gInf_c::getMinXF(),
             mDoGph_gInf_c::getMaxXF(), -1.0f, 1.0f);
  GXSetProjection(ortho, d_ovlp_fade2::kOrthographic);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, d_ovlp_fade2::kPnMtx0);
  GXSetCurrentMtx(d_ovlp_fade2::kPnMtx0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, d_ovlp_fade2::kSrcReg, d_ovlp_fade2::kSrcReg, 0, d_ovlp_fade2::kDiffNone,
                d_ovlp_fade2::kAttnNone);
  GXSetChanMatColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetCullMode(GX_CULL_NONE);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(mDoGph_gInf_c::getMinXF(), mDoGph_gInf_c::getMinYF(), 0.0f);
  GXPosition3f32(mDoGph_gInf_c::getMaxXF(), mDoGph_gInf_c::getMinYF(), 0.0f);
  GXPosition3f32(mDoGph_gInf_c::getMaxXF(), mDoGph_gInf_c::getMaxYF(), 0.0f);
  GXPosition3f32(mDoGph_gInf_c::getMinXF(), mDoGph_gInf_c::getMaxYF(), 0.0f);
  GXEnd();

  // The picture in perspective: texture x white, no blending.
  Mtx44 perspective;
  C_MTXPerspective(perspective, 60.0f, 1.3571428f, 100.0f, 100000.0f);
  GXSetProjection(perspective, d_ovlp_fade2::kPerspective);
  GXLoadPosMtxImm(mtx, d_ovlp_fade2::kPnMtx0);
  GXInitTexObj(&mDoGph_gInf_c::m_fullFrameBufferTexObj, mDoGph_gInf_c::getFullFrameBuffer(), kFrameWidth,
               kFrameHeight, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
  GXLoadTexObj(&mDoGph_gInf_c::m_fullFrameBufferTexObj, GX_TEXMAP0);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, d_ovlp_fade2::kTgMtx2x4, d_ovlp_fade2::kTgTex0, d_ovlp_fade2::kIdentity, 0,
                    d_ovlp_fade2::kPtIdentity);
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  const f32 w = kFrameWidth / 2.0f;
  const f32 h = kFrameHeight / 2.0f;
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(-w, h, 0.0f);
  GXTexCoord2f32(0.0f, 0.0f);
  GXPosition3f32(w, h, 0.0f);
  GXTexCoord2f32(1.0f, 0.0f);
  GXPosition3f32(w, -h, 0.0f);
  GXTexCoord2f32(1.0f, 1.0f);
  GXPosition3f32(-w, -h, 0.0f);
  GXTexCoord2f32(0.0f, 1.0f);
  GXEnd();

  // Back to the screen's 2D projection.
  GXSetProjection(ortho, d_ovlp_fade2::kOrthographic);
}

void dOvlpFd2_dlst_c::draw() { dOvlpFd_drawPicture(mMtx); }
void dOvlpFd3_dlst_c::draw() { dOvlpFd_drawPicture(mMtx); }

// ---- Spin away

void dOvlpFd2_c::init() {
  new (&mSnapShot) dDlst_snapShot_c();
  new (&mPicture) dOvlpFd2_dlst_c();
  mProc = &dOvlpFd2_c::execFirstSnap;
  mPhase = 0;
  mPhaseSpeed = 0;
  mRoll = 0;
  mStretch = 0.0f;
  mSnapTaken = 0;
  mTimer = 2;
  mSceneStarted = 0;
  mFadeInStarted = 0;
  mDone = 0;
  dComIfGp_2dShowOff();
}

void dOvlpFd2_c::release() {
  mSnapShot.~dDlst_snapShot_c();
  mPicture.~dOvlpFd2_dlst_c();
}

void dOvlpFd2_c::execFirstSnap() {
  if (mSnapTaken == 0) {
    return;
  }
  dComIfGp_setWindowNum(0);
  if (mTimer != 0 && --mTimer != 0) {
    return;
  }
  mProc = &dOvlpFd2_c::execFadeOut;
  fopOvlpM_Done(this);
  mTimer = 244;
}

void dOvlpFd2_c::execFadeOut() {
  dComIfGp_setWindowNum(0);
  mPhaseSpeed = d_ovlp_fade2::approach(mPhaseSpeed, static_cast<s16>(2000), static_cast<s16>(100));
  const bool edge = d_ovlp_fade2::crossesEdge(mPhase, mPhaseSpeed);
  mPhase = static_cast<s16>(mPhase + mPhaseSpeed);
  mRoll = static_cast<s16>(mRoll + 2048);
  mStretch = d_ovlp_fade2::approach(mStretch, 1.0f, 0.05f);
  if (mTimer >= 244) {
    if (mTimer == 255) {
      if (JUTFader* f = d_ovlp_fade2::fader()) {
        f->startFadeOut(16);
      }
      mTimer = 20;
    } else {
      ++mTimer;
    }
  } else if (mTimer != 0) {
    --mTimer;
  }
  if (edge && mTimer == 0 && fopOvlpM_IsOutReq(this)) {
    fopOvlpM_SceneIsStart();
    mPhase = static_cast<s16>(0xC000);
    mTimer = 15;
    mProc = &dOvlpFd2_c::execNextSnap;
  }
}

void dOvlpFd2_c::execNextSnap() {
  if (mTimer != 0) {
    --mTimer;
    return;
  }
  if (mFadeInStarted == 0) {
    if (JUTFader* f = d_ovlp_fade2::fader()) {
      f->startFadeIn(16);
    }
    mFadeInStarted = 1;
    return;
  }
  mPhase = static_cast<s16>(mPhase + mPhaseSpeed);
  mSnapTaken = 0;
  dComIfGp_setWindowNum(1);
  dComIfGp_2dShowOff();
  mProc = &dOvlpFd2_c::execFadeIn;
}

void dOvlpFd2_c::execFadeIn() {
  mRoll = static_cast<s16>(mRoll - 2048);
  mStretch = d_ovlp_fade2::approach(mStretch, 0.0f, 0.03f);
  if (mStretch >= 0.001f) {
    dComIfGp_setWindowNum(0);
    fopOvlpM_SceneIsStop();
    return;
  }
  if (mSceneStarted == 0) {
    fopOvlpM_SceneIsStart();
    mSceneStarted = 1;
    return;
  }
  fopOvlpM_Done(this);
  mDone = 1;
  dComIfGp_setWindowNum(1);
  dComIfGp_2dShowOn();
}

void dOvlpFd2_c::draw() {
  if (mSnapTaken == 0) {
    dComIfGd_set2DXlu(&mSnapShot);
    mSnapTaken = 1;
  } else if (dComIfGp_getWindowNum() == 0) {
    d_ovlp_fade2::pictureMatrix(mPicture.mMtx, mRoll, mStretch, -420.0f);
    dComIfGd_set2DXlu(&mPicture);
  }
  mDoGph_gInf_c::mBlureFlag = 0;
}

// ---- Hold and fade

void dOvlpFd3_c::init() {
  new (&mSnapShot) dDlst_snapShot_c();
  new (&mPicture) dOvlpFd3_dlst_c();
  mProc = &dOvlpFd3_c::execFirstSnap;
  mPhase = 0;
  mPhaseSpeed = 0;
  mRoll = 0;
  mStretch = 0.0f;
  mSnapTaken = 0;
  mTimer = 2;
  mSceneStarted = 0;
  mFadeInStarted = 0;
  mDone = 0;
  dComIfGp_2dShowOff();
  const dStage_nextStage_c& next = g_dComIfG_gameInfo.play.mNextStage;
  mWipe = next.mWipeSpeed > 1 ? next.mWipeSpeed : 1;
  if (dCamera_c* camera = dCam_getBody()) {
    camera->Stop();
  }
  if (JUTFader* f = d_ovlp_fade2::fader()) {
    f->startFadeOut(mWipe / 2 + (d_ovlp_fade2::fastTransitions() ? 0 : 90));
  }
}

void dOvlpFd3_c::release() {
  mSnapShot.~dDlst_snapShot_c();
  mPicture.~dOvlpFd3_dlst_c();
}

void dOvlpFd3_c::execFirstSnap() {
  dComIfGp_setWindowNum(0);
  if (mWipe != 0) {
    --mWipe;
    return;
  }
  if (mSnapTaken == 0) {
    return;
  }
  if (mTimer != 0 && --mTimer != 0) {
    return;
  }
  mProc = &dOvlpFd3_c::execFadeOut;
  fopOvlpM_Done(this);
  mTimer = 255;
}

void dOvlpFd3_c::execFadeOut() {
  dComIfGp_setWindowNum(0);
  if (mTimer == 255) {
    mTimer = 0;
    if (!d_ovlp_fade2::fastTransitions()) {
      if (JUTFader* f = d_ovlp_fade2::fader()) {
        f->startFadeOut(75);
      }
      mTimer = 90;
    }
    mDoAud_setFadeOutStart(30);
  } else if (mTimer < 128 && mTimer != 0) {
    --mTimer;
  }
  if (mTimer == 0 && fopOvlpM_IsOutReq(this)) {
    fopOvlpM_SceneIsStart();
    mPhase = static_cast<s16>(0xC000);
    mTimer = 0;
    mProc = &dOvlpFd3_c::execNextSnap;
  }
}

void dOvlpFd3_c::execNextSnap() {
  if (mFadeInStarted == 0) {
    if (JUTFader* f = d_ovlp_fade2::fader()) {
      f->startFadeIn(26);
    }
    mFadeInStarted = 1;
    return;
  }
  mDoAud_setFadeInStart(26);
  mPhase = static_cast<s16>(mPhase + mPhaseSpeed);
  dComIfGp_setWindowNum(1);
  mProc = &dOvlpFd3_c::execFadeIn;
}

void dOvlpFd3_c::execFadeIn() {
  mRoll = static_cast<s16>(mRoll - 2048);
  mStretch = d_ovlp_fade2::approach(mStretch, 0.0f, 0.03f);
  if (mSceneStarted == 0) {
    fopOvlpM_SceneIsStart();
    mSceneStarted = 1;
    return;
  }
  fopOvlpM_Done(this);
  mDone = 1;
  dComIfGp_setWindowNum(1);
  dComIfGp_2dShowOn();
}

void dOvlpFd3_c::draw() {
  if (mWipe != 0) {
    return;
  }
  if (mSnapTaken == 0) {
    dComIfGd_set2DXlu(&mSnapShot);
    mSnapTaken = 1;
  } else if (dComIfGp_getWindowNum() == 0) {
    C_MTXTrans(mPicture.mMtx, 0.0f, 0.0f, -388.0f);
    dComIfGd_set2DXlu(&mPicture);
  }
}

// ---- Process methods

namespace d_ovlp_fade2 {

template <typename T>
s32 create(void* object) {
  static_cast<T*>(object)->init();
  return cPhs_RES_DONE;
}

template <typename T>
s32 destroy(void* object) {
  static_cast<T*>(object)->release();
  return 1;
}

template <typename T>
s32 execute(void* object) {
  T* fade = static_cast<T*>(object);
  (fade->*(fade->mProc))();
  return 1;
}

template <typename T>
s32 draw(void* object) {
  static_cast<T*>(object)->draw();
  return 1;
}

s32 isDelete(void*) { return 1; }

leafdraw_method_class fade2Methods = {{create<dOvlpFd2_c>, destroy<dOvlpFd2_c>, execute<dOvlpFd2_c>, isDelete},
                                      draw<dOvlpFd2_c>};
leafdraw_method_class fade3Methods = {{create<dOvlpFd3_c>, destroy<dOvlpFd3_c>, execute<dOvlpFd3_c>, isDelete},
                                      draw<dOvlpFd3_c>};

}  // namespace d_ovlp_fade2

overlap_process_profile_definition g_profile_OVERLAP2 = {
    {static_cast<s32>(fpcLy_CURRENT_e), 2, 0xFFFD, fpcNm_OVERLAP2_e, &g_fpcLf_Method, sizeof(dOvlpFd2_c), 0, 0,
     &g_fopOvlp_Method},
    775,
    &d_ovlp_fade2::fade2Methods};

overlap_process_profile_definition g_profile_OVERLAP3 = {
    {static_cast<s32>(fpcLy_CURRENT_e), 0, 0xFFFD, fpcNm_OVERLAP3_e, &g_fpcLf_Method, sizeof(dOvlpFd3_c), 0, 0,
     &g_fopOvlp_Method},
    776,
    &d_ovlp_fade2::fade3Methods};
