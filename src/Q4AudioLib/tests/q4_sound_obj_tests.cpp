// Emitters: activity, defaults and the walk through a sound-animation table.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Q4AudioLib/Q4Creature.h"
#include "Q4AudioLib/Q4SoundObj.h"

namespace q4_sound_obj_tests {
namespace {

// The entry count, then 32-byte entries with start frame, end frame and flags.
std::vector<u8> table(const std::vector<std::array<f32, 2>>& frames, u32 flags = 0) {
  std::vector<u8> bytes(8 + 32 * frames.size());
  bytes[1] = static_cast<u8>(frames.size());
  const auto put = [&](size_t at, u32 bits) {
    for (int i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<u8>(bits >> (24 - 8 * i));
    }
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    u32 bits;
    std::memcpy(&bits, &frames[i][0], 4);
    put(8 + 32 * i + 4, bits);
    std::memcpy(&bits, &frames[i][1], 4);
    put(8 + 32 * i + 8, bits);
    put(8 + 32 * i + 16, flags);
  }
  return bytes;
}

TEST(Q4SoundObj, InitFrameworkAndDispose) {
  Q4SoundObjSimple obj;
  obj.framework(5, 20);  // inactive: nothing stored
  EXPECT_EQ(obj.getDefaultPort(), 0);
  Vec position = {1, 2, 3};
  obj.init(&position, 4);
  EXPECT_EQ(obj.getActive(), 1);
  EXPECT_EQ(obj.getMaxHandles(), 4);
  obj.framework(5, 20);
  EXPECT_EQ(obj.getDefaultPort(), 5);
  EXPECT_EQ(obj.getDefaultReverb(), 20);
  obj.deleteObject();
  EXPECT_EQ(obj.getActive(), 0);
  EXPECT_EQ(obj.getMaxHandles(), 0);
}

TEST(Q4SoundObj, AnimeIndicesForwardAndBackward) {
  const std::vector<u8> t = table({{0, 0}, {4, 4}, {8, 8}, {12, 12}});
  Q4SoundObjAnime anime;
  anime.initAnime(t.data(), true, 4.0f, 5.0f);
  EXPECT_EQ(anime.getStartIndex(), 1);
  EXPECT_EQ(anime.getEndIndex(), 1);  // first entry after frame 0
  EXPECT_EQ(anime.getCurrentIndex(), 2);
  EXPECT_FLOAT_EQ(anime.getPrevFrame(), 5.0f);
  anime.updateAnime(9.0f, 1.0f);
  EXPECT_EQ(anime.getCurrentIndex(), 3);
  // A wrap restarts at the start index and counts the loop.
  anime.updateAnime(4.5f, 1.0f);
  EXPECT_EQ(anime.getLoopCount(), 1);
  EXPECT_EQ(anime.getCurrentIndex(), 2);

  anime.initAnime(t.data(), false, 12.0f, 10.0f);
  EXPECT_TRUE(anime.isReverse());
  EXPECT_EQ(anime.getStartIndex(), 0);
  EXPECT_EQ(anime.getEndIndex(), 4);
  EXPECT_EQ(anime.getCurrentIndex(), 2);  // the first at or after 10, less one
  anime.updateAnime(3.0f, -1.0f);
  EXPECT_EQ(anime.getCurrentIndex(), 0);

  // Held entries are due only inside their range.
  const std::vector<u8> held = table({{2, 6}}, 0x40);
  anime.initAnime(held.data(), true, 0.0f, 0.0f);
  anime.updateAnime(1.0f, 1.0f);
  EXPECT_EQ(anime.getCurrentIndex(), 0);
  anime.updateAnime(3.0f, 1.0f);
  EXPECT_EQ(anime.getCurrentIndex(), 1);

  anime.initAnime(nullptr, true, 0.0f, 0.0f);
  EXPECT_EQ(anime.getAnime(), nullptr);
  anime.updateAnime(3.0f, 1.0f);  // nothing bound: nothing happens
}

TEST(Q4SoundObj, CreatureForwardsToItsEmitters) {
  const std::vector<u8> t = table({{1, 1}});
  Q4Creature creature;
  Vec body = {0, 0, 0};
  Vec voice = {0, 1, 0};
  creature.init(&body, &voice, 3, 2);
  EXPECT_EQ(creature.getBodyPosition(), &body);
  EXPECT_EQ(creature.getExtra().getActive(), 0);
  creature.framework(7, 9);
  EXPECT_EQ(creature.getBody().getDefaultPort(), 7);
  EXPECT_EQ(creature.getVoice().getDefaultReverb(), 9);
  creature.initAnime(t.data(), true, 0.0f, 0.0f);
  creature.updateAnime(2.0f, 1.0f);
  EXPECT_EQ(creature.getBody().getCurrentIndex(), 1);
  creature.stopAnime();
  EXPECT_EQ(creature.getBody().getAnime(), nullptr);
  EXPECT_EQ(creature.getBody().getActive(), 0);
  EXPECT_EQ(creature.getVoice().getActive(), 0);
}

}  // namespace
}  // namespace q4_sound_obj_tests
