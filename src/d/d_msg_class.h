#pragma once
// The message text engine of a talk: the text reference that holds the state of the message being
// shown; the measure processor that lays a message out in advance, the sequence processor that types
// it out step by step, the rendering processor and the control over them.
#include "JMessage/control.h"
#include "JMessage/processor.h"
#include <cstddef>

#include "narwick/types.h"

class COutFont_c;
class dMsgObject_c;
class J2DTextBox;
class JUTFont;

class jmessage_tReference : public JMessage::TReference {
 public:
  static constexpr int kCountHistory = 31;
  static constexpr int kTextSize = 528;
  static constexpr int kSpeechSize = 528;
  static constexpr int kLines = 40;
  static constexpr int kPages = 40;
  static constexpr int kWords = 10;
  static constexpr int kWordSize = 100;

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
  char* getWord(int slot) { return slot >= 0 && slot < kWords ? mWord[slot] : nullptr; }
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

  u16 mSpeech[kSpeechSize] = {};
  u16 mSpeechCount = 0;
  u16 mSpeechTyped = 0;
  u16 mSpeechExtra = 0;
  f32 mSpeakerPos[3] = {};
  f32 mFontWidth = 0.0f;
  f32 mFontHeight = 0.0f;
  f32 mRubyFontWidth = 0.0f;
  f32 mBoxWidth = 0.0f;
  f32 mBoxHeight = 0.0f;
  f32 mLineSpace = 0.0f;
  f32 mCharSpace = 0.0f;
  f32 mRubyCharSpace = 0.0f;
  f32 mOptionFontWidth = 0.0f;
  f32 mOptionRubyFontWidth = 0.0f;
  f32 mOptionCharSpace = 0.0f;
  f32 mOptionRubyCharSpace = 0.0f;
  f32 mDistanceScale = 1.0f;
  f32 mCharAlphaStep = 0.0f;
  f32 mCharAlpha = 0.0f;
  // Per line: glyph widths in font cells times the scale, and characters with icons.
  f32 mLineWidth[kLines] = {};
  f32 mLineCharCount[kLines] = {};
  f32 mOptionWidth[3] = {};
  u32 mPageEndCount = 0;     // the page-wait count of a counting page end
  u32 mNextMessageCode = 0;  // group << 16 | index of a message to load next; 0 none
  u16* mpStatus = nullptr;   // the message process's status word
  dMsgObject_c* mpObject = nullptr;
  const char* mpSelectText = nullptr;  // text of the second message, inserted after a line break
  JUTFont* mFont = nullptr;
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
  u16 mLineScale[kLines] = {};  // percent
  u16 mPageScale = 0;
  u16 mNextPageScale = 0;
  char mWord[kWords][kWordSize] = {};
  char mText[kTextSize] = {};
  char mTextCopy[kTextSize] = {};
  char mRubyText[kTextSize] = {};
  char mSelectText[3][50] = {};
  char mSelectRubyText[3][80] = {};
  // Per page: lines without trailing empty ones (layout), lines as typed, vertical placement kind.
  u8 mPageLineLayout[kPages] = {};
  u8 mPageLineTyping[kPages] = {};
  u8 mPageKind[kPages] = {};
  u8 mLineAlign[kLines] = {};  // 1 or 2 left aligned, else centred
  u8 mSelectType = 0;  // 0 none, 2 two-way, 3 three-way choice
  u8 mSideBySide = 0;
  u8 mSelectPos = 0;   // the choice cursor
  u8 mWindowPos = 0;
  u8 mWindowKind = 0;
  u8 mGlintMode = 0;
  u8 mAlignKind = 0;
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
  u8 mAPressedInWait = 0;
  u8 mNoGlints = 0;
  u8 mRemeasuring = 0;
  u8 mRemeasureRequest = 0;
  u8 mInstantPage = 0;
};

// What the three talk processors share of a message and its tags.
namespace d_msg_class {
// A byte of the message's information entry; 0 when the resource's entries are shorter.
u8 entry_byte(const JMessage::TProcessor* processor, const void* entry, u32 index);
// The code recorded for the speech of a typed character; false when it is not recorded.
bool speech_code(u32 code, u16* out);
// The speech code of an icon or blank tag; false when the tag records nothing.
bool space_speech_code(u32 tag, u16* out);
// Whether a tag draws an icon (or takes an icon's space) in the talk processors.
bool is_icon_tag(u32 tag);
// The icon a tag draws, -1 for none.
int icon_of_tag(u32 tag);
// Copies a word into a slot of the given size, cut before a tag or a two-byte code that does not fit.
void copy_word(char* slot, size_t size, const char* text);
// The words of tags 0:49, 0:50, 0:55, 0:56, 0:62, 0:63 and groups 4, 5 and 6 (ids 0-9); false for
// other tags.
bool compute_word(u32 tag, const u8* data, u32 size, char* out, size_t outSize);
}  // namespace d_msg_class

// Shift_JIS katakana as hiragana; anything else unchanged.
u16 changeKataToHira(u16 code);
// Codes that the icon font draws and the speech leaves out.
bool isOutfontKanjiCode(u32 code);
u16 change1ByteTo2Bytes(u16 code);
// Writes the code into the shared one-character buffer: two bytes above 0xFF, else one.
char* changeCodeToChar(u16 code);
// Spirits still to find for the collected count.
int getPohNum();
// The player's and the horse's name, with the German possessive ending when the save asks for it.
void setPlayerName(char* out, size_t size);
void setHorseName(char* out, size_t size);
// The icon of a later-console button tag, -1 none.
int avhdButtonTagIcon(u16 id);

// Lays a message out once before it is typed: lines, pages, their kinds, widths, options, words and
// the speech record. Draws nothing.
class jmessage_tMeasureProcessor : public JMessage::TRenderingProcessor {
 public:
  explicit jmessage_tMeasureProcessor(const jmessage_tReference* reference);
  ~jmessage_tMeasureProcessor() override;

  void do_begin(const void* entry, const char* text) override;
  void do_end() override;
  void do_character(u32 code) override;
  bool do_tag(u32 tag, const void* data, u32 size) override;
  void do_scale(f32 factor);
  void do_pageType(int lines);
  void do_space(u32 tag);
  void do_name1();
  void do_rubyset(const void* data, u32 size);
  void push_word(const char* text);

  jmessage_tReference* getReference() const {
    return const_cast<jmessage_tReference*>(static_cast<const jmessage_tReference*>(mReference));
  }

  f32 mScale = 1.0f;
  s16 mLineIndex = 0;
  s16 mLinesOnPage = 0;
  s16 mPage = 0;
  s16 mSpeechId = 0;
  u8 mLinesToSkip = 0;
  u8 mChoiceKind = 0;  // 2 or 3 inside a choice, 1 after the follow-on text: no page breaks
  u8 mOption = 0;
  u8 mOptionCount = 0;
  u8 mEnlarged = 0;
  u8 mEmptyLines = 0;
  u8 mLineMax = 0;
  u8 mWordCount = 0;
  u8 mVoiceType = 0;
  u8 mSpare = 0;

 private:
  bool tag_group0(u16 id, const u8* data, u32 size);
  void open_choice(u8 kind, const u8* data, u32 size);
  void side_option(bool isDefault, u32 tag);
  void line_break();
  int line() const;
  int page() const;
};

// Types a message out: the pace, waits, fade-in kinds, fast-forward, page ends, the speaker's mouth and
// voice; records the typing on the reference.
class jmessage_tSequenceProcessor : public JMessage::TSequenceProcessor {
 public:
  jmessage_tSequenceProcessor(const jmessage_tReference* reference, JMessage::TControl* control);
  ~jmessage_tSequenceProcessor() override;

  void do_reset() override;
  void do_begin(const void* entry, const char* text) override;
  void do_end() override;
  void do_character(u32 code) override;
  bool do_tag(u32 tag, const void* data, u32 size) override;
  bool do_isReady() override;
  bool do_jump_isReady() override;
  void do_jump(const void* entry, const char* text) override;
  void do_space(u32 tag);
  void do_name1();
  void do_rubyset(const void* data, u32 size);
  void push_word();
  // Measures the message again from its start.
  void calcStringLength();
  void messageSePlay(u8 voiceType, u8 voice, const f32* position);

  bool isMouthCheck() const { return mMouth != 0; }
  void setForcedOutputType(u8 type) { mForcedOutputType = type; }

  jmessage_tReference* getReference() const {
    return const_cast<jmessage_tReference*>(static_cast<const jmessage_tReference*>(mReference));
  }

  jmessage_tMeasureProcessor mMeasure;
  const void* mEntry = nullptr;
  const char* mTextStart = nullptr;
  s16 mWaitCounter = 1;
  s16 mCharsSinceWait = 0;
  s16 mCharWait = 1;
  s16 mPageEnds = 0;
  u8 mInChoice = 0;
  u8 mOptionCount = 0;
  u8 mOutputType = 0;
  u8 mForcedOutputType = 255;
  u8 mMouth = 0;
  u8 mMouthPause = 0;
  u8 mFastForward = 0;
  u8 mPendingVoice = 0;
  u8 mVoiceType = 0;
  u8 mWordCounter = 0;

 private:
  bool tag_group0(u16 id, const u8* data, u32 size);
  void show_page_at_once();
  bool page_end(bool lastPage);
  bool typing_step();
  bool instant_text_held() const;
  // Words recomputed while typing (bomb count and price), one buffer each.
  char mUnitWord[2][40] = {};
};

// A glint record of the window: where a glinting character stands, its scale and colour index.
struct jmessage_tGlintRecord {
  f32 mX;
  f32 mY;
  f32 mScaleX;
  f32 mScaleY;
  f32 mSize;
  s32 mState;  // the window's glint state
  u8 mColor;
  u8 mStarted;
  u8 mSpare[2];
};
static_assert(sizeof(jmessage_tGlintRecord) == 28);

// Turns the typed part of the page into the strings of the window's text boxes with their colour,
// size and pen codes, queues the icons on the icon font and records the glinting characters.
class jmessage_tRenderingProcessor : public JMessage::TRenderingProcessor {
 public:
  static constexpr int kGlintRecords = 150;
  static constexpr int kFirstGlyphs = 41;

  explicit jmessage_tRenderingProcessor(const jmessage_tReference* reference);
  ~jmessage_tRenderingProcessor() override;

  void do_reset() override;
  void do_begin(const void* entry, const char* text) override;
  void do_end() override;
  void do_character(u32 code) override;
  bool do_tag(u32 tag, const void* data, u32 size) override;

  // Character and gradient colour of a colour index in a window kind; -1 above 8.
  static u32 getFontCCColorTable(u8 index, u8 windowKind);
  static u32 getFontGCColorTable(u8 index, u8 windowKind);
  // The icon of a number-input digit.
  static int getOutFontNumberType(int digit);
  void do_color(u8 index);
  void do_fullcolor(u32 character, u32 gradient);
  void do_scale(f32 factor);
  void do_transY(s16 d);
  void do_widthcenter();
  void do_selwidthcenter(int option);
  void do_heightcenter();
  void do_strcat(const char* text, bool isCharacter, bool toSecond, bool resetFade);
  void do_rubystrcat(const char* text, char* target, size_t size, f32 spacing, f32 baseWidth);
  void do_rubyset(const void* data, u32 size);
  void do_outfont(u8 icon, u32 color);
  void do_numset(s16 value);
  void do_arrow2();
  void do_linedown(s16 d);
  void do_name1();
  void push_word();
  void getCharInfo(f32 x, f32 y, f32 scaleX, f32 scaleY, f32 size);
  // Clears the glint records' states and count.
  void resetRendering();
  f32 getLineLength(int line);
  void setOutFont(COutFont_c* font) { mOutFont = font; }
  void setGlintRecords(jmessage_tGlintRecord* records, s16* count);

  jmessage_tReference* getReference() const {
    return const_cast<jmessage_tReference*>(static_cast<const jmessage_tReference*>(mReference));
  }

  COutFont_c* mOutFont = nullptr;
  jmessage_tGlintRecord* mGlintRecords = nullptr;
  s16* mGlintCount = nullptr;
  f32 mScale = 1.0f;
  f32 mPenX = 0.0f;
  f32 mPenY = 0.0f;
  f32 mLineStartX = 0.0f;
  f32 mOriginY = 0.0f;
  f32 mXScale = 1.0f;
  f32 mYScale = 1.0f;
  f32 mOptionStartX[3] = {};
  f32 mFirstGlyphOffset[kFirstGlyphs] = {};
  s32 mTotal = 0;
  u32 mCharColor = 0xFFFFFFFF;
  u32 mGradColor = 0xFFFFFFFF;
  f32 mRubyWidth = 0.0f;
  f32 mRubyPen = 0.0f;
  f32 mRubyBaseStart = 0.0f;
  f32 mLineOffset = 0.0f;
  s16 mScaleShift = 0;
  s16 mLine = 0;
  s16 mChars = 0;
  u16 mFadeTextPos = 0;
  u16 mFadeSecondPos = 0;
  u8 mRubyBaseLeft = 0;
  u8 mArrows = 0;
  u8 mOptionSlot = 0;
  u8 mWordCounter = 0;
  u8 mColorIndex = 0;
  char mRubyString[50] = {};
  char mFadingChar[3] = {};
  u8 mLineStarted = 0;

 private:
  bool tag_group0(u16 id, const u8* data, u32 size);
  void do_option(u16 id);
  COutFont_c* out_font() const;
  void centre_by(f32 x);
  void advance_by(int pixels);
  char* ruby_target(size_t* size);
  f32 line_start() const;
  int reference_line(int line) const;
  int page_index() const;
  char mUnitWord[2][40] = {};
};

class jmessage_tControl : public JMessage::TControl {
 public:
  jmessage_tControl();
  ~jmessage_tControl() override;
};

// ---- String-text processors: a message laid out and written at once into a screen's own text box,
// with its icons on an icon font; no typing, voices, choices or pages of a talk.

class jmessage_string_tReference : public JMessage::TReference {
 public:
  static constexpr int kLines = 12;

  jmessage_string_tReference();
  ~jmessage_string_tReference() override;

  // Takes the boxes, fonts and flags for a new message.
  void init(J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont, u8 flags);
  // Line-indexed lengths; lines outside the page read 0 and take nothing.
  f32 getLineLength(int line) const;
  void addLineLength(int line, f32 length);
  f32 getOutfontLength(int line) const;
  void setOutfontLength(int line, f32 length);
  void clearOutfontLength(int line);
  // The line count's line within the shown page, -1 outside it.
  int getLineCountNowPage() const { return lineOnPage(mLineCount); }
  int lineOnPage(int line) const;
  // Lines of the measured message on the shown page.
  int linesOnShownPage() const;
  void setCharactor(u16) {}
  void addCharactor(u16) {}
  void resetCharactor() {}

  // The text box's font width and character space (20 and 0 without a box).
  f32 fontWidth() const;
  f32 fontHeight() const;
  f32 charSpace() const;

  J2DTextBox* mTextBox = nullptr;
  J2DTextBox* mRubyBox = nullptr;
  COutFont_c* mOutFont = nullptr;
  JUTFont* mFont = nullptr;
  f32 mLineLength[kLines] = {};
  f32 mOutfontLength[kLines] = {};
  u32 mTextColor = 0xFFFFFFFF;
  u32 mGradColor = 0xFFFFFFFF;
  s16 mLineCount = 0;
  u8 mLinesPerPage = 12;
  u8 mPage = 0;
  // Bit 0: centre lines in a box that binds its text; bit 1: the same vertically; bits 2, 3: centre
  // icons horizontally and vertically.
  u8 mFlags = 0;

 private:
  int lineIndex(int line) const;
};

class jmessage_string_tControl : public JMessage::TControl {
 public:
  jmessage_string_tControl();
  ~jmessage_string_tControl() override;
};

class jmessage_string_tMeasureProcessor : public JMessage::TRenderingProcessor {
 public:
  explicit jmessage_string_tMeasureProcessor(const jmessage_string_tReference* reference);
  ~jmessage_string_tMeasureProcessor() override;

  void do_begin(const void* entry, const char* text) override;
  void do_end() override;
  void do_character(u32 code) override;
  bool do_tag(u32 tag, const void* data, u32 size) override;
  void do_rubyset(const void*, u32) {}

  jmessage_string_tReference* getReference() const {
    return const_cast<jmessage_string_tReference*>(static_cast<const jmessage_string_tReference*>(mReference));
  }

 private:
  void icon_space();
  void push_text(const char* text);
  // Words pushed while measuring, one buffer per stack level.
  char mWords[JMessage::TProcessor::kStackSize][32] = {};
  u32 mNextWord = 0;
};

class jmessage_string_tSequenceProcessor : public JMessage::TSequenceProcessor {
 public:
  jmessage_string_tSequenceProcessor(const jmessage_string_tReference* reference, JMessage::TControl* control);
  ~jmessage_string_tSequenceProcessor() override;

  void do_reset() override {}
  void do_begin(const void* entry, const char* text) override;
  void do_end() override {}
  void do_character(u32) override {}
  bool do_tag(u32 tag, const void* data, u32 size) override;
  bool do_isReady() override { return true; }
  bool do_jump_isReady() override { return true; }
  void do_jump(const void*, const char*) override {}

  jmessage_string_tMeasureProcessor mMeasure;
};

class jmessage_string_tRenderingProcessor : public JMessage::TRenderingProcessor {
 public:
  static constexpr int kTextSize = 2048;
  static constexpr int kRubySize = 528;

  explicit jmessage_string_tRenderingProcessor(const jmessage_string_tReference* reference);
  ~jmessage_string_tRenderingProcessor() override;

  void do_reset() override;
  void do_begin(const void* entry, const char* text) override;
  void do_end() override;
  void do_character(u32 code) override;
  bool do_tag(u32 tag, const void* data, u32 size) override;
  void do_strcat(const char* text);
  void do_rubystrcat(const char* text);
  void do_widthcenter();
  void do_heightcenter();
  void do_color(u8 index);
  void do_fullcolor(u32 character, u32 gradient);
  void do_scale(f32 factor);
  void do_rubyset(const void* data, u32 size);
  void push_word(const char* text);
  void do_linedown(s16 d);
  void do_outfont(u8 icon);
  void do_numset(s16 value);
  // The rendering line within the shown page, -1 outside it.
  int getLineCountNowPage() const;

  jmessage_string_tReference* getReference() const {
    return const_cast<jmessage_string_tReference*>(static_cast<const jmessage_string_tReference*>(mReference));
  }
  const char* getText() const { return mText; }

  f32 mRubyBaseStart = 0.0f;
  f32 mRubyBaseWidth = 0.0f;
  f32 mRubyWidth = 0.0f;
  f32 mRubyPen = 0.0f;
  f32 mPenX = 0.0f;
  f32 mPenY = 0.0f;
  char mText[kTextSize] = {};
  char mRubyText[kRubySize] = {};
  char mRubyString[50] = {};
  char mWord[32] = {};
  s16 mTextBytes = 0;
  s16 mRubyBytes = 0;
  s16 mLine = 0;
  u8 mRubyBaseLeft = 0;

 private:
  s32 textLimit() const;
  bool binds() const;
  void clear();
};
