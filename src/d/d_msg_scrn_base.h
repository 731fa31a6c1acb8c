#pragma once
// The base of the message windows: the layout, the window's root pane, the text and ruby boxes, the
// icon font and the text metrics the text processors read. Every draw path draws nothing while the
// host records (the recording mode setting).
#include "d/d_drawlist.h"
#include "narwick/types.h"

class COutFont_c;
class CPaneMgr;
class J2DScreen;
class JUTFont;

class dMsgScrnBase_c : public dDlst_base_c {
 public:
  dMsgScrnBase_c();
  ~dMsgScrnBase_c() override;
  dMsgScrnBase_c(const dMsgScrnBase_c&) = delete;
  dMsgScrnBase_c& operator=(const dMsgScrnBase_c&) = delete;

  void draw() override;
  virtual void exec();
  virtual void multiDraw();
  virtual void drawSelf();
  virtual void setSelectString(const char* s0, const char* s1, const char* s2);
  virtual void setSelectRubyString(const char* s0, const char* s1, const char* s2);
  virtual void arwAnimeInit();
  virtual void arwAnimeMove();
  virtual void dotAnimeInit();
  virtual void dotAnimeMove();
  virtual bool isSelect();
  virtual void selectAnimeInit(u8 count, u8 cursor, f32 boxWidth, u8 rubyBits);
  virtual bool selectAnimeMove(u8 count, u8 cursor, bool cancel);
  virtual bool selectAnimeEnd();
  virtual void fukiScale(f32 scale);
  virtual void fukiTrans(f32 x, f32 y);
  virtual void fukiAlpha(f32 alpha);
  virtual void fontAlpha(f32 alpha);
  virtual void fukiPosCalc(u8 positionCode);
  virtual void presentAnims();
  virtual bool isSelectAnimeActive();

  void init();
  // The main string into text box 0 and the copy string into boxes 1 to 6, each bounded by its buffer.
  void setString(const char* main, const char* copy);
  // The ruby string into ruby boxes 0 to 2.
  void setRubyString(const char* ruby);
  void drawOutFont(f32 x, f32 y, f32 scale);
  // True while the message process's status keeps the windows opaque.
  bool isTalkNow();
  // Whether message windows are hidden (the host records without them).
  static bool isHidden();

  J2DScreen* mScreen = nullptr;
  CPaneMgr* mWindowPane = nullptr;
  CPaneMgr* mTextPanes[7] = {};
  CPaneMgr* mRubyPanes[7] = {};
  COutFont_c* mOutFont = nullptr;
  dDlst_base_c* mExtraDraw = nullptr;
  void* mGlintChars = nullptr;
  JUTFont* mFont = nullptr;
  f32 mFontSizeX = 0.0f;
  f32 mFontSizeY = 0.0f;
  f32 mRubyFontSize = 0.0f;
  f32 mTextPosX = 0.0f;
  f32 mTextPosY = 0.0f;
  f32 mTextScaleX = 1.0f;
  f32 mTextScaleY = 1.0f;
  f32 mTextBoxWidth = 0.0f;
  f32 mTextBoxHeight = 0.0f;
  f32 mLineSpace = 0.0f;
  f32 mCharSpace = 0.0f;
  f32 mRubyCharSpace = 0.0f;
  f32 mSelFontSize = 0.0f;
  f32 mSelRubyFontSize = 0.0f;
  f32 mSelPosX[3] = {};
  f32 mSelPosY[3] = {};
  f32 mSelBoxWidth = 0.0f;
  f32 mSelCharSpace = 0.0f;
  f32 mSelRubyCharSpace = 0.0f;
  f32 mTextOffsetY = 0.0f;
  f32 mFontAlpha = 1.0f;
  u16 mMessageId = 0;
  // What the window was last given, for those who watch it (tests and windows without a root pane).
  f32 mFukiScale = 0.0f;
  f32 mFukiAlpha = 0.0f;
};
