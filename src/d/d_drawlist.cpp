#include "d/d_drawlist.h"

void dDlst_window_c::setViewPort(f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ) {
  mViewPort[0] = x;
  mViewPort[1] = y;
  mViewPort[2] = width;
  mViewPort[3] = height;
  mViewPort[4] = nearZ;
  mViewPort[5] = farZ;
}

void dDlst_window_c::setScissor(f32 x, f32 y, f32 width, f32 height) {
  mScissor[0] = x;
  mScissor[1] = y;
  mScissor[2] = width;
  mScissor[3] = height;
}

void dDlst_list_c::init() {
  reset();
  mView = nullptr;
  mViewport = nullptr;
  mWindow = nullptr;
  mWipeRate = 0.0f;
}

void dDlst_list_c::reset() { m2DListCount = 0; }
