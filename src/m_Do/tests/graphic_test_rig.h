#pragma once
// A game state the painter can draw: heaps, draw lists, the settings it reads, window 0 with a camera, and a
// log of the passes it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d/actor/d_a_player.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "gx/fifo.hpp"
#include "m_Do/m_Do_graphic.h"
#include "testing/heap_arena.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace graphic_test {

inline std::vector<std::string>& passLog() {
  static std::vector<std::string> log;
  return log;
}

inline void recordPass(const char* pass) { passLog().emplace_back(pass); }

// True when the command stream holds the floats one after another, big-endian.
inline bool streamHasFloats(const std::vector<float>& floats) {
  std::vector<uint8_t> wanted;
  for (float f : floats) {
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    for (int shift = 24; shift >= 0; shift -= 8) {
      wanted.push_back(static_cast<uint8_t>(bits >> shift));
    }
  }
  const uint8_t* data = dadaza::gx::fifo::get_buffer_data();
  const uint8_t* end = data + dadaza::gx::fifo::get_buffer_size();
  return data != nullptr && std::search(data, end, wanted.begin(), wanted.end()) != end;
}

class GraphicRig : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_heaps();
    vesk::UserSettings& settings = vesk::getSettings();
    for (vesk::config::ConfigVarBase* var :
         std::initializer_list<vesk::config::ConfigVarBase*>{
             &settings.game.enableMirrorMode, &settings.game.bloomMode, &settings.game.bloomMultiplier,
             &settings.game.depthOfFieldMode, &settings.game.recordingMode,
             &settings.game.disableCutscenePillarboxing, &settings.backend.hdContentPath,
             &settings.game.enableFrameInterpolation, &settings.game.disableWaterRefraction}) {
      vesk::config::Register(*var);
    }
    settings.game.enableMirrorMode.setValue(false);
    settings.game.bloomMode.setValue(vesk::BloomMode::Hd);
    settings.game.bloomMultiplier.setValue(1.0f);
    settings.game.depthOfFieldMode.setValue(vesk::DepthOfFieldMode::GameWithBlurStage);
    settings.game.recordingMode.setValue(false);
    settings.game.disableCutscenePillarboxing.setValue(false);
    settings.backend.hdContentPath.setValue("");
    settings.game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Off);
    settings.game.disableWaterRefraction.setValue(false);
    vesk::game_clock::internal::reset_state();
    vesk::game_clock::g_frameTiming.delta = 1.0f / 30.0f;

    g_dComIfG_gameInfo.drawlist.init();
    g_dComIfG_gameInfo.mFadeBrightness = 255;
    dComIfGp_offPauseFlag();
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP102", 0, 0, 0);
    g_env_light.blure_flag = 0;
    g_env_light.capture_flag = 0;
    g_env_light.screen_work = -255.0f;
    g_env_light.dof_override = 0.0f;
    mDoGph_gInf_c::mFade = 0;
    mDoGph_gInf_c::mBlureFlag = 0;
    mDoGph_gInf_c::m_bloom = {};
    mDoGph_gInf_c::mWide = 0;
    mDoGph_gInf_c::setTvSize();
    passLog().clear();
    mDoGph_gInf_c::setPassObserver(recordPass);
  }

  void TearDown() override {
    mDoGph_gInf_c::setPassObserver(nullptr);
    dComIfGp_setWindowNum(0);
    dComIfGp_setCamera(0, nullptr);
    dComIfGp_setPlayer(0, nullptr);
    dComIfGd_setViewport(nullptr);
    dComIfGp_setCurrentViewport(nullptr);
    dComIfGp_offPauseFlag();
    mDoGph_gInf_c::mFade = 0;
    mDoGph_gInf_c::l_tvSize[1][0] = 808;
    mDoGph_gInf_c::mWide = 0;
    mDoGph_gInf_c::setTvSize();
    mDoGph_gInf_c::mWide = 1;
    vesk::getSettings().backend.hdContentPath.setValue("");
    vesk::config::shutdown();
  }

  // Window 0 over the whole screen with its scissor cut to `scissor`, and a camera for it.
  void addWindowAndCamera(f32 scissorY = 0.0f, f32 scissorH = 448.0f) {
    dComIfGp_setWindowNum(1);
    dDlst_window_c* window = dComIfGp_getWindow(0);
    window->setViewPort(0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f);
    window->setScissor(0.0f, scissorY, 608.0f, scissorH);
    window->mCameraID = 0;
    camera = std::make_unique<camera_process_class>();
    camera->mFovy = 60.0f;
    camera->mAspect = 1.3571428f;
    camera->mNear = 1.0f;
    camera->mFar = 10000.0f;
    C_MTXPerspective(camera->mProjMtx, 60.0f, 1.3571428f, 1.0f, 10000.0f);
    C_MTXIdentity(camera->mViewMtx);
    dComIfGp_setCamera(0, camera.get());
  }

  void addPlayer() {
    player = std::make_unique<daPy_py_c>();
    dComIfGp_setPlayer(0, player.get());
  }

  static bool logged(const char* pass) {
    return std::find(passLog().begin(), passLog().end(), pass) != passLog().end();
  }

  std::unique_ptr<camera_process_class> camera;
  std::unique_ptr<daPy_py_c> player;
};

}  // namespace graphic_test
