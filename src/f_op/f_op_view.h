#pragma once
// The view kind: a leaf that wraps the view table of its profile (the camera kind's own table).
#include "Morvex/SComponent/c_xyz.h"
#include "f_pc/f_pc_leaf.h"
#include "narwick/mtx.h"

// A viewport and its scissor box, in the 608 x 448 screen.
class scissor_class {
 public:
  f32 x_orig;
  f32 y_orig;
  f32 width;
  f32 height;
};

class view_port_class {
 public:
  f32 x_orig;
  f32 y_orig;
  f32 width;
  f32 height;
  f32 near_z;
  f32 far_z;
  scissor_class scissor;
};

struct view_class : leafdraw_class {
  leafdraw_method_class* view_methods;  // the profile's view table
  u8 view_param;
  // The view that the camera stores each step and draws with.
  f32 mNear;
  f32 mFar;
  f32 mFovy;  // degrees
  f32 mAspect;
  cXyz mEye;
  cXyz mCenter;
  cXyz mUp;
  s16 mBank;
  Mtx44 mProjMtx;
  Mtx mViewMtx;
  Mtx mInvViewMtx;
  Mtx44 mProjViewMtx;
  Mtx mViewMtxNoTrans;  // the view matrix without its translation (sky, billboards)
};

extern leafdraw_method_class g_fopVw_Method;

s32 fopVw_Create(void* view);
s32 fopVw_Delete(void* view);
s32 fopVw_Execute(void* view);
s32 fopVw_IsDelete(void* view);
s32 fopVw_Draw(void* view);
