#pragma once
// The icon font: button marks, stick symbols, item pictures and digits that message text reserves room
// for are queued per frame and drawn as pictures over the text box they belong to.
#include "narwick/types.h"

class J2DPicture;
class J2DTextBox;

// One queued icon.
class COutFontSet_c {
 public:
  COutFontSet_c() { initialize(); }
  virtual ~COutFontSet_c();

  // Frees the slot.
  void initialize();

  J2DTextBox* mTextBox;
  f32 mX;
  f32 mY;
  f32 mWidth;
  f32 mHeight;
  u32 mColor;  // RGBA, red in the top byte
  u8 mAlpha;
  u8 mIcon;  // 79: free
};

class COutFont_c {
 public:
  static constexpr int kSlots = 35;
  static constexpr int kIcons = 78;
  static constexpr u8 kFree = 79;

  explicit COutFont_c(u8 kind);
  virtual ~COutFont_c();
  COutFont_c(const COutFont_c&) = delete;
  COutFont_c& operator=(const COutFont_c&) = delete;

  // Uses the caller's 78 pictures (not owned).
  virtual void setPane(J2DPicture** pictures);
  // Makes and owns the 78 pictures from the 2D archives.
  virtual void createPane();
  // Draws the icons queued for the box at (x, y), x positions scaled by xFactor.
  virtual void draw(J2DTextBox* box, f32 x, f32 y, f32 xFactor);
  // Frees the slots of the box.
  virtual void reset(J2DTextBox* box);
  // Queues an icon in the first free slot; dropped when none is free.
  virtual void drawFont(J2DTextBox* box, u8 icon, f32 x, f32 y, f32 width, f32 height, u32 color, u8 alpha);
  virtual void setAlphaRatio(f32 ratio) { mAlphaRatio = ratio; }

  f32 getAlphaRatio() const { return mAlphaRatio; }
  // Frees every slot.
  void initialize();
  // The texture name of an icon, none for icons without one.
  static const char* getBtiName(int icon);
  // A two-texture blend that swings with the timer over 20 steps.
  static void setBlendAnime(J2DPicture* picture, s16 timer);

  COutFontSet_c* mSlots[kSlots] = {};
  J2DPicture* mPictures[kIcons] = {};
  f32 mAlphaRatio = 0.0f;
  f32 mAspect = 1.0f;
  f32 mHeightFactor = 1.0f;
  f32 mTimers[kIcons] = {};
  u8 mOwned = 0;
  u8 mKind;

 private:
  void drawIcon(const COutFontSet_c& slot, J2DPicture* picture, f32 x, f32 y, f32 w, f32 h, const f32* timers);
};
