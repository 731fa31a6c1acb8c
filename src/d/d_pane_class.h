#pragma once
// A handle on one pane of a screen layout.
#include "J2DGraph/J2DPane.h"

class CPaneMgr {
 public:
  explicit CPaneMgr(J2DPane* pane = nullptr) : mPane(pane) {}

  J2DPane* getPanePtr() const { return mPane; }
  // A corner of the pane in screen space, from the layout itself rather than the last draw.
  Vec getGlobalVtx(u8 corner) const {
    return mPane != nullptr ? mPane->getLocalChainVtx(corner) : Vec{0.0f, 0.0f, 0.0f};
  }

  J2DPane* mPane;
};
