#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "JMessage/locale.h"
#include "JMessage/resource.h"
#include "message_fixture.h"
#include "testing/bmg_writer.hpp"

using jmessage_test::Library;
using testing_support::BmgWriter;

namespace {

BmgWriter resource_file(uint16_t group, std::vector<std::string> texts, uint8_t encoding = 1) {
  BmgWriter w;
  w.group = group;
  w.encoding = encoding;
  w.texts = std::move(texts);
  return w;
}

std::string resource_text(const JMessage::TResource* resource, u32 index) {
  const char* text = resource->getMessageText_messageIndex(index);
  return text == nullptr ? "<none>" : std::string(text);
}

}  // namespace

TEST(MessageResource, FileBecomesResourceOfItsGroup) {
  BmgWriter w = resource_file(3, {"first", "second"});
  w.with_str1 = true;
  w.str1 = std::string("names\0", 6);
  w.extra_blocks = {{"FLW1", std::string(8, '\0')}, {"FLI1", std::string(4, '\0')}};
  Library library;
  ASSERT_TRUE(library.load(w));
  JMessage::TResource* resource = library.container.Get_groupID(3);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(library.container.Get_groupID(0x50003), resource);
  EXPECT_EQ(library.container.Get_groupID(4), nullptr);
  EXPECT_EQ(resource->getMessageEntryNumber(), 2);
  EXPECT_EQ(resource_text(resource, 0), "first");
  EXPECT_EQ(resource_text(resource, 1), "second");
  EXPECT_EQ(resource->getMessageText_messageIndex(2), nullptr);
  ASSERT_NE(resource->getStringData(), nullptr);
  EXPECT_EQ(std::memcmp(resource->getStringData(), "names", 5), 0);
  EXPECT_EQ(resource->getHeader(), library.files.back()->data());
  EXPECT_EQ(library.container.getEncoding(), 1);
}

TEST(MessageResource, EncodingOfTheSetConflicts) {
  Library library;
  ASSERT_TRUE(library.load(resource_file(1, {"a"}, 1)));
  const JMessage::TParseCharacter oneByte = &JMessage::locale::parseCharacter_1Byte;
  EXPECT_EQ(library.container.getParseCharacter(), oneByte);
  // Shift JIS into a one-byte set is refused, and no resource is made for it.
  EXPECT_FALSE(library.load(resource_file(2, {"b"}, 3)));
  EXPECT_EQ(library.container.Get_groupID(2), nullptr);
  EXPECT_EQ(library.container.getEncoding(), 1);
  // A file without an encoding takes the set's.
  EXPECT_TRUE(library.load(resource_file(4, {"c"}, 0)));
  EXPECT_NE(library.container.Get_groupID(4), nullptr);
  EXPECT_EQ(library.container.getEncoding(), 1);
  library.container.setEncoding(0);
  EXPECT_EQ(library.container.getParseCharacter(), nullptr);
  library.container.setEncoding(9);
  EXPECT_EQ(library.container.getEncoding(), 9);
  EXPECT_EQ(library.container.getParseCharacter(), nullptr);
  library.container.setEncoding(4);
  const JMessage::TParseCharacter utf8 = &JMessage::locale::parseCharacter_UTF8;
  EXPECT_EQ(library.container.getParseCharacter(), utf8);
}

TEST(MessageResource, IdFormatsComposeTheKeyAndReportValidity) {
  struct Case {
    uint8_t format;
    u32 id;
    u32 subId;
    u32 key;
    bool valid;
  };
  const Case cases[] = {
      {0, 0x1234, 0, 0x1234, true},
      {0, 0x1234, 1, 0x1234, false},
      {1, 0x123, 5, 0x12305, true},
      {1, 0x123, 0x105, 0x12305, false},
      {1, 0x1000000, 5, 0x5, false},
      {2, 0x12, 0x34, 0x120034, true},
      {2, 0x10000, 0x34, 0x34, false},
      {2, 0x12, 0x10034, 0x120034, false},
      {3, 0x12, 0x345678, 0x12345678, true},
      {3, 0x112, 0x345678, 0x12345678, false},
      {3, 0x12, 0x1345678, 0x12345678, false},
      {4, 0, 0x777, 0x777, true},
      {4, 1, 0x777, 0x777, false},
  };
  for (const Case& c : cases) {
    BmgWriter w = resource_file(1, {"x", "y"});
    w.with_mid1 = true;
    w.mid1_format = c.format;
    w.mid1_sort = 0;
    w.ids = {0xABCDEF, c.key};
    Library library;
    ASSERT_TRUE(library.load(w));
    bool valid = !c.valid;
    EXPECT_EQ(library.container.Get_groupID(1)->toMessageIndex_messageID(c.id, c.subId, &valid), 1)
        << "format " << int(c.format) << " id " << c.id << " sub " << c.subId;
    EXPECT_EQ(valid, c.valid) << "format " << int(c.format) << " id " << c.id << " sub " << c.subId;
  }
}

TEST(MessageResource, IdLookupWithoutTableOrFormatFindsNothing) {
  Library library;
  ASSERT_TRUE(library.load(resource_file(1, {"x"})));
  EXPECT_EQ(library.container.Get_groupID(1)->toMessageIndex_messageID(0, 0, nullptr), 0xFFFF);

  BmgWriter w = resource_file(2, {"x"});
  w.with_mid1 = true;
  w.mid1_format = 5;
  w.ids = {7};
  ASSERT_TRUE(library.load(w));
  EXPECT_EQ(library.container.Get_groupID(2)->toMessageIndex_messageID(7, 0, nullptr), 0xFFFF);

  // The key 0xFFFFFFFF never matches, even when the table holds it.
  w.group = 3;
  w.mid1_format = 0;
  w.ids = {0xFFFFFFFF};
  ASSERT_TRUE(library.load(w));
  bool valid = false;
  EXPECT_EQ(library.container.Get_groupID(3)->toMessageIndex_messageID(0xFFFFFFFF, 0, &valid), 0xFFFF);
  EXPECT_TRUE(valid);
}

TEST(MessageResource, SortedAndUnsortedIdTables) {
  struct Case {
    uint8_t sort;
    std::vector<uint32_t> ids;
    u32 id;
    u16 index;
  };
  const Case cases[] = {
      {0x10, {10, 20, 30}, 20, 1},     {0x10, {10, 20, 30}, 25, 0xFFFF}, {0x10, {10, 20, 30}, 10, 0},
      {0x10, {10, 20, 30}, 30, 2},     {0x10, {10, 20, 30}, 31, 0xFFFF}, {0x10, {10, 20, 30}, 5, 0xFFFF},
      {0x10, {10, 20, 20, 30}, 20, 1}, {0xFF, {10, 20, 30}, 30, 2},      {0x0F, {5, 7, 5}, 5, 0},
      {0x0F, {5, 7, 5}, 7, 1},         {0x00, {30, 10, 20}, 20, 2},      {0x00, {30, 10, 20}, 25, 0xFFFF},
      {0x10, {}, 1, 0xFFFF},
  };
  for (const Case& c : cases) {
    BmgWriter w = resource_file(1, {"a", "b", "c", "d"});
    w.with_mid1 = true;
    w.mid1_sort = c.sort;
    w.ids = c.ids;
    Library library;
    ASSERT_TRUE(library.load(w));
    EXPECT_EQ(library.container.Get_groupID(1)->toMessageIndex_messageID(c.id, 0, nullptr), c.index)
        << "sort " << int(c.sort) << " id " << c.id;
  }
}

TEST(MessageResource, NewestFileOfAGroupReplacesTheOlderOnesWithFlag0x80) {
  Library library;
  ASSERT_TRUE(library.load(resource_file(3, {"old"})));
  ASSERT_TRUE(library.load(resource_file(5, {"other"})));
  ASSERT_TRUE(library.load(resource_file(3, {"older twin"})));
  EXPECT_EQ(library.container.getResourceContainer().size(), 3u);
  EXPECT_EQ(resource_text(library.container.Get_groupID(3), 0), "old");

  ASSERT_TRUE(library.load(resource_file(3, {"new"}), 0x80));
  EXPECT_EQ(library.container.getResourceContainer().size(), 2u);
  EXPECT_EQ(resource_text(library.container.Get_groupID(3), 0), "new");
  EXPECT_EQ(resource_text(library.container.Get_groupID(5), 0), "other");

  // Text data before the table: the group is not known when the text is reached, so nothing is replaced.
  BmgWriter late = resource_file(5, {"late"});
  late.order = {"DAT1", "INF1"};
  ASSERT_TRUE(library.load(late, 0x80));
  EXPECT_EQ(library.container.getResourceContainer().size(), 3u);
  EXPECT_EQ(resource_text(library.container.Get_groupID(5), 0), "other");
}

TEST(MessageResource, ParseFlagsForResourcesAndUnknownBlocks) {
  Library library;
  ASSERT_TRUE(library.load(resource_file(1, {"a"}), 0x10));
  EXPECT_TRUE(library.container.getResourceContainer().empty());

  BmgWriter odd = resource_file(2, {"b"});
  odd.extra_blocks = {{"ZZZ1", "data"}};
  EXPECT_FALSE(library.load(odd));
  // The resource made before the unknown block stays.
  ASSERT_EQ(library.container.getResourceContainer().size(), 1u);
  EXPECT_EQ(resource_text(library.container.Get_groupID(2), 0), "b");
  odd.group = 3;
  EXPECT_TRUE(library.load(odd, 0x40));
  EXPECT_NE(library.container.Get_groupID(3), nullptr);

  class NoResources : public JMessage::TResourceContainer::TCResource {
   public:
    JMessage::TResource* Do_create() override { return nullptr; }
  };
  NoResources none;
  JMessage::TResourceContainer container(&none);
  const std::vector<uint8_t> bytes = resource_file(1, {"a"}).write();
  for (u32 flags : {0u, 0x20u}) {
    JMessage::TParse parse(&container);
    const void* at = bytes.data();
    EXPECT_EQ(parse.parse_next(&at, static_cast<u32>(bytes.size()), flags), flags == 0x20);
  }
  EXPECT_TRUE(container.getResourceContainer().empty());
}

TEST(MessageLocale, CharacterReaders) {
  struct Case {
    JMessage::TParseCharacter read;
    std::string bytes;
    u32 code;
    size_t used;
  };
  const Case cases[] = {
      {&JMessage::locale::parseCharacter_1Byte, "\xC8", 0xC8, 1},
      {&JMessage::locale::parseCharacter_2Byte, std::string("\x30\x42", 2), 0x3042, 2},
      {&JMessage::locale::parseCharacter_ShiftJIS, "\x82\xA0", 0x82A0, 2},
      {&JMessage::locale::parseCharacter_ShiftJIS, "\xE0\x40", 0xE040, 2},
      {&JMessage::locale::parseCharacter_ShiftJIS, "\xFC\x40", 0xFC40, 2},
      {&JMessage::locale::parseCharacter_ShiftJIS, "\xA5\x82", 0xA5, 1},
      {&JMessage::locale::parseCharacter_ShiftJIS, "\xA0\x82", 0xA0, 1},
      {&JMessage::locale::parseCharacter_ShiftJIS, "A", 'A', 1},
      {&JMessage::locale::parseCharacter_UTF8, "A", 'A', 1},
      {&JMessage::locale::parseCharacter_UTF8, "\xC3\xA9", 0xE9, 2},
      {&JMessage::locale::parseCharacter_UTF8, "\xE3\x81\x82", 0x3042, 3},
      {&JMessage::locale::parseCharacter_UTF8, "\xF0\x9F\x98\x80", 0x1F600, 4},
      {&JMessage::locale::parseCharacter_UTF8, "\x80\x41", 0xFFFFFFFF, 1},
      {&JMessage::locale::parseCharacter_UTF8, "\xBF\x41", 0xFFFFFFFF, 1},
      {&JMessage::locale::parseCharacter_UTF8, "\xF8\x41", 0xFFFFFFFF, 1},
      {&JMessage::locale::parseCharacter_UTF8, "\xFF\x41", 0xFFFFFFFF, 1},
  };
  for (const Case& c : cases) {
    const char* cursor = c.bytes.data();
    EXPECT_EQ(c.read(&cursor, c.bytes.data() + c.bytes.size()), c.code) << c.bytes;
    EXPECT_EQ(static_cast<size_t>(cursor - c.bytes.data()), c.used) << c.bytes;
  }
  const char* unbounded = "\xE3\x81\x82";
  EXPECT_EQ(JMessage::locale::parseCharacter_UTF8(&unbounded), 0x3042u);
}

TEST(MessageLocale, ReadersStopAtTheEndOfTheData) {
  struct Case {
    JMessage::TParseCharacter read;
    std::string bytes;
    size_t visible;  // bytes before the end
  };
  // Each holds one character cut short by the end: nothing is read and the cursor stays.
  const Case cases[] = {
      {&JMessage::locale::parseCharacter_1Byte, "A", 0},
      {&JMessage::locale::parseCharacter_2Byte, "\x30", 1},
      {&JMessage::locale::parseCharacter_ShiftJIS, "\x82", 1},
      {&JMessage::locale::parseCharacter_UTF8, "\xC3", 1},
      {&JMessage::locale::parseCharacter_UTF8, "\xE3\x81", 2},
      {&JMessage::locale::parseCharacter_UTF8, "\xF0\x9F\x98", 3},
  };
  for (const Case& c : cases) {
    const std::vector<char> exact(c.bytes.begin(), c.bytes.end());
    const char* begin = exact.data();
    const char* cursor = begin;
    EXPECT_EQ(c.read(&cursor, begin + c.visible), 0u) << c.bytes.size();
    EXPECT_EQ(cursor, begin);
  }
}

TEST(MessageResource, MalformedFilesAreRefused) {
  BmgWriter w = resource_file(1, {"abc", "de"});
  w.with_mid1 = true;
  w.ids = {1, 2};
  w.order = {"INF1", "MID1", "DAT1"};
  const std::vector<uint8_t> good = w.write();
  const uint32_t inf = w.block_offset("INF1");
  const uint32_t mid = w.block_offset("MID1");
  const uint32_t dat = w.block_offset("DAT1");
  auto put32 = [](std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
  };
  auto put16 = [](std::vector<uint8_t>& b, uint32_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"header cut", [](std::vector<uint8_t>& b) { b.resize(31); }},
      {"empty", [](std::vector<uint8_t>& b) { b.resize(0); }},
      {"signature", [](std::vector<uint8_t>& b) { b[3] = 'H'; }},
      {"type", [](std::vector<uint8_t>& b) { b[7] = '2'; }},
      {"more blocks than the file holds", [&](std::vector<uint8_t>& b) { put32(b, 12, 4); }},
      {"huge block count", [&](std::vector<uint8_t>& b) { put32(b, 12, 0xFFFFFFFF); }},
      {"block past the end", [&](std::vector<uint8_t>& b) { put32(b, dat + 4, 0x1000); }},
      {"block size below its frame", [&](std::vector<uint8_t>& b) { put32(b, inf + 4, 4); }},
      {"block frame cut", [&](std::vector<uint8_t>& b) { b.resize(dat + 6); }},
      {"table smaller than its head", [&](std::vector<uint8_t>& b) { put32(b, inf + 4, 12); }},
      {"entry size 3", [&](std::vector<uint8_t>& b) { put16(b, inf + 10, 3); }},
      {"entries past the table", [&](std::vector<uint8_t>& b) { put16(b, inf + 8, 0x4000); }},
      {"ids past the id block", [&](std::vector<uint8_t>& b) { put16(b, mid + 8, 3); }},
      {"id block smaller than its head", [&](std::vector<uint8_t>& b) { put32(b, mid + 4, 12); }},
      {"file cut inside the text data", [&](std::vector<uint8_t>& b) { b.resize(b.size() - 2); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    Library library;
    EXPECT_FALSE(library.load(bytes, 0x02)) << c.what;
  }
  Library library;
  ASSERT_TRUE(library.load(good));

  // A text offset outside the text data gives no text; the file itself is read.
  std::vector<uint8_t> bytes = good;
  put32(bytes, inf + 16 + 8, 0x100);
  Library outside;
  ASSERT_TRUE(outside.load(bytes));
  EXPECT_EQ(outside.container.Get_groupID(1)->getMessageText_messageIndex(1), nullptr);
  EXPECT_EQ(resource_text(outside.container.Get_groupID(1), 0), "abc");
}

TEST(MessageResource, UnboundedParseReadsTheSameFile) {
  const std::vector<uint8_t> bytes = resource_file(6, {"plain"}).write();
  JMessage::TResourceContainer container;
  JMessage::TParse parse(&container);
  const void* at = bytes.data();
  ASSERT_TRUE(parse.parse_next(&at, 0));
  EXPECT_EQ(at, bytes.data() + bytes.size());
  EXPECT_EQ(resource_text(container.Get_groupID(6), 0), "plain");
}
