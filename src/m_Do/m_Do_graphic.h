#pragma once
// The game's frame-wide graphics state and the painter that draws each game step: the screen geometry the
// 2D screens are laid out on, the fade, the frame textures and the post effects.
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J2DOrthoGraph;
class JUTFader;
struct view_class;
class view_port_class;
struct ResTIMG;

// A GX texture object that hands its renderer texture back when it goes.
struct GXTexObjRAII : GXTexObj {
  GXTexObjRAII() : GXTexObj{} {}
  ~GXTexObjRAII() { GXDestroyTexObj(this); }
  GXTexObjRAII(const GXTexObjRAII&) = delete;
  GXTexObjRAII& operator=(const GXTexObjRAII&) = delete;
};

class mDoGph_gInf_c {
 public:
  class bloom_c {
   public:
    void create();
    void remove();
    void draw();
    void draw2();

    GXColor mBlendColor;
    GXColor mMonoColor;
    u8 mEnable;
    u8 mMode;
    u8 mPoint;
    u8 mBlurSize;
    u8 mBlurRatio;
    void* mCreated;
  };

  static void create();
  static void fadeOut(f32 speed);
  static void fadeOut(f32 speed, const GXColor& color);
  // The same fade drawn over the 2D screens.
  static void fadeOut_f(f32 speed, const GXColor& color);
  static bool isFade() { return mFade != 0; }
  static f32 getFadeRate() { return mFadeRate; }
  static void setFadeRate(f32 rate) { mFadeRate = rate; }
  static void calcFade();

  static void onBlure();
  static void onBlure(const Mtx mtx);
  static void offBlure() { mBlureFlag = 0; }
  static bool isBlure() { return mBlureFlag != 0; }
  static void setBlureRate(u8 rate) { mBlureRate = rate; }
  static u8 getBlureRate() { return mBlureRate; }

  static void onWide();
  static void offWide();
  static u8 isWide() { return mWide == 1; }
  static void onWideZoom() { mWideZoom = 1; }
  static void offWideZoom() { mWideZoom = 0; }
  static s32 isWideZoom() { return mWideZoom != 0 && isWide(); }
  // The picture is never widened by a projection on this platform.
  static void setWideZoomProjection(Mtx44 projection) { (void)projection; }
  static void setWideZoomLightProjection(Mtx projection) { (void)projection; }

  static void updateRenderSize();
  static void setTvSize();
  static void updateSafeAreaBounds();
  static void beginRender();

  static s32 getWidth() { return m_width; }
  static s32 getHeight() { return m_height; }
  static s32 getMinX() { return m_minX; }
  static s32 getMinY() { return m_minY; }
  static s32 getMaxX() { return m_maxX; }
  static s32 getMaxY() { return m_maxY; }
  static f32 getMinXF() { return m_minXF; }
  static f32 getMinYF() { return m_minYF; }
  static f32 getMaxXF() { return m_maxXF; }
  static f32 getMaxYF() { return m_maxYF; }
  static f32 getWidthF() { return m_widthF; }
  static f32 getHeightF() { return m_heightF; }
  static f32 getAspect() { return m_aspect; }
  static f32 getScale() { return m_scale; }
  static f32 getInvScale() { return m_invScale; }

  // The frame textures. Before the graphics set-up made them, the three fall back to fixed storage, which
  // the renderer only uses as a name.
  static void* getFullFrameBuffer();
  static void* getZbufferStorage();
  static void* getFrameBufferTex();
  static ResTIMG* getFrameBufferTimg() { return mFrameBufferTimg; }
  static ResTIMG* getZbufferTimg() { return mZbufferTimg; }
  // A texture header followed by a zeroed image of the format's size, from the current heap; null when the
  // heap is short.
  static ResTIMG* createTimg(u16 width, u16 height, u32 format);

  // The 2D effects of the painter.
  static void setParticleOrtho(J2DOrthoGraph* graph);
  static void trimming(view_port_class* viewport);
  static void motionBlure(view_class* view);
  static void drawDepth2(view_class* view, view_port_class* viewport);
  static void drawDepth_blurTex(GXTexObj* texObj);
  static void retry_captue_frame(view_port_class* viewport);
  static void drawItem3D();
  static void setLight();
  static void CopyToTexObj(GXTexObj* obj, u32 key, u16 width, u16 height);

  // Reports each pass of the painter and the effects by name, in drawing order; the same names go into the
  // command stream as debug markers.
  using PassObserver = void (*)(const char* pass);
  static void setPassObserver(PassObserver observer) { mPassObserver = observer; }
  static void markPass(const char* pass);

  static u8 mWide;
  static u8 mWideZoom;
  static u16 l_tvSize[2][2];
  static s32 m_width;
  static s32 m_height;
  static s32 m_minX;
  static s32 m_minY;
  static s32 m_maxX;
  static s32 m_maxY;
  static f32 m_widthF;
  static f32 m_heightF;
  static f32 m_minXF;
  static f32 m_minYF;
  static f32 m_maxXF;
  static f32 m_maxYF;
  // The picture's aspect ratio (608 / 448 unless the window widens it), and the width against 4:3.
  static f32 m_aspect;
  static f32 m_scale;
  static f32 m_invScale;
  // The display's safe area in layout units.
  static f32 m_safeMinXF;
  static f32 m_safeMinYF;
  static f32 m_safeMaxXF;
  static f32 m_safeMaxYF;
  static f32 m_safeWidthF;
  static f32 m_safeHeightF;
  static f32 hudAspectScaleUp;
  static f32 hudAspectScaleDown;

  // 0 no fade, 1 under the 2D screens, 129 over them.
  static u8 mFade;
  static f32 mFadeRate;
  static f32 mFadeSpeed;
  static GXColor mFadeColor;
  static GXColor mBackColor;
  static JUTFader* mFader;
  static u8 mBlureFlag;
  static u8 mBlureRate;
  static Mtx mBlureMtx;
  static bool mAutoForcus;
  static bloom_c m_bloom;

  static ResTIMG* m_fullFrameBufferTimg;
  static void* m_fullFrameBufferTex;
  static GXTexObjRAII m_fullFrameBufferTexObj;
  static ResTIMG* mFrameBufferTimg;
  static void* mFrameBufferTex;
  static GXTexObjRAII mFrameBufferTexObj;
  static ResTIMG* mZbufferTimg;
  static void* mZbufferTex;
  static GXTexObjRAII mZbufferTexObj;

  static PassObserver mPassObserver;
};

int mDoGph_Create();
int mDoGph_BeforeOfDraw();
int mDoGph_AfterOfDraw();
int mDoGph_Painter();
void mDoGph_BlankingON();
void mDoGph_BlankingOFF();
// One quad of w x h at depth -5 in the current GX state, positions as signed bytes.
void mDoGph_drawFilterQuad(s8 width, s8 height);
// Puts the painter into the framework's graphics hooks.
void mDoGph_setInterface();

// The host's safe area of the game window, in window points; false when the window system has none. The
// graphics frame asks it when it lays out the safe area.
struct mDoGph_windowInfo_c {
  s32 width;
  s32 height;
  s32 pixelWidth;
  s32 pixelHeight;
  s32 safeX;
  s32 safeY;
  s32 safeWidth;
  s32 safeHeight;
  bool hasWindow;
  bool hasSafeArea;
};
using mDoGph_WindowInfoSource = bool (*)(mDoGph_windowInfo_c* out);
void mDoGph_setWindowInfoSource(mDoGph_WindowInfoSource source);
