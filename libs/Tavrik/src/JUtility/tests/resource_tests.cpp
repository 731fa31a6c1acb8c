#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTDirectFile.h"
#include "JUtility/JUTNameTab.h"
#include "JUtility/JUTResFont.h"
#include "JUtility/JUTResource.h"
#include "narwick/gx.h"
#include "testing/virtual_disc.hpp"

// --- Debug print -------------------------------------------------------------------------------------

TEST(DbPrint, MessagesLiveTheirFramesAndLongReportsAreCut) {
  static JUTResFont font(reinterpret_cast<const ResFONT*>(JUTResFONT_Ascfont_fix12), sizeof(JUTResFONT_Ascfont_fix12),
                         nullptr);
  JUTDbPrint* print = JUTDbPrint::start(&font, nullptr);
  ASSERT_EQ(JUTDbPrint::start(nullptr, nullptr), print);
  alignas(32) static std::array<u8, 0x10000> list;

  JUTReport(10, 20, "%s", std::string(300, 'x').c_str());
  ASSERT_EQ(print->getMessageCount(), 1u);
  EXPECT_EQ(print->mFirst->mLength, 255);
  EXPECT_EQ(std::string(print->mFirst->mText).size(), 255u);
  GXBeginDisplayList(list.data(), list.size());
  print->flush(0, 0, 640, 480);  // life 1: drawn once, then freed
  EXPECT_GT(GXEndDisplayList(), 0u);
  EXPECT_EQ(print->getMessageCount(), 0u);

  JUTReport(0, 0, 3, "three");
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(print->getMessageCount(), 1u) << frame;
    GXBeginDisplayList(list.data(), list.size());
    print->flush(0, 0, 640, 480);
    GXEndDisplayList();
  }
  EXPECT_EQ(print->getMessageCount(), 0u);

  print->setVisible(false);
  JUTReport(0, 0, "hidden");
  GXBeginDisplayList(list.data(), list.size());
  print->flush(0, 0, 640, 480);
  GXEndDisplayList();
  EXPECT_EQ(print->getMessageCount(), 0u);  // aged and freed without drawing
  print->setVisible(true);
  print->enter(0, 0, 1, "none", 0);
  EXPECT_EQ(print->getMessageCount(), 0u);
}

// --- Name tables ---------------------------------------------------------------------------------------

namespace {

std::vector<u8> name_table(const std::vector<std::string>& names) {
  std::vector<u8> out = {static_cast<u8>(names.size() >> 8), static_cast<u8>(names.size()), 0, 0};
  u32 offset = static_cast<u32>(4 + 4 * names.size());
  std::vector<u8> strings;
  for (const std::string& name : names) {
    const u16 key = JUTNameTab::calcKeyCode(name.c_str());
    const u32 at = offset + static_cast<u32>(strings.size());
    out.insert(out.end(), {static_cast<u8>(key >> 8), static_cast<u8>(key), static_cast<u8>(at >> 8), static_cast<u8>(at)});
    strings.insert(strings.end(), name.begin(), name.end());
    strings.push_back(0);
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

}  // namespace

TEST(NameTab, KeysAndCollisions) {
  EXPECT_EQ(JUTNameTab::calcKeyCode("ab"), 389);
  ASSERT_EQ(JUTNameTab::calcKeyCode("aD"), JUTNameTab::calcKeyCode("bA"));  // 97 * 3 + 68 = 98 * 3 + 65
  const std::vector<u8> data = name_table({"root", "aD", "bA"});
  JUTNameTab table(reinterpret_cast<const ResNTAB*>(data.data()));
  EXPECT_EQ(table.getNameNum(), 3);
  EXPECT_EQ(table.getIndex("bA"), 2);
  EXPECT_EQ(table.getIndex("aD"), 1);
  EXPECT_EQ(table.getIndex("missing"), -1);
  EXPECT_STREQ(table.getName(0), "root");
  EXPECT_EQ(table.getName(3), nullptr);
  JUTNameTab empty;
  EXPECT_EQ(empty.getIndex("root"), -1);
  EXPECT_EQ(empty.getName(0), nullptr);
}

// --- Resource references -------------------------------------------------------------------------------

TEST(ResReference, KindsAndEmptyNames) {
  JUTResReference reference;
  const u8 unknown[] = {7, 3, 'a', 'b', 'c'};
  EXPECT_EQ(reference.getResource(unknown, 0, nullptr), nullptr);
  const u8 empty[] = {4, 0};
  EXPECT_EQ(reference.getResource(empty, 0, nullptr), nullptr);  // nothing is mounted
  EXPECT_STREQ(reference.getName(), "");
  const u8 named[] = {2, 4, 'i', 'c', 'o', 'n', 'X'};
  reference.getResource(named, 0x54494D47, nullptr);
  EXPECT_STREQ(reference.getName(), "icon");
}

// --- Direct file ---------------------------------------------------------------------------------------

TEST(DirectFile, ReadsLinesAcrossWindows) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  text += "last without a feed";
  testing_support::VirtualDisc disc;
  disc.file("/map/frame.map", text);
  ASSERT_TRUE(disc.mount());

  JUTDirectFile file;
  char line[64];
  EXPECT_EQ(file.fgets(line, sizeof(line)), -1);  // not open
  EXPECT_FALSE(file.fopen(nullptr));
  EXPECT_FALSE(file.fopen("/map/none.map"));
  ASSERT_TRUE(file.fopen("/map/frame.map"));
  std::string back;
  int count = 0;
  for (int n; (n = file.fgets(line, sizeof(line))) >= 0; ++count) {
    EXPECT_EQ(static_cast<size_t>(n), std::string(line).size());
    back += line;
  }
  EXPECT_EQ(back, text);
  EXPECT_EQ(count, 301);
  EXPECT_EQ(file.fgets(line, 1), -1);
  file.fclose();
}

TEST(DirectFile, ShortBuffersCutLines) {
  testing_support::VirtualDisc disc;
  disc.file("/a.txt", "abcdef\n");
  ASSERT_TRUE(disc.mount());
  JUTDirectFile file;
  ASSERT_TRUE(file.fopen("/a.txt"));
  char line[4];
  EXPECT_EQ(file.fgets(line, 1), 1);  // a size below 2 returns the size
  EXPECT_EQ(file.fgets(line, 4), 3);
  EXPECT_STREQ(line, "abc");
  EXPECT_EQ(file.fgets(line, 4), 3);
  EXPECT_STREQ(line, "def");
  EXPECT_EQ(file.fgets(line, 4), 1);
  EXPECT_STREQ(line, "\n");
}
