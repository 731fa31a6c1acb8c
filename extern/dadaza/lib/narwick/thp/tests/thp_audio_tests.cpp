#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "narwick/thp.h"
#include "testing/fuzz_replay.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, int value) {
  b[at] = static_cast<uint8_t>(value >> 8);
  b[at + 1] = static_cast<uint8_t>(value);
}
void put32(Bytes& b, size_t at, uint32_t value) {
  put16(b, at, static_cast<int>(value >> 16));
  put16(b, at + 2, static_cast<int>(value & 0xFFFF));
}

struct ChannelSpec {
  std::array<std::pair<int, int>, 8> coefs{};
  int yn1 = 0;
  int yn2 = 0;
  // One entry per 8-byte frame: header byte and up to 14 nibbles (-8..7).
  std::vector<std::pair<uint8_t, std::vector<int>>> frames;
};

Bytes channel_data(const ChannelSpec& ch) {
  Bytes out;
  for (const auto& [header, nibbles] : ch.frames) {
    Bytes frame(8, 0);
    frame[0] = header;
    for (size_t i = 0; i < nibbles.size(); ++i) {
      uint8_t n = static_cast<uint8_t>(nibbles[i] & 0x0F);
      frame[1 + i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? n << 4 : n);
    }
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// A block of `samples` per channel; `second` absent makes it mono.
Bytes audio_block(uint32_t samples, const ChannelSpec& first, const ChannelSpec* second = nullptr) {
  Bytes block(80, 0);
  Bytes data1 = channel_data(first);
  put32(block, 0, second != nullptr ? static_cast<uint32_t>(data1.size()) : 0);
  put32(block, 4, samples);
  for (int i = 0; i < 8; ++i) {
    put16(block, 8 + 4 * i, first.coefs[i].first);
    put16(block, 10 + 4 * i, first.coefs[i].second);
    if (second != nullptr) {
      put16(block, 40 + 4 * i, second->coefs[i].first);
      put16(block, 42 + 4 * i, second->coefs[i].second);
    }
  }
  put16(block, 72, first.yn1);
  put16(block, 74, first.yn2);
  if (second != nullptr) {
    put16(block, 76, second->yn1);
    put16(block, 78, second->yn2);
  }
  block.insert(block.end(), data1.begin(), data1.end());
  if (second != nullptr) {
    Bytes data2 = channel_data(*second);
    block.insert(block.end(), data2.begin(), data2.end());
  }
  return block;
}

// Decodes a mono block through the sized call with flag 1 and returns the first channel.
std::vector<int16_t> decode_mono(const Bytes& block, uint32_t samples) {
  std::vector<int16_t> out(2 * samples, 0x5555);
  EXPECT_EQ(THPAudioDecodeSized(out.data(), static_cast<u32>(out.size()), block.data(),
                                static_cast<u32>(block.size()), 1),
            static_cast<s32>(samples));
  return std::vector<int16_t>(out.begin() + samples, out.end());
}

struct PredictionCase {
  std::string name;
  std::pair<int, int> coefs;  // 4.11 fixed point
  int yn1, yn2;
  uint8_t header;
  std::vector<int> nibbles;
  std::vector<int16_t> expected;
};
void PrintTo(const PredictionCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ThpAudioPrediction : public ::testing::TestWithParam<PredictionCase> {};

TEST_P(ThpAudioPrediction, DecodesKnownSamples) {
  const auto& c = GetParam();
  ChannelSpec ch;
  uint32_t pair = (c.header >> 4) & 7;
  ch.coefs[pair] = c.coefs;
  ch.yn1 = c.yn1;
  ch.yn2 = c.yn2;
  ch.frames.push_back({c.header, c.nibbles});
  auto samples = static_cast<uint32_t>(c.expected.size());
  EXPECT_EQ(decode_mono(audio_block(samples, ch), samples), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ThpAudioPrediction,
    ::testing::Values(
        // No prediction: each sample is the nibble shifted.
        PredictionCase{"NibblesShifted", {0, 0}, 0, 0, 0x02, {1, -1, 7, -8}, {4, -4, 28, -32}},
        // c1 = 1.0: a running sum.
        PredictionCase{"RunningSum", {2048, 0}, 100, 0, 0x00, {1, 2, -3, 0}, {101, 103, 100, 100}},
        // c1 = 2.0, c2 = -1.0: straight-line extrapolation from yn2 = 10, yn1 = 20.
        PredictionCase{"LineExtrapolation", {4096, -2048}, 20, 10, 0x30, {0, 0, 1}, {30, 40, 51}},
        // Rounding of the 16.16 accumulator: 1024/2048 rounds up, 1023/2048 down.
        PredictionCase{"RoundsHalfUp", {1, 0}, 1024, 0, 0x70, {0}, {1}},
        PredictionCase{"RoundsDown", {1, 0}, 1023, 0, 0x70, {0}, {0}},
        PredictionCase{"ClampsHigh", {2048, 0}, 32000, 0, 0x0C, {7, 0}, {32767, 32767}},
        PredictionCase{"ClampsLow", {2048, 0}, -32000, 0, 0x0C, {-8, 0}, {-32768, -32768}}),
    [](const auto& info) { return info.param.name; });

TEST(ThpAudio, ReadsANewFrameHeaderEveryFourteenSamples) {
  ChannelSpec ch;
  ch.coefs[0] = {0, 0};
  ch.coefs[5] = {2048, 0};
  std::vector<int> ones(14, 1);
  ch.frames.push_back({0x00, ones});  // pair 0, shift 0: 1 each
  ch.frames.push_back({0x51, {1, 1}});  // pair 5, shift 1: running sum in steps of 2
  std::vector<int16_t> expected(14, 1);
  expected.push_back(3);
  expected.push_back(5);
  EXPECT_EQ(decode_mono(audio_block(16, ch), 16), expected);
}

namespace {
struct StereoFixture {
  ChannelSpec first;
  ChannelSpec second;
  Bytes block;
  StereoFixture() {
    first.frames.push_back({0x00, {1, 2, 3}});
    second.frames.push_back({0x00, {-1, -2, -3}});
    block = audio_block(3, first, &second);
  }
};
}  // namespace

TEST(ThpAudio, StereoFlagOneWritesSecondChannelThenFirst) {
  StereoFixture f;
  std::vector<int16_t> out(6);
  EXPECT_EQ(THPAudioDecode(out.data(), f.block.data(), 1), 3u);
  EXPECT_EQ(out, (std::vector<int16_t>{-1, -2, -3, 1, 2, 3}));
}

TEST(ThpAudio, StereoOtherFlagsInterleaveSecondChannelFirst) {
  StereoFixture f;
  std::vector<int16_t> out(6);
  EXPECT_EQ(THPAudioDecode(out.data(), f.block.data(), 0), 3u);
  EXPECT_EQ(out, (std::vector<int16_t>{-1, 1, -2, 2, -3, 3}));
  EXPECT_EQ(THPAudioDecodeSized(out.data(), 6, f.block.data(), static_cast<u32>(f.block.size()), 7), 3);
  EXPECT_EQ(out, (std::vector<int16_t>{-1, 1, -2, 2, -3, 3}));
}

TEST(ThpAudio, MonoIsCopiedToBothChannels) {
  ChannelSpec ch;
  ch.frames.push_back({0x01, {3, -2, 5}});
  Bytes block = audio_block(3, ch);
  std::vector<int16_t> out(6);
  EXPECT_EQ(THPAudioDecode(out.data(), block.data(), 0), 3u);
  EXPECT_EQ(out, (std::vector<int16_t>{6, 6, -4, -4, 10, 10}));
  EXPECT_EQ(THPAudioDecode(out.data(), block.data(), 1), 3u);
  EXPECT_EQ(out, (std::vector<int16_t>{6, -4, 10, 6, -4, 10}));
}

TEST(ThpAudio, ZeroSamplesWritesNothing) {
  ChannelSpec ch;
  Bytes block = audio_block(0, ch);
  std::vector<int16_t> out(4, 0x1234);
  EXPECT_EQ(THPAudioDecode(out.data(), block.data(), 0), 0u);
  EXPECT_EQ(THPAudioDecodeSized(out.data(), 0, block.data(), static_cast<u32>(block.size()), 0), 0);
  EXPECT_EQ(out, std::vector<int16_t>(4, 0x1234));
}

TEST(ThpAudio, NullArgumentsDecodeNothing) {
  Bytes block(96, 0);
  int16_t out[4] = {};
  EXPECT_EQ(THPAudioDecode(nullptr, block.data(), 0), 0u);
  EXPECT_EQ(THPAudioDecode(out, nullptr, 0), 0u);
  EXPECT_EQ(THPAudioDecodeSized(nullptr, 4, block.data(), 96, 0), -1);
  EXPECT_EQ(THPAudioDecodeSized(out, 4, nullptr, 96, 0), -1);
}

TEST(ThpAudio, SizedCallRefusesTruncatedBlocksWithoutWriting) {
  StereoFixture f;
  for (size_t size = 0; size < f.block.size(); ++size) {
    auto copy = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    std::copy(f.block.begin(), f.block.begin() + static_cast<std::ptrdiff_t>(size), copy.get());
    std::vector<int16_t> out(6, 0x1234);
    // The last frame needs only its header and two nibble bytes, so the cut must reach into them.
    s32 result = THPAudioDecodeSized(out.data(), 6, copy.get(), static_cast<u32>(size), 0);
    if (size >= 80 + 8 + 3) {
      EXPECT_EQ(result, 3) << size;
    } else {
      EXPECT_EQ(result, -1) << size;
      EXPECT_EQ(out, std::vector<int16_t>(6, 0x1234)) << size;
    }
  }
}

TEST(ThpAudio, SizedCallRefusesSmallOutputAndBadChannelOffset) {
  StereoFixture f;
  std::vector<int16_t> out(6, 0x1234);
  auto size = static_cast<u32>(f.block.size());
  EXPECT_EQ(THPAudioDecodeSized(out.data(), 5, f.block.data(), size, 0), -1);
  Bytes bad = f.block;
  put32(bad, 0, 0xFFFFFFF0u);
  EXPECT_EQ(THPAudioDecodeSized(out.data(), 6, bad.data(), size, 0), -1);
  put32(bad, 0, 0);
  put32(bad, 4, 0xFFFFFFFFu);
  EXPECT_EQ(THPAudioDecodeSized(out.data(), 6, bad.data(), size, 0), -1);
  EXPECT_EQ(out, std::vector<int16_t>(6, 0x1234));
}

TEST(ThpFuzzSeeds, AudioBlocksWrittenFromTheBlockBuilder) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  StereoFixture stereo;
  ChannelSpec mono;
  mono.frames.push_back({0x12, {7, -8, 3, 0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3}});
  const Bytes single = audio_block(14, mono);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/thp", {
      {"audio_stereo.blk", std::string(stereo.block.begin(), stereo.block.end())},
      {"audio_mono.blk", std::string(single.begin(), single.end())},
  });
}
