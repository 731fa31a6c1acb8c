// The graphics frame: creation, the screen geometry, the fade, the frame textures and the steps before and
// after the painter.
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_graphic_gx.h"

#include <cmath>
#include <cstring>

#include "J2DGraph/J2DPrint.h"
#include "JFramework/JFWDisplay.h"
#include "JFramework/JFWSystem.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTFader.h"
#include "JUtility/JUTGamePad.h"
#include "JUtility/JUTProcBar.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/ResTIMG.h"
#include "Morvex/SComponent/c_API.h"
#include "Morvex/SComponent/c_lib.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "d/d_meter2_info.h"
#include "f_ap/f_ap_game.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_main_state.h"
#include "m_Do/m_Do_mtx.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/game_clock/game_clock.hpp"

u8 mDoGph_gInf_c::mWide = 1;
u8 mDoGph_gInf_c::mWideZoom = 0;
u16 mDoGph_gInf_c::l_tvSize[2][2] = {{608, 448}, {808, 448}};
s32 mDoGph_gInf_c::m_width = 608;
s32 mDoGph_gInf_c::m_height = 448;
s32 mDoGph_gInf_c::m_minX = 0;
s32 mDoGph_gInf_c::m_minY = 0;
s32 mDoGph_gInf_c::m_maxX = 607;
s32 mDoGph_gInf_c::m_maxY = 447;
f32 mDoGph_gInf_c::m_widthF = 608.0f;
f32 mDoGph_gInf_c::m_heightF = 448.0f;
f32 mDoGph_gInf_c::m_minXF = 0.0f;
f32 mDoGph_gInf_c::m_minYF = 0.0f;
f32 mDoGph_gInf_c::m_maxXF = 607.0f;
f32 mDoGph_gInf_c::m_maxYF = 447.0f;
f32 mDoGph_gInf_c::m_aspect = 1.3571428f;
f32 mDoGph_gInf_c::m_scale = 1.0f;
f32 mDoGph_gInf_c::m_invScale = 1.0f;
f32 mDoGph_gInf_c::m_safeMinXF = 0.0f;
f32 mDoGph_gInf_c::m_safeMinYF = 0.0f;
f32 mDoGph_gInf_c::m_safeMaxXF = 608.0f;
f32 mDoGph_gInf_c::m_safeMaxYF = 448.0f;
f32 mDoGph_gInf_c::m_safeWidthF = 608.0f;
f32 mDoGph_gInf_c::m_safeHeightF = 448.0f;
f32 mDoGph_gInf_c::hudAspectScaleUp = 1.0f;
f32 mDoGph_gInf_c::hudAspectScaleDown = 1.0f;

u8 mDoGph_gInf_c::mFade = 0;
f32 mDoGph_gInf_c::mFadeRate = 0.0f;
f32 mDoGph_gInf_c::mFadeSpeed = 0.0f;
GXColor mDoGph_gInf_c::mFadeColor = {0, 0, 0, 0};
GXColor mDoGph_gInf_c::mBackColor = {0, 0, 0, 0};
JUTFader* mDoGph_gInf_c::mFader = nullptr;
u8 mDoGph_gInf_c::mBlureFlag = 0;
u8 mDoGph_gInf_c::mBlureRate = 0;
Mtx mDoGph_gInf_c::mBlureMtx = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
bool mDoGph_gInf_c::mAutoForcus = false;
mDoGph_gInf_c::bloom_c mDoGph_gInf_c::m_bloom = {};

ResTIMG* mDoGph_gInf_c::m_fullFrameBufferTimg = nullptr;
void* mDoGph_gInf_c::m_fullFrameBufferTex = nullptr;
GXTexObjRAII mDoGph_gInf_c::m_fullFrameBufferTexObj;
ResTIMG* mDoGph_gInf_c::mFrameBufferTimg = nullptr;
void* mDoGph_gInf_c::mFrameBufferTex = nullptr;
GXTexObjRAII mDoGph_gInf_c::mFrameBufferTexObj;
ResTIMG* mDoGph_gInf_c::mZbufferTimg = nullptr;
void* mDoGph_gInf_c::mZbufferTex = nullptr;
GXTexObjRAII mDoGph_gInf_c::mZbufferTexObj;
mDoGph_gInf_c::PassObserver mDoGph_gInf_c::mPassObserver = nullptr;

namespace m_do_graphic {
namespace {

mDoGph_WindowInfoSource s_windowInfo = nullptr;

constexpr f32 kHdWidth = 796.44446f;  // 448 x 16/9

void putBE16(u8* at, u16 value) {
  at[0] = static_cast<u8>(value >> 8);
  at[1] = static_cast<u8>(value);
}

void putBE32(u8* at, u32 value) {
  at[0] = static_cast<u8>(value >> 24);
  at[1] = static_cast<u8>(value >> 16);
  at[2] = static_cast<u8>(value >> 8);
  at[3] = static_cast<u8>(value);
}

// The fade's quad over the whole frame buffer in the fade colour.
void drawFadeFilter(GXColor color) {
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, mDoGph_gx::kSrcReg, mDoGph_gx::kSrcReg, mDoGph_gx::kLightNull, mDoGph_gx::kDfNone, mDoGph_gx::kAfNone);
  GXSetChanMatColor(GX_COLOR0A0, color);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCullMode(GX_CULL_NONE);
  GXSetDither(1);
  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 10.0f);
  GXSetProjection(ortho, mDoGph_gx::kOrthographic);
  u16 width = 608;
  u16 height = 448;
  if (const JUTVideo* video = JUTVideo::getManager()) {
    width = video->getFbWidth();
    height = video->getEfbHeight();
  }
  GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
  GXSetScissor(0, 0, width, height);
  GXLoadPosMtxImm(g_mDoMtx_identity, mDoGph_gx::kPnMtx0);
  GXSetCurrentMtx(mDoGph_gx::kPnMtx0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S8, 0);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3s8(0, 0, -5);
  GXPosition3s8(1, 0, -5);
  GXPosition3s8(1, 1, -5);
  GXPosition3s8(0, 1, -5);
  GXEnd();
}

}  // namespace
}  // namespace m_do_graphic

void mDoGph_setWindowInfoSource(mDoGph_WindowInfoSource source) { m_do_graphic::s_windowInfo = source; }

void mDoGph_gInf_c::markPass(const char* pass) {
  GXInsertDebugMarker(pass);
  if (mPassObserver != nullptr) {
    mPassObserver(pass);
  }
}

// ---- Frame textures

namespace m_do_graphic {
namespace {
alignas(32) u8 s_fullFrameFallback[608 * 448 * 4];
alignas(32) u8 s_frameFallback[304 * 224 * 4];
alignas(32) u8 s_zbufferFallback[608 * 448 * 2];
}  // namespace
}  // namespace m_do_graphic

void* mDoGph_gInf_c::getFullFrameBuffer() {
  return m_fullFrameBufferTex != nullptr ? m_fullFrameBufferTex : m_do_graphic::s_fullFrameFallback;
}

void* mDoGph_gInf_c::getZbufferStorage() {
  return mZbufferTex != nullptr ? mZbufferTex : m_do_graphic::s_zbufferFallback;
}

void* mDoGph_gInf_c::getFrameBufferTex() {
  return mFrameBufferTex != nullptr ? mFrameBufferTex : m_do_graphic::s_frameFallback;
}

ResTIMG* mDoGph_gInf_c::createTimg(u16 width, u16 height, u32 format) {
  const u32 imageSize = GXGetTexBufferSize(width, height, format, 0, 0);
  const u32 total = sizeof(ResTIMG) + imageSize;
  void* block = JKRHeap::alloc(total, 32, nullptr);
  if (block == nullptr) {
    return nullptr;
  }
  cLib_memSet(block, 0, total);
  auto* timg = static_cast<ResTIMG*>(block);
  u8* bytes = static_cast<u8*>(block);
  timg->format = static_cast<u8>(format);
  m_do_graphic::putBE16(timg->widthBE, width);
  m_do_graphic::putBE16(timg->heightBE, height);
  timg->minFilter = 1;
  timg->magFilter = 1;
  timg->mipmapCount = 1;
  m_do_graphic::putBE32(bytes + 28, sizeof(ResTIMG));
  return timg;
}

// ---- Creation

void mDoGph_gInf_c::create() {
  JFWDisplay* display = JFWDisplay::createManager(&GXNtsc480IntDf, JKRHeap::getCurrentHeap(), JUTXfb::DoubleBuffer, true);
  u16 width = 608;
  u16 height = 448;
  if (const JUTVideo* video = JUTVideo::getManager()) {
    width = video->getFbWidth();
    height = video->getEfbHeight();
  }
  mFader = new JUTFader(0, 0, width, height, JUtility::TColor(0, 0, 0, 0));
  if (display != nullptr) {
    display->mDrawDoneMethod = 1;
    display->setFader(mFader);
  }
  if (JUTProcBar* bar = JUTProcBar::getManager()) {
    bar->setVisible(false);
    bar->setVisibleHeapBar(false);
  }
  if (JUTDbPrint* print = JUTDbPrint::getManager()) {
    print->setVisible(false);
  }
  // Creation stops short of the frame passes when the heap is short; the passes then draw without them.
  m_fullFrameBufferTimg = createTimg(608, 448, GX_TF_RGBA8);
  m_fullFrameBufferTex = m_fullFrameBufferTimg != nullptr ? reinterpret_cast<u8*>(m_fullFrameBufferTimg) + 32 : nullptr;
  mFrameBufferTimg = createTimg(304, 224, GX_TF_RGBA8);
  mFrameBufferTex = mFrameBufferTimg != nullptr ? reinterpret_cast<u8*>(mFrameBufferTimg) + 32 : nullptr;
  mZbufferTimg = createTimg(304, 224, GX_TF_IA8);
  mZbufferTex = mZbufferTimg != nullptr ? reinterpret_cast<u8*>(mZbufferTimg) + 32 : nullptr;
  J2DPrint::setBuffer(1024);
  mBlureFlag = 0;
  mFade = 0;
  mBackColor = g_clearColor;
  mFadeColor = g_clearColor;
}

int mDoGph_Create() {
  JKRSolidHeap* heap = mDoExt_createSolidHeapToCurrent(0, nullptr, 0);
  if (heap != nullptr) {
    heap->setName("mDoGph");
  }
  mDoGph_gInf_c::create();
  dComIfGd_init();
  if (heap != nullptr) {
    mDoExt_adjustSolidHeap(heap);
    mDoExt_restoreCurrentHeap();
  }
  return 1;
}

// ---- Fade, blur and wide screen

void mDoGph_gInf_c::fadeOut(f32 speed) { fadeOut(speed, g_clearColor); }

void mDoGph_gInf_c::fadeOut(f32 speed, const GXColor& color) {
  mFade = 1;
  mFadeSpeed = speed;
  mFadeColor = color;
  mFadeRate = speed >= 0.0f ? 0.0f : 1.0f;
}

void mDoGph_gInf_c::fadeOut_f(f32 speed, const GXColor& color) {
  fadeOut(speed, color);
  mFade = 129;
}

void mDoGph_gInf_c::calcFade() {
  if (mFade != 0) {
    mFadeRate += mFadeSpeed * vesk::game_clock::original_frames();
    if (mFadeRate < 0.0f) {
      mFadeRate = 0.0f;
      mFade = 0;
    } else if (mFadeRate > 1.0f) {
      mFadeRate = 1.0f;
    }
    mFadeColor.a = static_cast<u8>(mFadeRate * 255.0f);
  } else {
    const u8 brightness = dComIfG_getBrightness();
    if (brightness == 255) {
      mFadeColor.a = 0;
    } else {
      mFadeColor = GXColor{0, 0, 0, static_cast<u8>(255 - brightness)};
    }
  }
  if (mFadeColor.a != 0) {
    markPass("fade");
    m_do_graphic::drawFadeFilter(mFadeColor);
  }
}

void mDoGph_gInf_c::onBlure() { onBlure(g_mDoMtx_identity); }

void mDoGph_gInf_c::onBlure(const Mtx mtx) {
  mBlureFlag = 1;
  C_MTXCopy(mtx, mBlureMtx);
}

void mDoGph_gInf_c::onWide() {
  mWide = 1;
  setTvSize();
  dMeter2Info_onWide2D();
}

void mDoGph_gInf_c::offWide() {
  mWide = 0;
  setTvSize();
  dMeter2Info_offWide2D();
}

// ---- Screen geometry

void mDoGph_gInf_c::updateRenderSize() {
  u32 w = 0;
  u32 h = 0;
  DadazaGetRenderSize(&w, &h);
  if (JUTVideo* video = JUTVideo::getManager()) {
    video->setRenderSize(w, h);
  }
  if (w != 0 && h != 0) {
    l_tvSize[1][0] = static_cast<u16>(448.0f * (static_cast<f32>(w) / static_cast<f32>(h)));
  }
  onWide();
}

void mDoGph_gInf_c::setTvSize() {
  const u16* size = l_tvSize[mWide == 1 ? 1 : 0];
  const s32 w = size[0];
  const s32 h = size[1];
  m_width = w;
  m_height = h;
  const s32 a = (w - 608) / 2;
  const s32 b = (h - 448) / 2;
  m_minX = -a;
  m_maxX = w - a;
  m_minY = -b;
  m_maxY = h - b;
  m_widthF = static_cast<f32>(m_width);
  m_heightF = static_cast<f32>(m_height);
  m_minXF = static_cast<f32>(m_minX);
  m_maxXF = static_cast<f32>(m_maxX);
  m_minYF = static_cast<f32>(m_minY);
  m_maxYF = static_cast<f32>(m_maxY);
  if (vesk::avhd_active() && mWide == 1 && m_widthF < m_do_graphic::kHdWidth) {
    m_heightF = m_heightF * m_do_graphic::kHdWidth / m_widthF;
    m_widthF = m_do_graphic::kHdWidth;
    m_minXF = -94.22223f;
    m_maxXF = 702.2222f;
    m_minYF = (448.0f - m_heightF) * 0.5f;
    m_maxYF = m_minYF + m_heightF;
  }
  m_aspect = m_widthF / m_heightF;
  m_scale = m_aspect / 1.3571428f;
  m_invScale = 1.0f / m_scale;
  updateSafeAreaBounds();
  hudAspectScaleUp = m_safeWidthF / 608.0f;
  hudAspectScaleDown = 608.0f / m_safeWidthF;
}

void mDoGph_gInf_c::updateSafeAreaBounds() {
  m_safeMinXF = m_minXF;
  m_safeMinYF = m_minYF;
  m_safeMaxXF = m_maxXF;
  m_safeMaxYF = m_maxYF;
  m_safeWidthF = m_widthF;
  m_safeHeightF = m_heightF;

  mDoGph_windowInfo_c info{};
  if (m_do_graphic::s_windowInfo == nullptr || !m_do_graphic::s_windowInfo(&info) || !info.hasWindow ||
      info.width <= 0 || info.height <= 0 || !info.hasSafeArea || info.pixelWidth <= 0 || info.pixelHeight <= 0) {
    return;
  }
  u32 renderW = 0;
  u32 renderH = 0;
  DadazaGetRenderSize(&renderW, &renderH);
  if (renderW == 0 || renderH == 0) {
    return;
  }
  const f32 pw = static_cast<f32>(info.pixelWidth);
  const f32 ph = static_cast<f32>(info.pixelHeight);
  const f32 densityX = pw / static_cast<f32>(info.width);
  const f32 densityY = ph / static_cast<f32>(info.height);
  const f32 safeL = static_cast<f32>(info.safeX) * densityX;
  const f32 safeT = static_cast<f32>(info.safeY) * densityY;
  const f32 safeR = static_cast<f32>(info.safeX + info.safeWidth) * densityX;
  const f32 safeB = static_cast<f32>(info.safeY + info.safeHeight) * densityY;

  const f32 r = static_cast<f32>(renderW) / static_cast<f32>(renderH);
  const f32 windowAspect = pw / ph;
  f32 contentW = pw;
  f32 contentH = ph;
  if (windowAspect > r) {
    contentW = std::max(std::round(ph * r), 1.0f);
  } else if (windowAspect < r) {
    contentH = std::max(std::round(pw / r), 1.0f);
  }
  const f32 offsetX = (pw - contentW) * 0.5f;
  const f32 offsetY = (ph - contentH) * 0.5f;
  const f32 unitsX = m_widthF / contentW;
  const f32 unitsY = m_heightF / contentH;
  const f32 insetL = std::max(safeL - offsetX, 0.0f) * unitsX;
  const f32 insetT = std::max(safeT - offsetY, 0.0f) * unitsY;
  const f32 insetR = std::max(contentW + offsetX - safeR, 0.0f) * unitsX;
  const f32 insetB = std::max(contentH + offsetY - safeB, 0.0f) * unitsY;

  const f32 minX = m_minXF + insetL;
  const f32 minY = m_minYF + insetT;
  const f32 maxX = m_maxXF - insetR;
  const f32 maxY = m_maxYF - insetB;
  if (maxX - minX <= 0.0f || maxY - minY <= 0.0f) {
    return;
  }
  m_safeMinXF = minX;
  m_safeMinYF = minY;
  m_safeMaxXF = maxX;
  m_safeMaxYF = maxY;
  m_safeWidthF = maxX - minX;
  m_safeHeightF = maxY - minY;
}

void mDoGph_gInf_c::beginRender() {
  if (JFWDisplay* display = JFWDisplay::getManager()) {
    display->beginRender();
  }
}

// ---- Before and after the painter

int mDoGph_BeforeOfDraw() {
  dComIfGd_reset();
  dDbVw_deleteDrawPacketList();
  return 1;
}

int mDoGph_AfterOfDraw() {
  JUTProcBar* bar = JUTProcBar::getManager();
  JUTDbPrint* print = JUTDbPrint::getManager();
  auto showBar = [bar](bool visible) {
    if (bar != nullptr) {
      bar->setVisible(visible);
      bar->setVisibleHeapBar(visible);
    }
  };
  auto showPrint = [print](bool visible) {
    if (print != nullptr) {
      print->setVisible(visible);
    }
  };
  const bool developer = mDoMain::developmentMode > 0;
  if ((g_HIO.display_print & 2) != 0) {
    showBar(false);
    showPrint(true);
  } else if (JUTGamePad::mPadStatus[2].err != PAD_ERR_NONE) {
    showBar(false);
    showPrint(false);
  } else {
    showPrint((g_HIO.display_print & 1) != 0 && developer);
    const JUTConsole* console = JFWSystem::systemConsole;
    const bool consoleHidden = console == nullptr || !console->isVisible();
    showBar(g_HIO.display_meter != 0 && consoleHidden && developer);
  }

  GXSetZCompLoc(1);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_OR, GX_GREATER, 0);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCoPlanar(0);
  GXSetZTexture(mDoGph_gx::kZtDisable, mDoGph_gx::kTfZ8, 0);
  GXSetDither(1);
  GXSetClipMode(GX_CLIP_ENABLE);
  GXSetCullMode(GX_CULL_NONE);

  if (JUTVideo* video = JUTVideo::getManager()) {
    GXRenderModeObj mode = *video->getRenderMode();
    const u32 c = 16u * mDoGph_gInf_c::isWide() + 4u * (mode.viTVmode != 4 ? 1u : 0u);
    mode.viWidth = static_cast<u16>(666 + c);
    mode.viXOrigin = static_cast<u16>((c ^ 0x36u) >> 1);
    video->setRenderMode(&mode);
  }
  if (JFWDisplay* display = JFWDisplay::getManager()) {
    display->endFrame();
  }
  return 1;
}

void mDoGph_BlankingON() {}
void mDoGph_BlankingOFF() {}

void mDoGph_drawFilterQuad(s8 width, s8 height) {
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3s8(0, 0, -5);
  GXTexCoord2s8(0, 0);
  GXPosition3s8(width, 0, -5);
  GXTexCoord2s8(1, 0);
  GXPosition3s8(width, height, -5);
  GXTexCoord2s8(1, 1);
  GXPosition3s8(0, height, -5);
  GXTexCoord2s8(0, 1);
  GXEnd();
}

void mDoGph_setInterface() {
  g_cAPI_Interface.create = [] { mDoGph_Create(); };
  g_cAPI_Interface.beforeOfDraw = [] { mDoGph_BeforeOfDraw(); };
  g_cAPI_Interface.afterOfDraw = [] { mDoGph_AfterOfDraw(); };
  g_cAPI_Interface.painter = [] { mDoGph_Painter(); };
  g_cAPI_Interface.blankingOn = mDoGph_BlankingON;
  g_cAPI_Interface.blankingOff = mDoGph_BlankingOFF;
}
