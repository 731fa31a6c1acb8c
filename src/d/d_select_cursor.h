#pragma once
// The animated selection cursor that 2D screens lay over what the player points at: four corner pieces
// that frame a point, a pane or a point of the 3D world and pulse in and out. Drawn from its owner's 2D
// draw list; its position and alpha are blended between game steps when frames are interpolated.
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_drawlist.h"
#include "narwick/types.h"

class CPaneMgr;
class CPaneMgrAlpha;
class J2DAnmColor;
class J2DAnmTextureSRTKey;
class J2DAnmTransformKey;
class J2DPane;
class J2DScreen;
class JKRArchive;

// The cursor's tuning values.
struct dSelect_cursorHIO_c {
  f32 mSpreadX = 1.0f;
  f32 mSpreadY = 1.0f;
  f32 mAmplitude = 0.3f;
  f32 mCornerScaleX = 1.0f;
  f32 mCornerScaleY = 1.0f;
  bool mLiveTuning = false;
};

class dSelect_cursor_c : public dDlst_base_c {
 public:
  // `type` selects the layout (5 the portal icon, 6 the cross mark, every other type the four-part
  // cursor; type 3 animates at half speed). A null archive means the main 2D archive.
  dSelect_cursor_c(u8 type, f32 scale, JKRArchive* archive);
  ~dSelect_cursor_c() override;
  dSelect_cursor_c(const dSelect_cursor_c&) = delete;
  dSelect_cursor_c& operator=(const dSelect_cursor_c&) = delete;

  void draw() override;
  void update();
  void setPos(f32 x, f32 y, J2DPane* pane, bool scaleByPane);
  void setPos(f32 x, f32 y, const cXyz* world = nullptr);
  void setPosPlimm(f32 x, f32 y, J2DPane* pane, bool scaleByPane, f32 stretch, f32 offset);
  void setPlimmTrack(f32 stretch, f32 offset);
  void setTrackOffset(f32 x, f32 y);
  void setDrawStretch(f32 stretch, f32 offset, bool flag);
  void setPosShopPc(f32 x, f32 y);
  void setParam(f32 spreadX, f32 spreadY, f32 amplitude, f32 cornerScaleX, f32 cornerScaleY);
  void refreshAspectScale(f32 k);
  void setScale(f32 scale);
  void setAlphaRate(f32 rate);
  // Five calls fade the cursor in or out; true once the fade is complete.
  bool addAlpha();
  bool decAlpha();
  void setInterp(bool on);
  void moveCenter(J2DPane* pane, f32 x, f32 y);
  void setBpkAnimation(J2DAnmColor* anm);
  void setBtk0Animation(J2DAnmTextureSRTKey* anm);
  void setBckAnimation(J2DAnmTransformKey* anm);
  void setCursorAnimation();

  // The slot of the shared stretch table this cursor holds, or -1.
  int stretchSlot() const;
  static constexpr int kStretchSlots = 8;
  struct Slot;

  J2DScreen* mScreen = nullptr;
  J2DPane* mTargetPane = nullptr;
  void* mSelectIcon = nullptr;  // the shop's select icon; no type makes one
  CPaneMgrAlpha* mRoot = nullptr;
  CPaneMgr* mIconPanes[2] = {};
  CPaneMgr* mCorners[4] = {};
  J2DAnmTransformKey* mBck = nullptr;
  J2DAnmColor* mBpk = nullptr;
  J2DAnmTextureSRTKey* mBtk = nullptr;
  J2DAnmTextureSRTKey* mBtk2 = nullptr;
  dSelect_cursorHIO_c* mHIO = nullptr;
  f32 mBckFrame = 0.0f;  // also the phase of the corner pulse
  f32 mBpkFrame = 0.0f;
  f32 mBtkFrame = 0.0f;
  f32 mBtk2Frame = 0.0f;
  f32 mPosX = 0.0f;
  f32 mPosY = 0.0f;
  f32 mSpreadX = 0.0f;
  f32 mSpreadXBase = 0.0f;
  f32 mSpreadY = 0.0f;
  f32 mAmplitude = 0.0f;
  f32 mCornerScaleX = 0.0f;
  f32 mCornerScaleY = 0.0f;
  f32 mCornerX[4] = {};
  f32 mCornerY[4] = {};
  f32 mCornerBaseX[4] = {};
  f32 mCornerBaseY[4] = {};
  u8 mSwitches = 0xFF;  // 1 colour, 2 transform and corner pulse, 4 texture, 8 second texture
  u8 mKind = 0;
  u8 mType = 0;
  u8 mAnimating = 1;
  cXyz mWorldPos;
  bool mTrackWorld = false;
  bool mInterp = true;

 private:
  Slot* slot() const;
  Slot* acquireSlot();
  void frameBox(J2DPane* pane, bool scaleByPane, f32 widthFactor);
  void recordPosition();
  void runColor(f32 speed);
  void runTexture(J2DAnmTextureSRTKey* anm, f32& frame, u8 bit, f32 speed);
};
