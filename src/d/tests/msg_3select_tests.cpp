#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_object.h"
#include "d/d_msg_scrn_3select.h"
#include "d/d_pane_class.h"
#include "d/d_select_cursor.h"
#include "narwick/gx.h"
#include "save_test_support.h"
#include "testing/heap_arena.hpp"
#include "testing/layout_kit.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace msg_3select_tests {
namespace {

using testing_support::KitPane;

// The box's layout: "abc_n" holding rows a, b and c, 40 apart, each with its frame pieces, glows,
// areas and the three sets of text boxes.
std::string box_layout() {
  std::vector<KitPane> panes = {{"abc_n", KitPane::Pane, 100, 300, 400, 120, ""}};
  const char* letters[3] = {"a", "b", "c"};
  const char* caps[3][5] = {{"w_yes_00", "w_yes_01", "w_yes_02", "w_yes_03", "w_yes_04"},
                            {"w_yes_07", "w_yes_06", "w_yes_05", "w_yes_08", "w_yes_09"},
                            {"w_yes_12", "w_yes_11", "w_yes_10", "w_yes_13", "w_yes_14"}};
  for (int r = 0; r < 3; ++r) {
    const std::string l = letters[r];
    const std::string root = l + "_n";
    panes.push_back({root, KitPane::Pane, 0, 40.0f * r, 300, 30, "abc_n"});
    panes.push_back({caps[r][0], KitPane::Picture, 0, 0, 10, 30, root});
    panes.push_back({caps[r][1], KitPane::Picture, 10, 0, 10, 30, root});
    panes.push_back({caps[r][2], KitPane::Picture, 20, 0, 200, 30, root});
    panes.push_back({caps[r][3], KitPane::Picture, 220, 0, 10, 30, root});
    panes.push_back({caps[r][4], KitPane::Picture, 230, 0, 10, 30, root});
    panes.push_back({l + "_g", KitPane::Pane, 20, 0, 200, 30, root});
    panes.push_back({l + "_gr", KitPane::Pane, 20, 0, 200, 30, root});
    panes.push_back({l + "_m", KitPane::Pane, 20, 0, 200, 30, root});
    panes.push_back({"sel_po0" + std::to_string(r), KitPane::Pane, 0, 0, 10, 10, root});
    panes.push_back({l + "_kahen", KitPane::Pane, 20, 0, 200, 30, root});
    panes.push_back({l + "_cursor", KitPane::Pane, 20, 0, 20, 30, root});
    panes.push_back({l + "_t", KitPane::TextBox, 20, 2, 100, 28, root});
    panes.push_back({l + "_tf", KitPane::TextBox, 20, 6, 100, 24, root});
    panes.push_back({l + "_tf_f", KitPane::TextBox, 20, 0, 100, 6, root});
    panes.push_back({l + "_t_e", KitPane::TextBox, 20, 0, 100, 30, root});
  }
  return testing_support::LayoutKit(panes).build_string();
}

JKRMemArchive* mount(const std::string& image) {
  const u32 length = static_cast<u32>(image.size());
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(length, 32, JKRHeap::getRootHeap()));
  std::memcpy(buffer, image.data(), length);
  return new (JKR_HEAP_TOKEN, JKRHeap::getRootHeap(), 0) JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN1);
}

class ThreeSelect : public save_test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    testing_support::root_heap();
    static u8 fifo[64 * 1024];
    GXInit(fifo, sizeof(fifo));
    vesk::config::Register(vesk::getSettings().game.recordingMode);
    vesk::getSettings().game.recordingMode.setValue(false);
    vesk::config::Register(vesk::getSettings().game.enableMenuPointer);
    vesk::getSettings().game.enableMenuPointer.setValue(false);
    vesk::game_clock::internal::reset_state();
    g_MsgObject_HIO_c = dMsgObject_HIO_c{};
    testing_support::ResourceArchive archive("msg0");
    archive.file("yelvina_window_3menu.blo", box_layout());
    mArchive = mount(archive.build());
    dComIfGp_setMsgArchive(0, mArchive);
    std::vector<KitPane> cursor = {{"n_all", KitPane::Pane, 0, 0, 0, 0, ""}};
    for (const char* corner : {"l_u_null", "l_d_null", "r_u_null", "r_d_null"}) {
      cursor.push_back({corner, KitPane::Pane, 0, 0, 4, 4, "n_all"});
    }
    testing_support::ResourceArchive main2D("main");
    main2D.file("yelvina_select_cursor_4parts.blo", testing_support::LayoutKit(cursor).build_string());
    mMain2D = mount(main2D.build());
    dComIfGp_setMain2DArchive(mMain2D);
  }
  void TearDown() override {
    dComIfGp_setMsgArchive(0, nullptr);
    dComIfGp_setMain2DArchive(nullptr);
    mArchive->unmount();
    mMain2D->unmount();
    vesk::game_clock::internal::reset_state();
    SaveTest::TearDown();
  }

  // Steps the box until its process is `process`; the steps taken, or -1 past the bound.
  static int stepsUntil(dMsgScrn3Select_c& box, u8 process, u8 request, int bound = 40) {
    for (int i = 1; i <= bound; ++i) {
      box.selAnimeMove(box.mCount, request, 0);
      if (box.mProcess == process) {
        return i;
      }
    }
    return -1;
  }

  JKRMemArchive* mArchive = nullptr;
  JKRMemArchive* mMain2D = nullptr;
};

TEST_F(ThreeSelect, BuildsClosedOverItsLayout) {
  dMsgScrn3Select_c box;
  EXPECT_EQ(box.mProcess, dMsgScrn3Select_c::PROC_CLOSED);
  EXPECT_FALSE(box.isHd());
  ASSERT_NE(box.mRootPane->getPanePtr(), nullptr);
  for (int role = 0; role < dMsgScrn3Select_c::PANE_ROLES; ++role) {
    if (role == dMsgScrn3Select_c::PANE_RUBY) {
      EXPECT_EQ(box.mChoicePanes[role][0], nullptr) << "no ruby outside Japanese";
      continue;
    }
    for (int row = 0; row < 3; ++row) {
      ASSERT_NE(box.mChoicePanes[role][row], nullptr);
      EXPECT_NE(box.mChoicePanes[role][row]->getPanePtr(), nullptr) << role << " " << row;
    }
  }
  EXPECT_EQ(box.mChoicePanes[dMsgScrn3Select_c::PANE_TEXT][1]->getPanePtr()->getTagName(),
            testing_support::kit_tag("b_t_e"));
  EXPECT_FALSE(box.mChoicePanes[dMsgScrn3Select_c::PANE_ROOT][0]->isVisible());
  EXPECT_FALSE(box.mChoicePanes[dMsgScrn3Select_c::PANE_POSITION][2]->isVisible());
  EXPECT_FLOAT_EQ(box.getTextBoxWidth(), 100.0f);
  EXPECT_FALSE(box.selAnimeMove(3, 0, 0)) << "a closed box does nothing";
  EXPECT_TRUE(box.selAnimeEnd());
  // Strings go into the rows' text boxes within their buffers.
  box.setString("yes", "no", std::string(600, 'x').c_str());
  auto* c = static_cast<J2DTextBox*>(box.mChoicePanes[dMsgScrn3Select_c::PANE_TEXT][2]->getPanePtr());
  EXPECT_EQ(std::strlen(c->getStringPtr().mPtr), 527u);
  box.setRubyString("a", "b", "c");
}

TEST_F(ThreeSelect, OpensWaitsAndTakesInput) {
  for (u8 first : {0, 1, 2}) {
    dMsgScrn3Select_c box;
    box.selAnimeInit(3, first, 0, 0.0f, 0);
    EXPECT_EQ(box.mProcess, dMsgScrn3Select_c::PROC_OPEN1);
    EXPECT_FLOAT_EQ(box.mFrame, 190.0f);
    for (int row = 0; row < 3; ++row) {
      EXPECT_TRUE(box.mChoicePanes[dMsgScrn3Select_c::PANE_ROOT][row]->isVisible());
    }
    std::vector<std::pair<int, f32>> seen;
    for (int i = 0; i < 22; ++i) {
      box.selAnimeMove(3, first, 0);
      seen.emplace_back(box.mProcess, box.mFrame);
    }
    EXPECT_EQ(seen[0], (std::pair<int, f32>{1, 190.0f}));
    EXPECT_EQ(seen[1], (std::pair<int, f32>{1, 191.0f}));
    EXPECT_EQ(seen[8], (std::pair<int, f32>{1, 198.0f}));
    const f32 rest = 204.0f + 100.0f * first;
    EXPECT_EQ(seen[9], (std::pair<int, f32>{2, rest})) << "open ends on the row's rest frame";
    EXPECT_EQ(box.mCursorShown, 1);
    EXPECT_EQ(seen[19].first, 2) << "the wait of 10";
    EXPECT_EQ(seen[20].first, 3);
    EXPECT_TRUE(box.isSelect());
    EXPECT_FLOAT_EQ(box.stepFrame(first), rest);
    EXPECT_FLOAT_EQ(box.stepFrame((first + 1) % 3), 199.0f);
  }
}

TEST_F(ThreeSelect, TwoRowsUseRowsBAndC) {
  for (u8 code : {0, 1}) {
    dMsgScrn3Select_c box;
    box.selAnimeInit(2, 1, code, 0.0f, 0);
    EXPECT_FALSE(box.mChoicePanes[dMsgScrn3Select_c::PANE_ROOT][0]->isVisible());
    EXPECT_TRUE(box.mChoicePanes[dMsgScrn3Select_c::PANE_ROOT][1]->isVisible());
    EXPECT_TRUE(box.mChoicePanes[dMsgScrn3Select_c::PANE_ROOT][2]->isVisible());
    EXPECT_FLOAT_EQ(box.mRootPane->getTransY(), code == 1 ? -40.0f : 0.0f) << int(code);
    ASSERT_GT(stepsUntil(box, dMsgScrn3Select_c::PROC_SELECT, 1), 0);
    EXPECT_FLOAT_EQ(box.mFrame, 304.0f);
    box.selAnimeMove(2, 2, 0);
    EXPECT_EQ(box.mIndex, 2);
    EXPECT_EQ(box.mPrevIndex, 1);
  }
}

TEST_F(ThreeSelect, TheMoveTable) {
  struct Case {
    u8 from, to;
    f32 enter, start, end;
  } cases[] = {
      {0, 1, 303, 300, 303}, {1, 0, 300, 303, 300}, {1, 2, 403, 400, 403},
      {2, 1, 400, 403, 400}, {0, 2, 403, 400, 403}, {2, 0, 300, 303, 300},
  };
  for (const Case& c : cases) {
    for (u8 skip : {0, 1}) {
      dMsgScrn3Select_c box;
      box.selAnimeInit(3, c.from, 0, 0.0f, 0);
      ASSERT_GT(stepsUntil(box, dMsgScrn3Select_c::PROC_SELECT, c.from), 0);
      // The same row asked again changes nothing.
      const f32 before = box.mFrame;
      EXPECT_TRUE(box.selAnimeMove(3, c.from, skip));
      EXPECT_FLOAT_EQ(box.mFrame, before);
      EXPECT_EQ(box.mIndex, c.from);
      box.selAnimeMove(3, c.to, skip);
      EXPECT_EQ(box.mProcess, dMsgScrn3Select_c::PROC_CHANGE);
      EXPECT_EQ(box.mIndex, c.to);
      EXPECT_EQ(box.mPrevIndex, c.from);
      EXPECT_FLOAT_EQ(box.stepFrame(c.to), c.enter);
      EXPECT_FLOAT_EQ(box.stepFrame(c.from), c.start);
      int steps = 0;
      while (box.mProcess == dMsgScrn3Select_c::PROC_CHANGE && steps < 10) {
        box.selAnimeMove(3, c.to, skip);
        ++steps;
      }
      EXPECT_EQ(steps, skip != 0 ? 1 : 3) << int(c.from) << ">" << int(c.to);
      EXPECT_FLOAT_EQ(box.stepFrame(c.from), c.end);
      EXPECT_EQ(box.mProcess, dMsgScrn3Select_c::PROC_SELECT);
    }
  }
}

TEST_F(ThreeSelect, ClosesDownTo190) {
  dMsgScrn3Select_c box;
  box.selAnimeInit(3, 1, 0, 0.0f, 0);
  ASSERT_GT(stepsUntil(box, dMsgScrn3Select_c::PROC_SELECT, 1), 0);
  int calls = 0;
  bool closed = false;
  while (!closed && calls < 20) {
    closed = box.selAnimeEnd();
    ++calls;
    if (calls == 1) {
      EXPECT_EQ(box.mCursorShown, 0);
      EXPECT_FLOAT_EQ(box.mFrame, 198.0f);
    }
  }
  EXPECT_EQ(calls, 9);
  EXPECT_EQ(box.mProcess, dMsgScrn3Select_c::PROC_CLOSED);
  EXPECT_FLOAT_EQ(box.mFrame, 190.0f);
  EXPECT_TRUE(box.selAnimeEnd());
}

TEST_F(ThreeSelect, WithoutDecoupledFramesThePresentationUsesTheStepFrames) {
  dMsgScrn3Select_c box;
  box.selAnimeInit(3, 0, 0, 0.0f, 0);
  auto game_step = [&] {
    vesk::game_clock::begin_sim_tick();
    box.selAnimeMove(3, 0, 0);
    vesk::game_clock::commit_sim_tick();
  };
  for (int i = 0; i < 5; ++i) {
    game_step();
    box.presentAnims();
    for (int row = 0; row < 3; ++row) {
      EXPECT_FLOAT_EQ(box.presentedFrame(row), box.stepFrame(row)) << i << " " << row;
    }
  }
  // Decoupled, a row recorded this step runs from the frame before toward its target, never past it.
  vesk::game_clock::g_frameTiming.separatePresentation = true;
  game_step();
  const f32 step = box.stepFrame(1);
  box.presentAnims();
  EXPECT_LE(box.presentedFrame(1), 199.0f);
  EXPECT_GE(box.presentedFrame(1), step - 1.0f);
  vesk::game_clock::g_frameTiming.separatePresentation = false;
}

TEST_F(ThreeSelect, AWideOptionStretchesTheRows) {
  dMsgScrn3Select_c box;
  box.selAnimeInit(3, 0, 0, 150.0f, 0);
  EXPECT_FLOAT_EQ(box.mWidthScale, 1.5f);
  const f32 s = 1.5f;
  const f32 h = (1.0f - s) * 200.0f;  // the wide area's laid-out width
  CPaneMgr* wide = box.mChoicePanes[dMsgScrn3Select_c::PANE_WIDE][0];
  EXPECT_FLOAT_EQ(wide->getScaleX(), s);
  EXPECT_FLOAT_EQ(wide->getTransX(), h / 2.0f);
  CPaneMgr* middle = box.mChoicePanes[dMsgScrn3Select_c::PANE_MIDDLE][0];
  // Centre 120, left inner at 10.
  EXPECT_FLOAT_EQ(middle->getTransX(), (120.0f - 10.0f) * (s - 1.0f) - h);
  J2DPane* rightInner = box.mChoicePanes[dMsgScrn3Select_c::PANE_RIGHT_INNER][0]->getPanePtr();
  EXPECT_FLOAT_EQ(rightInner->getWidth(), s * 10.0f - (10.0f + 10.0f) * (s - 1.0f));
  CPaneMgr* cap = box.mChoicePanes[dMsgScrn3Select_c::PANE_LEFT_CAP][0];
  EXPECT_FLOAT_EQ(cap->getScaleX(), 1.0f) << "caps keep their size";
  // A narrow option does not stretch.
  dMsgScrn3Select_c narrow;
  narrow.selAnimeInit(3, 0, 0, 80.0f, 0);
  EXPECT_FLOAT_EQ(narrow.mWidthScale, 1.0f);
}

TEST_F(ThreeSelect, HiddenWhileRecording) {
  dMsgScrn3Select_c box;
  box.selAnimeInit(3, 0, 0, 0.0f, 0);
  ASSERT_GT(stepsUntil(box, dMsgScrn3Select_c::PROC_SELECT, 0), 0);
  vesk::getSettings().game.recordingMode.setValue(true);
  box.mCursor->mPosX = -1.0f;
  box.draw(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(box.mCursor->mPosX, -1.0f) << "nothing placed or drawn";
  vesk::getSettings().game.recordingMode.setValue(false);
  box.draw(0.0f, 0.0f);
  EXPECT_NE(box.mCursor->mPosX, -1.0f) << "the cursor goes to the current row";
}

TEST_F(ThreeSelect, RecordsGoWithTheBox) {
  alignas(dMsgScrn3Select_c) unsigned char storage[sizeof(dMsgScrn3Select_c)];
  auto* first = new (storage) dMsgScrn3Select_c();
  first->selAnimeInit(3, 2, 0, 0.0f, 0);
  first->selAnimeMove(3, 2, 0);
  EXPECT_TRUE(first->hasRecord());
  first->~dMsgScrn3Select_c();
  auto* second = new (storage) dMsgScrn3Select_c();
  EXPECT_FALSE(second->hasRecord());
  EXPECT_FLOAT_EQ(second->stepFrame(2), -1.0f);
  second->~dMsgScrn3Select_c();
}

}  // namespace
}  // namespace msg_3select_tests
