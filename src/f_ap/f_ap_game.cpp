#include "f_ap/f_ap_game.h"

#include "Morvex/SComponent/c_counter.h"
#include "c/c_dylink.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_camera_mng.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_manager.h"
#include "m_Do/m_Do_main_state.h"
#include "vesk/input/autosave.hpp"
#include "vesk/input/combos.hpp"
#include "vesk/input/menu_pointer.hpp"
#include "vesk/interp/frame_interpolation.hpp"
#include "vesk/modes/gamemode.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

fapGm_HIO_c g_HIO;

namespace f_ap_game {

const zuzuvavi::Log GameLog("vesk");
u32 sStepCount = 0;

// Each cheat fills its counter every step while its setting is on.
void apply_cheats() {
  const vesk::GameSettings& game = vesk::getSettings().game;
  if (game.infiniteHearts.getValue()) {
    dComIfGs_setLife(static_cast<u16>((dComIfGs_getMaxLife() / 5) * 4));
  }
  if (game.infiniteArrows.getValue()) {
    dComIfGs_setArrowNum(dComIfGs_getArrowMax());
  }
  if (game.infiniteSeeds.getValue()) {
    dComIfGs_setPachinkoNum(dComIfGs_getPachinkoMax());
  }
  if (game.infiniteBombs.getValue()) {
    for (u8 bag = 0; bag < 3; ++bag) {
      dComIfGs_setBombNum(bag, 99);
    }
  }
  if (game.infiniteOil.getValue()) {
    dComIfGs_setOil(dComIfGs_getMaxOil());
  }
  if (game.infiniteGems.getValue()) {
    dComIfGs_setGem(dComIfGs_getGemMax());
  }
  if (game.infiniteOxygen.getValue()) {
    g_dComIfG_gameInfo.play.mItem.mOxygen = dComIfGp_getMaxOxygen();
  }
}

}  // namespace f_ap_game

fapGm_HIO_c::fapGm_HIO_c()
    : no(0),
      report_color(255, 255, 255, 255),
      trigger_on(0.9f),
      trigger_off(0.6f),
      display_meter(mDoMain::developmentMode == 1 ? 1 : 0),
      display_print(mDoMain::developmentMode == 1 ? 1 : 0) {}

void fapGm_Create() {
  fpcM_Init();
  fopScnM_Init();
  fopOvlpM_Init();
  fopCamM_Init();
  fopDwTg_CreateQueue();
  g_HIO.no = -1;
}

f32 fapGm_musicVolume() {
  const vesk::UserSettings& settings = vesk::getSettings();
  if (settings.game.recordingMode.getValue()) {
    return 0.0f;
  }
  return static_cast<f32>(settings.audio.mainMusicVolume.getValue()) / 100.0f;
}

void veskExecute() {
  vesk::menu_pointer::begin_game_frame();
  vesk::input::handleGamepadColor();
  updateAutoSave();
  f_ap_game::apply_cheats();
}

void fapGm_Before() { vesk::interp::begin_record(); }

void fapGm_After() {
  fopScnM_Management();
  fopOvlpM_Management();
  fopCamM_Management();
}

void fapGm_AfterRecord() {
  vesk::interp::end_record();
  fapGm_After();
}

void fapGm_Execute() {
  if (f_ap_game::sStepCount < 10 || f_ap_game::sStepCount % 300 == 0) {
    f_ap_game::GameLog.info("fapGm_Execute frame={}", f_ap_game::sStepCount);
  }
  ++f_ap_game::sStepCount;
  veskExecute();
  // The first scene is asked for on the DVD thread and filed here, where processes may be changed.
  cDyl_FileFirstSceneRequest();
  fpcM_Management(fapGm_Before, fapGm_AfterRecord);
  cCt_Counter(0);
  dComIfGp_particle_calcMenu();
  vesk::gamemode::g_GameModeManager.runTick();
  vesk::menu_pointer::end_game_frame();
}

u32 fapGm_stepCount() { return f_ap_game::sStepCount; }
