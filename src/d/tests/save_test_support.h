#pragma once
// Shared set-up of the save tests: a booted North American disc, the settings the save reads, a fresh game.
#include <gtest/gtest.h>

#include <filesystem>

#include "d/d_com_inf_game.h"
#include "narwick/dvd.h"
#include "testing/disc_image.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/settings/settings.hpp"

namespace save_test {

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    vesk::UserSettings& settings = vesk::getSettings();
    vesk::config::Register(settings.backend.hdContentPath);
    vesk::config::Register(settings.game.biggerWallets);
    vesk::config::Register(settings.game.language);
    settings.backend.hdContentPath.setValue((m_dir / "unset").string());
    vesk::avhd_active();
    settings.backend.hdContentPath.setValue("");
    settings.game.biggerWallets.setValue(false);
    boot("KQ4E77");
    for (int room = 0; room < dStage_roomControl_c::ROOM_MAX; ++room) {
      dStage_roomControl_c::setZoneNo(room, -1);
    }
    dComIfG_ct();
    dComIfGp_itemDataInit();
    dComIfGs_getSaveInfo().init();
  }
  void TearDown() override {
    dadaza_dvd_close();
    vesk::getSettings().backend.hdContentPath.setValue("");
    vesk::config::shutdown();
  }

  void boot(const std::string& gameId) {
    dadaza_dvd_close();
    testing_support::write_file(m_dir / "disc.iso", testing_support::tiny_vantor_image().game_id(gameId).build());
    ASSERT_TRUE(dadaza_dvd_open((m_dir / "disc.iso").c_str()));
    vesk::version::init();
  }
  void makeHdActive() {
    std::filesystem::create_directories(m_dir / "content" / "res" / "LayoutPlimm");
    vesk::getSettings().backend.hdContentPath.setValue((m_dir / "content").string());
    ASSERT_TRUE(vesk::avhd_active());
  }

  static dSv_info_c& info() { return dComIfGs_getSaveInfo(); }
  static dSv_player_c& player() { return dComIfGs_getSaveInfo().getPlayer(); }

  testing_support::TempDir m_dir;
};

}  // namespace save_test
