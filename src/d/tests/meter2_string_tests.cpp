// The HUD's message texts: look-up by number in the HUD message file, the three text forms, cutting at
// the caller's buffer, and string widths.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JKernel/JKRMemArchive.h"
#include "JUtility/JUTFont.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "f_op/f_op_msg_mng.h"
#include "testing/bmg_writer.hpp"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "save_test_support.h"

namespace {

using testing_support::bmg_tag;

struct Text {
  u16 id;
  std::string bytes;
};

std::vector<u8> hudFile(const std::vector<Text>& texts) {
  testing_support::BmgWriter w;
  w.entry_size = 20;
  for (const Text& t : texts) {
    testing_support::BmgEntryAttributes a;
    a.id = t.id;
    a.window_kind = 7;
    w.attributes.push_back(a);
    w.texts.push_back(t.bytes);
  }
  return w.write();
}

// A ruby tag: group 0xFF, tag 2, the number of annotated two-byte characters, then the reading.
std::string ruby(u8 annotated, const std::string& reading) {
  return bmg_tag(0xFF, 0x0002, std::string(1, char(annotated)) + reading);
}

class Meter2StringTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::root_heap(); }
  void TearDown() override {
    dMeter2Info_setMsgResource(nullptr, 0);
    dComIfGp_setMsgDtArchive(0, nullptr);
  }
  void use(const std::vector<Text>& texts) {
    mFile = hudFile(texts);
    dMeter2Info_setMsgResource(mFile.data(), u32(mFile.size()));
  }
  std::vector<u8> mFile;
};

using Lookup = void (*)(u32, TextSpan, JMSMesgEntry_c*);

struct FormCase {
  const char* name;
  Lookup lookup;
  std::string expected;
};

TEST_F(Meter2StringTest, TheThreeFormsKeepDropOrReadControlSequences) {
  // "A", a colour tag, "B", a ruby tag over two two-byte characters, those characters, "C".
  std::string colour = bmg_tag(0xFF, 0x0000, std::string("\x00\x01", 2));
  std::string text = "A" + colour + "B" + ruby(2, "yomi") + "\x88\x9f\x88\xa0" + "C";
  use({{10, "other"}, {898, text}});
  const FormCase cases[] = {
      {"raw", dMeter2Info_getString, text},
      {"kana", dMeter2Info_getStringKana, "AByomiC"},
      {"kanji", dMeter2Info_getStringKanji, "AB\x88\x9f\x88\xa0" "C"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    c.lookup(898, TextSpan(buffer), nullptr);
    // The raw form keeps the sequences' own zero bytes.
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
    EXPECT_EQ(buffer[c.expected.size()], '\0');
  }
}

TEST_F(Meter2StringTest, TheEntryIsCopiedWithTheTextAndAnUnknownNumberGivesAnEmptyString) {
  use({{5, "five"}, {6, "six"}});
  JMSMesgEntry_c entry;
  char buffer[16] = "stale";
  dMeter2Info_getString(6, TextSpan(buffer), &entry);
  EXPECT_STREQ(buffer, "six");
  EXPECT_EQ(entry.getMessageNo(), 6);
  EXPECT_EQ(entry.mData[9], 7);  // window kind

  std::memset(&entry, 0xAB, sizeof(entry));
  dMeter2Info_getStringKanji(7, TextSpan(buffer), &entry);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(entry.mData[0], 0xAB);
}

TEST_F(Meter2StringTest, ALongTextIsCutAtTheCallersBuffer) {
  use({{1, "a name much longer than the buffer"}});
  char buffer[8];
  dMeter2Info_getString(1, TextSpan(buffer));
  EXPECT_STREQ(buffer, "a name ");
  dMeter2Info_getStringKana(1, TextSpan(buffer));
  EXPECT_STREQ(buffer, "a name ");
}

TEST_F(Meter2StringTest, PlainFormsReadAtMost512BytesOfText) {
  use({{1, std::string(600, 'k')}});
  std::vector<char> buffer(1024, 'x');
  dMeter2Info_getStringKanji(1, TextSpan(buffer.data(), buffer.size()));
  EXPECT_EQ(std::strlen(buffer.data()), 512u);
}

TEST_F(Meter2StringTest, MalformedControlSequencesEndTheTextInsideTheFile) {
  struct Case {
    const char* name;
    std::string text;
    std::string kana;
  };
  const Case cases[] = {
      // A length of zero or a negative one would step in place or backwards.
      {"zero length", std::string("ab\x1a\x00\xff\x00\x00" "cd", 9), "ab"},
      {"negative length", std::string("ab\x1a\xf0\xff\x00\x00" "cd", 9), "ab"},
      // A length and an annotated count reaching past the text stop at its end.
      {"length past the end", std::string("ab\x1a\x7f\xff\x00\x02\x05yo", 10), "abyo"},
      {"escape at the end", std::string("ab\x1a", 3), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use({{3, c.text}, {4, "next"}});
    char buffer[32];
    dMeter2Info_getStringKana(3, TextSpan(buffer));
    EXPECT_EQ(std::string(buffer), c.kana);
  }
}

TEST_F(Meter2StringTest, ABrokenFileReadsAsOneWithoutMessages) {
  use({{1, "one"}});
  mFile.resize(40);  // the entries and texts cut off
  dMeter2Info_setMsgResource(mFile.data(), u32(mFile.size()));
  char buffer[8] = "stale";
  dMeter2Info_getString(1, TextSpan(buffer));
  EXPECT_STREQ(buffer, "");
}

TEST_F(Meter2StringTest, WithoutItsOwnFileTheHudReadsTheMessageArchive) {
  char buffer[16] = "stale";
  dMeter2Info_getString(1, TextSpan(buffer));
  EXPECT_STREQ(buffer, "") << "no file and no archive";

  std::vector<u8> file = hudFile({{1036, "Talk"}});
  std::string image = testing_support::ResourceArchive("root")
                          .file("yel_00.bmg", std::string(file.begin(), file.end()))
                          .build();
  auto archive = std::make_unique<JKRMemArchive>(image.data(), u32(image.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
  dComIfGp_setMsgDtArchive(0, archive.get());
  dMeter2Info_getStringKanji(1036, TextSpan(buffer));
  EXPECT_STREQ(buffer, "Talk");
  // A number the file lacks releases the archive's resources; a later look-up loads them again.
  dMeter2Info_getStringKanji(9, TextSpan(buffer));
  EXPECT_STREQ(buffer, "");
  dMeter2Info_getString(1036, TextSpan(buffer));
  EXPECT_STREQ(buffer, "Talk");
  dComIfGp_setMsgDtArchive(0, nullptr);
}

TEST_F(Meter2StringTest, SystemMessagesAreFetchedIntoTheGivenSpan) {
  use({{87, "Erase"}});
  char buffer[16];
  TextSpan span = fopMsgM_messageGet(TextSpan(buffer), 87);
  EXPECT_EQ(span.data(), buffer);
  EXPECT_STREQ(buffer, "Erase");
}

// Cells 20 wide; 'i' is 10 wide, every other glyph 20.
class CellFont : public JUTFont {
 public:
  void setGX() override {}
  f32 drawChar_scale(f32, f32, f32, f32, int, bool, FontDrawContext*) override { return 0.0f; }
  int getLeading() const override { return 0; }
  int getAscent() const override { return 0; }
  int getDescent() const override { return 0; }
  int getHeight() const override { return 20; }
  int getWidth() const override { return 20; }
  void getWidthEntry(int code, TWidth* width) const override {
    width->mKerning = 0;
    width->mWidth = code == 'i' ? 10 : 20;
  }
  int getFontType() const override { return 0; }
  const ResFONT* getResFont() const override { return nullptr; }
  bool isLeadByte(int) const override { return false; }
  void pushDrawState() override {}
  void popDrawState() override {}
};

class Meter2StringLength : public save_test::SaveTest {};

TEST_F(Meter2StringLength, TheWidestLineCountsGlyphWidthsFontSizeAndSpacing) {
  boot("KQ4E77");
  CellFont font;
  struct Case {
    const char* text;
    f32 width;
  };
  // Font size 30, spacing 2: a full glyph adds 32, 'i' adds 17.
  const Case cases[] = {{"", 0.0f}, {"ab", 64.0f}, {"ii", 34.0f}, {"ii\nabc\nd", 96.0f}, {"abc\n", 96.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(dMeter2Info_getStringLength(&font, 30.0f, 2.0f, c.text), c.width);
  }
  EXPECT_FLOAT_EQ(dMeter2Info_getStringLength(static_cast<JUTFont*>(nullptr), 30.0f, 2.0f, "ab"), 0.0f);
}

TEST_F(Meter2StringLength, JapaneseTextsMeasureTwoByteCharactersAsOne) {
  CellFont font;
  // A lead byte and its partner are one glyph of 20; a lone lead byte at the end is one byte.
  boot("KQ4J77");
  EXPECT_FLOAT_EQ(dMeter2Info_getStringLength(&font, 20.0f, 0.0f, "\x88\x9fi"), 30.0f);
  EXPECT_FLOAT_EQ(dMeter2Info_getStringLength(&font, 20.0f, 0.0f, "i\x88"), 30.0f);
  boot("KQ4E77");
  EXPECT_FLOAT_EQ(dMeter2Info_getStringLength(&font, 20.0f, 0.0f, "\x88\x9fi"), 50.0f);
}

}  // namespace
