// The graphics frame's screen geometry, safe area, fade, blur, wide screen and frame textures.
#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "J2DGraph/J2DGrafContext.h"
#include "JFramework/JFWDisplay.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTGamePad.h"
#include "JUtility/JUTProcBar.h"
#include "f_ap/f_ap_game.h"
#include "m_Do/m_Do_main_state.h"
#include "Morvex/SComponent/c_API.h"
#include "JUtility/ResTIMG.h"
#include "dadaza/window.hpp"
#include "testing/temp_dir.hpp"
#include "graphic_test_rig.h"

namespace graphic_frame_tests {
namespace {

using graphic_test::GraphicRig;
using graphic_test::passLog;

using Geometry = GraphicRig;

TEST_F(Geometry, TheWideWidthCentresTheScreenOnTheConsoleFrame) {
  struct Case {
    u16 wideWidth;
    s32 minX, maxX;
  } cases[] = {
      {796, -94, 702},  // 16:9
      {597, 5, 602},    // 4:3 at 640 x 480: (597 - 608) / 2 truncates to -5
      {608, 0, 608},
      {1194, -293, 901},
  };
  mDoGph_gInf_c::mWide = 1;
  for (const Case& c : cases) {
    mDoGph_gInf_c::l_tvSize[1][0] = c.wideWidth;
    mDoGph_gInf_c::setTvSize();
    EXPECT_EQ(mDoGph_gInf_c::m_width, c.wideWidth);
    EXPECT_EQ(mDoGph_gInf_c::m_minX, c.minX) << c.wideWidth;
    EXPECT_EQ(mDoGph_gInf_c::m_maxX, c.maxX) << c.wideWidth;
    EXPECT_EQ(mDoGph_gInf_c::m_minY, 0);
    EXPECT_EQ(mDoGph_gInf_c::m_maxY, 448);
    EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_minXF, static_cast<f32>(c.minX));
    EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_aspect, c.wideWidth / 448.0f);
    EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_scale, mDoGph_gInf_c::m_aspect / 1.3571428f);
    EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_invScale, 1.0f / mDoGph_gInf_c::m_scale);
    EXPECT_FLOAT_EQ(mDoGph_gInf_c::hudAspectScaleUp, c.wideWidth / 608.0f) << "safe area is the whole screen";
  }
  mDoGph_gInf_c::offWide();
  EXPECT_FALSE(mDoGph_gInf_c::isWide());
  EXPECT_EQ(mDoGph_gInf_c::m_width, 608);
  EXPECT_EQ(mDoGph_gInf_c::m_minX, 0);
}

TEST_F(Geometry, WithHdAssetsA43WindowStillLaysOutSixteenByNine) {
  testing_support::TempDir hd;
  std::filesystem::create_directories(hd.path() / "res" / "LayoutPlimm");
  vesk::getSettings().backend.hdContentPath.setValue(hd.path().string());
  mDoGph_gInf_c::mWide = 1;
  mDoGph_gInf_c::l_tvSize[1][0] = 597;
  mDoGph_gInf_c::setTvSize();
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_widthF, 796.44446f);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_heightF, 448.0f * 796.44446f / 597.0f);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_minXF, -94.22223f);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_maxXF, 702.2222f);
  EXPECT_FLOAT_EQ((mDoGph_gInf_c::m_minYF + mDoGph_gInf_c::m_maxYF) * 0.5f, 224.0f);
  EXPECT_EQ(mDoGph_gInf_c::m_minX, 5) << "the integer bounds keep their values";
  // The particles keep the 16:9 box centred on the console frame.
  J2DOrthoGraph graph(0.0f, 0.0f, 608.0f, 448.0f, -1.0f, 1.0f);
  mDoGph_gInf_c::setParticleOrtho(&graph);
  const f32 w = mDoGph_gInf_c::m_aspect * 448.0f;
  EXPECT_FLOAT_EQ(graph.mOrtho.i.x, (608.0f - w) * 0.5f);
  EXPECT_FLOAT_EQ(graph.mOrtho.f.y, 448.0f);
  // A wider window than 16:9 needs no raise.
  mDoGph_gInf_c::l_tvSize[1][0] = 1000;
  mDoGph_gInf_c::setTvSize();
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_widthF, 1000.0f);
}

// A hidden window of the dummy video driver gives the render size.
class RenderSize : public GraphicRig {
 protected:
  void SetUp() override {
    GraphicRig::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    mDoGph_setWindowInfoSource(nullptr);
    dadaza::window::detail::set_window(nullptr);
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GraphicRig::TearDown();
  }
  void open(int w, int h) {
    window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
  }
  SDL_Window* window = nullptr;
};

TEST_F(RenderSize, TheWideWidthFollowsTheWindowEveryFrame) {
  open(1280, 720);
  mDoGph_gInf_c::updateRenderSize();
  EXPECT_EQ(mDoGph_gInf_c::l_tvSize[1][0], 796);
  EXPECT_TRUE(mDoGph_gInf_c::isWide());
  EXPECT_EQ(mDoGph_gInf_c::m_minX, -94);
  EXPECT_EQ(mDoGph_gInf_c::m_maxX, 702);
  SDL_SetWindowSize(window, 640, 480);
  mDoGph_gInf_c::updateRenderSize();
  EXPECT_EQ(mDoGph_gInf_c::l_tvSize[1][0], 597);
  EXPECT_EQ(mDoGph_gInf_c::m_minX, 5);
}

namespace safe_area {
mDoGph_windowInfo_c s_info;
bool source(mDoGph_windowInfo_c* out) {
  *out = s_info;
  return true;
}
}  // namespace safe_area

TEST_F(RenderSize, TheSafeAreaInsetsTheBoundsInLayoutUnits) {
  open(1280, 720);
  mDoGph_setWindowInfoSource(safe_area::source);
  struct Case {
    const char* what;
    mDoGph_windowInfo_c info;
    f32 minX, maxX, minY, maxY;
  } cases[] = {
      {"the whole window", {1280, 720, 1280, 720, 0, 0, 1280, 720, true, true}, -94, 702, 0, 448},
      {"a notch on the left", {1280, 720, 1280, 720, 64, 0, 1216, 720, true, true}, -94 + 64 * 796.0f / 1280, 702, 0,
       448},
      {"insets on every side",
       {1280, 720, 1280, 720, 32, 18, 1216, 684, true, true},
       -94 + 32 * 796.0f / 1280,
       702 - 32 * 796.0f / 1280,
       18 * 448.0f / 720,
       448 - 18 * 448.0f / 720},
      {"nothing left", {1280, 720, 1280, 720, 640, 0, 0, 720, true, true}, -94, 702, 0, 448},
      {"no safe area reported", {1280, 720, 1280, 720, 64, 0, 100, 720, true, false}, -94, 702, 0, 448},
      {"no window", {0, 0, 0, 0, 64, 0, 100, 720, false, true}, -94, 702, 0, 448},
  };
  for (const Case& c : cases) {
    safe_area::s_info = c.info;
    mDoGph_gInf_c::updateRenderSize();
    EXPECT_NEAR(mDoGph_gInf_c::m_safeMinXF, c.minX, 1e-3) << c.what;
    EXPECT_NEAR(mDoGph_gInf_c::m_safeMaxXF, c.maxX, 1e-3) << c.what;
    EXPECT_NEAR(mDoGph_gInf_c::m_safeMinYF, c.minY, 1e-3) << c.what;
    EXPECT_NEAR(mDoGph_gInf_c::m_safeMaxYF, c.maxY, 1e-3) << c.what;
    EXPECT_NEAR(mDoGph_gInf_c::m_safeWidthF, c.maxX - c.minX, 1e-3) << c.what;
    EXPECT_NEAR(mDoGph_gInf_c::hudAspectScaleUp, (c.maxX - c.minX) / 608.0f, 1e-5) << c.what;
  }
}

TEST_F(RenderSize, ALetterboxedPictureMeasuresTheSafeAreaInsideThePicture) {
  open(1280, 720);
  mDoGph_setWindowInfoSource(safe_area::source);
  // A window twice as wide in pixels as the picture's aspect: bars of 640 pixels each side hold the notch.
  safe_area::s_info = {2560, 720, 2560, 720, 100, 0, 2460, 720, true, true};
  mDoGph_gInf_c::updateRenderSize();
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_safeMinXF, -94.0f);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::m_safeMaxXF, 702.0f);
  // With a pixel density of 2 the points double before they are compared.
  safe_area::s_info = {640, 360, 1280, 720, 32, 0, 608, 360, true, true};
  mDoGph_gInf_c::updateRenderSize();
  EXPECT_NEAR(mDoGph_gInf_c::m_safeMinXF, -94.0f + 64 * 796.0f / 1280, 1e-3);
}

// ---- Fade

using Fade = GraphicRig;

TEST_F(Fade, AFadeInStartsCoveredAndEndsBelowZero) {
  mDoGph_gInf_c::fadeOut(-0.1f);
  EXPECT_EQ(mDoGph_gInf_c::mFade, 1);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mFadeRate, 1.0f);
  int frames = 0;
  while (mDoGph_gInf_c::isFade() && frames < 20) {
    mDoGph_gInf_c::calcFade();
    ++frames;
  }
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 11);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mFadeRate, 0.0f);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.a, 0);
}

TEST_F(Fade, AFadeOutStaysCoveredInItsColour) {
  mDoGph_gInf_c::fadeOut(0.1f, GXColor{255, 255, 255, 0});
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mFadeRate, 0.0f);
  for (int i = 0; i < 30; ++i) {
    mDoGph_gInf_c::calcFade();
  }
  EXPECT_TRUE(mDoGph_gInf_c::isFade());
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mFadeRate, 1.0f);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.r, 255);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.a, 255);
  EXPECT_EQ(passLog().size(), 30u) << "drawn every frame";
}

TEST_F(Fade, TheRateStepsByTheGameFramesOfTheDisplayedFrame) {
  vesk::game_clock::g_frameTiming.delta = 1.0f / 60.0f;
  mDoGph_gInf_c::fadeOut(0.1f);
  mDoGph_gInf_c::calcFade();
  EXPECT_NEAR(mDoGph_gInf_c::mFadeRate, 0.05f, 1e-5);
}

TEST_F(Fade, WithoutAFadeTheBrightnessDarkensTheScreen) {
  g_dComIfG_gameInfo.mFadeBrightness = 200;
  mDoGph_gInf_c::calcFade();
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.a, 55);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.r, 0);
  EXPECT_EQ(passLog(), std::vector<std::string>{"fade"});
  g_dComIfG_gameInfo.mFadeBrightness = 255;
  passLog().clear();
  mDoGph_gInf_c::calcFade();
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.a, 0);
  EXPECT_TRUE(passLog().empty());
}

TEST_F(Fade, AFadeOver2DScreensIsMarkedAndAColourlessFadeIsClear) {
  mDoGph_gInf_c::fadeOut_f(0.5f, GXColor{1, 2, 3, 4});
  EXPECT_EQ(mDoGph_gInf_c::mFade, 129);
  mDoGph_gInf_c::fadeOut(0.5f);
  EXPECT_EQ(mDoGph_gInf_c::mFade, 1);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.r, g_clearColor.r);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.a, g_clearColor.a);
}

// ---- Blur and frame textures

TEST(GraphicState, BlurTakesTheGivenMatrixOrTheIdentity) {
  const Mtx shift = {{1, 0, 0, 0.25f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  mDoGph_gInf_c::onBlure(shift);
  EXPECT_TRUE(mDoGph_gInf_c::isBlure());
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mBlureMtx[0][3], 0.25f);
  mDoGph_gInf_c::onBlure();
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mBlureMtx[0][3], 0.0f);
  EXPECT_FLOAT_EQ(mDoGph_gInf_c::mBlureMtx[1][1], 1.0f);
  mDoGph_gInf_c::offBlure();
  EXPECT_FALSE(mDoGph_gInf_c::isBlure());
}

TEST(GraphicState, AFrameTextureIsAHeaderBeforeAZeroedImage) {
  testing_support::reset_heaps();
  JKRExpHeap* heap = JKRExpHeap::create(0x100000, nullptr, false);
  ASSERT_NE(heap, nullptr);
  JKRHeap* before = heap->becomeCurrentHeap();
  ResTIMG* timg = mDoGph_gInf_c::createTimg(304, 224, GX_TF_IA8);
  ASSERT_NE(timg, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(timg) % 32, 0u);
  EXPECT_EQ(timg->format, GX_TF_IA8);
  EXPECT_EQ(timg->width(), 304);
  EXPECT_EQ(timg->height(), 224);
  EXPECT_EQ(timg->minFilter, 1);
  EXPECT_EQ(timg->magFilter, 1);
  EXPECT_EQ(timg->mipmapCount, 1);
  EXPECT_EQ(timg->imageOffset(), 32u);
  const u8* image = reinterpret_cast<const u8*>(timg) + 32;
  const u32 size = GXGetTexBufferSize(304, 224, GX_TF_IA8, 0, 0);
  EXPECT_EQ(size, 304u * 224u * 2u);
  EXPECT_TRUE(std::all_of(image, image + size, [](u8 b) { return b == 0; }));
  // A heap too small for the full frame gives no texture.
  JKRSolidHeap* small = JKRSolidHeap::create(0x1000, heap, false);
  ASSERT_NE(small, nullptr);
  small->becomeCurrentHeap();
  EXPECT_EQ(mDoGph_gInf_c::createTimg(608, 448, GX_TF_RGBA8), nullptr);
  before->becomeCurrentHeap();
  testing_support::reset_heaps();
}

using AfterDraw = GraphicRig;

TEST_F(AfterDraw, TheDebugOverlaysFollowTheTuningRecordThePadAndDeveloperMode) {
  JUTProcBar* bar = JUTProcBar::create();
  JUTDbPrint* print = JUTDbPrint::start(nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(print, nullptr);
  const s8 savedMode = mDoMain::developmentMode;
  const fapGm_HIO_c savedHio = g_HIO;
  struct Case {
    u8 displayPrint;
    u8 displayMeter;
    s8 padErr;
    s8 developer;
    bool bar;
    bool print;
  } cases[] = {
      {2, 1, 0, 1, false, true},    // bit 1 forces the print on and the bar off
      {1, 1, -1, 1, false, false},  // no controller in the third port: both hidden
      {1, 1, 0, 1, true, true},
      {1, 1, 0, -1, false, false},  // only in developer mode
      {0, 0, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    g_HIO.display_print = c.displayPrint;
    g_HIO.display_meter = c.displayMeter;
    JUTGamePad::mPadStatus[2].err = c.padErr;
    mDoMain::developmentMode = c.developer;
    EXPECT_EQ(mDoGph_AfterOfDraw(), 1);
    EXPECT_EQ(bar->mVisible, c.bar) << int(c.displayPrint) << " " << int(c.padErr) << " " << int(c.developer);
    EXPECT_EQ(bar->mHeapBarVisible, c.bar);
    EXPECT_EQ(print->mVisible, c.print) << int(c.displayPrint) << " " << int(c.padErr) << " " << int(c.developer);
  }
  JUTGamePad::mPadStatus[2].err = 0;
  mDoMain::developmentMode = savedMode;
  g_HIO = savedHio;
}

using Creation = GraphicRig;

TEST_F(Creation, TheFrameMakesItsDisplayFaderAndTexturesInAHeapOfItsOwn) {
  JKRExpHeap* heap = JKRExpHeap::create(0x400000, nullptr, false);
  ASSERT_NE(heap, nullptr);
  heap->becomeCurrentHeap();
  testing_support::root_heap()->becomeSystemHeap();
  mDoGph_gInf_c::fadeOut(0.5f, GXColor{9, 9, 9, 9});
  EXPECT_EQ(mDoGph_Create(), 1);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), heap);
  JFWDisplay* display = JFWDisplay::getManager();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->mDrawDoneMethod, 1u);
  ASSERT_NE(mDoGph_gInf_c::mFader, nullptr);
  EXPECT_EQ(display->getFader(), mDoGph_gInf_c::mFader);
  EXPECT_EQ(mDoGph_gInf_c::mFade, 0);
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.r, 0);
  EXPECT_EQ(mDoGph_gInf_c::mBackColor.a, 0);
  struct Texture {
    ResTIMG* timg;
    void* image;
    u16 width, height;
    u8 format;
  } textures[] = {
      {mDoGph_gInf_c::m_fullFrameBufferTimg, mDoGph_gInf_c::getFullFrameBuffer(), 608, 448, GX_TF_RGBA8},
      {mDoGph_gInf_c::mFrameBufferTimg, mDoGph_gInf_c::getFrameBufferTex(), 304, 224, GX_TF_RGBA8},
      {mDoGph_gInf_c::mZbufferTimg, mDoGph_gInf_c::getZbufferStorage(), 304, 224, GX_TF_IA8},
  };
  for (const Texture& t : textures) {
    ASSERT_NE(t.timg, nullptr);
    EXPECT_EQ(t.timg->width(), t.width);
    EXPECT_EQ(t.timg->height(), t.height);
    EXPECT_EQ(t.timg->format, t.format);
    EXPECT_EQ(t.image, reinterpret_cast<u8*>(t.timg) + 32);
    JKRHeap* owner = JKRHeap::findFromRoot(t.timg);
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner->getName(), "mDoGph");
  }
  // Hand everything back before the heaps go.
  JFWDisplay::destroyManager();
  mDoGph_gInf_c::mFader = nullptr;
  mDoGph_gInf_c::m_fullFrameBufferTimg = mDoGph_gInf_c::mFrameBufferTimg = mDoGph_gInf_c::mZbufferTimg = nullptr;
  mDoGph_gInf_c::m_fullFrameBufferTex = mDoGph_gInf_c::mFrameBufferTex = mDoGph_gInf_c::mZbufferTex = nullptr;
  testing_support::root_heap()->becomeCurrentHeap();
  g_dComIfG_gameInfo.drawlist.init();
}

TEST(GraphicState, TheFrameHooksReachThePainter) {
  const cAPI_Interface saved = g_cAPI_Interface;
  mDoGph_setInterface();
  EXPECT_NE(g_cAPI_Interface.painter, nullptr);
  EXPECT_NE(g_cAPI_Interface.create, nullptr);
  EXPECT_EQ(g_cAPI_Interface.blankingOn, &mDoGph_BlankingON);
  g_cAPI_Interface = saved;
}

}  // namespace
}  // namespace graphic_frame_tests
