// Message strings: whole messages by id written into a screen's own text boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRMemArchive.h"
#include "JUtility/JUTFont.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "narwick/os.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_string.h"
#include "msg_rig.h"
#include "d/d_com_inf_game.h"
#include "testing/bmg_writer.hpp"
#include "testing/resource_archive.hpp"

namespace {

using msg_rig::Message;
using msg_rig::MsgRig;
using testing_support::tag;

class HalfFont : public JUTFont {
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

class AlphaPicture : public J2DPicture {
 public:
  void draw(f32, f32, f32, f32, bool, bool, bool) override { drawnAlpha.push_back(mAlpha); }
  std::vector<u8> drawnAlpha;
};

// Counts how often its resources are emptied.
class CountingArchive : public JKRMemArchive {
 public:
  using JKRMemArchive::JKRMemArchive;
  void removeResourceAll() override {
    ++removed;
    JKRMemArchive::removeResourceAll();
  }
  int removed = 0;
};

class MsgString : public MsgRig {
 protected:
  // No archive here holds the message font: its fatal report returns while game reports are off, and
  // strings without a font of their own get none.
  void SetUp() override {
    MsgRig::SetUp();
    OSReportDisable();
  }
  void TearDown() override {
    OSReportEnable();
    MsgRig::TearDown();
  }
  // A box of the given capacity, font size 20 x 20, 200 x 60, binding its text unless told otherwise.
  std::unique_ptr<J2DTextBox> box(s16 capacity, u8 binding = 0x4) {
    auto made = std::make_unique<J2DTextBox>();
    made->setString(capacity, "");
    made->setFontSize(20.0f, 20.0f);
    made->mBinding = binding;
    made->mBounds = {{0.0f, 0.0f}, {200.0f, 60.0f}};
    return made;
  }
  void hud(const std::vector<Message>& messages) { setMessages(messages); }

  HalfFont font;
};

TEST_F(MsgString, WithoutABoxTheMessageIsOnlyProduced) {
  hud({{1, 0, 0, "ab" + tag(0, 10) + tag(3, 1)}});
  dMsgStringBase_c strings;
  char out[64];
  strings.getMessage(1, TextSpan(out));
  EXPECT_STREQ(out, "ab") << "icons leave no codes without a box";
  EXPECT_FLOAT_EQ(strings.mReference->getLineLength(0), 40.0f) << "two icons of 20, no font for the glyphs";
}

TEST_F(MsgString, TheShownPageOnly) {
  hud({{1, 0, 0, "1\n2\n3\n4\n5\n6\n7"}});
  dMsgStringBase_c strings;
  auto text = box(100);
  strings.getStringPage(1, 1, 3, text.get(), nullptr, &font, nullptr, 0);
  EXPECT_STREQ(text->mString, "4\n5\n6\n");
  EXPECT_EQ(strings.getPageMax(3), 3);
  EXPECT_EQ(strings.getPageMax(7), 1);
}

TEST_F(MsgString, FiveLinesMakeTwoPagesOfThree) {
  hud({{1, 0, 0, "1\n2\n3\n4\n5"}});
  dMsgStringBase_c strings;
  auto text = box(100);
  strings.getString(1, text.get(), nullptr, &font, nullptr, 0);
  EXPECT_EQ(strings.getPageMax(3), 2);
}

TEST_F(MsgString, BoxCapacities) {
  hud({{1, 0, 0, std::string(3000, 'x')}});
  const struct {
    s16 capacity;
    size_t inBox, built;
  } cases[] = {{100, 99, 527}, {4000, 2047, 2047}};
  for (const auto& c : cases) {
    dMsgStringBase_c strings;
    auto text = box(c.capacity);
    strings.getString(1, text.get(), nullptr, &font, nullptr, 0);
    EXPECT_EQ(std::strlen(text->mString), c.inBox) << c.capacity;
    EXPECT_EQ(std::strlen(strings.mRenderProcessor->getText()), c.built) << c.capacity;
  }
}

TEST_F(MsgString, ColourIndexZeroIsTheBoxsOwn) {
  hud({{1, 0, 0, tag(0xFF, 0, {1}) + "a" + tag(0xFF, 0, {0}) + "b"}});
  dMsgStringBase_c strings;
  auto text = box(200);
  text->setCharColor(JUtility::TColor(0x11223344));
  text->setGradColor(JUtility::TColor(0x55667788));
  strings.getString(1, text.get(), nullptr, &font, nullptr, 0);
  EXPECT_STREQ(text->mString, "\33CC[f07878ff]\33GC[f07878ff]a\33CC[11223344]\33GC[55667788]b");
}

TEST_F(MsgString, Centring) {
  hud({{1, 0, 0, "ab"}});
  const struct {
    u8 binding, flags;
    const char* text;
  } cases[] = {
      {0x4, 0, "ab"},
      {0x4, 1, "\33CR[90]ab"},
      {0x4, 3, "\33CR[90]\33CD[20]ab"},
      {0x0, 0, "\33CL[0]ab"},
  };
  for (const auto& c : cases) {
    dMsgStringBase_c strings;
    auto text = box(100, c.binding);
    const f32 length = strings.getString(1, text.get(), nullptr, &font, nullptr, c.flags);
    EXPECT_FLOAT_EQ(length, 20.0f);
    EXPECT_STREQ(text->mString, c.text) << int(c.binding) << " " << int(c.flags);
  }
}

TEST_F(MsgString, StageIdsComeFromTheStageFile) {
  hud({{5000, 0, 0, "general"}});
  testing_support::BmgWriter writer;
  writer.group = 4;
  writer.entry_size = 20;
  writer.with_mid1 = true;
  writer.texts = {"stage"};
  writer.ids = {5001};
  testing_support::BmgEntryAttributes attributes;
  attributes.id = 5001;
  writer.attributes = {attributes};
  std::vector<u8> stage = writer.write();
  dMeter2Info_setStageMsgResource(stage.data(), static_cast<u32>(stage.size()));
  dMsgStringBase_c strings;
  auto text = box(100);
  strings.getString(5001, text.get(), nullptr, &font, nullptr, 0);
  EXPECT_STREQ(text->mString, "stage");
  strings.getString(5000, text.get(), nullptr, &font, nullptr, 0);
  EXPECT_STREQ(text->mString, "general");
  std::strcpy(text->mString, "kept");
  strings.getString(4321, text.get(), nullptr, &font, nullptr, 0);
  EXPECT_STREQ(text->mString, "kept") << "an unknown id writes nothing";
  dMeter2Info_setStageMsgResource(nullptr, 0);
}

TEST_F(MsgString, WithoutAHudFileTheArchiveServes) {
  dMeter2Info_setMsgResource(nullptr, 0);
  std::vector<u8> file = msg_rig::write_messages({{1, 0, 0, "archived"}});
  std::string image =
      testing_support::ResourceArchive("root").file("yel_00.bmg", std::string(file.begin(), file.end())).build();
  CountingArchive archive(image.data(), u32(image.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
  dComIfGp_setMsgDtArchive(0, &archive);
  {
    dMsgStringBase_c strings;
    auto text = box(100);
    strings.getString(1, text.get(), nullptr, &font, nullptr, 0);
    EXPECT_STREQ(text->mString, "archived");
    EXPECT_EQ(archive.removed, 0);
  }
  EXPECT_EQ(archive.removed, 1) << "the object empties the archive it read";
  dComIfGp_setMsgDtArchive(0, nullptr);
}

TEST_F(MsgString, MessagesWithTheirCodesCutToTheSpan) {
  hud({{1, 0, 0, "abc" + tag(0xFF, 0, {2}) + "def"}});
  dMsgStringBase_c strings;
  char out[12];
  strings.getMessage(1, TextSpan(out));
  EXPECT_STREQ(out, "abc\33CC[aadc");
}

TEST_F(MsgString, WordsAreCutToTheirBuffer) {
  hud({{1, 0, 0, "a"}});
  dMsgStringBase_c strings;
  const std::string name(40, 'n');
  strings.mRenderProcessor->push_word(name.c_str());
  EXPECT_EQ(std::string(strings.mRenderProcessor->mWord), std::string(31, 'n'));
}

// A screen fills three boxes, each with its icons at its own corner.
TEST_F(MsgString, AScreenFillsThreeBoxes) {
  hud({{1, 0, 0, "A" + tag(0, 10)}, {2, 0, 0, "B" + tag(0, 10)}, {3, 0, 0, "C"}});
  dMsgString_c strings;
  AlphaPicture pictures[COutFont_c::kIcons];
  J2DPicture* raw[COutFont_c::kIcons];
  for (int i = 0; i < COutFont_c::kIcons; ++i) {
    raw[i] = &pictures[i];
  }
  strings.mOutFont->setPane(raw);
  std::unique_ptr<J2DTextBox> boxes[3] = {box(50), box(50), box(50)};
  for (int i = 0; i < 3; ++i) {
    strings.resetStringLocal(boxes[i].get());
    strings.getString(static_cast<u32>(i + 1), boxes[i].get(), nullptr, &font, nullptr, 0);
  }
  EXPECT_STREQ(boxes[0]->mString, "A\33CR[20]");
  EXPECT_STREQ(boxes[2]->mString, "C");
  int queued = 0;
  for (const COutFontSet_c* slot : strings.mOutFont->mSlots) {
    queued += slot->mIcon != COutFont_c::kFree ? 1 : 0;
  }
  EXPECT_EQ(queued, 2) << "the icons of the first two boxes";
  boxes[1]->setAlpha(128);
  strings.drawOutFontLocal(boxes[1].get(), -1.0f);
  EXPECT_FLOAT_EQ(strings.mOutFont->getAlphaRatio(), 128.0f / 255.0f);
  EXPECT_EQ(pictures[0].drawnAlpha, (std::vector<u8>{128, 128})) << "shadow and icon at the box's alpha";
  strings.drawOutFontLocal(boxes[0].get(), 1.0f);
  EXPECT_EQ(pictures[0].drawnAlpha, (std::vector<u8>{128, 128, 255, 255})) << "the first box keeps its icon";
  strings.resetStringLocal(boxes[0].get());
  strings.getString(3, boxes[0].get(), nullptr, &font, nullptr, 0);
  strings.drawOutFontLocal(boxes[0].get(), 1.0f);
  EXPECT_EQ(pictures[0].drawnAlpha.size(), 4u) << "a new text without icons";
}

}  // namespace
