// The painter: every pass of one drawn game step in its fixed order, the mirror pass, the cinematic bars, the
// particle box and the lit 3D items of the collection screen.
#include <cstring>

#include "J2DGraph/J2DGrafContext.h"
#include "J3DGraphBase/J3DSys.h"
#include "JFramework/JFWDisplay.h"
#include "JParticle/JPAEmitterManager.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/ResTIMG.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "d/d_kankyo.h"
#include "d/d_menu_collect.h"
#include "f_op/f_op_view.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_graphic_gx.h"
#include "m_Do/m_Do_lib.h"
#include "m_Do/m_Do_mtx.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/imgui/imgui_console.hpp"
#include "vesk/interp/frame_interpolation.hpp"
#include "vesk/mods/svc/gfx.hpp"
#include "vesk/settings/settings.hpp"

namespace m_do_graphic_painter {
namespace {

// The viewport of window 0 as the painter hands it on.
view_port_class s_viewport{};

bool startStageIs(const char* name) {
  const char* stage = dComIfGp_getStartStageName();
  return stage != nullptr && std::strcmp(stage, name) == 0;
}

JGeometry::TBox2<f32> box(f32 x0, f32 y0, f32 x1, f32 y1) {
  JGeometry::TBox2<f32> b;
  b.i.x = x0;
  b.i.y = y0;
  b.f.x = x1;
  b.f.y = y1;
  return b;
}

JGeometry::TBox2<f32> fullBox() {
  return box(mDoGph_gInf_c::m_minXF, mDoGph_gInf_c::m_minYF, mDoGph_gInf_c::m_minXF + mDoGph_gInf_c::m_widthF,
             mDoGph_gInf_c::m_minYF + mDoGph_gInf_c::m_heightF);
}

// The draw info of the 2D particles: centred on the 608 x 448 screen.
void set2DParticleInfo(JPADrawInfo* info) {
  C_MTXTrans(info->mCamMtx, 304.0f, 224.0f, 0.0f);
  C_MTXLightOrtho(info->mPrjMtx, 0.0f, 448.0f, 0.0f, 608.0f, 0.5f, 0.5f, 0.5f, 0.5f);
}

void clipOn() { GXSetClipMode(GX_CLIP_ENABLE); }

void mark(const char* pass) { mDoGph_gInf_c::markPass(pass); }

void drawMirror() {
  mark("mirror");
  u16 width = 608;
  u16 height = 448;
  if (const JUTVideo* video = JUTVideo::getManager()) {
    width = video->getFbWidth();
    height = video->getEfbHeight();
  }
  const ResTIMG* timg = mDoGph_gInf_c::m_fullFrameBufferTimg;
  GXSetTexCopySrc(0, 0, width, height);
  GXSetTexCopyDst(width, height, static_cast<GXTexFmt>(timg != nullptr ? timg->format : u8{GX_TF_RGBA8}), 0);
  GXCopyTex(mDoGph_gInf_c::getFullFrameBuffer(), 0);
  GXPixModeSync();
  if (timg != nullptr) {
    mDoLib_setResTimgObj(timg, &mDoGph_gInf_c::m_fullFrameBufferTexObj, 0, nullptr);
  }
  GXLoadTexObj(&mDoGph_gInf_c::m_fullFrameBufferTexObj, GX_TEXMAP0);
  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 10.0f);
  GXSetProjection(ortho, mDoGph_gx::kOrthographic);
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, mDoGph_gx::kTgMtx2x4, mDoGph_gx::kTgTex0, mDoGph_gx::kIdentity, 0, mDoGph_gx::kPtIdentity);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevColorOp(GX_TEVSTAGE0, mDoGph_gx::kTevAdd, mDoGph_gx::kTbZero, mDoGph_gx::kCsScale1, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  GXSetTevAlphaOp(GX_TEVSTAGE0, mDoGph_gx::kTevAdd, mDoGph_gx::kTbZero, mDoGph_gx::kCsScale1, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCullMode(GX_CULL_NONE);
  GXSetDither(1);
  GXLoadPosMtxImm(g_mDoMtx_identity, mDoGph_gx::kPnMtx0);
  GXSetCurrentMtx(mDoGph_gx::kPnMtx0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S8, 0);
  mDoGph_drawFilterQuad(1, 1);
}

// The 3D scene of window 0 (steps 1 to 13 of the scene).
void drawScene(J2DOrthoGraph& graph, dDlst_window_c* window, camera_process_class* camera) {
  view_class* view = camera;
  mark("shadow images");
  dComIfGd_imageDrawShadow(camera->mViewMtx);

  const f32* vp = window->mViewPort;
  if (vp[0] == 0.0f && vp[1] == 0.0f) {
    s_viewport = view_port_class{vp[0], vp[1], vp[2], vp[3], vp[4], vp[5],
                                 scissor_class{vp[0], vp[1], vp[2], vp[3]}};
    GXSetViewport(vp[0], vp[1], vp[2], vp[3], vp[4], vp[5]);
    GXSetScissor(static_cast<u32>(vp[0]), static_cast<u32>(vp[1]), static_cast<u32>(vp[2]),
                 static_cast<u32>(vp[3]));
  } else {
    // A window placed elsewhere takes the ortho graph's box, with the window's depth range.
    const JGeometry::TBox2<f32>& b = graph.mBounds;
    s_viewport = view_port_class{b.i.x, b.i.y, b.f.x - b.i.x, b.f.y - b.i.y, vp[4], vp[5],
                                 scissor_class{b.i.x, b.i.y, b.f.x - b.i.x, b.f.y - b.i.y}};
    graph.setPort();
  }
  view_port_class* viewport = &s_viewport;

  j3dSys.setViewMtx(camera->mViewMtx);
  JPADrawInfo drawInfo;
  C_MTXCopy(camera->mViewMtx, drawInfo.mCamMtx);
  C_MTXLightPerspective(drawInfo.mPrjMtx, camera->mFovy, camera->mAspect, 0.5f, -0.5f, 0.5f, 0.5f);
  dComIfGp_setCurrentWindow(window);
  dComIfGp_setCurrentView(view);
  dComIfGp_setCurrentViewport(viewport);
  dComIfGd_setViewport(viewport);
  GXSetProjection(camera->mProjMtx, mDoGph_gx::kPerspective);

  mark("lights");
  dKy_setLight();
  if (vesk::interp::is_enabled()) {
    dKy_setLight_again();
  }
  mark("sky");
  dComIfGd_drawOpaListSky();
  dComIfGd_drawXluListSky();
  clipOn();
  mark("mod stage 3");
  vesk::mods::gfx_run_stage(3, view, viewport);
  mark("background");
  dComIfGd_drawOpaListBG();
  dComIfGd_drawOpaListDarkBG();
  dComIfGd_drawOpaListMiddle();
  mark("particles fog pri 0 B");
  dComIfGp_particle_drawFogPri0_B(&drawInfo);
  mark("particles pri 0 B");
  dComIfGp_particle_drawNormalPri0_B(&drawInfo);
  mark("real shadows");
  dComIfGd_drawShadow(camera->mViewMtx);
  mark("mod stage 0");
  vesk::mods::gfx_run_stage(0, view, viewport);
  mark("opaque");
  dComIfGd_drawOpaList();
  dComIfGd_drawOpaListDark();
  if (vesk::interp::is_enabled()) {
    g_dComIfG_gameInfo.drawlist.refresh3DlineMats();
  }
  mark("packets");
  dComIfGd_drawOpaListPacket();
  mark("mod stage 4");
  vesk::mods::gfx_run_stage(4, view, viewport);
  mark("translucent background");
  dComIfGd_drawXluListBG();
  dComIfGd_drawXluListDarkBG();
  mark("particles fog pri 0 A");
  dComIfGp_particle_drawFogPri0_A(&drawInfo);
  mark("particles pri 0 A");
  dComIfGp_particle_drawNormalPri0_A(&drawInfo);
  mark("translucent");
  dComIfGd_drawXluList();
  dComIfGd_drawXluListDark();
  j3dSys.reinitGX();
  clipOn();

  if (dComIfGp_isPauseFlag()) {
    return;
  }
  mDoGph_gInf_c::motionBlure(view);
  mDoGph_gInf_c::drawDepth2(view, viewport);
  GXInvalidateTexAll();
  clipOn();
  if (g_env_light.blure_flag == 0) {
    mark("invisible");
    dComIfGd_drawOpaListInvisible();
    dComIfGd_drawXluListInvisible();
  }
  mark("particles fog pri 4");
  dComIfGp_particle_drawFogPri4(&drawInfo);
  mark("particles projection");
  dComIfGp_particle_drawProjection(&drawInfo);
  mark("z translucent");
  dComIfGd_drawListZxlu();
  clipOn();
  mark("filter");
  dComIfGd_drawOpaListFilter();
  clipOn();
  mark("particles");
  dComIfGp_particle_drawFogPri1(&drawInfo);
  dComIfGp_particle_draw(&drawInfo);
  dComIfGp_particle_drawFogPri2(&drawInfo);
  dComIfGp_particle_drawFog(&drawInfo);
  dComIfGp_particle_drawFogPri3(&drawInfo);
  dComIfGp_particle_drawP1(&drawInfo);
  dComIfGp_particle_drawDarkworld(&drawInfo);
  mDoGph_gInf_c::retry_captue_frame(viewport);
  clipOn();
  if (g_env_light.blure_flag == 1) {
    mark("invisible");
    dComIfGd_drawOpaListInvisible();
    dComIfGd_drawXluListInvisible();
  }
  mark("particles screen");
  dComIfGp_particle_drawScreen(&drawInfo);
  clipOn();
  mark("indirect screen");
  dComIfGd_drawIndScreen();
  if (startStageIs("F_SP124")) {
    mDoGph_gInf_c::retry_captue_frame(viewport);
  }

  // The 2D screens that stand in 3D.
  mark("2D screen 3D");
  GXSetViewport(0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f);
  Mtx44 perspective;
  C_MTXPerspective(perspective, 60.0f, 1.3571428f, 1.0f, 100000.0f);
  GXSetProjection(perspective, mDoGph_gx::kPerspective);
  Mtx screenView;
  const cXyz eye(0.0f, 0.0f, -2.0f);
  const cXyz up(0.0f, 1.0f, 0.0f);
  mDoMtx_lookAt(screenView, &eye, &cXyz::Zero, &up, 0);
  j3dSys.setViewMtx(screenView);
  dComIfGd_drawXluList2DScreen();
  j3dSys.setViewMtx(camera->mViewMtx);
  GXSetProjection(camera->mProjMtx, mDoGph_gx::kPerspective);
  j3dSys.reinitGX();

  const mDoGph_gInf_c::bloom_c& bloom = mDoGph_gInf_c::m_bloom;
  if ((g_env_light.capture_flag != 0 || startStageIs("D_MN08")) && (bloom.mMonoColor.a != 0 || bloom.mEnable != 0)) {
    mDoGph_gInf_c::retry_captue_frame(viewport);
  }
  mDoGph_gInf_c::m_bloom.draw();
  j3dSys.setViewMtx(camera->mViewMtx);
  GXSetProjection(camera->mProjMtx, mDoGph_gx::kPerspective);
  mark("3D last");
  dComIfGd_drawOpaList3Dlast();

  if (mDoGph_gInf_c::isWideZoom()) {
    graph.setOrtho(box(0.0f, 0.0f, 608.0f, 448.0f), 100000.0f, -100000.0f);
  } else {
    mDoGph_gInf_c::setParticleOrtho(&graph);
  }
  graph.setPort();
  JPADrawInfo info2D;
  set2DParticleInfo(&info2D);
  mark("particles 2D game");
  dComIfGp_particle_draw2Dgame(&info2D);
  mDoGph_gInf_c::trimming(viewport);
  if (!startStageIs("F_SP127") && (mDoGph_gInf_c::mFade & 0x80) == 0) {
    mDoGph_gInf_c::calcFade();
  }
}

}  // namespace
}  // namespace m_do_graphic_painter

int mDoGph_Painter() {
  using namespace m_do_graphic_painter;
  mark("overlay pre-draw");
  vesk::g_imguiConsole.PreDraw();

  if (JFWDisplay* display = JFWDisplay::getManager()) {
    display->setFader(mDoGph_gInf_c::mFader);
    display->setClearColor(mDoGph_gInf_c::mBackColor);
  }
  mark("begin render");
  mDoGph_gInf_c::beginRender();
  GXSetAlphaUpdate(0);
  mDoGph_gInf_c::mBackColor = g_clearColor;
  j3dSys.drawInit();
  GXSetDither(1);

  J2DOrthoGraph graph(0.0f, 0.0f, 608.0f, 448.0f, -1.0f, 1.0f);
  graph.setOrtho(fullBox(), -1.0f, 1.0f);
  graph.setPort();
  dComIfGp_setCurrentGrafPort(&graph);
  mark("copy 2D");
  dComIfGd_drawCopy2D();

  dDlst_window_c* window = dComIfGp_getWindowNum() != 0 ? dComIfGp_getWindow(0) : nullptr;
  camera_process_class* camera = window != nullptr ? dComIfGp_getCamera(window->mCameraID) : nullptr;
  const bool fadeOver2D = startStageIs("F_SP127") || (mDoGph_gInf_c::mFade & 0x80) != 0;
  if (camera != nullptr) {
    drawScene(graph, window, camera);
  } else if (!fadeOver2D) {
    // Without a scene the fade still runs and covers the frame where the scene would have ended.
    mDoGph_gInf_c::calcFade();
  }

  if (vesk::getSettings().game.enableMirrorMode.getValue() && window != nullptr) {
    drawMirror();
  }
  clipOn();
  mark("wipe");
  dDlst_list_c::calcWipe();
  j3dSys.reinitGX();

  graph.setOrtho(fullBox(), 100000.0f, -100000.0f);
  graph.setPort();
  mark("mod stage 1");
  vesk::mods::gfx_run_stage(1, nullptr, nullptr);
  JPADrawInfo info2D;
  set2DParticleInfo(&info2D);
  mDoGph_gInf_c::setParticleOrtho(&graph);
  graph.setPort();
  if (!dComIfGp_isPauseFlag()) {
    mark("particles 2D back");
    dComIfGp_particle_draw2Dback(&info2D);
  }
  mark("particles 2D menu back");
  dComIfGp_particle_draw2DmenuBack(&info2D);

  graph.setOrtho(fullBox(), 100000.0f, -100000.0f);
  graph.setPort();
  mark("2D opaque");
  dComIfGd_draw2DOpa();
  mark("3D items");
  mDoGph_gInf_c::drawItem3D();
  mark("2D opaque top");
  dComIfGd_draw2DOpaTop();
  mark("2D translucent");
  dComIfGd_draw2DXlu();
  if (dComIfGp_isPauseFlag()) {
    mark("particles 2D fore");
    dComIfGp_particle_draw2Dfore(&info2D);
  }
  if (fadeOver2D) {
    mDoGph_gInf_c::calcFade();
  }
  mark("particles 2D menu fore");
  dComIfGp_particle_draw2DmenuFore(&info2D);
  j3dSys.setViewMtx(info2D.mCamMtx);
  mark("mod stage 2");
  vesk::mods::gfx_run_stage(2, nullptr, nullptr);
  mark("overlay post-draw");
  vesk::g_imguiConsole.PostDraw();

  mark("end render");
  if (JFWDisplay* display = JFWDisplay::getManager()) {
    display->endRender();
  }
  mDoGph_gInf_c::offWideZoom();
  return 1;
}

void mDoGph_gInf_c::setParticleOrtho(J2DOrthoGraph* graph) {
  if (vesk::avhd_active() && m_heightF > 448.5f) {
    const f32 w = m_aspect * 448.0f;
    const f32 c = (608.0f - w) * 0.5f;
    graph->setOrtho(m_do_graphic_painter::box(c, 0.0f, c + w, 448.0f), 100000.0f, -100000.0f);
  } else {
    graph->setOrtho(m_do_graphic_painter::fullBox(), 100000.0f, -100000.0f);
  }
}

void mDoGph_gInf_c::trimming(view_port_class* viewport) {
  const vesk::GameSettings& game = vesk::getSettings().game;
  if (game.recordingMode.getValue() || viewport == nullptr) {
    return;
  }
  const f32 W = viewport->width;
  const f32 H = viewport->height;
  const f32 c = viewport->scissor.y_orig;
  const f32 d = viewport->scissor.y_orig + viewport->scissor.height;
  f32 f = viewport->scissor.x_orig;
  f32 b = viewport->scissor.x_orig + viewport->scissor.width;
  if (game.disableCutscenePillarboxing.getValue()) {
    f = 0.0f;
    b = W;
  }
  markPass("cinematic bars");
  GXSetViewport(0.0f, 0.0f, W, H, 0.0f, 1.0f);
  GXSetScissor(0, 0, static_cast<u32>(W), static_cast<u32>(H));
  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, H, 0.0f, W, 0.0f, 10.0f);
  GXSetProjection(ortho, mDoGph_gx::kOrthographic);
  GXLoadPosMtxImm(g_mDoMtx_identity, mDoGph_gx::kPnMtx0);
  GXSetCurrentMtx(mDoGph_gx::kPnMtx0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, mDoGph_gx::kSrcReg, mDoGph_gx::kSrcReg, mDoGph_gx::kLightNull, mDoGph_gx::kDfNone, mDoGph_gx::kAfNone);
  GXSetChanMatColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  GXSetCullMode(GX_CULL_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  const f32 quads[4][4][2] = {
      {{0, 0}, {W, 0}, {b, c}, {f, c}},  // top
      {{f, d}, {b, d}, {W, H}, {0, H}},  // bottom
      {{0, 0}, {f, c}, {f, d}, {0, H}},  // left
      {{b, c}, {W, 0}, {W, H}, {b, d}},  // right
  };
  GXBegin(GX_QUADS, GX_VTXFMT0, 16);
  for (const auto& quad : quads) {
    for (const auto& corner : quad) {
      GXPosition3f32(corner[0], corner[1], -5.0f);
    }
  }
  GXEnd();
}

void mDoGph_gInf_c::setLight() {
  GXLightObj light;
  GXInitLightPos(&light, -35000.0f, 0.0f, -30000.0f);
  GXInitLightDir(&light, 0.0f, 0.0f, 0.0f);
  GXInitLightColor(&light, g_whiteColor);
  GXInitLightDistAttn(&light, 0.0f, 0.0f, GX_DA_GENTLE);
  GXInitLightSpot(&light, 0.0f, GX_SP_FLAT);
  GXLoadLightObjImm(&light, mDoGph_gx::kLight0);
}

void mDoGph_gInf_c::drawItem3D() {
  Mtx view;
  dMenu_Collect3D_c::setupItem3D(view);
  j3dSys.setViewMtx(view);
  setLight();
  GXSetClipMode(GX_CLIP_DISABLE);
  dComIfGd_drawListItem3d();
  GXSetClipMode(GX_CLIP_ENABLE);
  j3dSys.reinitGX();
}
