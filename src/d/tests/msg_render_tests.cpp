// The icon font and the rendering processor: icons queued per box and drawn as pictures, and the
// typed page as text-box strings with their codes, icons and glint records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DTextBox.h"
#include "JUtility/JUTFont.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "f_op/f_op_msg_mng.h"
#include "msg_rig.h"
#include "testing/bmg_writer.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace {

using msg_rig::Message;
using msg_rig::MsgRig;
using testing_support::tag;

struct DrawRecord {
  f32 x, y, w, h;
  bool mirrorX, mirrorY, turned;
  u32 white;
  u8 alpha;
};

// A picture that records its draws.
class RecordingPicture : public J2DPicture {
 public:
  explicit RecordingPicture(std::vector<std::pair<int, DrawRecord>>* log, int icon) : mLog(log), mIcon(icon) {}
  void draw(f32 x, f32 y, f32 w, f32 h, bool mirrorX, bool mirrorY, bool turned) override {
    mLog->push_back({mIcon, {x, y, w, h, mirrorX, mirrorY, turned, getWhite().toUInt32(), mAlpha}});
  }
  std::vector<std::pair<int, DrawRecord>>* mLog;
  int mIcon;
};

class TenWideFont : public JUTFont {
 public:
  void setGX() override {}
  f32 drawChar_scale(f32, f32, f32, f32, int, bool, FontDrawContext*) override { return 0.0f; }
  int getLeading() const override { return 0; }
  int getAscent() const override { return 20; }
  int getDescent() const override { return 0; }
  int getHeight() const override { return 20; }
  int getWidth() const override { return 20; }
  void getWidthEntry(int, TWidth* width) const override {
    width->mKerning = 0;
    width->mWidth = 10;
  }
  int getFontType() const override { return 0; }
  const ResFONT* getResFont() const override { return nullptr; }
  bool isLeadByte(int) const override { return false; }
  void pushDrawState() override {}
  void popDrawState() override {}
};

class OutFont : public MsgRig {
 protected:
  void SetUp() override {
    MsgRig::SetUp();
    font = new COutFont_c(0);
    for (int i = 0; i < COutFont_c::kIcons; ++i) {
      pictures.push_back(std::make_unique<RecordingPicture>(&log, i));
      raw[i] = pictures.back().get();
    }
    font->setPane(raw);
    font->setAlphaRatio(1.0f);
    vesk::game_clock::begin_sim_tick();
  }
  void TearDown() override {
    vesk::game_clock::commit_sim_tick();
    delete font;
    MsgRig::TearDown();
  }
  std::vector<int> drawn() const {
    std::vector<int> icons;
    for (const auto& entry : log) {
      icons.push_back(entry.first);
    }
    return icons;
  }

  COutFont_c* font = nullptr;
  std::vector<std::unique_ptr<RecordingPicture>> pictures;
  J2DPicture* raw[COutFont_c::kIcons] = {};
  std::vector<std::pair<int, DrawRecord>> log;
  J2DTextBox boxA;
  J2DTextBox boxB;
};

TEST_F(OutFont, TheThirtySixthIconIsDroppedAndResetMakesRoom) {
  for (int i = 0; i < 36; ++i) {
    font->drawFont(&boxA, static_cast<u8>(42 + (i == 35)), 0, 0, 10, 10, 0xFFFFFFFF, 255);
  }
  font->draw(&boxA, 0, 0, 1);
  EXPECT_EQ(log.size(), 35u);
  EXPECT_EQ(drawn().back(), 42) << "icon 43 came 36th and was dropped";
  font->reset(&boxA);
  log.clear();
  font->drawFont(&boxB, 43, 0, 0, 10, 10, 0xFFFFFFFF, 255);
  font->draw(&boxB, 0, 0, 1);
  EXPECT_EQ(drawn(), std::vector<int>{43});
}

TEST_F(OutFont, IconsBelongToTheirBox) {
  font->drawFont(&boxA, 42, 5, 6, 10, 10, 0xFFFFFFFF, 255);
  font->drawFont(&boxB, 46, 5, 6, 10, 10, 0xFFFFFFFF, 255);
  font->draw(&boxB, 100, 200, 2);
  ASSERT_EQ(drawn(), std::vector<int>{46});
  EXPECT_FLOAT_EQ(log[0].second.x, 110.0f) << "x by the factor";
  EXPECT_FLOAT_EQ(log[0].second.y, 207.0f) << "one unit lower outside Japanese";
}

TEST_F(OutFont, NothingIsSeenBeforeTheAlphaRatioIsSet) {
  COutFont_c fresh(0);
  EXPECT_FLOAT_EQ(fresh.getAlphaRatio(), 0.0f);
  fresh.setPane(raw);
  fresh.drawFont(&boxA, 42, 0, 0, 10, 10, 0xFFFFFFFF, 255);
  fresh.draw(&boxA, 0, 0, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].second.alpha, 0);
}

TEST_F(OutFont, TheShadowComesFirst) {
  raw[13]->setWhite(JUtility::TColor(0x11223344));
  font->drawFont(&boxA, 13, 10, 20, 24, 24, 0xAABBCCFF, 255);
  font->draw(&boxA, 0, 0, 1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FLOAT_EQ(log[0].second.x, 12.0f);
  EXPECT_FLOAT_EQ(log[0].second.y, 23.0f);
  EXPECT_EQ(log[0].second.white, 0x000000FFu);
  EXPECT_FLOAT_EQ(log[1].second.x, 10.0f);
  EXPECT_EQ(log[1].second.white, 0xAABBCCFFu) << "then in the slot's colour";
}

TEST_F(OutFont, TimersAdvanceOncePerDrawExceptForSpinningIcons) {
  for (int i = 0; i < 2; ++i) {
    font->drawFont(&boxA, 16, 0, 0, 10, 10, 0xFFFFFFFF, 255);
  }
  for (int i = 0; i < 3; ++i) {
    font->drawFont(&boxA, 20, 0, 0, 10, 10, 0xFFFFFFFF, 255);
  }
  font->draw(&boxA, 0, 0, 1);
  EXPECT_FLOAT_EQ(font->mTimers[16], 1.0f);
  EXPECT_FLOAT_EQ(font->mTimers[20], 3.0f);
}

TEST_F(OutFont, BlendAnimation) {
  const struct {
    s16 t;
    f32 first, second;
  } cases[] = {{0, 1.0f, 0.0f}, {5, 0.75f, 0.25f}, {15, 0.25f, 0.75f}, {25, 0.75f, 0.25f}, {-5, 0.25f, 0.75f}};
  for (const auto& c : cases) {
    COutFont_c::setBlendAnime(raw[16], c.t);
    EXPECT_FLOAT_EQ(raw[16]->mBlendColorRatio[0], c.first) << c.t;
    EXPECT_FLOAT_EQ(raw[16]->mBlendColorRatio[1], c.second) << c.t;
  }
}

TEST_F(OutFont, ThePortalIconDrawsItsBacklightBehindIt) {
  font->drawFont(&boxA, 25, 10, 9, 20, 20, 0xFFFFFFFF, 255);
  font->draw(&boxA, 0, 0, 1);
  ASSERT_EQ(drawn(), (std::vector<int>{26, 25}));
  EXPECT_FLOAT_EQ(log[0].second.w, 20.0f * 1.7f);
  EXPECT_FLOAT_EQ(log[0].second.x, 10.0f - 0.7f * 10.0f);
  EXPECT_EQ(log[0].second.alpha, 50) << "timer 0: the dimmest";
}

TEST_F(OutFont, HdIconsAndNames) {
  EXPECT_STREQ(COutFont_c::getBtiName(7), "font_06.bti");
  EXPECT_EQ(COutFont_c::getBtiName(31), nullptr) << "no HUD number textures yet";
  COutFont_c plain(0);
  plain.createPane();
  EXPECT_EQ(plain.mPictures[70], nullptr);
  EXPECT_NE(plain.mPictures[69], nullptr);
  makeHdActive();
  EXPECT_STREQ(COutFont_c::getBtiName(7), "font_37.bti");
  COutFont_c hd(0);
  hd.createPane();
  EXPECT_NE(hd.mPictures[77], nullptr);
}

class MsgRender : public MsgRig {
 protected:
  jmessage_tReference& reference() { return *object->mReference; }
  jmessage_tRenderingProcessor& renderer() { return *object->mRenderProcessor; }

  void make(const std::vector<Message>& messages) {
    setMessages(messages);
    ASSERT_NE(create(), nullptr);
    jmessage_tReference& r = reference();
    r.mFont = &textFont;
    r.mFontWidth = 20.0f;
    r.mFontHeight = 20.0f;
    r.mBoxWidth = 100.0f;
    r.mBoxHeight = 20.0f;
    r.mLineSpace = 0.0f;
    r.mRubyFontWidth = 10.0f;
  }
  // A message of output type 1 (the page at once) asked for as a talk and typed.
  void shown(const std::string& text, u8 alignment = 0) {
    Message m{1, 0, 0, text};
    m.outputType = 1;
    m.alignment = alignment;
    make({m});
    talk();
    step();
  }
  void talk() {
    ASSERT_NE(fopMsgM_messageSet(1, 1000), 0u);
    dComIfGp_onCameraAttentionStatus(0, 4);
    ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OUTNOW));
  }
  void render() {
    vesk::game_clock::begin_sim_tick();
    object->mControl->render();
    vesk::game_clock::commit_sim_tick();
  }
  std::string text() const { return object->mReference->mText; }
  std::string second() const { return object->mReference->mTextCopy; }
  std::string ruby() const { return object->mReference->mRubyText; }
  // The icons queued on the message's icon font.
  std::vector<std::pair<int, u32>> icons() const {
    std::vector<std::pair<int, u32>> queued;
    for (const COutFontSet_c* slot : object->mOutFont->mSlots) {
      if (slot->mIcon != COutFont_c::kFree) {
        queued.push_back({slot->mIcon, slot->mColor});
      }
    }
    return queued;
  }

  TenWideFont textFont;
};

TEST_F(MsgRender, ColourTables) {
  EXPECT_EQ(jmessage_tRenderingProcessor::getFontCCColorTable(0, 13), 0x82E6E6FFu);
  EXPECT_EQ(jmessage_tRenderingProcessor::getFontCCColorTable(0, 14), 0x96DC64FFu);
  EXPECT_EQ(jmessage_tRenderingProcessor::getFontCCColorTable(9, 0), 0xFFFFFFFFu);
  EXPECT_EQ(jmessage_tRenderingProcessor::getFontGCColorTable(9, 0), 0xFFFFFFFFu);
  EXPECT_EQ(jmessage_tRenderingProcessor::getFontCCColorTable(2, 0), 0xAADC8CFFu);
  makeHdActive();
  EXPECT_EQ(jmessage_tRenderingProcessor::getFontCCColorTable(2, 0), 0x32C864FFu);
}

TEST_F(MsgRender, ColourCodesGoToTheMainTextOnly) {
  shown("a" + tag(0xFF, 0, {1}) + "b");
  render();
  EXPECT_EQ(text(), "\33CC[ffffffff]\33GC[ffffffff]a\33CC[f07878ff]\33GC[f07878ff]b");
  EXPECT_EQ(second(), "ab");
}

TEST_F(MsgRender, CentredLines) {
  const struct {
    f32 box;
    std::string code;
  } cases[] = {{100.0f, "\33CR[40]"}, {20.5f, ""}};
  for (const auto& c : cases) {
    Message m{1, 0, 0, "ab"};
    m.alignment = 3;
    m.outputType = 1;
    make({m});
    reference().mBoxWidth = c.box;
    talk();
    step();
    render();
    EXPECT_EQ(second(), c.code + "ab") << c.box;
    destroy();
  }
}

TEST_F(MsgRender, OnlyTheNewestCharacterFades) {
  Message m{1, 0, 0, "abcdef"};
  m.outputType = 5;
  make({m});
  talk();
  for (int i = 0; i < 8 && reference().mCharCnt < 1; ++i) {
    step();
  }
  ASSERT_EQ(reference().mCharCnt, 1);
  std::vector<std::string> passes;
  for (int i = 0; i < 5; ++i) {
    render();
    passes.push_back(second());
  }
  EXPECT_EQ(passes, (std::vector<std::string>{"\33CC[ffffff3f]\33GC[ffffff3f]a", "\33CC[ffffff7f]\33GC[ffffff7f]a",
                                              "\33CC[ffffffbf]\33GC[ffffffbf]a", "\33CC[ffffffff]\33GC[ffffffff]a",
                                              "a"}));
}

TEST_F(MsgRender, TheNumberInputDrawsItsDigits) {
  shown("Pay" + tag(0, 37, {0, 0, 0, 0}));
  object->mInputNumber = 1234;
  reference().mNumberDigit = 2;
  render();
  EXPECT_EQ(icons(), (std::vector<std::pair<int, u32>>{
                         {30, 0xFFFFFFFF}, {32, 0xFFFFFFFF}, {33, 0xFF0000FF}, {34, 0xFFFFFFFF}, {35, 0xFFFFFFFF}}));
  EXPECT_EQ(second(), "Pay\33CR[20]\33CR[20]\33CR[20]\33CR[20]\33CR[20]");
}

TEST_F(MsgRender, ALongPageIsCutAtTheTextLimit) {
  const struct {
    const char* disc;
    size_t limit;
  } cases[] = {{"KQ4E77", 511}, {"KQ4J77", 527}};
  for (const auto& c : cases) {
    boot(c.disc);
    shown(std::string(600, 'x'));
    render();
    EXPECT_EQ(text().size(), c.limit) << c.disc;
    destroy();
  }
}

TEST_F(MsgRender, RubyIsLaidOverItsBase) {
  const struct {
    std::string text;
    std::string ruby;
  } cases[] = {
      {tag(0xFF, 2, {2, 0x82, 0xA0, 0x82, 0xA2}) + "ab", "\33CR[5]\x82\xA0\x82\xA2"},
      {tag(0xFF, 2, {1, 0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 0x82, 0xA6, 0x82, 0xA8, 0x82, 0xA9}) + "a",
       "\33CL[10]\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9"},
  };
  for (const auto& c : cases) {
    shown(c.text);
    render();
    EXPECT_EQ(ruby(), c.ruby);
    destroy();
  }
}

TEST_F(MsgRender, IconsGoToTheIconFont) {
  shown("a" + tag(0, 10) + tag(3, 2) + tag(7, 5) + tag(7, 0));
  render();
  EXPECT_EQ(icons(), (std::vector<std::pair<int, u32>>{{0, 0xFFFFFFFF}, {51, 0xFFFFFFFF}, {70, 0xFFFFFFFF}}))
      << "tag 7:0 names no icon";
  ASSERT_NE(object->mOutFont->mSlots[0], nullptr);
  EXPECT_FLOAT_EQ(object->mOutFont->mSlots[0]->mX, 10.0f) << "after the first character";
  EXPECT_FLOAT_EQ(object->mOutFont->mSlots[0]->mWidth, 24.0f);
}

TEST_F(MsgRender, GlintRecords) {
  jmessage_tGlintRecord records[jmessage_tRenderingProcessor::kGlintRecords + 1] = {};
  s16 count = -1;
  records[jmessage_tRenderingProcessor::kGlintRecords].mState = 77;
  shown("a,b" + tag(0xFF, 0, {3}) + "c");
  renderer().setGlintRecords(records, &count);
  render();
  ASSERT_EQ(count, 3) << "the comma does not glint";
  EXPECT_FLOAT_EQ(records[0].mX, 5.5f);
  EXPECT_EQ(records[0].mColor, 0);
  EXPECT_EQ(records[2].mColor, 3);
  EXPECT_EQ(records[0].mStarted, 0) << "the page was shown at once";
  destroy();

  shown(std::string(160, 'g'));
  renderer().setGlintRecords(records, &count);
  render();
  EXPECT_EQ(count, jmessage_tRenderingProcessor::kGlintRecords) << "records beyond the window's are dropped";
  EXPECT_EQ(records[jmessage_tRenderingProcessor::kGlintRecords].mState, 77);
  renderer().resetRendering();
  EXPECT_EQ(count, 0);
  renderer().setGlintRecords(nullptr, nullptr);
}

// Buffers filled from message text past their ends (checked under AddressSanitizer).
TEST_F(MsgRender, FixedBuffersStopAtTheirEnds) {
  std::vector<u8> params = {3};
  for (int i = 0; i < 124; ++i) {
    params.push_back(0x82);
    params.push_back(0xA0);
  }
  std::string rubyTag = testing_support::bmg_tag(0xFF, 2, std::string(params.begin(), params.end()));
  shown(rubyTag + "abc");
  render();
  EXPECT_EQ(std::strlen(renderer().mRubyString), 48u) << "the ruby string keeps what fits";
  destroy();

  std::string lines = tag(0, 9);
  for (int i = 0; i < 45; ++i) {
    lines += "x\n";
  }
  shown(lines);
  render();
  EXPECT_EQ(renderer().mLine, 45);
}

}  // namespace
