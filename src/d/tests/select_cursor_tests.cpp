#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "dadaza/time.hpp"
#include "d/d_com_inf_game.h"
#include "d/d_menu_ring.h"
#include "d/d_menu_window.h"
#include "d/d_pane_class.h"
#include "d/d_select_cursor.h"
#include "m_Do/m_Do_controller_pad.h"
#include "m_Do/m_Do_lib.h"
#include "narwick/gx.h"
#include "save_test_support.h"
#include "testing/heap_arena.hpp"
#include "testing/layout_kit.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/interp/samples.hpp"
#include "vesk/settings/settings.hpp"

namespace select_cursor_tests {
namespace {

using testing_support::KitPane;
using testing_support::LayoutKit;

// The four-part cursor's layout: the root, the corner null panes at +-20, +-10.
std::string four_parts_layout() {
  std::vector<KitPane> panes = {{"n_all", KitPane::Pane, 0, 0, 0, 0, ""}};
  const char* corners[4] = {"l_u_null", "l_d_null", "r_u_null", "r_d_null"};
  const float xs[4] = {-20, -20, 20, 20};
  const float ys[4] = {-10, 10, -10, 10};
  for (int i = 0; i < 4; ++i) {
    panes.push_back({corners[i], KitPane::Pane, xs[i], ys[i], 4, 4, "n_all"});
  }
  for (const char* piece : {"l_ld", "l_lu", "l_rd", "l_ru"}) {
    panes.push_back({piece, KitPane::Pane, 0, 0, 4, 4, "n_all"});
  }
  return LayoutKit(panes).build_string();
}

std::string single_root_layout(const char* root) {
  return LayoutKit({{root, KitPane::Pane, 0, 0, 8, 8, ""}}).build_string();
}

JKRMemArchive* mount(const std::string& image) {
  const u32 length = static_cast<u32>(image.size());
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(length, 32, JKRHeap::getRootHeap()));
  std::memcpy(buffer, image.data(), length);
  return new (JKR_HEAP_TOKEN, JKRHeap::getRootHeap(), 0) JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN1);
}

dadaza::time::TimePoint s_now = 0;
dadaza::time::TimePoint fake_now() { return s_now; }

class SelectCursor : public save_test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    testing_support::root_heap();
    static u8 fifo[64 * 1024];
    GXInit(fifo, sizeof(fifo));
    vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
    vesk::config::Register(vesk::getSettings().game.enableFrameInterpolation);
    vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Off);
    s_now = 1'000'000'000;
    dadaza::time::internal::set_now_function(&fake_now);
    vesk::game_clock::internal::reset_state();
    vesk::game_clock::initialize();
    // One game frame per presented frame.
    vesk::game_clock::g_frameTiming.delta = vesk::game_clock::kStepSeconds;
    testing_support::ResourceArchive given("given");
    given.file("yelvina_select_cursor_4parts.blo", four_parts_layout())
        .file("yelvina_map_screen_portal_icon.blo", single_root_layout("Null"))
        .file("yelvina_map_screen_batsumark.blo", single_root_layout("batsu"));
    mGiven = mount(given.build());
    testing_support::ResourceArchive main2D("main");
    main2D.file("yelvina_select_cursor_4parts.blo", four_parts_layout());
    mMain2D = mount(main2D.build());
    dComIfGp_setMain2DArchive(mMain2D);
  }
  void TearDown() override {
    dComIfGp_setMain2DArchive(nullptr);
    mMain2D->unmount();
    mGiven->unmount();
    mDoLib_setProjectView(nullptr);
    dadaza::time::internal::set_now_function(nullptr);
    vesk::game_clock::internal::reset_state();
    SaveTest::TearDown();
  }

  static J2DPane* root_of(dSelect_cursor_c& cursor) { return cursor.mRoot->getPanePtr(); }

  JKRMemArchive* mGiven = nullptr;
  JKRMemArchive* mMain2D = nullptr;
};

TEST_F(SelectCursor, TypesGiveTheirKindsAndLayouts) {
  struct Case {
    u8 type;
    u8 kind;
    const char* root;
  } cases[] = {{0, 0, "n_all"}, {1, 0, "n_all"}, {2, 0, "n_all"}, {3, 0, "n_all"},
               {4, 0, "n_all"}, {5, 2, "Null"},  {6, 3, "batsu"}};
  for (const Case& c : cases) {
    dSelect_cursor_c cursor(c.type, 1.0f, mGiven);
    EXPECT_EQ(cursor.mKind, c.kind) << int(c.type);
    EXPECT_EQ(cursor.mType, c.type);
    ASSERT_NE(root_of(cursor), nullptr) << int(c.type);
    EXPECT_EQ(root_of(cursor)->getTagName(), testing_support::kit_tag(c.root));
    EXPECT_FALSE(cursor.mRoot->isVisible()) << "made hidden";
    EXPECT_FLOAT_EQ(cursor.mRoot->getAlphaRate(), 0.0f);
    EXPECT_EQ(cursor.mSwitches, 0xFF);
    EXPECT_EQ(cursor.mAnimating, 1);
    EXPECT_TRUE(cursor.mInterp);
    EXPECT_EQ(cursor.mSelectIcon, nullptr);
  }
  // The layout comes from the given archive, or without one from the main 2D archive.
  dSelect_cursor_c fromMain(0, 0.5f, nullptr);
  ASSERT_NE(root_of(fromMain), nullptr);
  EXPECT_FLOAT_EQ(root_of(fromMain)->mScaleX, 0.5f) << "the constructor's scale";
  dComIfGp_setMain2DArchive(nullptr);
  dSelect_cursor_c none(0, 1.0f, nullptr);
  EXPECT_EQ(root_of(none), nullptr) << "no archive: an empty layout and inert managers";
  none.setAlphaRate(1.0f);
  none.update();
}

TEST_F(SelectCursor, CornersPulseOverTwentyFramesAndFortyForTypeThree) {
  for (u8 type : {0, 3}) {
    dSelect_cursor_c cursor(type, 1.0f, mGiven);
    EXPECT_FLOAT_EQ(cursor.mCornerBaseX[0], -20.0f) << "base offsets from the layout";
    EXPECT_FLOAT_EQ(cursor.mCornerBaseY[3], 10.0f);
    const int period = type == 3 ? 40 : 20;
    std::vector<f32> scales;
    for (int i = 0; i < period; ++i) {
      cursor.update();
      scales.push_back(cursor.mCornerX[2] / 20.0f);
    }
    // Phase after frame i is (i + 1) steps; the widest at half the period, the narrowest at its end.
    EXPECT_NEAR(scales[period / 2 - 1], 1.0f, 1e-5f) << int(type);
    EXPECT_NEAR(scales[period - 1], 0.7f, 1e-5f) << int(type);
    EXPECT_NEAR(scales[period / 4 - 1], 0.85f, 1e-5f) << int(type);
    J2DPane* corner = cursor.mCorners[2]->getPanePtr();
    EXPECT_FLOAT_EQ(corner->mTranslateX, cursor.mCornerX[2]);
    // Without bit 1 the corners stay.
    cursor.mSwitches = 0xFD;
    const f32 before = cursor.mCornerX[2];
    cursor.update();
    EXPECT_FLOAT_EQ(cursor.mCornerX[2], before);
  }
}

TEST_F(SelectCursor, FramingPanesAndTheHdPlacement) {
  dSelect_cursor_c cursor(0, 1.0f, mGiven);
  J2DScreen owner;
  auto* frame43 = new J2DPane(testing_support::kit_tag("n_43"), JGeometry::TBox2<f32>{{0, 0}, {300, 200}});
  auto* inFrame = new J2DPane(testing_support::kit_tag("btn"), JGeometry::TBox2<f32>{{0, 0}, {40, 20}});
  auto* plain = new J2DPane(testing_support::kit_tag("plain"), JGeometry::TBox2<f32>{{0, 0}, {40, 20}});
  owner.appendChild(frame43);
  frame43->appendChild(inFrame);
  owner.appendChild(plain);
  plain->mScaleX = 2.0f;
  struct Case {
    J2DPane* pane;
    bool scaleByPane;
    f32 stretch;
    f32 halfWidth;
    f32 posX;
  } cases[] = {
      {plain, false, 0.0f, 20.0f, 90.0f},  // stretch 0 counts as 1
      {plain, true, 1.0f, 40.0f, 90.0f},
      {plain, false, 1.25f, 20.0f, 72.0f},
      {inFrame, false, 1.25f, 20.0f * 1.0526316f / 1.25f, 72.0f},  // under a 4:3 frame
  };
  for (const Case& c : cases) {
    cursor.setPosPlimm(100.0f, 50.0f, c.pane, c.scaleByPane, c.stretch, 10.0f);
    EXPECT_NEAR(cursor.mCornerBaseX[2], c.halfWidth, 1e-4f) << c.stretch;
    EXPECT_FLOAT_EQ(cursor.mCornerBaseX[0], -cursor.mCornerBaseX[2]);
    EXPECT_FLOAT_EQ(cursor.mCornerBaseY[1], 10.0f);
    EXPECT_NEAR(cursor.mPosX, c.posX, 0.001f) << c.stretch;
    EXPECT_EQ(cursor.mTargetPane, nullptr);
  }
  // Following a pane: its centre becomes the position, with the track offsets.
  cursor.setPos(0.0f, 0.0f, plain, false);
  cursor.setTrackOffset(3.0f, 4.0f);
  cursor.setDrawStretch(1.0f, 0.0f, true);
  cursor.update();
  Vec centre{};
  CPaneMgr::getGlobalVtxCenter(plain, &centre, 0);
  EXPECT_FLOAT_EQ(cursor.mPosX, centre.x + 3.0f);
  EXPECT_FLOAT_EQ(cursor.mPosY, centre.y + 4.0f);
  EXPECT_FLOAT_EQ(root_of(cursor)->mTranslateX, centre.x + 3.0f);
  cursor.setPos(0.0f, 0.0f, plain, false);
  cursor.update();
  EXPECT_FLOAT_EQ(cursor.mPosX, centre.x) << "framing a pane resets the track offsets";
}

TEST_F(SelectCursor, AFullStretchTableLeavesTheNinthCursorUnstretched) {
  std::vector<std::unique_ptr<dSelect_cursor_c>> cursors;
  for (int i = 0; i < 9; ++i) {
    cursors.push_back(std::make_unique<dSelect_cursor_c>(0, 1.0f, mGiven));
    cursors.back()->setDrawStretch(1.5f, 20.0f, false);
    cursors.back()->setTrackOffset(5.0f, 5.0f);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(cursors[i]->stretchSlot(), i);
  }
  dSelect_cursor_c& ninth = *cursors[8];
  EXPECT_EQ(ninth.stretchSlot(), -1);
  J2DScreen owner;
  auto* pane = new J2DPane(testing_support::kit_tag("p"), JGeometry::TBox2<f32>{{0, 0}, {10, 10}});
  owner.appendChild(pane);
  ninth.setPos(0.0f, 0.0f, pane, false);
  ninth.setAlphaRate(1.0f);
  ninth.draw();
  EXPECT_FLOAT_EQ(ninth.mScreen->mScaleX, 1.0f) << "drawn unstretched";
  EXPECT_FLOAT_EQ(ninth.mPosX, 5.0f) << "no track offsets kept";
  cursors[0]->draw();
  EXPECT_FLOAT_EQ(cursors[0]->mScreen->mScaleX, 1.5f);
  // A freed slot is free again.
  cursors[3].reset();
  dSelect_cursor_c later(0, 1.0f, mGiven);
  later.setDrawStretch(2.0f, 0.0f, false);
  EXPECT_EQ(later.stretchSlot(), 3);
}

TEST_F(SelectCursor, FadesTakeFiveCalls) {
  dSelect_cursor_c cursor(0, 1.0f, mGiven);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(cursor.addAlpha()) << i;
    EXPECT_TRUE(cursor.mRoot->isVisible());
    EXPECT_NEAR(cursor.mRoot->getAlphaRate(), i / 5.0f, 0.01f) << i;
  }
  EXPECT_TRUE(cursor.addAlpha()) << "done on the sixth call";
  for (int i = 4; i >= 0; --i) {
    EXPECT_FALSE(cursor.decAlpha());
    EXPECT_NEAR(cursor.mRoot->getAlphaRate(), i / 5.0f, 0.01f) << i;
  }
  EXPECT_TRUE(cursor.mRoot->isVisible());
  EXPECT_TRUE(cursor.decAlpha());
  EXPECT_FALSE(cursor.mRoot->isVisible()) << "hidden at 0";
  cursor.setAlphaRate(-1.0f);
  EXPECT_FLOAT_EQ(cursor.mRoot->getAlphaRate(), 0.0f);
}

TEST_F(SelectCursor, WithInterpolationTheAlphaIsBlendedBetweenSteps) {
  vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Unlimited);
  dSelect_cursor_c cursor(0, 1.0f, mGiven);
  s_now += 33'333'336;
  vesk::game_clock::advance();
  vesk::game_clock::begin_sim_tick();
  cursor.setAlphaRate(0.2f);
  vesk::game_clock::commit_sim_tick();
  vesk::game_clock::begin_sim_tick();
  cursor.setAlphaRate(0.0f);
  vesk::game_clock::commit_sim_tick();
  EXPECT_FALSE(cursor.mRoot->isVisible());
  // A presented frame half way to the next step (two steps past the start).
  s_now = 1'000'000'000 + 2 * 33'333'336 + 16'666'668;
  vesk::game_clock::advance();
  const f32 t = vesk::interp::get_interpolation_step();
  ASSERT_GT(t, 0.0f);
  ASSERT_LT(t, 1.0f);
  std::vector<u8> seen;
  struct Witness : J2DPane {
    explicit Witness(std::vector<u8>* out) : J2DPane(1, JGeometry::TBox2<f32>{{0, 0}, {1, 1}}), out(out) {}
    void drawSelf(f32, f32, Mtx*) override { out->push_back(getParentPane()->getAlpha()); }
    std::vector<u8>* out;
  };
  root_of(cursor)->appendChild(new Witness(&seen));
  cursor.draw();
  ASSERT_EQ(seen.size(), 1u) << "shown for the blended frame";
  EXPECT_NEAR(seen[0], 255.0f * 0.2f * (1.0f - t), 1.5f);
  EXPECT_FALSE(cursor.mRoot->isVisible()) << "hidden again after the draw";
  EXPECT_FLOAT_EQ(cursor.mRoot->getAlphaRate(), 0.0f);
  // Off the interpolating mode the real alpha draws: nothing.
  vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Off);
  s_now += 16'666'668;
  vesk::game_clock::advance();
  cursor.draw();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SelectCursor, ATrackedWorldPositionIsProjected) {
  static Mtx44 view = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  mDoLib_setProjectView(&view);
  dSelect_cursor_c cursor(0, 1.0f, mGiven);
  const cXyz world(0.5f, 0.5f, 0.0f);
  cursor.setPos(10.0f, -20.0f, &world);
  cursor.update();
  EXPECT_FLOAT_EQ(root_of(cursor)->mTranslateX, 456.0f + 10.0f);
  EXPECT_FLOAT_EQ(root_of(cursor)->mTranslateY, 112.0f - 20.0f);
  cursor.setPos(10.0f, -20.0f, nullptr);
  cursor.update();
  EXPECT_FLOAT_EQ(root_of(cursor)->mTranslateX, 10.0f) << "no longer tracked";
}

TEST_F(SelectCursor, NothingOfAGoneCursorReachesOneMadeAtItsAddress) {
  vesk::getSettings().game.enableFrameInterpolation.setValue(vesk::FrameInterpMode::Unlimited);
  vesk::game_clock::advance();
  alignas(dSelect_cursor_c) unsigned char storage[sizeof(dSelect_cursor_c)];
  auto* first = new (storage) dSelect_cursor_c(0, 1.0f, mGiven);
  vesk::game_clock::begin_sim_tick();
  first->setDrawStretch(2.0f, 40.0f, false);
  first->setPos(100.0f, 100.0f, nullptr);
  first->setAlphaRate(1.0f);
  vesk::game_clock::commit_sim_tick();
  EXPECT_TRUE(vesk::interp::has_owned_samples(first));
  first->~dSelect_cursor_c();
  EXPECT_FALSE(vesk::interp::has_owned_samples(storage));
  auto* second = new (storage) dSelect_cursor_c(0, 1.0f, mGiven);
  EXPECT_EQ(second->stretchSlot(), -1) << "the slot was freed";
  second->setPos(5.0f, 5.0f, nullptr);
  second->draw();
  EXPECT_FLOAT_EQ(second->mScreen->mScaleX, 1.0f);
  EXPECT_FLOAT_EQ(root_of(*second)->mTranslateX, 5.0f) << "no stale position sample";
  second->~dSelect_cursor_c();
}

TEST_F(SelectCursor, MenuPadTestsFromThePadBits) {
  struct Case {
    u32 trigger;
    bool left, right, up;
  } cases[] = {
      {0x1, true, false, false}, {0x2, false, true, false}, {0x8, false, false, true},
      {0x9, false, false, true}, {0xA, false, false, true}, {0x4, false, false, false},
  };
  for (const Case& c : cases) {
    mDoCPd_c::m_cpadInfo[0].mTrigger = c.trigger;
    EXPECT_EQ(dMw_LEFT_TRIGGER(), c.left) << c.trigger;
    EXPECT_EQ(dMw_RIGHT_TRIGGER(), c.right) << c.trigger;
    EXPECT_EQ(dMw_UP_TRIGGER(), c.up) << c.trigger;
  }
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
  EXPECT_EQ(g_dMw_avhdStampAutoOpen, 0);
  EXPECT_FALSE(g_avhdItemScreenOpen);
}

}  // namespace
}  // namespace select_cursor_tests
