#include <string>
#include <vector>

#include "JUtility/JUTGamePad.h"
#include "m_Do/m_Do_MemCard.h"
#include "modes_test_support.hpp"
#include "vesk/modes/gamemode.hpp"
#include "vesk/ui/prelaunch.hpp"

using namespace vesk::gamemode;

namespace {

class GameModes : public modes_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    vesk::getSettings().game.lastSelectedGameModeId.setValue("vanilla");
    g_mDoMemCd_control = mDoMemCd_Ctrl_c();
    JUTGamePad::C3ButtonReset::sResetSwitchPushing = false;
    vesk::ui::prelaunch_state() = vesk::ui::PrelaunchState{};
    forget_config_file();
  }

  GameMode recording(const std::string& id, bool activate = true) {
    GameMode mode(id, "Mode " + id, id + "-save");
    mode.onActivate = [this, id, activate] {
      calls.push_back("activate " + id);
      return activate;
    };
    mode.onDeactivate = [this, id] {
      calls.push_back("deactivate " + id);
      return true;
    };
    return mode;
  }

  GameModeManager manager;
  std::vector<std::string> calls;
};

TEST_F(GameModes, StartsWithVanillaCurrent) {
  ASSERT_NE(manager.getCurrentGameMode(), nullptr);
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  EXPECT_EQ(manager.getCurrentGameMode()->displayName, "Vanilla");
  EXPECT_EQ(manager.getCurrentGameMode()->saveName, "vcyelvina2");
  EXPECT_EQ(manager.getGameModes().size(), 1u);
}

TEST_F(GameModes, SwitchRunsHooksSetsCardFileAndRemembersTheChoice) {
  const uint64_t before = vesk::ui::Prelaunch::menu_generation();
  manager.registerGameMode(recording("a"));
  EXPECT_EQ(vesk::ui::Prelaunch::menu_generation(), before + 1);
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");  // registering switches nothing
  ASSERT_TRUE(manager.setCurrentGameMode("a"));
  EXPECT_EQ(calls, std::vector<std::string>{"activate a"});
  EXPECT_EQ(g_mDoMemCd_control.getFileName(), "a-save");
  EXPECT_EQ(vesk::getSettings().game.lastSelectedGameModeId.getValue(), "a");
  EXPECT_TRUE(config_written());
  ASSERT_TRUE(manager.setCurrentGameMode("vanilla"));
  EXPECT_EQ(calls, (std::vector<std::string>{"activate a", "deactivate a"}));
  EXPECT_EQ(g_mDoMemCd_control.getFileName(), "vcyelvina2");
}

TEST_F(GameModes, SelectingTheCurrentModeDoesNothing) {
  EXPECT_TRUE(manager.setCurrentGameMode("vanilla"));
  EXPECT_FALSE(config_written());
}

TEST_F(GameModes, UnknownModeIsRefusedAndNothingChanges) {
  g_mDoMemCd_control.setFileName("other");
  EXPECT_FALSE(manager.setCurrentGameMode("nope"));
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  EXPECT_EQ(g_mDoMemCd_control.getFileName(), "other");
  EXPECT_FALSE(config_written());
}

TEST_F(GameModes, RefusedActivationFallsBackToVanilla) {
  manager.registerGameMode(recording("a"));
  manager.registerGameMode(recording("b", false));
  ASSERT_TRUE(manager.setCurrentGameMode("a"));
  forget_config_file();
  EXPECT_FALSE(manager.setCurrentGameMode("b"));
  EXPECT_EQ(calls, (std::vector<std::string>{"activate a", "deactivate a", "activate b"}));
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  EXPECT_EQ(g_mDoMemCd_control.getFileName(), "vcyelvina2");
  EXPECT_EQ(vesk::getSettings().game.lastSelectedGameModeId.getValue(), "vanilla");
  EXPECT_TRUE(config_written());
}

TEST_F(GameModes, SecondRegistrationKeepsTheFirst) {
  manager.registerGameMode(recording("a"));
  GameMode other("a", "Other", "");
  other.onActivate = [] { return false; };
  manager.registerGameMode(other);
  EXPECT_EQ(manager.getGameModes().at("a").displayName, "Mode a");
  EXPECT_TRUE(manager.setCurrentGameMode("a"));
}

TEST_F(GameModes, EmptySaveNameIsTheNormalSaveFile) {
  EXPECT_EQ(GameMode("x", "X", "").saveName, "vcyelvina2");
}

TEST_F(GameModes, PreviousSelectionIsRestoredOrFallsBack) {
  manager.registerGameMode(recording("a"));
  vesk::getSettings().game.lastSelectedGameModeId.setValue("a");
  manager.setGameModeToPrevious();
  EXPECT_EQ(manager.getCurrentGameMode()->id, "a");
  vesk::getSettings().game.lastSelectedGameModeId.setValue("gone");
  manager.setGameModeToPrevious();
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
}

TEST_F(GameModes, UnregisteringTheCurrentModeResetsToThePrelaunchMenu) {
  manager.registerGameMode(recording("a"));
  ASSERT_TRUE(manager.setCurrentGameMode("a"));
  manager.unregisterGameMode("a");
  EXPECT_EQ(calls, (std::vector<std::string>{"activate a", "deactivate a"}));
  EXPECT_TRUE(vesk::ui::prelaunch_state().returnToPrelaunch);
  EXPECT_TRUE(JUTGamePad::C3ButtonReset::sResetSwitchPushing);
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  EXPECT_EQ(manager.getGameModes().count("a"), 0u);
  manager.unregisterGameMode("a");  // unknown now: a warning only
}

TEST_F(GameModes, TickHookMayUnregisterItsOwnMode) {
  GameMode mode = recording("mod");
  int ticks = 0;
  // The hook keeps using its captures after its entry is gone.
  std::string owner = "mod";
  mode.onTick = [this, &ticks, owner] {
    manager.unregisterGameMode(owner);
    ++ticks;
    calls.push_back("tick " + owner);
    return true;
  };
  manager.registerGameMode(mode);
  ASSERT_TRUE(manager.setCurrentGameMode("mod"));
  manager.runTick();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(calls.back(), "tick mod");
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  manager.runTick();  // vanilla has no tick
  EXPECT_EQ(ticks, 1);
}

TEST_F(GameModes, DeactivateHookMayUnregisterItsOwnMode) {
  GameMode mode = recording("mod");
  mode.onDeactivate = [this] {
    manager.unregisterGameMode("mod");
    return true;
  };
  manager.registerGameMode(mode);
  ASSERT_TRUE(manager.setCurrentGameMode("mod"));
  EXPECT_TRUE(manager.setCurrentGameMode("vanilla"));
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  EXPECT_EQ(manager.getGameModes().count("mod"), 0u);
}

TEST_F(GameModes, PlayRefusalSwitchesToVanilla) {
  GameMode mode = recording("a");
  mode.onPlay = [] { return false; };
  manager.registerGameMode(mode);
  ASSERT_TRUE(manager.setCurrentGameMode("a"));
  EXPECT_FALSE(manager.runPlay());
  EXPECT_EQ(manager.getCurrentGameMode()->id, "vanilla");
  EXPECT_TRUE(manager.runPlay());
}

TEST_F(GameModes, NewSaveSelectAnswers) {
  GameModeNewSaveState state = 9;
  manager.runNewSaveSelect(&state);
  EXPECT_EQ(state, kNewSaveAccept);
  GameMode mode = recording("a");
  bool answer = true;
  mode.onNewSaveSelect = [&answer](GameModeNewSaveState* s) {
    EXPECT_EQ(*s, kNewSavePending);
    return answer;
  };
  manager.registerGameMode(mode);
  manager.setCurrentGameMode("a");
  manager.runNewSaveSelect(&state);
  EXPECT_EQ(state, kNewSavePending);  // the hook answers later
  answer = false;
  manager.runNewSaveSelect(&state);
  EXPECT_EQ(state, kNewSaveRefuse);
}

TEST_F(GameModes, OtherHooksRunOnTheCurrentMode) {
  GameMode mode = recording("a");
  mode.onSaveLoaded = [this] { return calls.push_back("loaded"), true; };
  mode.onNewSave = [this] { return calls.push_back("new"), true; };
  mode.onReset = [this] { return calls.push_back("reset"), true; };
  manager.registerGameMode(mode);
  manager.runSaveLoaded();  // vanilla: nothing
  manager.setCurrentGameMode("a");
  manager.runNewSave();
  manager.runSaveLoaded();
  manager.runReset();
  EXPECT_EQ(calls, (std::vector<std::string>{"activate a", "new", "loaded", "reset"}));
}

using GameModesDeathTest = GameModes;

TEST_F(GameModesDeathTest, EmptyIdOrDisplayNameIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(manager.registerGameMode(GameMode("", "X", "")), "No game mode ID specified");
  EXPECT_DEATH(manager.registerGameMode(GameMode("x", "", "")), "No display name specified for game mode x");
}

}  // namespace
