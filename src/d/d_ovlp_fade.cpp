#include "d/d_ovlp_fade.h"

#include "JUtility/JUTFader.h"
#include "Morvex/SComponent/c_phase.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_graphic.h"

namespace d_ovlp_fade {

constexpr s32 kSpeed = 30;

JUTFader* fader() { return mDoGph_gInf_c::mFader; }

// The fade-out length of names 0 and 4: the next stage's wipe speed when a next stage is set.
s32 coverSpeed() {
  const dStage_nextStage_c& next = g_dComIfG_gameInfo.play.mNextStage;
  return next.mEnabled != 0 && next.mWipeSpeed != 0 ? next.mWipeSpeed : kSpeed;
}

s32 create(void* object) {
  auto* fade = static_cast<overlap1_class*>(object);
  fade->mProc = dOvlpFd_FadeIn;
  fade->mInCounter = 0;
  fade->mOutCounter = 0;
  fade->mSpeed = kSpeed;
  fade->mStarted = 0;
  return cPhs_RES_DONE;
}

s32 done(void*) { return 1; }

s32 execute(void* object) {
  auto* fade = static_cast<overlap1_class*>(object);
  fade->mProc(fade);
  return 1;
}

}  // namespace d_ovlp_fade

void dOvlpFd_startFadeIn(int steps) {
  if (JUTFader* fader = d_ovlp_fade::fader()) {
    fader->setStatus(JUTFader::ECovered, 0);
    fader->startFadeIn(steps);
  }
}

void dOvlpFd_FadeIn(overlap1_class* fade) {
  if (fade->mStarted == 0) {
    const s16 name = fade->proc_name;
    if (name == fpcNm_OVERLAP10_e || name == fpcNm_OVERLAP11_e) {
      fade->mSpeed = d_ovlp_fade::kSpeed;
      fade->mOutCounter = 1;
    } else if (name == fpcNm_OVERLAP0_e || name == fpcNm_OVERLAP7_e) {
      const s32 speed = d_ovlp_fade::coverSpeed();
      JUTFader* fader = d_ovlp_fade::fader();
      if (fader == nullptr || !fader->startFadeOut(speed)) {
        return;  // the fader is busy: ask again next step
      }
      fade->mSpeed = speed;
      fade->mOutCounter = speed;
    } else {
      fade->mSpeed = d_ovlp_fade::kSpeed;
      fade->mOutCounter = d_ovlp_fade::kSpeed;
    }
    mDoAud_setFadeOutStart(static_cast<u8>(fade->mSpeed));
    fade->mStarted = 1;
  }
  if (--fade->mOutCounter <= 0) {
    if (JUTFader* fader = d_ovlp_fade::fader()) {
      fader->setStatus(JUTFader::ECovered, 0);
    }
    fade->mProc = dOvlpFd_Wait;
    fade->mStarted = 0;
    fopOvlpM_Done(fade);
  }
}

void dOvlpFd_Wait(overlap1_class* fade) {
  if (fopOvlpM_IsOutReq(fade)) {
    fade->mProc = dOvlpFd_FadeOut;
    fade->mStarted = 0;
    dOvlpFd_FadeOut(fade);
  }
}

void dOvlpFd_FadeOut(overlap1_class* fade) {
  if (fade->mStarted == 0) {
    fade->mStarted = 1;
    mDoAud_setFadeInStart(static_cast<u8>(fade->mSpeed));
    const s16 name = fade->proc_name;
    if (name == fpcNm_OVERLAP6_e) {
      dOvlpFd_startFadeIn(0);
      fade->mInCounter = 1;
    } else if (name == fpcNm_OVERLAP11_e) {
      fade->mInCounter = 10;
    } else {
      dOvlpFd_startFadeIn(fade->mSpeed);
      fade->mInCounter = fade->mSpeed;
    }
  }
  if (fade->proc_name == fpcNm_OVERLAP11_e && fade->mInCounter == 7) {
    dOvlpFd_startFadeIn(7);
  }
  fopOvlpM_SceneIsStart();
  if (fade->mInCounter > 0) {
    --fade->mInCounter;
  }
  if (fade->mInCounter <= 0) {
    fopOvlpM_Done(fade);
  }
}

leafdraw_method_class l_dOvlpFd_Method = {
    {d_ovlp_fade::create, d_ovlp_fade::done, d_ovlp_fade::execute, d_ovlp_fade::done}, d_ovlp_fade::done};

#define D_OVLP_FADE_PROFILE(NAME, PRIORITY)                                                                       \
  overlap_process_profile_definition g_profile_##NAME = {                                                         \
      {static_cast<s32>(fpcLy_CURRENT_e), 0, 0xFFFD, fpcNm_##NAME##_e, &g_fpcLf_Method, sizeof(overlap1_class), 0, \
       0, &g_fopOvlp_Method},                                                                                     \
      PRIORITY,                                                                                                   \
      &l_dOvlpFd_Method};
D_OVLP_FADE_PROFILE(OVERLAP0, 773)
D_OVLP_FADE_PROFILE(OVERLAP1, 774)
D_OVLP_FADE_PROFILE(OVERLAP6, 777)
D_OVLP_FADE_PROFILE(OVERLAP7, 778)
D_OVLP_FADE_PROFILE(OVERLAP8, 779)
D_OVLP_FADE_PROFILE(OVERLAP9, 780)
D_OVLP_FADE_PROFILE(OVERLAP10, 781)
D_OVLP_FADE_PROFILE(OVERLAP11, 782)
#undef D_OVLP_FADE_PROFILE
