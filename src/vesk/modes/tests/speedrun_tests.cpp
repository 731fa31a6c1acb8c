#include <string>
#include <vector>

#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_main_state.h"
#include "modes_test_support.hpp"
#include "vesk/modes/gamemode.hpp"
#include "vesk/modes/livesplit.hpp"
#include "vesk/modes/speedrun.hpp"

using vesk::config::ConfigVarState;
namespace sr = vesk::speedrun;

namespace {

class RecordingConnection : public sr::SplitTimerConnection {
 public:
  void send(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

class Speedrun : public modes_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    vesk::GameSettings& g = vesk::getSettings().game;
    g.lastSelectedGameModeId.setValue("vanilla");
    g.damageMultiplier.setValue(3);
    g.moonJump.setValue(true);
    g.debugFlyCamLockEvents.setValue(true);
    g.enableResetKeybind.setValue(true);
    g.liveSplitEnabled.setValue(false);
    g.pauseOnFocusLost.setValue(false);
    vesk::gamemode::g_GameModeManager.setCurrentGameMode("vanilla");
    if (vesk::gamemode::g_GameModeManager.getGameModes().count(sr::kSpeedrunModeId) == 0) {
      sr::registerSpeedrunGameMode();
    }
    sr::set_connection(&m_connection);
    sr::reset();
    sr::g_speedrunInfo = sr::SpeedrunInfo{};
    m_connection.lines.clear();
  }
  void TearDown() override {
    vesk::gamemode::g_GameModeManager.setCurrentGameMode("vanilla");
    sr::set_connection(nullptr);
    SettingsTest::TearDown();
  }
  static bool enter() { return vesk::gamemode::g_GameModeManager.setCurrentGameMode(sr::kSpeedrunModeId); }
  static bool leave() { return vesk::gamemode::g_GameModeManager.setCurrentGameMode("vanilla"); }
  RecordingConnection m_connection;
};

TEST_F(Speedrun, ModeRecordAndItsSaveFile) {
  const auto& mode = vesk::gamemode::g_GameModeManager.getGameModes().at(sr::kSpeedrunModeId);
  EXPECT_EQ(mode.displayName, "Speedrun");
  EXPECT_EQ(mode.saveName, "vcyelvina2-speedrun");
  EXPECT_FALSE(mode.onPlay);
  ASSERT_TRUE(enter());
  EXPECT_EQ(g_mDoMemCd_control.getFileName(), "vcyelvina2-speedrun");
  leave();
  EXPECT_EQ(g_mDoMemCd_control.getFileName(), "vcyelvina2");
}

TEST_F(Speedrun, ForcesItsSettingsWhileCurrentAndRestoresThem) {
  vesk::GameSettings& g = vesk::getSettings().game;
  ASSERT_TRUE(enter());
  EXPECT_EQ(g.damageMultiplier.getValue(), 1);
  EXPECT_EQ(g.damageMultiplier.getUserValue(), 3);
  EXPECT_EQ(g.damageMultiplier.getState(), ConfigVarState::Speedrun);
  EXPECT_FALSE(g.moonJump.getValue());
  EXPECT_FALSE(g.debugFlyCamLockEvents.getValue());
  EXPECT_FALSE(vesk::getSettings().backend.enableAdvancedSettings.getValue());
  EXPECT_TRUE(g.enableResetKeybind.getValue());  // not on the list
  ASSERT_TRUE(leave());
  EXPECT_EQ(g.damageMultiplier.getValue(), 3);
  EXPECT_TRUE(g.moonJump.getValue());
  EXPECT_TRUE(g.debugFlyCamLockEvents.getValue());
  EXPECT_EQ(g.damageMultiplier.getState(), ConfigVarState::User);
}

TEST_F(Speedrun, ActivationAndRunStartThenLeavingRestoresEveryState) {
  std::vector<std::pair<std::string, ConfigVarState>> before;
  vesk::visitSettings(vesk::getSettings(),
                      [&](vesk::config::ConfigVarBase& v) { before.emplace_back(v.getName(), v.getState()); });
  ASSERT_TRUE(enter());
  vesk::gamemode::g_GameModeManager.runSaveLoaded();  // play begins: the run starts
  EXPECT_TRUE(sr::g_speedrunInfo.running);
  ASSERT_TRUE(leave());
  size_t i = 0;
  vesk::visitSettings(vesk::getSettings(), [&](vesk::config::ConfigVarBase& v) {
    EXPECT_EQ(v.getState(), before[i].second) << before[i].first;
    ++i;
  });
}

TEST_F(Speedrun, CommandLineOverrideWins) {
  vesk::config::load_arg_override("game.damageMultiplier", "4");
  ASSERT_TRUE(enter());
  EXPECT_EQ(vesk::getSettings().game.damageMultiplier.getValue(), 4);
  EXPECT_EQ(vesk::getSettings().game.damageMultiplier.getState(), ConfigVarState::Override);
  leave();
  EXPECT_EQ(vesk::getSettings().game.damageMultiplier.getValue(), 4);
}

TEST_F(Speedrun, NotifiesOnlyWhenTheValueChanges) {
  vesk::GameSettings& g = vesk::getSettings().game;
  g.instantDeath.setValue(false);
  int instantDeath = 0;
  int moonJump = 0;
  vesk::config::subscribe(g.instantDeath, [&](bool) { ++instantDeath; });
  vesk::config::subscribe(g.moonJump, [&](bool) { ++moonJump; });
  ASSERT_TRUE(enter());
  EXPECT_EQ(instantDeath, 0);
  EXPECT_EQ(moonJump, 1);
  EXPECT_EQ(g.instantDeath.getState(), ConfigVarState::Speedrun);
  leave();
  EXPECT_EQ(moonJump, 2);
}

TEST_F(Speedrun, DeveloperModeStaysOffAfterLeaving) {
  mDoMain::developmentMode = 1;
  ASSERT_TRUE(enter());
  EXPECT_EQ(mDoMain::developmentMode, -1);
  leave();
  EXPECT_EQ(mDoMain::developmentMode, -1);
}

TEST_F(Speedrun, LeavingClearsTheRunAndSendsResetKeepingTheConnection) {
  ASSERT_TRUE(enter());
  vesk::gamemode::g_GameModeManager.runSaveLoaded();
  ASSERT_TRUE(sr::run_started());
  leave();
  EXPECT_FALSE(sr::g_speedrunInfo.running);
  EXPECT_EQ(sr::g_speedrunInfo.realTimeStart, 0);
  EXPECT_FALSE(sr::run_started());
  EXPECT_TRUE(sr::connected());
  EXPECT_EQ(m_connection.lines, std::vector<std::string>{"reset\r\n"});
}

TEST_F(Speedrun, LeavingWithTheSplitTimerOnDisconnects) {
  vesk::getSettings().game.liveSplitEnabled.setValue(true);
  ASSERT_TRUE(enter());
  leave();
  EXPECT_FALSE(sr::connected());
  EXPECT_TRUE(m_connection.lines.empty());  // "reset" goes nowhere once disconnected
}

TEST_F(Speedrun, GameTimePausesAroundSceneChanges) {
  ASSERT_TRUE(enter());
  vesk::gamemode::g_GameModeManager.runSaveLoaded();
  vesk::gamemode::g_GameModeManager.runTick();
  sr::set_scene_change_active(true);
  vesk::gamemode::g_GameModeManager.runTick();
  vesk::gamemode::g_GameModeManager.runTick();
  sr::set_scene_change_active(false);
  vesk::gamemode::g_GameModeManager.runTick();
  EXPECT_EQ(sr::run_steps(), 2u);
  EXPECT_EQ(m_connection.lines, (std::vector<std::string>{"pausegametime\r\n", "unpausegametime\r\n"}));
  // A second start during the run changes nothing.
  const int64_t start = sr::g_speedrunInfo.realTimeStart;
  sr::start();
  EXPECT_EQ(sr::g_speedrunInfo.realTimeStart, start);
}

TEST_F(Speedrun, ForcedValuesNeverReachTheFile) {
  ASSERT_TRUE(enter());
  vesk::config::save();
  const std::string text = testing_support::read_file(m_dir.path() / "config.json");
  EXPECT_NE(text.find("\"game.damageMultiplier\": 3"), std::string::npos) << text;
}

}  // namespace
