#pragma once
// Alpha and visibility of one pane of a screen layout (and, in mode 2, of everything below it). A
// manager whose tag the layout lacks is inert: it changes nothing and reads as hidden with alpha 0.
#include <utility>
#include <vector>

#include "J2DGraph/J2DPane.h"
#include "narwick/types.h"

class J2DScreen;
class JKRExpHeap;

class CPaneMgrAlpha {
 public:
  CPaneMgrAlpha();
  CPaneMgrAlpha(J2DScreen* screen, u64 tag, u8 mode, JKRExpHeap* heap);
  virtual ~CPaneMgrAlpha();
  CPaneMgrAlpha(const CPaneMgrAlpha&) = delete;
  CPaneMgrAlpha& operator=(const CPaneMgrAlpha&) = delete;

  J2DPane* getPanePtr() const { return mPane; }
  u8 getMode() const { return mMode; }

  // alpha := loaded alpha x rate (and the same for every descendant in mode 2).
  void setAlphaRate(f32 rate);
  // Current alpha / loaded alpha; 0 when the loaded alpha is 0 or the pane is missing.
  f32 getAlphaRate() const;
  virtual void setAlpha(u8 alpha);
  u8 getAlpha() const;
  u8 getInitAlpha() const { return mInitAlpha; }
  void show();
  void hide();
  bool isVisible() const;

  // Fades: the counter reaches 5 when a fade is complete; the byte marks a finished fade.
  f32 mAlphaFrame = 5.0f;
  u8 mAlphaDone = 0;

 protected:
  // Finds the tag in the screen (logging one line when it is missing) and records the pane's alphas.
  void initiateAlpha(J2DScreen* screen, u64 tag, u8 mode);
  void initiateAlpha(J2DPane* pane, u8 mode);

  J2DPane* mPane = nullptr;
  u8 mMode = 0;
  u8 mInitAlpha = 255;
  std::vector<std::pair<J2DPane*, u8>> mChildAlphas;
};

// Makes the layout's null (group) panes visible, from the root down.
void dPaneClass_showNullPane(J2DScreen* screen);
