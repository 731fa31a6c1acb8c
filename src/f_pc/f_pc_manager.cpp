#include "f_pc/f_pc_manager.h"

#include "JUtility/JUTFader.h"
#include "JUtility/JUTGamePad.h"
#include "Morvex/SComponent/c_API.h"
#include "Morvex/SComponent/c_lib.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_error_msg.h"
#include "d/d_lib.h"
#include "d/d_particle.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_fstcreate_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_pause.h"
#include "f_pc/f_pc_priority.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/game_clock/game_clock.hpp"

u8 g_fpcM_dvdErrorPaused = 0;

namespace f_pc_manager {

struct DrawCall {
  fpcDw_HandlerFunc fn;
};

s32 draw_one(void* process, void* call) { return static_cast<DrawCall*>(call)->fn(process); }

s32 execute_one(void* process, void*) { return fpcM_Execute(process); }

// True when the step must stop here for the disc-error message.
bool hold_for_disc_error() {
  if (dDvdErrorMsg_c::execute()) {
    if (g_fpcM_dvdErrorPaused != 0) {
      return true;
    }
    dLib_time_c::stopTime();
    if (Q4SoundMgr* sound = Q4SoundMgr::getInstance()) {
      sound->pauseAllGameSound(true);
    }
    if (JUTGamePad* pad = JUTGamePad::getGamePad(0)) {
      pad->mRumble.stopPatternedRumble(pad->mPortNum);
    }
    g_fpcM_dvdErrorPaused = 1;
    return true;
  }
  if (g_fpcM_dvdErrorPaused != 0) {
    dLib_time_c::startTime();
    if (Q4SoundMgr* sound = Q4SoundMgr::getInstance()) {
      sound->pauseAllGameSound(false);
    }
    g_fpcM_dvdErrorPaused = 0;
  }
  return false;
}

}  // namespace f_pc_manager

void fpcM_Init() {
  fpcLy_Create(&rootlayer, nullptr, queue, 10);
  fpcLn_Create();
}

void fpcM_Management(fpcM_ManagementFunc before, fpcM_ManagementFunc after) {
  MtxInit();
  dComIfGd_peekZdata();
  if (dShutdownErrorMsg_c::execute()) {
    return;
  }
  if (f_pc_manager::hold_for_disc_error()) {
    return;
  }
  // Decoupled frames are painted by the frame loop; the fade still moves once per step.
  if (vesk::game_clock::g_frameTiming.separatePresentation) {
    if (mDoGph_gInf_c::mFader != nullptr) {
      mDoGph_gInf_c::mFader->advance();
    }
  } else {
    cAPIGph_Painter();
  }
  if ((dPa_control_c::mStatus & 1) != 0) {
    dPa_control_c::mStatus &= static_cast<u8>(~1u);
  } else {
    fpcDt_Handler();
  }
  fpcPi_Handler();
  fpcCt_Handler();
  if (before != nullptr) {
    before();
  }
  fpcEx_Handler(f_pc_manager::execute_one);
  fpcDw_Handler(fpcM_DrawIterater, fpcM_Draw);
  dComIfGp_drawSimpleModel();
  if (after != nullptr) {
    after();
  }
}

s32 fpcM_DrawIterater(fpcDw_HandlerFunc fn) {
  f_pc_manager::DrawCall call{fn};
  return fpcLyIt_OnlyHere(fpcLy_RootLayer(), f_pc_manager::draw_one, &call);
}

base_process_class* fpcM_FastCreate(s16 name, stdCreateFunc postMethod, void* userData, void* append) {
  return fpcFCtRq_Request(fpcLy_CurrentLayer(), name, postMethod, userData, append);
}

s32 fpcM_IsPause(void* process, u8 mask) {
  return fpcPause_IsEnable(static_cast<base_process_class*>(process), mask);
}

void fpcM_PauseEnable(void* process, u8 mask) { fpcPause_Enable(static_cast<base_process_class*>(process), mask); }

void fpcM_PauseDisable(void* process, u8 mask) {
  fpcPause_Disable(static_cast<base_process_class*>(process), mask);
}

void* fpcM_JudgeInLayer(u32 layerId, fpcCtIt_JudgeFunc fn, void* data) {
  layer_class* layer = fpcLy_Layer(layerId);
  if (layer == nullptr) {
    return nullptr;
  }
  if (void* found = fpcCtIt_JudgeInLayer(layer->layer_id, fn, data)) {
    return found;
  }
  return fpcLyIt_Judge(layer, fn, data);
}
