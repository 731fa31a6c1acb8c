#include "m_Do/m_Do_graphic.h"

// The console frame buffer until the screen set-up widens it.
f32 mDoGph_gInf_c::m_widthF = 608.0f;
f32 mDoGph_gInf_c::m_heightF = 448.0f;
f32 mDoGph_gInf_c::m_scale = 1.0f;
f32 mDoGph_gInf_c::m_aspect = 1.357143f;
u8 mDoGph_gInf_c::mWideZoom = 0;
f32 mDoGph_gInf_c::m_minXF = 0.0f;
f32 mDoGph_gInf_c::m_minYF = 0.0f;
f32 mDoGph_gInf_c::m_maxXF = 607.0f;
f32 mDoGph_gInf_c::m_maxYF = 447.0f;
f32 mDoGph_gInf_c::m_safeMinXF = 0.0f;
f32 mDoGph_gInf_c::m_safeMaxXF = 608.0f;
JUTFader* mDoGph_gInf_c::mFader = nullptr;
u8 mDoGph_gInf_c::mBlureFlag = 0;
GXTexObj mDoGph_gInf_c::m_fullFrameBufferTexObj = {};

void* mDoGph_gInf_c::getZbufferStorage() {
  alignas(32) static u8 storage[608 * 448 * 2];
  return storage;
}

void* mDoGph_gInf_c::getFrameBufferTex() {
  alignas(32) static u8 texture[304 * 224 * 2];
  return texture;
}

void* mDoGph_gInf_c::getFullFrameBuffer() {
  alignas(32) static u8 buffer[608 * 448 * 4];
  return buffer;
}

u8 mDoGph_gInf_c::mFade = 0;
f32 mDoGph_gInf_c::mFadeRate = 0.0f;
f32 mDoGph_gInf_c::mFadeSpeed = 0.0f;
GXColor mDoGph_gInf_c::mFadeColor = {0, 0, 0, 0};
GXColor mDoGph_gInf_c::mBackColor = {0, 0, 0, 0};

void mDoGph_gInf_c::fadeOut(f32 speed) { fadeOut(speed, mBackColor); }

void mDoGph_gInf_c::fadeOut(f32 speed, const GXColor& color) {
  mFade = 1;
  mFadeSpeed = speed;
  mFadeColor = color;
  mFadeRate = speed >= 0.0f ? 0.0f : 1.0f;
}
