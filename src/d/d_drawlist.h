#pragma once
// The draw lists of a frame.
#include "narwick/types.h"

class view_class;
class view_port_class;

// A drawing window: its viewport and scissor box.
// An entry of a 2D draw list.
class dDlst_base_c {
 public:
  virtual void draw() {}
  virtual ~dDlst_base_c() {}
};

class dDlst_window_c {
 public:
  void setViewPort(f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ);
  void setScissor(f32 x, f32 y, f32 width, f32 height);

  f32 mViewPort[6] = {};
  f32 mScissor[4] = {};
  s8 mCameraID = 0;
  s8 mMode = 0;
};

class dDlst_list_c {
 public:
  dDlst_list_c() { init(); }
  // Sets the lists up empty for the first frame.
  void init();
  // Empties the lists at the end of a frame.
  void reset();

  // Entries of the frame's 2D list.
  int get2DListCount() const { return m2DListCount; }
  void add2DEntry() { ++m2DListCount; }
  view_class* mView = nullptr;
  view_port_class* mViewport = nullptr;
  dDlst_window_c* mWindow = nullptr;
  f32 mWipeRate = 0.0f;

 private:
  int m2DListCount = 0;
};
