// The painter's passes in their fixed order, and the effects that the settings and the game state choose.
#include <string>
#include <vector>

#include "f_op/f_op_view.h"
#include "graphic_test_rig.h"

namespace graphic_painter_tests {
namespace {

using graphic_test::GraphicRig;
using graphic_test::passLog;
using Passes = std::vector<std::string>;

const Passes kOpening = {"overlay pre-draw", "begin render", "copy 2D"};
const Passes kScene = {
    "shadow images", "lights", "sky", "mod stage 3", "background", "particles fog pri 0 B", "particles pri 0 B",
    "real shadows", "mod stage 0", "opaque", "packets", "mod stage 4", "translucent background",
    "particles fog pri 0 A", "particles pri 0 A", "translucent"};
const Passes kAfterEffects = {"invisible",        "particles fog pri 4", "particles projection", "z translucent",
                              "filter",           "particles",           "capture",              "particles screen",
                              "indirect screen",  "2D screen 3D",        "3D last",              "particles 2D game",
                              "cinematic bars"};
const Passes k2D = {"wipe",           "mod stage 1",   "particles 2D back",      "particles 2D menu back",
                    "2D opaque",      "3D items",      "2D opaque top",          "2D translucent",
                    "particles 2D menu fore", "mod stage 2", "overlay post-draw", "end render"};

Passes join(std::initializer_list<Passes> parts) {
  Passes all;
  for (const Passes& p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

using Painter = GraphicRig;

TEST_F(Painter, WithoutAWindowOnlyThe2DScreensAreDrawn) {
  EXPECT_EQ(mDoGph_Painter(), 1);
  EXPECT_EQ(passLog(), join({kOpening, k2D}));
  // A window without a camera draws no scene either.
  passLog().clear();
  dComIfGp_setWindowNum(1);
  dComIfGp_getWindow(0)->mCameraID = 0;
  mDoGph_Painter();
  EXPECT_EQ(passLog(), join({kOpening, k2D}));
}

TEST_F(Painter, TheSceneOfWindow0IsPaintedInItsFixedOrder) {
  addWindowAndCamera();
  mDoGph_Painter();
  EXPECT_EQ(passLog(), join({kOpening, kScene, kAfterEffects, k2D}));
  // The painter hands the window's viewport on as the current one.
  const view_port_class* viewport = dComIfGd_getViewport();
  ASSERT_NE(viewport, nullptr);
  EXPECT_FLOAT_EQ(viewport->width, 608.0f);
  EXPECT_FLOAT_EQ(viewport->height, 448.0f);
}

TEST_F(Painter, WhilePausedThePostEffectsAndTheSceneParticlesStop) {
  addWindowAndCamera();
  dComIfGp_onPauseFlag();
  mDoGph_Painter();
  Passes paused2D = k2D;
  paused2D.erase(std::find(paused2D.begin(), paused2D.end(), "particles 2D back"));
  paused2D.insert(std::find(paused2D.begin(), paused2D.end(), "particles 2D menu fore"), "particles 2D fore");
  EXPECT_EQ(passLog(), join({kOpening, kScene, paused2D}));
}

TEST_F(Painter, EffectsJoinTheOrderWhereTheStateAsksForThem) {
  struct Case {
    const char* what;
    void (*arrange)(Painter&);
    Passes expected;
  };
  const Case cases[] = {
      {"mirror mode",
       [](Painter&) { vesk::getSettings().game.enableMirrorMode.setValue(true); },
       join({kOpening, kScene, kAfterEffects, {"mirror"}, k2D})},
      {"motion blur shown a frame after it is asked for",
       [](Painter&) {
         mDoGph_gInf_c::onBlure();
         g_env_light.blure_flag = 1;
       },
       [] {
         Passes p = join({kOpening, kScene, {"motion blur"}, kAfterEffects, k2D});
         // With the blur on, the invisible models wait for the capture.
         p.erase(std::find(p.begin(), p.end(), "invisible"));
         p.insert(std::find(p.begin(), p.end(), "particles screen"), "invisible");
         return p;
       }()},
      {"a fade under the 2D screens",
       [](Painter&) { mDoGph_gInf_c::fadeOut(0.1f, GXColor{0, 0, 0, 255}); },
       join({kOpening, kScene, kAfterEffects, {"fade"}, k2D})},
      {"a fade over the 2D screens",
       [](Painter&) { mDoGph_gInf_c::fadeOut_f(0.1f, GXColor{0, 0, 0, 255}); },
       [] {
         Passes p = join({kOpening, kScene, kAfterEffects, k2D});
         p.insert(std::find(p.begin(), p.end(), "particles 2D menu fore"), "fade");
         return p;
       }()},
      {"on F_SP127 the fade comes after the 2D screens",
       [](Painter&) {
         g_dComIfG_gameInfo.play.mStartStage.set("F_SP127", 0, 0, 0);
         mDoGph_gInf_c::fadeOut(0.1f, GXColor{0, 0, 0, 255});
       },
       [] {
         Passes p = join({kOpening, kScene, kAfterEffects, k2D});
         p.insert(std::find(p.begin(), p.end(), "particles 2D menu fore"), "fade");
         return p;
       }()},
      {"a second capture on F_SP124",
       [](Painter&) { g_dComIfG_gameInfo.play.mStartStage.set("F_SP124", 0, 0, 0); },
       [] {
         Passes p = join({kOpening, kScene, kAfterEffects, k2D});
         p.insert(std::find(p.begin(), p.end(), "2D screen 3D"), "capture");
         return p;
       }()},
      {"the capture before the bloom and the bloom",
       [](Painter&) {
         g_env_light.capture_flag = 1;
         mDoGph_gInf_c::m_bloom.create();
         mDoGph_gInf_c::m_bloom.mEnable = 1;
       },
       [] {
         Passes p = join({kOpening, kScene, kAfterEffects, k2D});
         p.insert(std::find(p.begin(), p.end(), "3D last"), {"capture", "bloom render resolution"});
         return p;
       }()},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    addWindowAndCamera();
    c.arrange(*this);
    mDoGph_Painter();
    EXPECT_EQ(passLog(), c.expected) << c.what;
  }
}

TEST_F(Painter, WideZoomIsAskedForPerFrame) {
  mDoGph_gInf_c::mWide = 1;
  mDoGph_gInf_c::onWideZoom();
  EXPECT_TRUE(mDoGph_gInf_c::isWideZoom());
  mDoGph_Painter();
  EXPECT_FALSE(mDoGph_gInf_c::isWideZoom());
  mDoGph_gInf_c::mWide = 0;
  mDoGph_gInf_c::onWideZoom();
  EXPECT_FALSE(mDoGph_gInf_c::isWideZoom()) << "only on a wide screen";
}

// ---- Bloom and depth of field

using Effects = GraphicRig;

TEST_F(Effects, BloomFollowsTheModeTheMultiplierAndTheMonoColour) {
  struct Case {
    vesk::BloomMode mode;
    f32 multiplier;
    u8 enable;
    u8 monoAlpha;
    Passes expected;
  } cases[] = {
      {vesk::BloomMode::Off, 1.0f, 1, 0, {}},
      {vesk::BloomMode::Off, 1.0f, 1, 80, {"bloom mono"}},
      {vesk::BloomMode::Game, 1.0f, 1, 0, {"bloom classic"}},
      {vesk::BloomMode::Game, 1.0f, 1, 80, {"bloom mono", "bloom classic"}},
      {vesk::BloomMode::Game, 0.0f, 1, 0, {}},  // a multiplier of 0 switches the classic bloom off
      {vesk::BloomMode::Game, 5.0f, 0, 0, {}},
      {vesk::BloomMode::Hd, 1.0f, 1, 0, {"bloom render resolution"}},
      {vesk::BloomMode::Hd, 0.0f, 1, 0, {"bloom render resolution"}},  // still composites
      {vesk::BloomMode::Hd, 1.0f, 0, 80, {"bloom mono"}},
      {vesk::BloomMode::Hd, 1.0f, 0, 0, {}},
  };
  for (const Case& c : cases) {
    vesk::getSettings().game.bloomMode.setValue(c.mode);
    vesk::getSettings().game.bloomMultiplier.setValue(c.multiplier);
    mDoGph_gInf_c::m_bloom = {};
    mDoGph_gInf_c::m_bloom.create();
    mDoGph_gInf_c::m_bloom.mEnable = c.enable;
    mDoGph_gInf_c::m_bloom.mMonoColor = GXColor{200, 200, 200, c.monoAlpha};
    passLog().clear();
    mDoGph_gInf_c::m_bloom.draw();
    EXPECT_EQ(passLog(), c.expected) << static_cast<int>(c.mode) << " x" << c.multiplier;
  }
}

TEST_F(Effects, TheClassicBloomNeedsItsCreation) {
  vesk::getSettings().game.bloomMode.setValue(vesk::BloomMode::Game);
  mDoGph_gInf_c::m_bloom.mEnable = 1;
  mDoGph_gInf_c::m_bloom.draw();
  EXPECT_TRUE(passLog().empty());
  mDoGph_gInf_c::m_bloom.create();
  EXPECT_EQ(mDoGph_gInf_c::m_bloom.mPoint, 128);
  EXPECT_EQ(mDoGph_gInf_c::m_bloom.mBlurSize, 64);
  EXPECT_EQ(mDoGph_gInf_c::m_bloom.mBlurRatio, 128);
  // Creation happens once; later calls keep what the environment wrote.
  mDoGph_gInf_c::m_bloom.mEnable = 1;
  mDoGph_gInf_c::m_bloom.mPoint = 200;
  mDoGph_gInf_c::m_bloom.create();
  EXPECT_EQ(mDoGph_gInf_c::m_bloom.mPoint, 200);
  mDoGph_gInf_c::m_bloom.draw();
  EXPECT_EQ(passLog(), Passes{"bloom classic"});
  mDoGph_gInf_c::m_bloom.mMonoColor.a = 9;
  mDoGph_gInf_c::m_bloom.remove();
  EXPECT_EQ(mDoGph_gInf_c::m_bloom.mMonoColor.a, 0);
}

TEST_F(Effects, DepthOfFieldFollowsTheModeAndTheLevel) {
  addWindowAndCamera();
  addPlayer();
  view_port_class viewport{0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f, {0.0f, 0.0f, 608.0f, 448.0f}};
  struct Case {
    vesk::DepthOfFieldMode mode;
    f32 override;
    Passes expected;
  } cases[] = {
      {vesk::DepthOfFieldMode::Game, 0.0f, {}},  // no target: the level stays off
      {vesk::DepthOfFieldMode::Game, 0.5f, {"depth of field 1"}},
      {vesk::DepthOfFieldMode::GameWithBlurStage, 0.5f, {"depth of field 2"}},
      {vesk::DepthOfFieldMode::GameWithBlurStage, -0.5f, {"depth of field 2"}},
      {vesk::DepthOfFieldMode::Off, 0.5f, {}},
      {vesk::DepthOfFieldMode::Game, -1.0f, {"depth of field 1"}},  // (1 - 1) x 509 - 254 = -254 still draws
  };
  for (const Case& c : cases) {
    vesk::getSettings().game.depthOfFieldMode.setValue(c.mode);
    g_env_light.dof_override = c.override;
    g_env_light.screen_work = -255.0f;
    passLog().clear();
    mDoGph_gInf_c::drawDepth2(camera.get(), &viewport);
    EXPECT_EQ(passLog(), c.expected) << static_cast<int>(c.mode) << " " << c.override;
  }
  // Without the player there is no depth of field at all.
  dComIfGp_setPlayer(0, nullptr);
  g_env_light.dof_override = 0.5f;
  passLog().clear();
  mDoGph_gInf_c::drawDepth2(camera.get(), &viewport);
  EXPECT_TRUE(passLog().empty());
}

TEST_F(Effects, TheDepthOfFieldLevelMovesTowardTheEventFocus) {
  addWindowAndCamera();
  addPlayer();
  view_port_class viewport{0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f, {0.0f, 0.0f, 608.0f, 448.0f}};
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 1;
  ASSERT_NE(dComIfGp_event_runCheck(), 0);
  g_env_light.near_dist = 80.0f * 1.8f;  // e = 1: target -255
  g_env_light.screen_work = -200.0f;
  mDoGph_gInf_c::drawDepth2(camera.get(), &viewport);
  EXPECT_LT(g_env_light.screen_work, -200.0f);
  g_env_light.near_dist = 0.0f;  // e = 0: target -180
  g_env_light.screen_work = -200.0f;
  mDoGph_gInf_c::drawDepth2(camera.get(), &viewport);
  EXPECT_NEAR(g_env_light.screen_work, -198.0f, 0.01f);
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
}

TEST_F(Effects, MotionBlurShowsOneFrameAfterItIsAskedFor) {
  addWindowAndCamera();
  mDoGph_gInf_c::onBlure();
  mDoGph_gInf_c::motionBlure(camera.get());
  EXPECT_TRUE(passLog().empty()) << "the first frame only captures";
  EXPECT_EQ(g_env_light.blure_flag, 1);
  mDoGph_gInf_c::motionBlure(camera.get());
  EXPECT_EQ(passLog(), Passes{"motion blur"});
  mDoGph_gInf_c::offBlure();
  mDoGph_gInf_c::motionBlure(camera.get());
  EXPECT_EQ(g_env_light.blure_flag, 0);
}

TEST_F(Effects, CapturesStopWhilePaused) {
  view_port_class viewport{0.0f, -16.0f, 608.0f, 448.0f, 0.0f, 1.0f, {0.0f, 0.0f, 608.0f, 448.0f}};
  mDoGph_gInf_c::retry_captue_frame(&viewport);
  EXPECT_EQ(passLog(), Passes{"capture"});
  dComIfGp_onPauseFlag();
  passLog().clear();
  mDoGph_gInf_c::retry_captue_frame(&viewport);
  EXPECT_TRUE(passLog().empty());
}

// ---- Cinematic bars

TEST_F(Effects, CinematicBarsCoverWhatTheScissorLeavesOut) {
  view_port_class viewport{0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f, {20.0f, 56.0f, 568.0f, 336.0f}};
  const f32 W = 608.0f, H = 448.0f, c = 56.0f, d = 392.0f;
  auto bars = [&](f32 f, f32 b) {
    return std::vector<float>{0, 0, -5, W, 0, -5, b, c, -5, f, c, -5,   // top
                              f, d, -5, b, d, -5, W, H, -5, 0, H, -5,   // bottom
                              0, 0, -5, f, c, -5, f, d, -5, 0, H, -5,   // left
                              b, c, -5, W, 0, -5, W, H, -5, b, d, -5};  // right
  };
  dadaza::gx::fifo::clear_buffer();
  mDoGph_gInf_c::trimming(&viewport);
  EXPECT_EQ(passLog(), Passes{"cinematic bars"});
  EXPECT_TRUE(graphic_test::streamHasFloats(bars(20.0f, 588.0f)));

  vesk::getSettings().game.disableCutscenePillarboxing.setValue(true);
  dadaza::gx::fifo::clear_buffer();
  mDoGph_gInf_c::trimming(&viewport);
  EXPECT_TRUE(graphic_test::streamHasFloats(bars(0.0f, W))) << "no pillars: only the letterbox";

  vesk::getSettings().game.recordingMode.setValue(true);
  passLog().clear();
  dadaza::gx::fifo::clear_buffer();
  mDoGph_gInf_c::trimming(&viewport);
  EXPECT_TRUE(passLog().empty());
  EXPECT_FALSE(graphic_test::streamHasFloats(bars(0.0f, W)));
}

}  // namespace
}  // namespace graphic_painter_tests
