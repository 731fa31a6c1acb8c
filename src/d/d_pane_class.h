#pragma once
// A handle on one pane of a screen layout: its place, scale and colours relative to what the layout
// loaded. A manager whose tag the layout lacks does nothing and answers the layout's origin.
#include "J2DGraph/J2DPane.h"
#include "JUtility/TColor.h"
#include "d/d_pane_class_alpha.h"
#include "narwick/types.h"

class J2DScreen;
class JKRExpHeap;

class CPaneMgr : public CPaneMgrAlpha {
 public:
  // A manager over a pane the caller already holds.
  explicit CPaneMgr(J2DPane* pane = nullptr);
  // Mode 0 plain panes, 2 roots whose alpha carries their descendants, 3 speech-frame roots.
  CPaneMgr(J2DScreen* screen, u64 tag, u8 mode, JKRExpHeap* heap);
  ~CPaneMgr() override;

  // Moves the pane to its recorded position plus (x, y).
  void paneTrans(f32 x, f32 y);
  // Scales the pane relative to its recorded scale.
  void paneScale(f32 x, f32 y);
  // The pane's left and top in screen space.
  f32 getGlobalPosX() const;
  f32 getGlobalPosY() const;
  // A corner of the pane in screen space, from the layout itself rather than the last draw.
  Vec getGlobalVtx(u8 corner) const;
  // The centre of a pane's corners in screen space, for a pane of any layout.
  static void getGlobalVtxCenter(J2DPane* pane, Vec* out, u8 flag);
  Vec getGlobalVtxCenter() const;
  bool setBlackWhite(JUtility::TColor black, JUtility::TColor white);
  // Records the pane's current state as the one later moves are relative to.
  void reinit();

  f32 getInitPosX() const { return mInitTransX; }
  f32 getInitPosY() const { return mInitTransY; }
  f32 getInitScaleX() const { return mInitScaleX; }
  f32 getInitScaleY() const { return mInitScaleY; }
  f32 getInitSizeX() const { return mInitWidth; }
  f32 getInitSizeY() const { return mInitHeight; }
  f32 getTransX() const { return mPane != nullptr ? mPane->mTranslateX - mInitTransX : 0.0f; }
  f32 getTransY() const { return mPane != nullptr ? mPane->mTranslateY - mInitTransY : 0.0f; }
  f32 getScaleX() const { return mPane != nullptr ? mPane->mScaleX : 0.0f; }
  f32 getScaleY() const { return mPane != nullptr ? mPane->mScaleY : 0.0f; }

 private:
  void record();

  f32 mInitTransX = 0.0f;
  f32 mInitTransY = 0.0f;
  f32 mInitScaleX = 1.0f;
  f32 mInitScaleY = 1.0f;
  f32 mInitWidth = 0.0f;
  f32 mInitHeight = 0.0f;
  f32 mInitGlobalX = 0.0f;
  f32 mInitGlobalY = 0.0f;
};
