#include <cstring>

#include "fake_game.hpp"
#include "input_test_support.hpp"
#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_MemCardRWmng.h"
#include "vesk/input/autosave.hpp"
#include "vesk/ui/document.hpp"

namespace {

using Card = mDoMemCd_Ctrl_c;

class Autosave : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    vesk::input::set_game(&m_game);
    vesk::autosave::internal::reset();
    vesk::ui::get_toasts().clear();
    g_mDoMemCd_control = mDoMemCd_Ctrl_c();
    card().mStatus = Card::STATUS_READY;
    vesk::getSettings().game.autoSave.setValue(true);
    toggleAutoSave(true);
  }
  void TearDown() override {
    vesk::input::set_game(nullptr);
    InputTest::TearDown();
  }
  static mDoMemCd_Ctrl_c& card() { return g_mDoMemCd_control; }
  // The card thread's side: the file it holds, and how the read ends.
  void card_file(uint8_t fill) { std::memset(card().mData, fill, sizeof(card().mData)); }

  input_test::FakeGame m_game;
};

TEST_F(Autosave, SuccessfulRunWritesOnlyTheCurrentSlotAndShowsTheToast) {
  card_file(0x11);
  ASSERT_TRUE(triggerAutoSave());
  EXPECT_EQ(vesk::autosave::step(), 1);
  updateAutoSave();
  EXPECT_EQ(card().mCommand, Card::COMMAND_LOAD);
  EXPECT_EQ(vesk::autosave::step(), 2);
  updateAutoSave();  // still reading
  EXPECT_EQ(vesk::autosave::step(), 2);
  card().mLoadResult = Card::SYNC_DONE;
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 3);
  EXPECT_EQ(card().mCommand, Card::COMMAND_SAVE);
  EXPECT_EQ(m_game.putSaves, std::vector<int>{5});
  // Slots 0 and 2 went back as read; slot 1 holds the game and its checksum.
  EXPECT_EQ(card().mData[0], 0x11);
  EXPECT_EQ(card().mData[2 * 2708 + 2700], 0x11);
  EXPECT_EQ(card().mData[2708], 0x5A);
  EXPECT_EQ(card().mData[2708 + 2391], 0x5A);
  EXPECT_EQ(card().mData[2708 + 2392], 0x11);
  const u64 sum = mDoMemCdRWm_CalcCheckSumGameData(card().mData + 2708);
  EXPECT_EQ(card().mData[2708 + 2700], static_cast<uint8_t>(sum >> 56));
  EXPECT_EQ(card().mData[2708 + 2707], static_cast<uint8_t>(sum));
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 3);
  card().mSaveResult = Card::SYNC_DONE;
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 4);
  EXPECT_TRUE(vesk::ui::get_toasts().empty());
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 0);
  EXPECT_EQ(m_game.written, std::vector<int>{1});
  ASSERT_EQ(vesk::ui::get_toasts().size(), 1u);
  const vesk::ui::Toast& toast = vesk::ui::get_toasts().front();
  EXPECT_EQ(toast.kind, "autosave");
  EXPECT_EQ(toast.title, "");
  EXPECT_EQ(toast.body, "");
  EXPECT_EQ(toast.duration, 1'500'000'000);
}

TEST_F(Autosave, BusyCardWaitsAtEnterThenProceeds) {
  ASSERT_TRUE(triggerAutoSave());
  for (u32 busy : {14u, 3u, 4u, 5u}) {
    card().mStatus = busy;
    updateAutoSave();
    EXPECT_EQ(vesk::autosave::step(), 1);
  }
  card().mStatus = Card::STATUS_READY;
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 2);
}

TEST_F(Autosave, CardErrorDropsTheAutosave) {
  ASSERT_TRUE(triggerAutoSave());
  card().mStatus = 7;
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 0);
}

TEST_F(Autosave, FailedLoadGoesBackToEnterAndGivesUpAfterItsAttempts) {
  ASSERT_TRUE(triggerAutoSave());
  for (int attempt = 0; attempt < vesk::autosave::kMaxAttempts; ++attempt) {
    updateAutoSave();
    ASSERT_EQ(vesk::autosave::step(), 2);
    card().mLoadResult = Card::SYNC_FAILED;
    updateAutoSave();
    ASSERT_EQ(vesk::autosave::step(), 1);
  }
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 0);
  EXPECT_TRUE(vesk::ui::get_toasts().empty());
  // A new trigger starts afresh.
  ASSERT_TRUE(triggerAutoSave());
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 2);
}

TEST_F(Autosave, NoStageInformationNeverWritesAndEnds) {
  m_game.saveTable.reset();
  ASSERT_TRUE(triggerAutoSave());
  for (int i = 0; i < 20 && vesk::autosave::step() != 0; ++i) {
    updateAutoSave();
    card().mLoadResult = Card::SYNC_DONE;
  }
  EXPECT_EQ(vesk::autosave::step(), 0);
  EXPECT_NE(card().mCommand, Card::COMMAND_SAVE);
  EXPECT_TRUE(m_game.putSaves.empty());
}

TEST_F(Autosave, CardThatNeverAnswersIsGivenUp) {
  ASSERT_TRUE(triggerAutoSave());
  card().mStatus = Card::STATUS_BUSY_3;
  for (int i = 0; i < vesk::autosave::kMaxSteps; ++i) updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 1);
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 0);
}

TEST_F(Autosave, FailedWriteEndsSilently) {
  ASSERT_TRUE(triggerAutoSave());
  updateAutoSave();
  card().mLoadResult = Card::SYNC_DONE;
  updateAutoSave();
  ASSERT_EQ(vesk::autosave::step(), 3);
  card().mSaveResult = Card::SYNC_FAILED;
  updateAutoSave();
  EXPECT_EQ(vesk::autosave::step(), 0);
  EXPECT_TRUE(vesk::ui::get_toasts().empty());
  EXPECT_TRUE(m_game.written.empty());
}

TEST_F(Autosave, SlotOutsideTheFileIsNotWritten) {
  m_game.slot = 3;
  EXPECT_FALSE(writeAutoSave());
  EXPECT_NE(card().mCommand, Card::COMMAND_SAVE);
}

TEST_F(Autosave, TriggerNeedsEveryCondition) {
  struct Case {
    const char* name;
    void (*change)(input_test::FakeGame&);
  };
  const Case cases[] = {
      {"no player", [](input_test::FakeGame& g) { g.player = false; }},
      {"wolf cargo", [](input_test::FakeGame& g) { g.specialMode = 44; }},
      {"canoe", [](input_test::FakeGame& g) { g.canoe = true; }},
      {"F_SP102", [](input_test::FakeGame& g) { g.stage = "F_SP102"; }},
      {"F_SP112", [](input_test::FakeGame& g) { g.stage = "F_SP112"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_test::FakeGame game;
    c.change(game);
    vesk::input::set_game(&game);
    EXPECT_FALSE(canAutoSave());
    EXPECT_FALSE(triggerAutoSave());
  }
  vesk::input::set_game(&m_game);
  EXPECT_TRUE(canAutoSave());
  vesk::getSettings().game.autoSave.setValue(false);
  EXPECT_FALSE(triggerAutoSave());
  vesk::getSettings().game.autoSave.setValue(true);
  toggleAutoSave(false);
  EXPECT_FALSE(triggerAutoSave());
  toggleAutoSave(true);
  ASSERT_TRUE(triggerAutoSave());
  EXPECT_FALSE(triggerAutoSave());  // one at a time
  EXPECT_EQ(vesk::autosave::step(), 1);
}

}  // namespace
