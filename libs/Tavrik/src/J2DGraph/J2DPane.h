#pragma once
// A layout pane: a box in its parent's space, placed by its local matrix and drawn by its screen.
#include "JGeometry.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J2DPane {
 public:
  J2DPane();
  virtual ~J2DPane();

  bool isVisible() const { return mVisible != 0; }
  void show() { mVisible = 1; }
  void hide() { mVisible = 0; }
  const JGeometry::TBox2<f32>& getBounds() const { return mBounds; }
  J2DPane* getParentPane() const { return mParent; }
  void setParentPane(J2DPane* parent) { mParent = parent; }

  // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right of the box, in screen space as of the
  // last draw; corners above 3 give (0, 0, 0).
  Vec getGlbVtx(u8 corner) const;
  // The same corner through the local matrices of the pane and its parents (independent of drawing).
  Vec getLocalChainVtx(u8 corner) const;

  u8 mVisible;
  JGeometry::TBox2<f32> mBounds;
  Mtx mMtx;        // local: the box in the parent's space
  Mtx mGlobalMtx;  // screen space, written by the last draw
  J2DPane* mParent;
};
