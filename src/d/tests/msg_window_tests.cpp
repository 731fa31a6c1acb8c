#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRExpHeap.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "dadaza/time.hpp"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_msg_scrn_boss.h"
#include "d/d_msg_scrn_howl.h"
#include "d/d_msg_scrn_item.h"
#include "d/d_msg_scrn_jimaku.h"
#include "d/d_msg_scrn_kanban.h"
#include "d/d_msg_scrn_place.h"
#include "d/d_msg_scrn_staff.h"
#include "d/d_msg_scrn_talk.h"
#include "d/d_msg_scrn_tree.h"
#include "d/d_pane_class.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_msg_mng.h"
#include "m_Do/m_Do_controller_pad.h"
#include "m_Do/m_Do_lib.h"
#include "msg_rig.h"
#include "testing/log_capture.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace msg_window_tests {
namespace {

using msg_rig::MsgRig;

u64 tag_of(const std::string& name) {
  u64 tag = 0;
  for (char c : name) {
    tag = tag << 8 | static_cast<u8>(c);
  }
  return tag;
}

std::vector<std::string>& alpha_log() {
  static std::vector<std::string> log;
  return log;
}

// A text box that notes each alpha it is given.
class NotedTextBox : public J2DTextBox {
 public:
  NotedTextBox(const std::string& name, s16 bufferSize)
      : J2DTextBox(tag_of(name), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {200.0f, 40.0f}}, nullptr, "", bufferSize,
                   HBIND_LEFT, VBIND_TOP),
        mName(name) {}
  void setAlpha(u8 alpha) override {
    J2DTextBox::setAlpha(alpha);
    alpha_log().push_back(mName);
  }
  std::string mName;
};

// A window over a layout with a root pane, the main box, two copies, one ruby box; the layout lacks
// the other copies and ruby boxes, and one tag the window names ("t_gone").
class TestWindow : public dMsgScrnBase_c {
 public:
  explicit TestWindow(s16 bufferSize = 528) {
    mScreen = new J2DScreen();
    auto* root = new J2DPane(tag_of("fuki"), JGeometry::TBox2<f32>{{100.0f, 300.0f}, {500.0f, 420.0f}});
    root->setAlpha(200);
    mScreen->appendChild(root);
    for (const char* name : {"t_text", "t_cp1", "t_cp2", "t_ruby0"}) {
      root->appendChild(new NotedTextBox(name, bufferSize));
    }
    mWindowPane = new CPaneMgr(mScreen, tag_of("fuki"), 2, nullptr);
    mTextPanes[0] = new CPaneMgr(mScreen, tag_of("t_text"), 0, nullptr);
    mTextPanes[1] = new CPaneMgr(mScreen, tag_of("t_cp1"), 0, nullptr);
    mTextPanes[2] = new CPaneMgr(mScreen, tag_of("t_cp2"), 0, nullptr);
    mRubyPanes[0] = new CPaneMgr(mScreen, tag_of("t_ruby0"), 0, nullptr);
    mGone = new CPaneMgr(mScreen, tag_of("t_gone"), 0, nullptr);
  }
  ~TestWindow() override {
    delete mGone;
    for (CPaneMgr* m : mTextPanes) {
      delete m;
    }
    for (CPaneMgr* m : mRubyPanes) {
      delete m;
    }
    delete mWindowPane;
    delete mScreen;
  }
  void drawSelf() override {
    dMsgScrnBase_c::drawSelf();
    ++selfDraws;
  }

  const char* text(int box) const {
    return static_cast<J2DTextBox*>(mTextPanes[box]->getPanePtr())->getStringPtr().mPtr;
  }
  const char* ruby() const { return static_cast<J2DTextBox*>(mRubyPanes[0]->getPanePtr())->getStringPtr().mPtr; }

  CPaneMgr* mGone;
  int selfDraws = 0;
};

class MsgWindow : public MsgRig {
 protected:
  void SetUp() override {
    MsgRig::SetUp();
    vesk::config::Register(vesk::getSettings().game.recordingMode);
    vesk::getSettings().game.recordingMode.setValue(false);
    vesk::config::Register(vesk::getSettings().game.enableFrameInterpolation);
    vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Off);
    alpha_log().clear();
    dComIfGd_reset();
    msg_rig::talk_out();
    mDoLib_setProjectView(nullptr);
  }
  void TearDown() override {
    dMeter2Info_setMeterClass(nullptr);
    mDoLib_setProjectView(nullptr);
    dComIfGp_setPlayer(0, nullptr);
    dComIfGd_reset();
    MsgRig::TearDown();
  }

  jmessage_tReference& reference() { return *object->mReference; }

  // Starts a message of a window kind in a created object, as the sequence processor does.
  void startMessage(u32 id, u8 kind, u8 position = 0) {
    object->mMessageID = id;
    reference().mWindowKind = kind;
    reference().mWindowPos = position;
    object->talkStartInit();
  }

  static int opa_count() {
    const dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    return static_cast<int>(lists.m2DOpaCursor - lists.m2DOpa);
  }
  static int opa_top_count() {
    const dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    return static_cast<int>(lists.m2DOpaTopCursor - lists.m2DOpaTop);
  }
};

// ---- Pane managers

TEST_F(MsgWindow, AMissingTagGivesAnInertManagerAndOneLogLine) {
  testing_support::LogCapture log;
  TestWindow window;
  EXPECT_EQ(log.count("t_gone"), 1u);
  EXPECT_EQ(log.count("t_text"), 0u);
  CPaneMgr& gone = *window.mGone;
  EXPECT_EQ(gone.getPanePtr(), nullptr);
  gone.paneTrans(10.0f, 10.0f);
  gone.paneScale(2.0f, 2.0f);
  gone.setAlphaRate(1.0f);
  gone.show();
  EXPECT_FALSE(gone.setBlackWhite(JUtility::TColor(0, 0, 0, 0), JUtility::TColor(255, 255, 255, 255)));
  EXPECT_FLOAT_EQ(gone.getAlphaRate(), 0.0f);
  EXPECT_FALSE(gone.isVisible());
  EXPECT_FLOAT_EQ(gone.getGlobalPosX(), 0.0f);
  EXPECT_FLOAT_EQ(gone.getGlobalPosY(), 0.0f);
  Vec centre = gone.getGlobalVtxCenter();
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  CPaneMgr none(static_cast<J2DScreen*>(nullptr), tag_of("t_text"), 0, nullptr);
  EXPECT_EQ(none.getPanePtr(), nullptr) << "no layout at all is the same";
}

TEST_F(MsgWindow, PaneManagersMoveScaleAndFadeFromTheLoadedValues) {
  TestWindow window;
  CPaneMgr& root = *window.mWindowPane;
  J2DPane* pane = root.getPanePtr();
  ASSERT_NE(pane, nullptr);
  const f32 x = pane->mTranslateX;
  const f32 y = pane->mTranslateY;
  root.paneTrans(5.0f, -7.0f);
  EXPECT_FLOAT_EQ(pane->mTranslateX, x + 5.0f);
  EXPECT_FLOAT_EQ(pane->mTranslateY, y - 7.0f);
  root.paneTrans(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(pane->mTranslateX, x) << "relative to the recorded place, not the last move";
  root.paneScale(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(pane->mScaleX, 0.5f);
  EXPECT_FLOAT_EQ(pane->mScaleY, 0.25f);
  // Mode 2: the root's rate carries its descendants, each from its own loaded alpha.
  J2DPane* text = window.mTextPanes[0]->getPanePtr();
  root.setAlphaRate(0.5f);
  EXPECT_EQ(pane->getAlpha(), 100);
  EXPECT_EQ(text->getAlpha(), 127);
  EXPECT_FLOAT_EQ(root.getAlphaRate(), 0.5f);
  root.setAlphaRate(1.0f);
  EXPECT_EQ(pane->getAlpha(), 200);
  EXPECT_EQ(text->getAlpha(), 255);
  // Mode 0 leaves the descendants alone.
  window.mTextPanes[0]->setAlphaRate(0.0f);
  EXPECT_EQ(text->getAlpha(), 0);
  EXPECT_EQ(pane->getAlpha(), 200);
  EXPECT_EQ(root.mAlphaFrame, 5.0f) << "a manager starts with its fade complete";
  pane->mTranslateX += 3.0f;
  root.reinit();
  root.paneTrans(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(pane->mTranslateX, x + 3.0f) << "reinit records the current place";
}

TEST_F(MsgWindow, ShowNullPaneShowsGroupPanesOnly) {
  J2DScreen screen;
  auto* group = new J2DPane(tag_of("n_all"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {10.0f, 10.0f}});
  auto* text = new NotedTextBox("t_text", 16);
  screen.appendChild(group);
  group->appendChild(text);
  group->hide();
  text->hide();
  dPaneClass_showNullPane(&screen);
  EXPECT_TRUE(group->isVisible());
  EXPECT_FALSE(text->isVisible());
  dPaneClass_showNullPane(nullptr);
}

// ---- The window base

TEST_F(MsgWindow, TheBaseStartsFromItsInitValues) {
  dMsgScrnBase_c base;
  EXPECT_EQ(base.mScreen, nullptr);
  EXPECT_EQ(base.mWindowPane, nullptr);
  EXPECT_EQ(base.mOutFont, nullptr);
  EXPECT_EQ(base.mGlintChars, nullptr);
  EXPECT_FLOAT_EQ(base.mTextScaleX, 1.0f);
  EXPECT_FLOAT_EQ(base.mTextScaleY, 1.0f);
  EXPECT_FLOAT_EQ(base.mFontAlpha, 1.0f);
  EXPECT_FLOAT_EQ(base.mTextOffsetY, 0.0f);
  EXPECT_FLOAT_EQ(base.mLineSpace, 0.0f);
  EXPECT_TRUE(base.isSelect());
  EXPECT_TRUE(base.selectAnimeMove(2, 0, false));
  EXPECT_TRUE(base.selectAnimeEnd());
  EXPECT_FALSE(base.isSelectAnimeActive());
  // Without panes the window operations do nothing.
  base.fukiScale(0.5f);
  base.fukiTrans(1.0f, 2.0f);
  base.fukiAlpha(0.5f);
  base.setString("a", "b");
  base.setRubyString("r");
}

TEST_F(MsgWindow, StringsFillTheBoxesThatExistWithinTheirBuffers) {
  TestWindow window(6);
  window.setString("main text", "copy");
  EXPECT_STREQ(window.text(0), "main ") << "cut at the box's buffer";
  EXPECT_STREQ(window.text(1), "copy");
  EXPECT_STREQ(window.text(2), "copy");
  window.setRubyString("ruby text");
  EXPECT_STREQ(window.ruby(), "ruby ");
  window.setString("", nullptr);
  EXPECT_STREQ(window.text(0), "");
  EXPECT_STREQ(window.text(1), "");
}

TEST_F(MsgWindow, FadesGoToTheTextBoxesInOrderAndToTheWindowPane) {
  TestWindow window;
  window.mRubyPanes[1] = new CPaneMgr(window.mScreen, tag_of("t_cp2"), 0, nullptr);  // ruby 1 over copy 2
  alpha_log().clear();
  window.fontAlpha(0.5f);
  EXPECT_EQ(alpha_log(), (std::vector<std::string>{"t_text", "t_ruby0", "t_cp1", "t_cp2", "t_cp2"}));
  alpha_log().clear();
  window.fukiAlpha(0.25f);
  EXPECT_EQ(alpha_log().front(), "t_text") << "the text fades first";
  EXPECT_EQ(window.mWindowPane->getPanePtr()->getAlpha(), 50);
  window.fukiScale(0.5f);
  EXPECT_FLOAT_EQ(window.mWindowPane->getPanePtr()->mScaleX, 0.5f);
  EXPECT_FLOAT_EQ(window.mWindowPane->getPanePtr()->mScaleY, 0.5f);
  const f32 x = window.mWindowPane->getInitPosX();
  window.fukiTrans(4.0f, 6.0f);
  EXPECT_FLOAT_EQ(window.mWindowPane->getPanePtr()->mTranslateX, x + 4.0f);
}

TEST_F(MsgWindow, TalkNowOnlyInTheOpaqueStatuses) {
  ASSERT_NE(create(), nullptr);
  dMsgScrnBase_c base;
  for (u16 status = 0; status < 40; ++status) {
    object->mStatus = status;
    const bool expected = status == 5 || status == 6 || status == 7 || status == 8 || status == 9 ||
                          status == 15 || status == 16 || status == 20 || status == 24;
    EXPECT_EQ(base.isTalkNow(), expected) << status;
  }
}

TEST_F(MsgWindow, NothingDrawsOrRegistersWhileRecording) {
  for (bool recording : {false, true}) {
    vesk::getSettings().game.recordingMode.setValue(recording);
    dComIfGd_reset();
    TestWindow window;
    TestWindow extra;
    window.mExtraDraw = &extra;
    window.draw();
    window.multiDraw();
    EXPECT_EQ(window.selfDraws, recording ? 0 : 1) << recording;
    EXPECT_EQ(opa_count(), recording ? 0 : 1) << recording;
  }
  // The process goes on: a talk opens and types with the window hidden.
  ASSERT_NE(create(), nullptr);
  ASSERT_NE(fopMsgM_messageSet(1, 1000), 0u);
  dComIfGp_onCameraAttentionStatus(0, 4);
  ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OUTNOW));
  dComIfGd_reset();
  object->_draw();
  EXPECT_EQ(opa_count(), 1) << "the window is queued and draws nothing of its own";
  object->mScrnDraw->mExtraDraw = object->mScrnDraw;
  object->mScrnDraw->multiDraw();
  EXPECT_EQ(opa_count(), 1);
}

// ---- Window start

TEST_F(MsgWindow, EachKindMakesItsWindow) {
  ASSERT_NE(create(), nullptr);
  struct Case {
    u32 id;
    u8 kind;
    bool (*is)(dMsgScrnBase_c*);
    bool talkIn;
  } cases[] = {
      {1, 1, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnJimaku_c*>(w) != nullptr; }, false},
      {1, 5, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnJimaku_c*>(w) != nullptr; }, false},
      {1, 2, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnTree_c*>(w) != nullptr; }, false},
      {1, 6, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnKanban_c*>(w) != nullptr; }, false},
      {1, 7, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnStaff_c*>(w) != nullptr; }, false},
      {1, 9, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnItem_c*>(w) != nullptr; }, false},
      {1, 12, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnPlace_c*>(w) != nullptr; }, false},
      {1, 17, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnHowl_c*>(w) != nullptr; }, false},
      {1, 19, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnBoss_c*>(w) != nullptr; }, false},
      {1, 0, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnTalk_c*>(w) != nullptr; }, true},
      {1, 10, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnTalk_c*>(w) != nullptr; }, true},
      {1, 13, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnTalk_c*>(w) != nullptr; }, true},
      {1, 15, [](dMsgScrnBase_c* w) { return dynamic_cast<dMsgScrnTalk_c*>(w) != nullptr; }, true},
      {677, 0, [](dMsgScrnBase_c* w) {
         auto* item = dynamic_cast<dMsgScrnItem_c*>(w);
         return item != nullptr && item->mPositionCode == 0;
       },
       true},
  };
  for (const Case& c : cases) {
    object->delete_screen(true);
    object->mOutputType = 255;
    object->mTalkIn = false;
    msg_rig::talk_out();
    dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
    startMessage(c.id, c.kind, 2);
    ASSERT_NE(object->mScrnDraw, nullptr) << int(c.kind);
    EXPECT_TRUE(c.is(object->mScrnDraw)) << int(c.kind) << " " << c.id;
    EXPECT_EQ(msg_rig::talk_ducks_music(), c.talkIn) << int(c.kind);
    EXPECT_EQ(object->mScrnDraw->mMessageId, c.id);
    EXPECT_EQ(object->mScrnDraw->mOutFont, object->mOutFont);
    EXPECT_NE(object->mOutFont, nullptr);
    EXPECT_FLOAT_EQ(object->mScrnDraw->mFukiAlpha, 0.0f) << "a new window starts closed";
    EXPECT_EQ(dComIfGp_isHeapLockFlag(), 5) << "lock 0 becomes the talk's sub-heap";
    EXPECT_NE(object->mTalkHeap, nullptr);
    EXPECT_EQ(object->mTalkHeap, dComIfGp_getSubHeap2D(7));
  }
  object->delete_screen(true);
}

TEST_F(MsgWindow, TalkStartKeepsOrRemakesTheWindow) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  dMsgScrnBase_c* first = object->mScrnDraw;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(msg_rig::talk_ducks_music());
  msg_rig::talk_out();
  // The same kind keeps the window; talkIn is told once.
  startMessage(2, 0);
  EXPECT_EQ(object->mScrnDraw, first);
  EXPECT_FALSE(msg_rig::talk_ducks_music()) << "told once per talk";
  // Another kind deletes it and the new one is fully open.
  startMessage(2, 9);
  ASSERT_NE(object->mScrnDraw, nullptr);
  EXPECT_NE(dynamic_cast<dMsgScrnItem_c*>(object->mScrnDraw), nullptr);
  EXPECT_FLOAT_EQ(object->mScrnDraw->mFukiAlpha, 1.0f);
  EXPECT_FLOAT_EQ(object->mScrnDraw->mFukiScale, 1.0f);
  EXPECT_FLOAT_EQ(object->mOutFont->getAlphaRatio(), 1.0f);
  EXPECT_EQ(object->mOutputType, 9);
  // A notice box during a conversation (lock 5) is refused and the window stays.
  dComIfGp_getPlay().mItem.mHeapLockFlag = 5;
  dMsgScrnBase_c* item = object->mScrnDraw;
  {
    testing_support::LogCapture log;
    startMessage(3, 15);
    EXPECT_EQ(log.count("MESSAGE_BOX_NOTICE cannot be created during a conversation"), 1u);
    bool levelFour = false;
    for (const std::string& line : log.lines()) {
      levelFour |= line.rfind("ERROR|", 0) == 0 && line.find("MESSAGE_BOX_NOTICE") != std::string::npos;
    }
    EXPECT_TRUE(levelFour);
  }
  EXPECT_EQ(object->mScrnDraw, item);
  EXPECT_EQ(object->mOutputType, 9);
  object->delete_screen(true);
}

TEST_F(MsgWindow, HeapLocksFloatingMessagesAndTheHudDecide) {
  ASSERT_NE(create(), nullptr);
  dMeter2_c meter{};
  dMeter2Info_setMeterClass(&meter);
  struct Case {
    u8 lock;
    bool floatingVisible;
    u16 floatingId;
    bool talkHeap;
    bool made;
    u8 lockAfter;
    bool emphasisDropped;
  } cases[] = {
      {0, false, 0xFFFF, false, true, 5, false},
      {5, false, 0xFFFF, false, true, 5, false},
      {5, true, 0xFFFF, false, true, 5, true},
      {8, false, 0xFFFF, false, true, 5, true},  // the guide gives its heap back to the talk
      {1, false, 0xFFFF, false, false, 1, false},
      {2, false, 0xFFFF, true, true, 2, false},
      {4, false, 0xFFFF, true, false, 4, false},
      {0, false, 5099, false, false, 0, false},
  };
  for (const Case& c : cases) {
    object->delete_screen(true);
    object->mOutputType = 255;
    dComIfGp_getPlay().mItem.mHeapLockFlag = c.lock;
    dMeter2Info_setFloatingMessage(c.floatingId, -1, c.floatingVisible);
    object->mTalkHeap = c.talkHeap ? heap2D : nullptr;
    meter.mEmphasisButton = 3;
    startMessage(1, 0);
    EXPECT_EQ(object->mScrnDraw != nullptr, c.made) << int(c.lock) << " " << c.floatingId;
    EXPECT_EQ(dComIfGp_isHeapLockFlag(), c.lockAfter) << int(c.lock);
    EXPECT_EQ(meter.mEmphasisButton == 0, c.emphasisDropped) << int(c.lock);
  }
  dMeter2Info_resetFloatingMessage();
  object->delete_screen(true);
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
  // Without a HUD nothing is asked of it, and the guide's heap stays taken.
  dMeter2Info_setMeterClass(nullptr);
  object->mOutputType = 255;
  dComIfGp_getPlay().mItem.mHeapLockFlag = 8;
  startMessage(1, 0);
  EXPECT_EQ(object->mScrnDraw, nullptr);
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
}

TEST_F(MsgWindow, TwoMessagesSetTheMusicStatus) {
  ASSERT_NE(create(), nullptr);
  for (u32 id : {3187u, 3142u, 3150u}) {
    Q4SeqMgr::getInstance()->changeBgmStatus(0);
    object->delete_screen(true);
    object->mOutputType = 255;
    dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
    startMessage(id, 0);
    EXPECT_EQ(Q4SeqMgr::getInstance()->getBgmStatus(), id == 3150 ? 0 : 1) << id;
  }
  object->delete_screen(true);
}

// ---- Placement

TEST_F(MsgWindow, PlacementByPositionCode) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  ASSERT_NE(object->mScrnDraw, nullptr);
  for (auto [code, expected] : {std::pair<u8, f32>{0, 0.0f}, {1, -200.0f}, {2, -100.0f}, {4, 0.0f}}) {
    reference().mWindowPos = code;
    object->fukiPosCalc(false);
    EXPECT_FLOAT_EQ(object->mScrnDraw->mTextOffsetY, expected) << int(code);
    EXPECT_FLOAT_EQ(object->mTextOffsetY, expected) << int(code);
  }
  // Signs stand where they are.
  object->mOutputType = 6;
  reference().mWindowPos = 1;
  object->fukiPosCalc(false);
  EXPECT_FLOAT_EQ(object->mTextOffsetY, 0.0f);
  // The howl window keeps its own offset: the text takes it and the window's goes to 0.
  object->mScrnDraw->mTextOffsetY = -42.0f;
  object->fukiPosCalc(true);
  EXPECT_FLOAT_EQ(object->mTextOffsetY, -42.0f);
  EXPECT_FLOAT_EQ(object->mScrnDraw->mTextOffsetY, 0.0f);
  object->mOutputType = 0;
}

TEST_F(MsgWindow, AutomaticPlacementAveragesTheSpeakerAndThePlayer) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0, 3);
  ASSERT_NE(object->mScrnDraw, nullptr);
  // An orthographic view: world (x, y) in -1..1 lands on screen ((x + 1) * 304, (1 - y) * 224).
  static Mtx44 view = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                       {0.0f, 0.0f, 0.0f, 1.0f}};
  mDoLib_setProjectView(&view);
  fopAc_ac_c player{};
  dComIfGp_setPlayer(0, &player);
  auto screen_y_to_world = [](f32 y) { return 1.0f - y / 224.0f; };
  struct Case {
    f32 playerY;   // screen heights
    f32 speakerX;  // world x of the speaker; 5 is off screen
    f32 speakerY;
    bool speakerAtOrigin;
    f32 expected;
  } cases[] = {
      {200.0f, 0.0f, 300.0f, false, -200.0f},  // mean 250
      {200.0f, 0.0f, 270.0f, false, 0.0f},     // mean 235
      {250.0f, 5.0f, 100.0f, false, -200.0f},  // speaker off screen: the player alone
      {230.0f, 5.0f, 400.0f, false, 0.0f},
      {240.0f, 0.0f, 0.0f, true, -200.0f},  // at the origin: the player alone; 240 is not below
  };
  for (const Case& c : cases) {
    player.eye_pos.set(0.0f, screen_y_to_world(c.playerY), 0.0f);
    if (c.speakerAtOrigin) {
      object->pos.set(0.0f, 0.0f, 0.0f);
    } else {
      object->pos.set(c.speakerX, screen_y_to_world(c.speakerY), 0.0f);
    }
    object->fukiPosCalc(false);
    EXPECT_FLOAT_EQ(object->mTextOffsetY, c.expected) << c.playerY << " " << c.speakerY;
  }
}

// ---- Sending

TEST_F(MsgWindow, SendByPageEndMode) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  object->mStatus = dMsgObject_c::STATUS_OUTWAIT;
  object->mLastStatus = dMsgObject_c::STATUS_OUTWAIT;
  struct Case {
    const char* name;
    u8 mode;
    u32 trigger;
    u32 hold;
    bool cancel;
    bool instant;
    s16 wait;
    u16 status;
    u8 expected;
    s16 waitAfter;
  } cases[] = {
      {"mode 0 idle", 0, 0, 0, false, false, 0, 5, 0, 0},
      {"mode 0 A", 0, 0x100, 0x100, false, false, 0, 5, 2, 0},
      {"mode 0 B", 0, 0x200, 0x200, false, false, 0, 5, 2, 0},
      {"mode 0 cancel press", 0, 0, 0, true, false, 0, 5, 1, 0},
      {"mode 0 B held", 0, 0, 0x200, false, false, 0, 5, 0, 0},
      {"mode 0 B held instant", 0, 0, 0x200, false, true, 0, 5, 2, 0},
      {"mode 1 waiting", 1, 0x100, 0x100, false, false, 3, 5, 0, 2},
      {"mode 1 done", 1, 0, 0, false, false, 0, 5, 1, 0},
      {"mode 2 A", 2, 0x100, 0x100, false, false, 3, 5, 2, 2},
      {"mode 2 B", 2, 0x200, 0x200, false, false, 3, 5, 2, 2},
      {"mode 2 held instant", 2, 0, 0x200, false, true, 3, 5, 2, 2},
      {"mode 2 idle", 2, 0, 0, false, false, 3, 5, 0, 2},
      {"mode 5 not input", 5, 0, 0, false, false, 0, 5, 1, 0},
      {"mode 5 input idle", 5, 0, 0, false, false, 0, 21, 0, 0},
      {"mode 5 input A", 5, 0x100, 0x100, false, false, 0, 21, 2, 0},
      {"mode 5 input B", 5, 0x200, 0x200, false, false, 0, 21, 2, 0},
      {"mode 5 input held instant", 5, 0, 0x200, false, true, 0, 21, 2, 0},
      {"mode 6 waiting", 6, 0, 0, false, false, 2, 5, 0, 1},
  };
  for (const Case& c : cases) {
    reference().setPageEndMode(c.mode);
    reference().mPageWait = c.wait;
    object->mStatus = c.status;
    object->mLastStatus = c.status;
    mDoCPd_c::m_cpadInfo[0].mTrigger = c.trigger;
    mDoCPd_c::m_cpadInfo[0].mHold = c.hold;
    dComIfGp_setMesgCancelButton(c.cancel ? 1 : 0);
    vesk::getSettings().game.instantText.setValue(c.instant);
    EXPECT_EQ(object->isSend(), c.expected) << c.name;
    EXPECT_EQ(reference().mPageWait, c.waitAfter) << c.name;
    EXPECT_EQ(dComIfGp_checkMesgCancelButton(), 0) << c.name << ": the cancel press is taken";
  }
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
  mDoCPd_c::m_cpadInfo[0].mHold = 0;
  vesk::getSettings().game.instantText.setValue(false);
  object->mStatus = 5;
  // Mode 6 at the end of its wait becomes mode 0.
  reference().setPageEndMode(6);
  reference().mPageWait = 0;
  EXPECT_EQ(object->isSend(), 1);
  EXPECT_EQ(reference().getPageEndMode(), 0);
  // Mode 3: the first check raises the send control, the program's send answers 1.
  reference().setPageEndMode(3);
  object->mSendFlags = 0;
  EXPECT_EQ(object->isSend(), 0);
  EXPECT_EQ(object->mSendFlags, 1);
  dMsgObject_c::onMsgSend();
  EXPECT_EQ(object->isSend(), 1);
  EXPECT_EQ(object->mSendFlags, 0);
  // Mode 4 counts.
  reference().setPageEndMode(4);
  reference().mPageEndCount = 3;
  object->mWaitCount = 2;
  EXPECT_EQ(object->isSend(), 0);
  object->mWaitCount = 3;
  EXPECT_EQ(object->isSend(), 1);
  // The default answer follows a decided choice; the shop wait answers 0 whatever is pressed.
  reference().setPageEndMode(0);
  object->mDecided = 1;
  EXPECT_EQ(object->isSend(), 2);
  object->mDecided = 0;
  object->mSendBlock = 1;
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0x100;
  EXPECT_EQ(object->isSend(), 0);
  object->mSendBlock = 0;
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
  // A howl message waits for the send flag.
  object->mOutputType = 17;
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0x100;
  EXPECT_EQ(object->isSend(), 0);
  object->mSendFlags = 3;
  EXPECT_EQ(object->isSend(), 2);
  EXPECT_EQ(object->mSendFlags, 0);
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
  object->mOutputType = 0;
}

TEST_F(MsgWindow, InstantTextSkipsEveryPageButShopItems) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  object->mStatus = object->mLastStatus = 5;
  reference().setPageEndMode(0);
  vesk::getSettings().game.instantText.setValue(true);
  mDoCPd_c::m_cpadInfo[0].mHold = 0x200;
  struct Case {
    s16 group;
    u32 id;
    bool shopItem;
  } cases[] = {
      {1, 7001, true},  {1, 7002, false}, {1, 7053, true},  {2, 5181, true},  {2, 5990, true},
      {2, 5700, false}, {3, 5323, true},  {3, 5499, true},  {4, 5433, false}, {4, 5462, true},
      {5, 9428, true},  {5, 9459, true},  {5, 9433, false}, {0, 7001, false}, {6, 9428, false},
  };
  for (const Case& c : cases) {
    object->mGroup = c.group;
    object->mMessageID = c.id;
    EXPECT_EQ(object->isShopItemMessage(), c.shopItem) << c.group << " " << c.id;
    EXPECT_EQ(object->isSend(), c.shopItem ? 0 : 2) << c.group << " " << c.id;
  }
  mDoCPd_c::m_cpadInfo[0].mHold = 0;
  object->mGroup = 0;
}

TEST_F(MsgWindow, TheALabelFollowsTheStatus) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  reference().setPageEndMode(0);
  struct Case {
    u16 status;
    u8 kind;
    u8 doLabel;
    u8 aLabel;
  } cases[] = {
      {8, 0, 34, 0}, {9, 0, 34, 0}, {20, 0, 34, 0}, {21, 0, 34, 42}, {16, 17, 5, 42}, {16, 0, 35, 0}, {5, 0, 35, 0},
  };
  for (const Case& c : cases) {
    dComIfGp_setDoStatusForce(0, 0);
    dComIfGp_setAStatusForce(0, 0);
    object->mOutputType = c.kind;
    object->mStatus = object->mLastStatus = c.status;
    object->setButtonStatusLocal();
    EXPECT_EQ(dComIfGp_getDoStatusForce(), c.doLabel) << c.status;
    EXPECT_EQ(dComIfGp_getAStatusForce(), c.aLabel) << c.status;
  }
  // Nothing in the step the status changed, nor for timed page ends.
  dComIfGp_setDoStatusForce(0, 0);
  object->mStatus = 8;
  object->mLastStatus = 6;
  object->setButtonStatusLocal();
  EXPECT_EQ(dComIfGp_getDoStatusForce(), 0);
  object->mLastStatus = 8;
  reference().setPageEndMode(1);
  object->setButtonStatusLocal();
  EXPECT_EQ(dComIfGp_getDoStatusForce(), 0);
  reference().setPageEndMode(7);
  object->setButtonStatusLocal();
  EXPECT_EQ(dComIfGp_getDoStatusForce(), 34);
  object->mOutputType = 0;
}

// ---- Draw

TEST_F(MsgWindow, DrawHandsTheStringsAndQueuesTheWindow) {
  ASSERT_NE(create(), nullptr);
  object->mStatus = dMsgObject_c::STATUS_OUTNOW;
  object->mStatusAtStep = dMsgObject_c::STATUS_OUTNOW;
  auto* window = new (JKR_HEAP_TOKEN) TestWindow();
  object->mScrnDraw = window;
  std::snprintf(reference().mText, sizeof(reference().mText), "%s", "hello");
  std::snprintf(reference().mTextCopy, sizeof(reference().mTextCopy), "%s", "copy");
  std::snprintf(reference().mRubyText, sizeof(reference().mRubyText), "%s", "ruby");
  struct Case {
    u16 status;
    u16 atStep;
    bool paused;
    bool strings;
    int opa;
    int top;
  } cases[] = {
      {6, 6, false, true, 1, 0},  {6, 15, false, false, 1, 0}, {5, 5, true, true, 0, 1},
      {11, 11, false, false, 0, 0}, {1, 1, false, false, 0, 0},   {0, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    dComIfGd_reset();
    window->setString("", "");
    object->mStatus = c.status;
    object->mStatusAtStep = c.atStep;
    if (c.paused) {
      dComIfGp_onPauseFlag();
    } else {
      dComIfGp_offPauseFlag();
    }
    object->_draw();
    EXPECT_STREQ(window->text(0), c.strings ? "hello" : "") << c.status << " " << c.atStep;
    EXPECT_STREQ(window->text(1), c.strings ? "copy" : "") << c.status;
    EXPECT_EQ(opa_count(), c.opa) << c.status;
    EXPECT_EQ(opa_top_count(), c.top) << c.status;
  }
  dComIfGp_offPauseFlag();
  object->mStatus = 1;
  object->delete_screen(true);
}

// ---- Display rate

dadaza::time::TimePoint s_now = 0;
dadaza::time::TimePoint fake_now() { return s_now; }

class MsgWindowRate : public MsgWindow {
 protected:
  void SetUp() override {
    MsgWindow::SetUp();
    s_now = 1'000'000'000;
    dadaza::time::internal::set_now_function(&fake_now);
    vesk::game_clock::internal::reset_state();
    vesk::game_clock::initialize();
  }
  void TearDown() override {
    MsgWindow::TearDown();
    dadaza::time::internal::set_now_function(nullptr);
    vesk::game_clock::internal::reset_state();
  }

  // One presented frame at `fps`: its due steps, then the window's draw. Answers the steps run.
  int frame(int fps) {
    ++mFrameIndex;
    s_now = 1'000'000'000 + int64_t{1'000'000'000} * mFrameIndex / fps;
    const vesk::game_clock::FrameTiming& timing = vesk::game_clock::advance();
    for (int i = 0; i < timing.steps; ++i) {
      vesk::game_clock::begin_sim_tick();
      step();
      vesk::game_clock::commit_sim_tick();
    }
    if (object != nullptr && object->mScrnDraw != nullptr) {
      object->mScrnDraw->draw();
    }
    return timing.steps;
  }

  int64_t mFrameIndex = 0;
};

TEST_F(MsgWindowRate, TheOpeningAndClosingAtThirtyAndSixtyFrames) {
  struct Case {
    int fps;
    vesk::FrameInterpMode mode;
    int openFrames;
    bool intermediate;
  } cases[] = {
      {30, vesk::FrameInterpMode::Off, 10, false},
      {60, vesk::FrameInterpMode::Off, 10, false},  // every frame a step: nothing moves between steps
      {60, vesk::FrameInterpMode::Unlimited, 20, true},
  };
  for (const Case& c : cases) {
    vesk::getSettings().game.enableFrameInterpolation.setValue(c.mode);
    ASSERT_NE(create(), nullptr);
    ASSERT_NE(fopMsgM_messageSet(1, 1000), 0u);
    dComIfGp_onCameraAttentionStatus(0, 4);
    for (int i = 0; i < 200 && object->mStatus != dMsgObject_c::STATUS_OPEN; ++i) {
      frame(c.fps);
    }
    ASSERT_EQ(object->mStatus, dMsgObject_c::STATUS_OPEN);
    std::vector<f32> alphas{object->mScrnDraw->mFukiAlpha};
    int frames = 1;
    while (object->mStatus == dMsgObject_c::STATUS_OPEN && frames < 100) {
      frame(c.fps);
      alphas.push_back(object->mScrnDraw->mFukiAlpha);
      ++frames;
    }
    EXPECT_EQ(frames, c.openFrames + 1) << c.fps << ": presented frames of the opening";
    bool between = false;
    for (size_t i = 1; i < alphas.size(); ++i) {
      EXPECT_GE(alphas[i] + 1e-6f, alphas[i - 1]) << c.fps << " frame " << i;
      const f32 tenths = alphas[i] * 10.0f;
      between |= std::fabs(tenths - std::round(tenths)) > 0.01f;
    }
    EXPECT_EQ(between, c.intermediate) << c.fps;
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
    EXPECT_TRUE(object->hasAnimationRecord());
    // The closing fades back down the same way.
    reference().setPageState(7);
    object->mTalkRequested = false;
    for (int i = 0; i < 20 && object->mStatus != dMsgObject_c::STATUS_FINISH; ++i) {
      frame(c.fps);
    }
    ASSERT_EQ(object->mStatus, dMsgObject_c::STATUS_FINISH);
    press(A);
    while (object->mStatus != dMsgObject_c::STATUS_END) {
      frame(c.fps);
    }
    std::vector<f32> closing;
    while (object->mStatus == dMsgObject_c::STATUS_END) {
      frame(c.fps);
      if (object->mScrnDraw != nullptr) {
        closing.push_back(object->mScrnDraw->mFukiAlpha);
      }
    }
    for (size_t i = 1; i < closing.size(); ++i) {
      EXPECT_LE(closing[i], closing[i - 1] + 1e-6f) << c.fps;
    }
    destroy();
  }
}

TEST_F(MsgWindowRate, StartingTheSameFadeAgainKeepsItRunning) {
  vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Unlimited);
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  ASSERT_NE(object->mScrnDraw, nullptr);
  object->mStatus = dMsgObject_c::STATUS_OPEN;
  vesk::game_clock::g_frameTiming.interpolating = true;
  vesk::game_clock::begin_sim_tick();
  object->mFrame = 3.0f;
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 3.0f, 10.0f);
  vesk::game_clock::commit_sim_tick();
  s_now += 16'666'668;
  object->mScrnDraw->draw();
  const f32 half = object->mScrnDraw->mFukiAlpha;
  EXPECT_NEAR(half, 0.35f, 0.02f) << "half a step past frame 3";
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 3.0f, 10.0f);
  s_now += 16'666'668;
  object->mScrnDraw->draw();
  EXPECT_GT(object->mScrnDraw->mFukiAlpha, half) << "the running fade went on";
  // Another target restarts it.
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 3.0f, 20.0f);
  object->mScrnDraw->draw();
  EXPECT_NEAR(object->mScrnDraw->mFukiAlpha, 0.3f, 0.001f);
}

TEST_F(MsgWindowRate, TheCharacterFadeRunsBetweenSteps) {
  vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Unlimited);
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  ASSERT_NE(object->mScrnDraw, nullptr);
  object->mStatus = dMsgObject_c::STATUS_OUTNOW;
  vesk::game_clock::g_frameTiming.interpolating = true;
  vesk::game_clock::begin_sim_tick();
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 0.0f, 10.0f);
  object->endAnimation(dMsgObject_c::STATUS_OUTNOW);
  reference().mCharAllAlphaRate = 0.2f;
  reference().mPageFadeRate = 0.1f;
  vesk::game_clock::commit_sim_tick();
  object->mScrnDraw->draw();
  EXPECT_NEAR(object->mScrnDraw->mFontAlpha, 0.2f, 0.001f);
  s_now += 16'666'668;
  object->mScrnDraw->draw();
  EXPECT_NEAR(object->mScrnDraw->mFontAlpha, 0.25f, 0.002f);
  EXPECT_NEAR(object->mOutFont->getAlphaRatio(), 0.25f, 0.002f);
  // Off the interpolating mode nothing moves.
  vesk::game_clock::g_frameTiming.interpolating = false;
  object->mScrnDraw->mFontAlpha = 0.2f;
  s_now += 16'666'668;
  object->mScrnDraw->draw();
  EXPECT_FLOAT_EQ(object->mScrnDraw->mFontAlpha, 0.2f);
}

TEST_F(MsgWindowRate, RecordsGoWithTheWindowTheNextMessageAndTheProcess) {
  ASSERT_NE(create(), nullptr);
  startMessage(1, 0);
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 0.0f, 10.0f);
  EXPECT_TRUE(object->hasAnimationRecord());
  object->delete_screen(false);
  EXPECT_FALSE(object->hasAnimationRecord()) << "deleting the window";
  object->mOutputType = 255;
  startMessage(1, 0);
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 0.0f, 10.0f);
  startMessage(2, 0);
  EXPECT_FALSE(object->hasAnimationRecord()) << "the next message";
  object->startAnimation(dMsgObject_c::STATUS_OPEN, 0.0f, 10.0f);
  const dMsgObject_c* before = object;
  destroy();
  ASSERT_NE(create(), nullptr);
  // Whether or not the new process took the old address, it finds nothing.
  EXPECT_FALSE(object->hasAnimationRecord()) << (object == before ? "same address" : "new address");
}

TEST_F(MsgWindow, DeleteScreenWithAndWithoutFull) {
  ASSERT_NE(create(), nullptr);
  struct Case {
    bool window;
    bool full;
    u8 lock;
    u8 lockAfter;
    bool heapKept;
  } cases[] = {
      {true, false, 5, 5, true},
      {true, true, 5, 0, false},
      {false, true, 5, 5, false},
      {false, false, 5, 5, true},
  };
  for (const Case& c : cases) {
    object->delete_screen(true);
    dComIfGp_offHeapLockFlag(7);  // a window deleted without full keeps the talk's sub-heap
    dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
    object->mOutputType = 255;
    if (c.window) {
      startMessage(1, 0);
      ASSERT_NE(object->mScrnDraw, nullptr);
    } else {
      object->mTalkHeap = heap2D;
    }
    if (!c.window) {
      dComIfGp_getPlay().mItem.mHeapLockFlag = c.lock;
    }
    ASSERT_EQ(dComIfGp_isHeapLockFlag(), c.lock);
    object->delete_screen(c.full);
    EXPECT_EQ(object->mScrnDraw, nullptr);
    EXPECT_EQ(object->mOutFont, nullptr);
    EXPECT_EQ(object->mTalkHeap != nullptr, c.heapKept) << c.window << c.full;
    EXPECT_EQ(dComIfGp_isHeapLockFlag(), c.lockAfter) << c.window << c.full << int(c.lock);
  }
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
}

}  // namespace
}  // namespace msg_window_tests
