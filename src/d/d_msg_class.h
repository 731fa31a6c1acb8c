#pragma once
// The message text engine of a talk: the text reference that holds the state of the message being
// shown, and the game's sequence and rendering processors and control over it. The reference keeps
// only what the message process reads and writes; its layout, typing and rendering work stand in as
// operations that do nothing.
#include "JMessage/control.h"
#include "JMessage/processor.h"
#include "narwick/types.h"

class dMsgObject_c;

class jmessage_tReference : public JMessage::TReference {
 public:
  static const int kCountHistory = 31;
  static const int kTextSize = 528;

  jmessage_tReference();
  ~jmessage_tReference() override;

  // Clears the speech record; empties the word slots; clears the characters typed and rendered and the
  // count history; clears the page layout state.
  void resetCharactor();
  void resetWord();
  void resetCharCountBuffer();
  void resetReference();
  // Lines per page for the current window.
  s16 getLineMax();
  // Message kinds, false without a message process.
  bool isKanban();
  bool isBook();
  bool isStaffRoll();
  bool isSaveSeq();
  bool isPlaceName();
  bool isBossName();
  bool isHowl();
  bool isDavova();
  // The text scale from the speaker's distance.
  void calcDistance() { mDistanceScale = 1.0f; }
  // The speech record of the measured text.
  void setCharactor(u16 code);
  void addCharactor(u16 code);
  // Fills the count history with the characters typed.
  void allsetCharCountBuffer();
  // Whether the newest character may be drawn, may start its glint, and whether the glints ended.
  bool isCharSend();
  bool isLightSend();
  // Moves the newest character's alpha toward 255.
  void addCharAlpha();
  // A word slot's text span.
  char* getWord(int slot) { return slot >= 0 && slot < 10 ? mWord[slot] : nullptr; }
  // Moves the count history one place older, the characters typed as its newest entry.
  void shiftCharCountBuffer();
  // Raises the page alpha by the page fade rate, up to 1.
  void addCharAllAlphaRate();
  // Turns to the next page.
  void pageSend();
  // Runs the choice cursor and the number input for a step.
  void selectMessage();
  void inputNumber();
  // Whether the page's light ended (glints of the typed characters are over).
  bool isLightEnd();
  // Empties the text buffers of the window's text boxes.
  void clearTextBuffers();

  u16* getStatusPtr() const { return mpStatus; }
  void setStatusPtr(u16* status) { mpStatus = status; }
  dMsgObject_c* getObjectPtr() const { return mpObject; }
  void setObjectPtr(dMsgObject_c* object) { mpObject = object; }

  u8 getPageState() const { return mPageState; }
  void setPageState(u8 state) { mPageState = state; }
  u8 getPageEndMode() const { return mPageEndMode; }
  void setPageEndMode(u8 mode) { mPageEndMode = mode; }
  u8 getSelectPos() const { return mSelectPos; }
  void setSelectPos(u8 pos) { mSelectPos = pos; }
  u8 getWindowKind() const { return mWindowKind; }
  u8 getGlintMode() const { return mGlintMode; }
  u8 getWindowPos() const { return mWindowPos; }

  u16 mSpeech[528] = {};
  u16 mSpeechCount = 0;
  u16 mSpeechTyped = 0;
  u16 mSpeechExtra = 0;
  f32 mSpeakerPos[3] = {};
  f32 mDistanceScale = 1.0f;
  f32 mCharAlphaStep = 0.0f;
  f32 mCharAlpha = 0.0f;
  u32 mPageEndCount = 0;     // the page-wait count of a counting page end
  u32 mNextMessageCode = 0;  // group << 16 | index of a message to load next; 0 none
  u16* mpStatus = nullptr;   // the message process's status word
  dMsgObject_c* mpObject = nullptr;
  const char* mpSelectText = nullptr;  // text of the second message (the choice options)
  f32 mOptionBoxWidth = 0.0f;
  f32 mPageFadeRate = 0.0f;
  f32 mCharAllAlphaRate = 0.0f;  // page alpha, 0 to 1
  s16 mTopLineOfPage = 0;
  s16 mLinesTyped = 0;
  s16 mLinesTypedOnPage = 0;
  s16 mPage = 0;
  s16 mLastPage = 0;
  s16 mPageWait = 0;
  s16 mVisibleChars = 0;
  s16 mProcessPage = 0;
  u8 mCharCnt = 0;       // characters typed
  u8 mCharRendered = 0;  // characters rendered
  u16 mMessageNumber = 0;
  u16 mPageScale = 0;
  u16 mNextPageScale = 0;
  char mWord[10][100] = {};
  char mText[kTextSize] = {};
  char mTextCopy[kTextSize] = {};
  char mRubyText[kTextSize] = {};
  char mSelectText[3][50] = {};
  char mSelectRubyText[3][80] = {};
  u8 mSelectType = 0;  // 0 none, 2 two-way, 3 three-way choice
  u8 mSideBySide = 0;
  u8 mSelectPos = 0;   // the choice cursor
  u8 mWindowPos = 0;
  u8 mWindowKind = 0;
  u8 mGlintMode = 0;
  u8 mWaitForA = 0;
  u8 mPageEndMode = 0;
  u8 mPageState = 0;
  u8 mOptionRubyBits = 0;
  u8 mNumberDigit = 0;
  u8 mWordsUsed = 0;
  u8 mWordsUsedAtPage = 0;
  u8 mNextPageColor = 0;
  u8 mPageColor = 0;
  u32 mNextPageFullColor[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  u32 mPageFullColor[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  u8 mNextPageFullColorFlag = 0;
  u8 mPageFullColorFlag = 0;
  u8 mCharCountHistory[kCountHistory] = {};
  u8 mRemeasuring = 0;
};

// The game's sequence processor. It holds a message that was set without typing it: a message
// stays ready until the control is reset, and its start makes the message process's window.
class jmessage_tSequenceProcessor : public JMessage::TSequenceProcessor {
 public:
  jmessage_tSequenceProcessor(const jmessage_tReference* reference, JMessage::TControl* control);
  ~jmessage_tSequenceProcessor() override;

  void do_begin(const void* entry, const char* text) override;
  bool do_isReady() override;

  jmessage_tReference* getReference() const {
    return const_cast<jmessage_tReference*>(static_cast<const jmessage_tReference*>(mReference));
  }
};

// The game's rendering processor; the engine's own walk of the revealed text.
class jmessage_tRenderingProcessor : public JMessage::TRenderingProcessor {
 public:
  explicit jmessage_tRenderingProcessor(const jmessage_tReference* reference);
  ~jmessage_tRenderingProcessor() override;

  void resetRendering() {}
};

class jmessage_tControl : public JMessage::TControl {
 public:
  jmessage_tControl();
  ~jmessage_tControl() override;
};
