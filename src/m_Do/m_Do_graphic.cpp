#include "m_Do/m_Do_graphic.h"

// The console frame buffer until the screen set-up widens it.
f32 mDoGph_gInf_c::m_widthF = 608.0f;
f32 mDoGph_gInf_c::m_heightF = 448.0f;
f32 mDoGph_gInf_c::m_aspect = 1.357143f;
u8 mDoGph_gInf_c::mWideZoom = 0;
f32 mDoGph_gInf_c::m_minXF = 0.0f;
f32 mDoGph_gInf_c::m_minYF = 0.0f;
f32 mDoGph_gInf_c::m_maxXF = 607.0f;
f32 mDoGph_gInf_c::m_maxYF = 447.0f;
JUTFader* mDoGph_gInf_c::mFader = nullptr;
