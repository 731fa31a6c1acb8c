// The sound table's look-ups, the name table's magic and an animation's sound list, all inside the bytes
// they are given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JAudio2/JAUSoundReplacement.h"
#include "JAudio2/JAUSoundTable.h"
#include "testing/audio_files.hpp"
#include "testing/sound_table_files.hpp"

namespace {

using testing_support::BstGroup;
using testing_support::BstItem;
using testing_support::BstSection;

// Section 0: groups 0 (two effects, the second without an item) and 1 (absent), 2 (one effect);
// section 1: one sequence; section 2 absent; section 3: one stream.
std::string soundTableFile() {
  BstItem effect{0x51, testing_support::bst_se_item(10, 127, 0x00000012, 1.0f)};
  BstItem noItem{0x51, ""};
  BstItem sequence{0x60, testing_support::bst_seq_item(3, 64, 7)};
  BstItem stream{0x70, testing_support::bst_stream_item(0, 127, 0x0039), "/Audiores/Stream/a.ast"};
  BstSection effects{true, {BstGroup{true, {effect, noItem}}, BstGroup{false, {}}, BstGroup{true, {effect}}}};
  BstSection sequences{true, {BstGroup{true, {sequence}}}};
  BstSection none{false, {}};
  BstSection streams{true, {BstGroup{true, {stream}}}};
  return testing_support::write_bst({effects, sequences, none, streams});
}

TEST(SoundTable, LookupsAsATable) {
  const std::string file = soundTableFile();
  JAUSoundTable table(false);
  table.init(file.data(), static_cast<u32>(file.size()));
  ASSERT_TRUE(table.isValid());
  struct Case {
    u32 id;
    u8 type;
    bool item;
  } cases[] = {
      {0x00000000, 0x51, true},   {0x00000001, 0x51, false},  {0x00000002, 0xFF, false},
      {0x00010000, 0xFF, false},  {0x00020000, 0x51, true},   {0x00030000, 0xFF, false},
      {0x01000000, 0x60, true},   {0x02000000, 0xFF, false},  {0x03000000, 0x70, true},
      {0x04000000, 0xFF, false},  {0xFFFFFFFF, 0xFF, false},  {0x0000FFFF, 0xFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    EXPECT_EQ(table.getTypeID(c.id), c.type);
    EXPECT_EQ(table.getData(c.id) != nullptr, c.item);
  }
  const u8* effect = table.getData(0x00000000);
  EXPECT_EQ(effect[0], 10);
  EXPECT_EQ(effect[1], 127);
  const u8* stream = table.getData(0x03000000);
  const u32 pathAt = (u32(stream[4]) << 24) | (u32(stream[5]) << 16) | (u32(stream[6]) << 8) | stream[7];
  EXPECT_STREQ(table.getString(pathAt), "/Audiores/Stream/a.ast");

  vesk::mods::svc::audio_res::bst::SoundEffectReplacementSlot slot;
  slot.item[0] = 99;
  const JAISoundReplacementSlot shared(&slot, [](auto*) {});
  EXPECT_EQ(table.getTypeID(0xFFFFFFFF, shared), 0x51) << "a slot answers for the id";
  EXPECT_EQ(table.getData(0xFFFFFFFF, shared), slot.item);
}

TEST(SoundTable, EveryCutAndBadMagicStaysInsideTheBytes) {
  const std::string file = soundTableFile();
  for (size_t size = 0; size <= file.size(); ++size) {
    std::vector<u8> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    JAUSoundTable table(false);
    table.init(cut.data(), static_cast<u32>(size));
    for (u32 id : {0x00000000u, 0x00000001u, 0x00020000u, 0x01000000u, 0x03000000u}) {
      const u8* item = table.getData(id);
      if (item != nullptr) {
        const u8 type = table.getTypeID(id);
        const size_t needs = type == 0x51 ? 12 : (type == 0x60 ? 4 : 8);
        EXPECT_LE(item + needs, cut.data() + size);
      }
      if (item != nullptr && table.getTypeID(id) == 0x70) {
        const u32 at = (u32(item[4]) << 24) | (u32(item[5]) << 16) | (u32(item[6]) << 8) | item[7];
        const char* path = table.getString(at);
        EXPECT_TRUE(path == nullptr || std::strlen(path) < size - at) << "terminated inside";
      }
    }
  }
  std::string wrong = file;
  wrong[3] = 'X';
  JAUSoundTable table(false);
  table.init(wrong.data(), static_cast<u32>(wrong.size()));
  EXPECT_FALSE(table.isValid());
  EXPECT_EQ(table.getTypeID(0x00000000), 0xFF);
  EXPECT_EQ(table.getData(0x00000000), nullptr);
}

TEST(SoundTable, AnUnterminatedStreamPathIsRefused) {
  BstItem stream{0x70, testing_support::bst_stream_item(0, 127, 0), "/Audiores/Stream/b.ast", false};
  const std::string file = testing_support::write_bst({BstSection{true, {BstGroup{true, {stream}}}}});
  JAUSoundTable table(false);
  table.init(file.data(), static_cast<u32>(file.size()));
  const u8* item = table.getData(0x00000000);
  ASSERT_NE(item, nullptr);
  const u32 at = (u32(item[4]) << 24) | (u32(item[5]) << 16) | (u32(item[6]) << 8) | item[7];
  EXPECT_EQ(table.getString(at), nullptr);
  EXPECT_EQ(table.getString(0), nullptr);
  EXPECT_EQ(table.getString(static_cast<u32>(file.size())), nullptr);
}

TEST(SoundNameTable, RecognisedByItsMagic) {
  const std::string good = "BSTN" + std::string(8, '\0') + std::string("\0\0\0\x20", 4);
  JAUSoundNameTable names(false);
  names.init(good.data(), static_cast<u32>(good.size()));
  EXPECT_TRUE(names.isValid());
  EXPECT_EQ(names.mRoot, 0x20u);
  names.init(good.data(), 8);
  EXPECT_FALSE(names.isValid());
  const std::string bst = "BST " + good.substr(4);
  names.init(bst.data());
  EXPECT_FALSE(names.isValid());
}

std::string soundAnimation(const std::vector<float>& frames, uint16_t count) {
  testing_support::BeWriter w;
  w.u16(count);
  w.zeros(10);
  for (float frame : frames) {
    w.f32(frame);
    w.zeros(28);
  }
  return w.bytes;
}

TEST(SoundAnimation, StartAndEndIndicesByFrame) {
  const std::string list = soundAnimation({0.0f, 5.0f, 5.0f, 10.0f}, 4);
  const JAUSoundAnimation anim(list.data(), static_cast<u32>(list.size()));
  struct Case {
    float frame;
    u16 start;
    u16 end;
  } cases[] = {{-1.0f, 0, 0}, {0.0f, 0, 1}, {3.0f, 1, 1}, {5.0f, 1, 3}, {10.0f, 3, 4}, {11.0f, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(anim.getStartSoundIndex(c.frame), c.start);
    EXPECT_EQ(anim.getEndSoundIndex(c.frame), c.end);
  }
  const std::string empty = soundAnimation({}, 0);
  EXPECT_EQ(JAUSoundAnimation(empty.data(), static_cast<u32>(empty.size())).getStartSoundIndex(0.0f), 0);
}

TEST(SoundAnimation, TheCountIsLimitedToTheEntriesThatFit) {
  const std::string list = soundAnimation({1.0f, 2.0f}, 500);
  const JAUSoundAnimation anim(list.data(), static_cast<u32>(list.size()));
  EXPECT_EQ(anim.getNumSounds(), 2);
  EXPECT_EQ(anim.getStartSoundIndex(100.0f), 2);
  EXPECT_EQ(JAUSoundAnimation(list.data(), 44).getNumSounds(), 1) << "the second entry cut";
  EXPECT_EQ(JAUSoundAnimation(list.data(), 1).getNumSounds(), 0);
  EXPECT_EQ(JAUSoundAnimation(list.data()).getNumSounds(), 500) << "the specified form trusts the count";
}

}  // namespace
