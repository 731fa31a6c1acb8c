#pragma once
// The game's graphics information: the 2D screen rectangle the game lays its screens out on.
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class JUTFader;

class mDoGph_gInf_c {
 public:
  static f32 getMinXF() { return m_minXF; }
  static f32 getMinYF() { return m_minYF; }
  static f32 getMaxXF() { return m_maxXF; }
  static f32 getMaxYF() { return m_maxYF; }
  static f32 getWidthF() { return m_widthF; }
  static f32 getHeightF() { return m_heightF; }
  // The wide-zoom presentation: the picture widened to the window.
  static bool isWideZoom() { return mWideZoom != 0; }
  static void onWideZoom() { mWideZoom = 1; }
  static void offWideZoom() { mWideZoom = 0; }
  // Adapts a projection to the wide-zoom presentation; the picture is not widened yet, so it stays.
  static void setWideZoomProjection(Mtx44 projection) { (void)projection; }

  static f32 m_widthF;
  static f32 m_heightF;
  // Scale of 2D screens against their authored size.
  static f32 m_scale;
  // The picture's aspect ratio (608 / 448 unless the host widens it).
  static f32 m_aspect;
  static f32 m_minXF;
  static f32 m_minYF;
  static f32 m_maxXF;
  static f32 m_maxYF;
  // The display's safe area in layout units: 0 to 608 on a 4:3 display, wider on wide-screen.
  static f32 m_safeMinXF;
  static f32 m_safeMaxXF;
  // The screen fade: a positive speed fades out from rate 0, a negative one fades back in from rate 1;
  // without a colour it fades to the clear colour.
  static void fadeOut(f32 speed);
  static void fadeOut(f32 speed, const GXColor& color);
  static bool isFade() { return mFade != 0; }
  static f32 getFadeRate() { return mFadeRate; }
  static void setFadeRate(f32 rate) { mFadeRate = rate; }
  static u8 mFade;
  static f32 mFadeRate;
  static f32 mFadeSpeed;
  static GXColor mFadeColor;
  static GXColor mBackColor;
  // The screen fader of scene changes; null until the graphics set-up makes it.
  static JUTFader* mFader;
  // The motion blur of the frame; the scene fades turn it off.
  static u8 mBlureFlag;
  // The full-frame texture (608 x 448, RGBA8) that the fades copy the frame into and draw from: a copy
  // destination, kept as a texture of the renderer under this address.
  static void* getFullFrameBuffer();
  static GXTexObj m_fullFrameBufferTexObj;
  // The storage of the depth-copy texture, and the frame-buffer copy texture (304 x 224, RGB565) that
  // the game-over capture draws.
  static void* getZbufferStorage();
  static void* getFrameBufferTex();
  static u8 mWideZoom;
};
