#pragma once
// The glint that plays over single characters of message text: a small layout with one animated light
// pane, drawn once per glinting character at its place, scale and alpha.
#include "JUtility/TColor.h"
#include "narwick/types.h"

class CPaneMgr;
class J2DAnmColor;
class J2DAnmTransform;
class J2DScreen;

// The glint's tuning: colours per colour code 0 to 8, used when the flag is set.
struct dMsgScrnLight_HIO_c {
  dMsgScrnLight_HIO_c();
  // Refills every colour code with the colours of a type (0, 1, 2 or 4; others leave them).
  void updateColor(u8 type);

  u8 mUseTuned = 0;
  u8 mBlackR[9];
  u8 mWhiteR[9];
  u8 mBlackG[9];
  u8 mWhiteG[9];
  u8 mBlackB[9];
  u8 mWhiteB[9];
  u8 mBlackA[9];
  u8 mWhiteA[9];
};

extern dMsgScrnLight_HIO_c g_MsgScrnLight_HIO_c;

class dMsgScrnLight_c {
 public:
  dMsgScrnLight_c(u8 type, u8 mode);
  virtual ~dMsgScrnLight_c();
  dMsgScrnLight_c(const dMsgScrnLight_c&) = delete;
  dMsgScrnLight_c& operator=(const dMsgScrnLight_c&) = delete;

  // The windows' form: colours of the colour code (tuned) or of the type.
  void draw(f32* frame, f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha, u8 colorCode);
  // The form of other screens: the given colours, the frame at the given speed.
  void draw(f32* frame, f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha, f32 speed, JUtility::TColor black,
            JUtility::TColor white);

  // Glint drawers alive in the program.
  static int liveCount();

  J2DScreen* mScreen = nullptr;
  J2DAnmTransform* mGlowAnm = nullptr;
  J2DAnmColor* mColorAnm = nullptr;
  CPaneMgr* mLightPane = nullptr;
  f32 mGlowFrame = 0.0f;
  f32 mColorFrame = 0.0f;
  f32 mLastAlpha = 0.0f;
  u8 mType = 0;
  u8 mMode = 0;
  u8 mAnimating = 0;
  // The colours last given to the light pane (a pane without a material keeps none of its own).
  JUtility::TColor mAppliedBlack;
  JUtility::TColor mAppliedWhite;

 private:
  void advance(f32* frame, f32 speed);
  void drawCommon(f32 x, f32 y, f32 scaleX, f32 scaleY, f32 alpha);
  void attach(bool on);

  JUtility::TColor mOwnBlack;
  JUtility::TColor mOwnWhite;
};
