// Message text layout and typing: the measure and sequence processors over messages of the rig.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JUtility/JUTFont.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_save.h"
#include "f_op/f_op_msg_mng.h"
#include "m_Do/m_Do_main_state.h"
#include "msg_rig.h"
#include "testing/bmg_writer.hpp"

namespace {

using msg_rig::Message;
using msg_rig::MsgRig;
using testing_support::tag;

// Every glyph is 10 wide in a 20-wide cell, 'W' is 20.
class HalfCellFont : public JUTFont {
 public:
  void setGX() override {}
  f32 drawChar_scale(f32, f32, f32, f32, int, bool, FontDrawContext*) override { return 0.0f; }
  int getLeading() const override { return 0; }
  int getAscent() const override { return 20; }
  int getDescent() const override { return 0; }
  int getHeight() const override { return 20; }
  int getWidth() const override { return 20; }
  void getWidthEntry(int code, TWidth* width) const override {
    width->mKerning = 0;
    width->mWidth = code == 'W' ? 20 : 10;
  }
  int getFontType() const override { return 0; }
  const ResFONT* getResFont() const override { return nullptr; }
  bool isLeadByte(int byte) const override { return false; }
  void pushDrawState() override {}
  void popDrawState() override {}
};

// A music sound held by the music handle.
class HeldMusic : public JAISound {
 public:
  s32 getNumChild() const override { return 0; }
  JAISoundChild* getChild(int) override { return nullptr; }
  void releaseChild(int) override {}
  JASTrack* getTrack() override { return nullptr; }
  JASTrack* getChildTrack(int) override { return nullptr; }
  JAITempoMgr* getTempoMgr() override { return nullptr; }
  bool JAISound_tryDie_() override { return true; }
};

class MsgText : public MsgRig {
 protected:
  jmessage_tReference& reference() { return *object->mReference; }
  jmessage_tSequenceProcessor& sequence() { return *object->mSeqProcessor; }
  Q4SpeechMgr2& speech() { return *Q4SpeechMgr2::getInstance(); }

  // Makes the object over these messages with the test font.
  void make(const std::vector<Message>& messages, u8 encoding = 1) {
    setMessages(messages, encoding);
    ASSERT_NE(create(), nullptr);
    reference().mFont = &font;
    reference().mOptionFontWidth = 20.0f;
  }
  // Measures a message of its own (set into the control, as a message that nobody asked for).
  void measure(const std::string& text, u8 encoding = 1) {
    Message m{1, 0, 0, text};
    make({m}, encoding);
    ASSERT_TRUE(object->mControl->setMessageCode(0, 0));
  }
  // Asks for message id as a talk and runs it to typing.
  void talk(u32 id) {
    ASSERT_NE(fopMsgM_messageSet(id, 1000), 0u);
    dComIfGp_onCameraAttentionStatus(0, 4);
    ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OUTNOW));
  }
  // Characters typed after each of n steps.
  std::vector<int> typed(int n) {
    std::vector<int> counts;
    for (int i = 0; i < n; ++i) {
      step();
      counts.push_back(reference().mCharCnt);
    }
    return counts;
  }

  HalfCellFont font;
};

TEST(MsgTextCodes, KatakanaBecomesHiragana) {
  const struct {
    u16 code, expected;
  } cases[] = {
      {0x833F, 0x833F}, {0x8340, 0x829F}, {0x837E, 0x82DD}, {0x837F, 0x837F}, {0x8380, 0x82DE},
      {0x8393, 0x82F1}, {0x8394, 0x82D4}, {0x8395, 0x8395}, {0x41, 0x41},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(changeKataToHira(c.code), c.expected) << std::hex << c.code;
  }
}

TEST(MsgTextCodes, ButtonTagIconsAndSpirits) {
  EXPECT_EQ(avhdButtonTagIcon(0), -1);
  EXPECT_EQ(avhdButtonTagIcon(5), 70);
  EXPECT_EQ(avhdButtonTagIcon(15), 71);
  EXPECT_EQ(avhdButtonTagIcon(16), -1);
  EXPECT_STREQ(changeCodeToChar(0x81F2), "\x81\xF2");
  EXPECT_STREQ(changeCodeToChar(0x24), "$");
}

TEST_F(MsgText, WordsAreCutBeforeWhatDoesNotFit) {
  char slot[8];
  std::memset(slot, 'z', sizeof(slot));
  d_msg_class::copy_word(slot, sizeof(slot), "abcdefghijk");
  EXPECT_STREQ(slot, "abcdefg");
  const std::string rubyTag = "a" + tag(0xFF, 0x0102, {3});
  d_msg_class::copy_word(slot, sizeof(slot), rubyTag.c_str());
  EXPECT_EQ(std::string(slot), rubyTag);
  const std::string withTag2 = "abcd" + tag(0xFF, 0x0102, {3});
  d_msg_class::copy_word(slot, sizeof(slot), withTag2.c_str());
  EXPECT_STREQ(slot, "abcd") << "a tag that does not fit is left out whole";
}

// Page line counts (layout, typing), kinds and the last page for the edge cases of the layout.
TEST_F(MsgText, PagesAndLines) {
  const std::string scale150 = tag(0xFF, 1, {0, 150});
  const struct {
    const char* name;
    std::string text;
    std::vector<int> layout, typing, kinds;
    int lastPage;
  } cases[] = {
      {"four lines close the page", "a\nb\nc\nd\ne", {4, 1}, {4, 1}, {0, 0}, 1},
      {"three lines without a break", "a\nb\nc", {3}, {3}, {0}, 0},
      {"one trailing break", "a\nb\n", {2}, {2}, {0}, 0},
      {"two trailing breaks", "a\nb\n\n", {2}, {2}, {0}, 0},
      {"three trailing breaks", "a\n\n\n", {1}, {1}, {0}, 0},
      {"enlarged before the first break", scale150 + "a\nb\nc\nd", {3, 1}, {3, 1}, {5, 1}, 1},
      {"enlarged on the second line", "a\n" + scale150 + "b\nc", {3}, {3}, {7}, 0},
      {"enlarged on a one-line page", scale150 + "a", {1}, {1}, {1}, 0},
      {"no breaks in a choice", "Q?\n" + tag(0, 8) + "yes\n" + tag(0, 8) + "no\n\n\n\n\n\n", {1, 0}, {1, 0}, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    measure(c.text);
    const jmessage_tReference& r = reference();
    EXPECT_EQ(r.mLastPage, c.lastPage);
    for (size_t page = 0; page < c.layout.size(); ++page) {
      EXPECT_EQ(r.mPageLineLayout[page], c.layout[page]) << "page " << page;
      EXPECT_EQ(r.mPageLineTyping[page], c.typing[page]) << "page " << page;
      EXPECT_EQ(r.mPageKind[page], c.kinds[page]) << "page " << page;
    }
    destroy();
  }
}

TEST_F(MsgText, WidthsAlignmentAndSpeech) {
  measure("aW\n" + tag(0xFF, 1, {0, 200}) + "ab" + tag(0, 10));
  const jmessage_tReference& r = reference();
  EXPECT_FLOAT_EQ(r.mLineWidth[0], 1.5f) << "half a cell and a whole one";
  EXPECT_FLOAT_EQ(r.mLineCharCount[0], 2.0f);
  EXPECT_FLOAT_EQ(r.mLineWidth[1], 4.0f) << "two glyphs and an icon cell at twice the size";
  EXPECT_FLOAT_EQ(r.mLineCharCount[1], 3.0f);
  EXPECT_EQ(r.mLineScale[1], 200);
  EXPECT_EQ(r.mLineAlign[0], 1) << "western alignment 0 is left";
  const std::vector<u16> expected = {'a', 'W', 10, 'a', 'b', static_cast<u16>(-32)};
  EXPECT_EQ(std::vector<u16>(r.mSpeech, r.mSpeech + r.mSpeechCount), expected);
  ASSERT_EQ(speech().getStringCount(), expected.size()) << "the speech manager got the record";
  EXPECT_EQ(speech().getString()[5], static_cast<u16>(-32));
}

TEST_F(MsgText, JapaneseCodesAboveTheKanjiRangeAreMeasuredButNotVoiced) {
  boot("KQ4J77");
  // A kanji beyond 0x87FF, a katakana and a symbol the icon font draws.
  measure("\x88\x9F\x83\x41\x81\xF2", 3);
  const jmessage_tReference& r = reference();
  EXPECT_FLOAT_EQ(r.mLineCharCount[0], 3.0f);
  ASSERT_EQ(r.mSpeechCount, 1);
  EXPECT_EQ(r.mSpeech[0], 0x82A0);
}

TEST_F(MsgText, ChoicesOptionsAndTheirBox) {
  make({{1, 0, 0, "Go?\n" + tag(0, 8) + "yes\n" + tag(0, 8, {1}) + "no"}});
  reference().mOptionBoxWidth = 0.0f;
  ASSERT_TRUE(object->mControl->setMessageCode(0, 0));
  const jmessage_tReference& r = reference();
  EXPECT_FLOAT_EQ(r.mOptionWidth[1], 30.0f);
  EXPECT_FLOAT_EQ(r.mOptionWidth[2], 20.0f);
  EXPECT_FLOAT_EQ(r.mOptionBoxWidth, 40.0f) << "the widest option + 10";
  EXPECT_EQ(r.getSelectPos(), 1) << "the second option is the default";
  EXPECT_EQ(r.mLineAlign[1], 1);
  EXPECT_EQ(r.mLineAlign[2], 1);
}

TEST_F(MsgText, WordsAreMeasuredOnceIntoTheSlots) {
  std::strcpy(dComIfGs_getPlayerName(), "Voru");
  std::strcpy(dComIfGs_getHorseName(), "Max");
  dComIfGp_setMessageCountNumber(1234);
  measure(tag(0, 0) + " " + tag(0, 34) + tag(4, 0) + tag(0, 62) + tag(0, 63) + tag(5, 14));
  const jmessage_tReference& r = reference();
  EXPECT_STREQ(r.mWord[0], "Voru");
  EXPECT_STREQ(r.mWord[1], "Max");
  EXPECT_STREQ(r.mWord[2], "$");
  EXPECT_STREQ(r.mWord[3], "12");
  EXPECT_STREQ(r.mWord[4], "34");
  EXPECT_STREQ(r.mWord[5], "123-4");
  EXPECT_EQ(r.mWord[6][0], '\0');
  EXPECT_FLOAT_EQ(r.mLineCharCount[0], 18.0f) << "the words are measured in place";
}

TEST_F(MsgText, NamesTakeTheGermanPossessive) {
  const struct {
    const char* name;
    int language;
    const char* expected;
  } cases[] = {{"Max", 1, "Max'"}, {"Voru", 1, "Vorus"}, {"Voru", 0, "Voru"}};
  boot("KQ4P77");
  for (const auto& c : cases) {
    std::strcpy(dComIfGs_getPlayerName(), c.name);
    selectedLanguage = static_cast<u8>(c.language);
    char out[32];
    setPlayerName(out, sizeof(out));
    EXPECT_STREQ(out, c.expected);
  }
  selectedLanguage = 0;
}

TEST_F(MsgText, TheBombNameTagAsksForOneRemeasure) {
  const struct {
    std::string text;
    u32 measures;
  } cases[] = {{"a", 1}, {"a" + tag(0, 45), 2}, {tag(0, 45) + "a" + tag(0, 45), 2}};
  for (const auto& c : cases) {
    measure(c.text);
    EXPECT_EQ(speech().mStringSetCount, c.measures);
    EXPECT_EQ(reference().mRemeasureRequest, 0);
    destroy();
    speech().mStringSetCount = 0;
  }
}

// Tables past their ends: nothing is written beyond them (checked under AddressSanitizer).
TEST_F(MsgText, FixedTablesStopAtTheirEnds) {
  std::strcpy(dComIfGs_getPlayerName(), "Ab");
  std::string eleven;
  for (int i = 0; i < 11; ++i) {
    eleven += tag(0, 0);
  }
  measure(eleven);
  EXPECT_STREQ(reference().mWord[9], "Ab");
  EXPECT_FLOAT_EQ(reference().mLineCharCount[0], 20.0f) << "an eleventh word inserts nothing";
  destroy();

  // 45 lines inside a choice, 42 pages, 600 voiced codes.
  std::string lines = tag(0, 9);
  for (int i = 0; i < 45; ++i) {
    lines += "x\n";
  }
  measure(lines);
  EXPECT_FLOAT_EQ(reference().mLineCharCount[39], 6.0f) << "lines beyond the table count on its last entry";
  destroy();

  std::string pages;
  for (int i = 0; i < 42 * 4; ++i) {
    pages += "y\n";
  }
  pages += std::string(600 - 42 * 8, 'z');
  measure(pages);
  EXPECT_EQ(reference().mLastPage, 42);
  EXPECT_EQ(reference().mSpeechCount, jmessage_tReference::kSpeechSize);
}

// Characters typed after each step from the first typing step.
TEST_F(MsgText, TypingPace) {
  const struct {
    const char* name;
    const char* disc;
    u8 windowKind;
    std::vector<int> counts;
  } cases[] = {
      {"western: two per step", "KQ4E77", 0, {0, 2, 4, 6}},
      {"japanese: one per step", "KQ4J77", 0, {0, 1, 2, 3}},
      {"western, window kind 8: two every fourth step", "KQ4E77", 8, {0, 0, 0, 0, 2, 2, 2, 2, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boot(c.disc);
    make({{1, c.windowKind, 0, "abcdefghijklmnop"}});
    talk(1);
    EXPECT_EQ(typed(static_cast<int>(c.counts.size())), c.counts);
    destroy();
  }
}

TEST_F(MsgText, OutputTypes) {
  Message shown{1, 0, 0, "abcdefghij"};
  shown.outputType = 1;
  make({shown});
  talk(1);
  step();
  EXPECT_EQ(reference().mCharCnt, 255) << "output type 1 shows the page in its first step";
  EXPECT_EQ(reference().mNoGlints, 1);
  destroy();

  Message fading{1, 0, 0, "abcdefghij"};
  fading.outputType = 5;
  make({fading});
  talk(1);
  EXPECT_FLOAT_EQ(reference().mCharAlphaStep, 255.0f / 4.0f);
  EXPECT_EQ(typed(9), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2})) << "a character after every wait of 3";
}

TEST_F(MsgText, InstantTextWithBShowsEveryPageAtOnce) {
  vesk::getSettings().game.instantText.setValue(true);
  make({{1, 0, 0, "a\nb\nc\nd\ne\nf"}});
  hold(B);
  talk(1);
  step();
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_OUTWAIT) << "the whole first page in one step";
  EXPECT_EQ(reference().mCharCnt, 8);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_OUTNOW) << "B sends the page";
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_EQ(reference().mCharCnt, 255);
  destroy();

  make({{1, 0, 0, "ab" + tag(0, 3, {0, 30}) + "cd"}});
  hold(B);
  talk(1);
  step();
  EXPECT_EQ(reference().mPageEndMode, 1);
  EXPECT_EQ(reference().mPageWait, 0) << "the tag's page wait is dropped";
  vesk::getSettings().game.instantText.setValue(false);
}

TEST_F(MsgText, AWaitTagHoldsTheTyping) {
  make({{1, 0, 0, "ab" + tag(0, 38) + "cdef"}});
  talk(1);
  EXPECT_EQ(typed(4), (std::vector<int>{0, 2, 2, 2}));
  EXPECT_EQ(reference().mWaitForA, 1);
  press(A);
  step();
  EXPECT_EQ(reference().mCharCnt, 2) << "the pressing step types nothing";
  EXPECT_EQ(reference().mAPressedInWait, 1);
  EXPECT_EQ(typed(3), (std::vector<int>{3, 5, 255})) << "the tag took the slot of a character";
}

TEST_F(MsgText, ExclamationClosesTheMouthForTheNextCharacter) {
  boot("KQ4J77");
  make({{1, 0, 0, "ab!cd"}});
  talk(1);
  std::vector<int> mouth;
  for (int i = 0; i < 6; ++i) {
    step();
    mouth.push_back(dMsgObject_c::isMouthCheck());
  }
  EXPECT_EQ(mouth, (std::vector<int>{0, 1, 1, 0, 0, 1}));
  step();
  EXPECT_FALSE(dMsgObject_c::isMouthCheck()) << "closed at the end";
}

TEST_F(MsgText, MessageMusicHoldsTheTyping) {
  make({{1, 0, 0, "abcd"}});
  talk(1);
  HeldMusic music;
  music.mSoundID = JAISoundID(0x0A000001u);
  Q4SeqMgr::getInstance()->mainBgmHandle.mSound = &music;
  dComIfGp_setMesgBgmOn();
  EXPECT_EQ(typed(3), (std::vector<int>{0, 0, 0})) << "0x0A000001 | 0x1000000 is the message music";
  Q4SeqMgr::getInstance()->mainBgmHandle.mSound = nullptr;
  EXPECT_EQ(typed(2), (std::vector<int>{0, 2}));
  EXPECT_FALSE(dComIfGp_checkMesgBgm()) << "cleared once the music is gone";
}

// What each message's end offers, read from the status the page state leads to.
TEST_F(MsgText, PageStatesAtTheEnd) {
  const struct {
    const char* name;
    std::string text;
    u16 status;
    u8 selectType;
  } cases[] = {
      {"two-way", "Q\n" + tag(0, 8) + "a\n" + tag(0, 8) + "b", dMsgObject_c::STATUS_SELECT2, 2},
      {"three-way", "Q\n" + tag(0, 9) + "a\n" + tag(0, 9) + "b\n" + tag(0, 9) + "c", dMsgObject_c::STATUS_SELECT3, 3},
      {"two-way side by side", tag(0, 30) + "a " + tag(0, 31) + "b", dMsgObject_c::STATUS_SELECT_OTHER, 2},
      {"three-way side by side", tag(0, 51) + "a" + tag(0, 51) + "b" + tag(0, 51) + "c",
       dMsgObject_c::STATUS_SELECT_OTHER, 3},
      {"number input", "How many?" + tag(0, 37, {0, 0, 0, 0}), dMsgObject_c::STATUS_INPUT, 0},
      {"message end", "Bye", dMsgObject_c::STATUS_FLOW_WAIT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make({{1, 0, 0, c.text}});
    talk(1);
    EXPECT_TRUE(stepUntil(c.status, 8)) << object->mStatus;
    EXPECT_EQ(reference().mSelectType, c.selectType);
    destroy();
  }
}

TEST_F(MsgText, SideBySideDefaults) {
  const struct {
    std::string text;
    u8 pos;
  } cases[] = {{tag(0, 31) + "a" + tag(0, 30) + "b", 0}, {tag(0, 30) + "a" + tag(0, 31) + "b", 1}};
  for (const auto& c : cases) {
    make({{1, 0, 0, c.text}});
    talk(1);
    ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_SELECT_OTHER, 8));
    EXPECT_EQ(reference().getSelectPos(), c.pos);
    destroy();
  }
}

TEST_F(MsgText, TheNumberInputSetsTheTemporaryBitWithParameterOne) {
  const struct {
    u8 flag;
    bool bit;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    dComIfGs_offTmpBit(0x940);
    make({{1, 0, 0, "Pay?" + tag(0, 37, {0, 0, 0, c.flag})}});
    talk(1);
    ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_INPUT, 8));
    EXPECT_EQ(dComIfGs_isTmpBit(0x940) != 0, c.bit);
    EXPECT_EQ(object->mNumberInput, 1);
    destroy();
  }
}

TEST_F(MsgText, TheBeginningHandsOnTheEntry) {
  Message m{1, 0, 0, "hi"};
  m.anime = 7;
  m.faceAnime = 9;
  m.eventLabel = 5;
  m.voiceType = 3;
  m.firstVoice = 12;
  make({m, {2, 0, 0, "x"}});
  dComIfGs_offEventBit(dSv_event_flag_c::saveBitLabels[5]);
  talk(1);
  EXPECT_EQ(dComIfGp_getMesgAnimeAttrInfo(), 7);
  EXPECT_EQ(dComIfGp_getMesgFaceAnimeAttrInfo(), 9);
  EXPECT_TRUE(dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[5]));
  EXPECT_EQ(speech().getVoiceType(), 3);
  EXPECT_EQ(speech().getSpeechId(), 12);
  typed(3);
  EXPECT_EQ(speech().mOneShotCount, 1u) << "the first character plays the entry's voice";
  EXPECT_EQ(speech().mOneShotKind, 3);
  EXPECT_EQ(speech().mOneShotVoice, 12);
  EXPECT_TRUE(speech().mOneShotPositioned) << "a talk passes the speaker's position";
  EXPECT_EQ(speech().mOneShotReverb, 0) << "room 0 has no reverb";
}

TEST_F(MsgText, VoiceTagsAndAnEventLabelBeyondTheTable) {
  Message m{1, 0, 0, "a" + tag(1, 0x1234) + "b" + tag(2, 0x0105)};
  m.voiceType = 2;
  m.eventLabel = dSv_event_flag_c::LABEL_NUM + 10;
  make({m});
  talk(1);
  typed(3);
  EXPECT_EQ(speech().mOneShotCount, 1u);
  EXPECT_EQ(speech().mOneShotKind, 2);
  EXPECT_EQ(speech().mOneShotVoice, 0x34) << "the low byte of the id";
  EXPECT_EQ(dComIfGp_getPlay().mItem.mMesgCameraTagInfo, 5);
}

TEST_F(MsgText, ALongPageKeepsTheTypedCountBelowTheEndMark) {
  Message m{1, 0, 0, std::string(300, 'x') + "\n\n\n\nend"};
  m.outputType = 1;
  make({m});
  talk(1);
  ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OUTWAIT, 4));
  EXPECT_EQ(reference().mCharCnt, 254);
  press(A);
  step();
  step();
  EXPECT_EQ(reference().mCharCnt, 255);
}

}  // namespace
