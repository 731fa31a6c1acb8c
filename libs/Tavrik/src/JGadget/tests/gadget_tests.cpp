#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "JGadget/binary.h"
#include "JGadget/define.h"
#include "JGadget/linklist.h"
#include "JGadget/search.h"
#include "JGadget/vector.h"
#include "JUtility/JUTAssert.h"

using JGadget::TNodeVoruList;
using JGadget::TVoruListNode;

namespace {

std::vector<int> order(TNodeVoruList& list, const TVoruListNode* base) {
  std::vector<int> out;
  for (TVoruListNode* it = list.begin(); it != list.end(); it = it->mNext) {
    out.push_back(static_cast<int>(it - base));
  }
  return out;
}

}  // namespace

TEST(GadgetList, InsertEraseAndFind) {
  std::array<TVoruListNode, 4> n;
  TNodeVoruList list;
  EXPECT_EQ(list.begin(), list.end());
  for (auto& node : n) list.Insert(list.end(), &node);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(list.Erase(&n[1]), &n[2]);
  EXPECT_EQ(order(list, n.data()), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(list.Find(&n[1]), list.end());
  EXPECT_EQ(list.Find(&n[3]), &n[3]);
  EXPECT_EQ(list.erase(&n[0], &n[3]), &n[3]);
  EXPECT_EQ(list.size(), 1u);
  list.Remove(&n[3]);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

TEST(GadgetList, SpliceCountsOnlyAcrossLists) {
  std::array<TVoruListNode, 6> n;
  TNodeVoruList a;
  TNodeVoruList b;
  for (int i = 0; i < 3; ++i) a.Insert(a.end(), &n[i]);
  for (int i = 3; i < 6; ++i) b.Insert(b.end(), &n[i]);
  a.splice(&n[0], a, &n[1], a.end());  // within one list
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(order(a, n.data()), (std::vector<int>{1, 2, 0}));
  a.splice(&n[2], b, b.begin(), b.end());
  EXPECT_EQ(a.size(), 6u);
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(order(a, n.data()), (std::vector<int>{1, 3, 4, 5, 2, 0}));
  a.splice(&n[4], a, &n[3]);  // before is the node after: nothing
  EXPECT_EQ(order(a, n.data()), (std::vector<int>{1, 3, 4, 5, 2, 0}));
  b.splice(b.end(), a, &n[5]);
  EXPECT_EQ(a.size(), 5u);
  EXPECT_EQ(order(b, n.data()), (std::vector<int>{5}));
}

TEST(GadgetBinary, VariableValuesOfBothWidths) {
  const u8 small[] = {0x12, 0x34, 0x00, 0x10};
  const u8 wide[] = {0x80, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09};
  u32 value = 0;
  u32 following = 0;
  JGadget::binary::TEBit bits{};
  EXPECT_EQ(JGadget::binary::parseVariableUInt_16_32_following(small, &value, &following, &bits), small + 4);
  EXPECT_EQ(value, 0x1234u);
  EXPECT_EQ(following, 16u);
  EXPECT_EQ(bits.value, 16u);
  EXPECT_EQ(JGadget::binary::parseVariableUInt_16_32_following(wide, &value, &following, nullptr), wide + 8);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(following, 9u);
}

namespace {

// A format of the shape the message and cut-scene resources use: a 4-byte block count, then blocks of a
// 4-byte size (header included) and a 1-byte verdict.
class BlockParser : public JGadget::binary::TParse_header_block {
 public:
  bool parseHeader_next(const void** data, u32* blockCount, u32) override {
    const u8* p = static_cast<const u8*>(*data);
    if (!isInside(p, 4)) return false;
    *blockCount = read32(p);
    *data = p + 4;
    return true;
  }
  bool parseBlock_next(const void** data, u32* blockSize, u32) override {
    const u8* p = static_cast<const u8*>(*data);
    if (!isInside(p, 4)) return false;
    const u32 size = read32(p);
    if (size < 5 || !isInside(p, size)) return false;
    *blockSize = size;
    *data = p + size;
    ++parsed;
    return p[4] != 0;
  }
  static u32 read32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3]; }
  int parsed = 0;
};

std::vector<u8> blocks(std::initializer_list<std::pair<u32, u8>> list) {
  std::vector<u8> out = {0, 0, 0, static_cast<u8>(list.size())};
  for (auto [size, verdict] : list) {
    out.insert(out.end(), {static_cast<u8>(size >> 24), static_cast<u8>(size >> 16), static_cast<u8>(size >> 8),
                           static_cast<u8>(size), verdict});
  }
  return out;
}

}  // namespace

TEST(GadgetParse, StopsAtTheFirstFailureUnlessAllAreAsked) {
  const std::vector<u8> data = blocks({{5, 1}, {5, 0}, {5, 1}});
  BlockParser first;
  const void* cursor = data.data();
  EXPECT_FALSE(first.parse_next(&cursor, 0));
  EXPECT_EQ(first.parsed, 2);
  BlockParser all;
  cursor = data.data();
  EXPECT_FALSE(all.parse_next(&cursor, 2));
  EXPECT_EQ(all.parsed, 3);
  EXPECT_EQ(cursor, data.data() + data.size());
  const void* null = nullptr;
  EXPECT_FALSE(all.parse_next(&null, 0));
  EXPECT_FALSE(all.parse_next(nullptr, 0));
}

TEST(GadgetParse, BoundedFormRefusesBlocksPastTheEnd) {
  struct Case {
    std::vector<u8> data;
    u32 size;
    bool ok;
  };
  std::vector<u8> good = blocks({{5, 1}, {5, 1}});
  std::vector<u8> tooBig = blocks({{5, 1}, {0x7FFFFFF0, 1}});  // second block claims far more than there is
  const std::vector<Case> cases = {
      {good, static_cast<u32>(good.size()), true},
      {good, static_cast<u32>(good.size() - 1), false},  // the last block reaches past the end
      {good, 3, false},                                  // not even a header
      {tooBig, static_cast<u32>(tooBig.size()), false},
  };
  for (const Case& c : cases) {
    BlockParser parser;
    const void* cursor = c.data.data();
    EXPECT_EQ(parser.parse_next(&cursor, c.size, 0), c.ok) << c.size;
    EXPECT_EQ(parser.getDataEnd(), nullptr);  // the bound lasts one parse
  }
}

TEST(GadgetVector, GrowsFromOneByDoubling) {
  JGadget::TVector_pointer_void v;
  std::vector<u32> capacities;
  int values[9];
  for (int i = 0; i < 9; ++i) {
    v.push_back(&values[i]);
    capacities.push_back(v.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<u32>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  v.insert(v.begin() + 1, v.begin()[8]);
  EXPECT_EQ(v.size(), 10u);
  EXPECT_EQ(v.begin()[1], &values[8]);
  EXPECT_EQ(v.begin()[2], &values[1]);
  EXPECT_EQ(v.erase(v.begin(), v.begin() + 2), v.begin());
  EXPECT_EQ(v.size(), 8u);
  EXPECT_EQ(v.begin()[0], &values[1]);
  EXPECT_EQ(v.end()[-1], &values[8]);
}

TEST(GadgetSearch, LookupsFallBack) {
  const char* const table[] = {"alpha", nullptr, "gamma"};
  EXPECT_STREQ(JGadget::toStringFromIndex(2, table, 3, "none"), "gamma");
  EXPECT_STREQ(JGadget::toStringFromIndex(-1, table, 3, "none"), "none");
  EXPECT_STREQ(JGadget::toStringFromIndex(3, table, 3, "none"), "none");
  EXPECT_EQ(JGadget::toIndexFromString_linear("gamma", table, 3, -7), 2);
  EXPECT_EQ(JGadget::toIndexFromString_linear(nullptr, table, 3, -7), 1);
  EXPECT_EQ(JGadget::toIndexFromString_linear("delta", table, 3, -7), -7);
  EXPECT_EQ(JGadget::toIndexFromString_linear("alpha", table, 0, -7), -7);
}

namespace {
std::string gOutText;
void capture_out(const char*, int, const char* text) { gOutText = text; }
}  // namespace

TEST(GadgetOutMessage, KeepsTwoHundredFiftyFiveCharactersAndMasksControls) {
  {
    JGadget_outMessage out(&capture_out, "file", 1);
    out << std::string(300, 'x').c_str();
  }
  EXPECT_EQ(gOutText, std::string(255, 'x'));
  {
    JGadget_outMessage out(&capture_out, "file", 1);
    out << "a\tb" << '\x01' << '\0' << 12 << ' ' << 7u << ' ' << static_cast<unsigned short>(3);
  }
  EXPECT_EQ(gOutText, "a\tb_12 7 3h");
}

TEST(GadgetOutMessage, WarningGoesToTheAssertionRoute) {
  JUTAssertion::setMessageCount(0);
  JGadget_outMessage::warning("gadget", 12, "100% odd");
  EXPECT_EQ(JUTAssertion::sMessageLife, 0xFFFFFFFFu);
  EXPECT_STREQ(JUTAssertion::sMessageFileLine, "WARNING [gadget:12]");
  EXPECT_STREQ(JUTAssertion::sMessageString, "100% odd");
  JUTAssertion::setMessageCount(0);
}
