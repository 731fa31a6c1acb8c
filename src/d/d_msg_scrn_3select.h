#pragma once
// The choice box of the message windows: two or three answer rows with their frames, glows and texts,
// a selection cursor and the rows' open, move and close animations. The owner drives it each step with
// the row it asks for and reads whether it waits for input or has closed.
#include "JUtility/TColor.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class CPaneMgr;
class J2DAnmColor;
class J2DAnmTextureSRTKey;
class J2DAnmTransform;
class J2DScreen;
class dSelect_cursor_c;

class dMsgScrn3Select_c {
 public:
  enum { PROC_OPEN1, PROC_OPEN2, PROC_WAIT, PROC_SELECT, PROC_CHANGE, PROC_CLOSE, PROC_CLOSED };
  // Row pane roles, after the text (0) and ruby (1) boxes.
  enum {
    PANE_TEXT,
    PANE_RUBY,
    PANE_ROOT,
    PANE_GLOW,
    PANE_GLOW2,
    PANE_ACCENT,
    PANE_LEFT_CAP,
    PANE_LEFT_INNER,
    PANE_MIDDLE,
    PANE_RIGHT_INNER,
    PANE_RIGHT_CAP,
    PANE_POSITION,
    PANE_WIDE,
    PANE_CURSOR,
    PANE_ROLES,
  };

  dMsgScrn3Select_c();
  virtual ~dMsgScrn3Select_c();
  dMsgScrn3Select_c(const dMsgScrn3Select_c&) = delete;
  dMsgScrn3Select_c& operator=(const dMsgScrn3Select_c&) = delete;

  void setString(const char* s0, const char* s1, const char* s2);
  void setRubyString(const char* s0, const char* s1, const char* s2);
  void translate(f32 x, f32 y);
  f32 getTextBoxWidth();
  f32 getFontSize();
  f32 getRubyFontSize();
  f32 getCharSpace();
  f32 getRubyCharSpace();
  f32 getTextBoxGlobalPosX(int row);
  f32 getTextBoxGlobalPosY(int row);
  void selAnimeInit(u8 count, u8 first, u8 positionCode, f32 width, u8 rubyFlags);
  // One game step; true while the box waits in the select process.
  bool selAnimeMove(u8 count, u8 request, u8 skip);
  // One step of closing; true once closed.
  bool selAnimeEnd();
  bool isSelect() const { return mProcess == PROC_SELECT; }
  void presentAnims();
  void draw(f32 x, f32 y);
  bool consumePointerClick();
  bool isHd() const { return mHd; }
  // The box's presented frame of a row, or -1 without a record.
  f32 presentedFrame(int row) const;
  f32 stepFrame(int row) const;
  bool hasRecord() const;

  J2DScreen* mScreen = nullptr;
  J2DAnmTransform* mMoveAnm = nullptr;
  J2DAnmColor* mColorAnm = nullptr;
  J2DAnmTextureSRTKey* mTexAnm = nullptr;
  dSelect_cursor_c* mCursor = nullptr;
  CPaneMgr* mRootPane = nullptr;
  CPaneMgr* mChoicePanes[PANE_ROLES][3] = {};
  JUtility::TColor mSelColor;
  JUtility::TColor mUnselColor;
  Vec mCursorPos[3] = {};
  f32 mFrame = 0.0f;
  f32 mColorFrame = 0.0f;
  f32 mTexFrame = 0.0f;
  f32 mWidthScale = 1.0f;
  u8 mSkipMove = 0;
  s16 mWaitCount = 0;
  u8 mIndex = 0;
  u8 mPrevIndex = 0;
  u8 mRequest = 0;
  u8 mCount = 0;
  u8 mRubyFlags = 0;
  u8 mProcess = PROC_CLOSED;
  u8 mMovedRows = 0;
  u8 mCursorShown = 0;

 private:
  void runProcess();
  void advanceLoops();
  void recordRow(int row, bool flag, f32 step, f32 target);
  void recordAll(bool flag, f32 step, f32 target);
  void applyColors();
  void applyRowPositions(u8 rows);
  f32 hdShiftX();
  void pollPointer();
  void usedTextBoxes(const char*& text, const char*& ruby, int row) const;

  bool mHd = false;
  u8 mAppliedColor[3] = {};
};
