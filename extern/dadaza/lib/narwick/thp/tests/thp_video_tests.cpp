#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "narwick/thp.h"
#include "thp_encoder.hpp"
#include "testing/fuzz_replay.hpp"

using thp_test::Block;
using thp_test::Bytes;
using thp_test::EntropyEncoder;
using thp_test::FrameWriter;

namespace {

constexpr uint8_t kSentinel = 0xEE;

struct Planes {
  Planes(uint32_t width, uint32_t height)
      : width(width),
        height(height),
        y(THPVideoPlaneSize(width, height), kSentinel),
        u(THPVideoPlaneSize((width + 1) / 2, (height + 1) / 2), kSentinel),
        v(u.size(), kSentinel) {}

  s32 decode(const Bytes& frame) {
    // An exact-size heap copy, so a read past the end is a real overrun.
    auto copy = std::make_unique<uint8_t[]>(frame.size());
    std::copy(frame.begin(), frame.end(), copy.get());
    return THPVideoDecodeSized(copy.get(), static_cast<u32>(frame.size()), y.data(), static_cast<u32>(y.size()),
                               u.data(), static_cast<u32>(u.size()), v.data(), static_cast<u32>(v.size()));
  }

  static size_t offset(uint32_t planeWidth, uint32_t x, uint32_t yy) {
    return ((yy / 4) * ((planeWidth + 7) / 8) + x / 8) * 32 + (yy % 4) * 8 + (x % 8);
  }
  uint8_t at_y(uint32_t x, uint32_t yy) const { return y[offset(width, x, yy)]; }
  uint8_t at_u(uint32_t x, uint32_t yy) const { return u[offset((width + 1) / 2, x, yy)]; }
  uint8_t at_v(uint32_t x, uint32_t yy) const { return v[offset((width + 1) / 2, x, yy)]; }

  uint32_t width;
  uint32_t height;
  std::vector<uint8_t> y, u, v;
};

// Encodes a picture whose every block is flat; `value(plane, blockX, blockY)` gives the DC offset from 128
// of the block at block coordinates (plane 0 Y, 1 U, 2 V).
Bytes flat_picture(uint16_t width, uint16_t height, const std::function<int(int, int, int)>& value,
                   uint16_t restart = 0) {
  FrameWriter frame;
  frame.standard_headers(width, height);
  if (restart != 0) frame.restart_interval(restart);
  frame.scan();
  EntropyEncoder enc;
  int unitsX = (width + 15) / 16;
  int unitsY = (height + 15) / 16;
  int count = 0;
  for (int uy = 0; uy < unitsY; ++uy) {
    for (int ux = 0; ux < unitsX; ++ux) {
      enc.dc_only(0, value(0, 2 * ux, 2 * uy));
      enc.dc_only(0, value(0, 2 * ux + 1, 2 * uy));
      enc.dc_only(0, value(0, 2 * ux, 2 * uy + 1));
      enc.dc_only(0, value(0, 2 * ux + 1, 2 * uy + 1));
      enc.dc_only(1, value(1, ux, uy));
      enc.dc_only(2, value(2, ux, uy));
      if (restart != 0 && ++count % restart == 0) enc.restart();
    }
  }
  frame.raw(enc.finish());
  return frame.finish();
}

int block_value(int plane, int bx, int by) { return ((plane * 37 + bx * 11 + by * 23) % 200) - 100; }

}  // namespace

TEST(ThpVideo, AllZeroBlocksDecodeTo128) {
  Bytes frame = flat_picture(16, 16, [](int, int, int) { return 0; });
  Planes planes(16, 16);
  ASSERT_EQ(planes.decode(frame), THP_VIDEO_OK);
  for (uint8_t b : planes.y) EXPECT_EQ(b, 128);
  for (uint8_t b : planes.u) EXPECT_EQ(b, 128);
  for (uint8_t b : planes.v) EXPECT_EQ(b, 128);
}

TEST(ThpVideo, Picture100x60FillsSevenByFourUnitsInTiledLayout) {
  Bytes frame = flat_picture(100, 60, block_value);
  Planes planes(100, 60);
  ASSERT_EQ(planes.y.size(), 15u * 13 * 32);
  ASSERT_EQ(planes.u.size(), 8u * 7 * 32);
  ASSERT_EQ(planes.decode(frame), THP_VIDEO_OK);
  for (uint32_t yy = 0; yy < 60; ++yy) {
    for (uint32_t x = 0; x < 100; ++x) {
      ASSERT_EQ(planes.at_y(x, yy), 128 + block_value(0, x / 8, yy / 8)) << x << "," << yy;
    }
  }
  for (uint32_t yy = 0; yy < 30; ++yy) {
    for (uint32_t x = 0; x < 50; ++x) {
      ASSERT_EQ(planes.at_u(x, yy), 128 + block_value(1, x / 8, yy / 8)) << x << "," << yy;
      ASSERT_EQ(planes.at_v(x, yy), 128 + block_value(2, x / 8, yy / 8)) << x << "," << yy;
    }
  }
  // Tile padding right of column 99 (Y) and 49 (U, V) is never written.
  for (uint32_t yy = 0; yy < 60; ++yy) {
    for (uint32_t x = 100; x < 104; ++x) EXPECT_EQ(planes.y[Planes::offset(100, x, yy)], kSentinel);
  }
  for (uint32_t yy = 0; yy < 32; ++yy) {
    for (uint32_t x = (yy < 30 ? 50 : 0); x < 56; ++x) EXPECT_EQ(planes.u[Planes::offset(50, x, yy)], kSentinel);
  }
}

TEST(ThpVideo, RestartIntervalAlignsToByteAndResetsPrediction) {
  // 2 x 2 units with an interval of 2: the encoder pads with 1-bits and restarts DC prediction after
  // units 2 and 4; reading on without doing the same would shift every later block.
  Bytes frame = flat_picture(32, 32, block_value, 2);
  Planes planes(32, 32);
  ASSERT_EQ(planes.decode(frame), THP_VIDEO_OK);
  for (uint32_t yy = 0; yy < 32; ++yy) {
    for (uint32_t x = 0; x < 32; ++x) ASSERT_EQ(planes.at_y(x, yy), 128 + block_value(0, x / 8, yy / 8));
  }
  for (uint32_t yy = 0; yy < 16; ++yy) {
    for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(planes.at_v(x, yy), 128 + block_value(2, x / 8, yy / 8));
  }
}

TEST(ThpVideo, DcValuesClampToByteRange) {
  Bytes frame = flat_picture(16, 16, [](int plane, int bx, int) { return plane == 0 ? (bx == 0 ? -200 : 300) : 0; });
  Planes planes(16, 16);
  ASSERT_EQ(planes.decode(frame), THP_VIDEO_OK);
  EXPECT_EQ(planes.at_y(0, 0), 0);
  EXPECT_EQ(planes.at_y(15, 15), 255);
}

TEST(ThpVideo, AcCoefficientsFollowTheInverseDct) {
  std::array<uint8_t, 64> quant;
  for (int i = 0; i < 64; ++i) quant[i] = static_cast<uint8_t>(1 + (i % 5));
  Block coefs{};
  coefs[0] = 40;
  coefs[1] = -30;
  coefs[8] = 25;
  coefs[9] = 12;
  coefs[2] = 7;
  coefs[17] = -9;
  coefs[63] = 3;
  coefs[36] = -5;

  FrameWriter frame;
  frame.soi().frame_header(16, 16).quant(0, quant).flat_quant(1, 8).standard_huffman().scan();
  EntropyEncoder enc;
  for (int i = 0; i < 4; ++i) enc.block(0, coefs);
  enc.dc_only(1, 0);
  enc.dc_only(2, 0);
  frame.raw(enc.finish());

  Planes planes(16, 16);
  ASSERT_EQ(planes.decode(frame.finish()), THP_VIDEO_OK);
  const double pi = std::acos(-1.0);
  for (int yy = 0; yy < 8; ++yy) {
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
          double cu = u == 0 ? std::sqrt(0.5) : 1.0;
          double cv = v == 0 ? std::sqrt(0.5) : 1.0;
          sum += cu * cv * coefs[v * 8 + u] * quant[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * yy + 1) * v * pi / 16);
        }
      }
      double expected = std::clamp(std::floor(sum / 4 + 128), 0.0, 255.0);
      EXPECT_NEAR(planes.at_y(x, yy), expected, 1.0) << x << "," << yy;
      EXPECT_EQ(planes.at_y(x + 8, yy + 8), planes.at_y(x, yy));
    }
  }
}

TEST(ThpVideo, FillBytesAndSkippedSegmentsAreAccepted) {
  FrameWriter frame;
  frame.raw({0xFF, 0xFF, 0xD8}).segment(0xE1, {1, 2, 3}).segment(0xFE, {}).raw({0xFF});
  frame.frame_header(16, 16).flat_quant(0, 8).flat_quant(1, 8).standard_huffman().scan();
  EntropyEncoder enc;
  for (int i = 0; i < 4; ++i) enc.dc_only(0, 10);
  enc.dc_only(1, 0);
  enc.dc_only(2, 0);
  frame.raw(enc.finish());
  Planes planes(16, 16);
  ASSERT_EQ(planes.decode(frame.finish()), THP_VIDEO_OK);
  EXPECT_EQ(planes.at_y(3, 3), 138);
}

TEST(ThpVideo, UnsizedCallDecodesLikeTheSizedOne) {
  Bytes frame = flat_picture(48, 32, block_value);
  Planes sized(48, 32);
  Planes unsized(48, 32);
  ASSERT_EQ(sized.decode(frame), THP_VIDEO_OK);
  ASSERT_EQ(THPVideoDecode(frame.data(), unsized.y.data(), unsized.u.data(), unsized.v.data()), THP_VIDEO_OK);
  EXPECT_EQ(sized.y, unsized.y);
  EXPECT_EQ(sized.u, unsized.u);
  EXPECT_EQ(sized.v, unsized.v);
  EXPECT_EQ(THPInit(), TRUE);
}

TEST(ThpVideo, PlaneSizeCoversWholeTiles) {
  EXPECT_EQ(THPVideoPlaneSize(100, 60), 15u * 13 * 32);
  EXPECT_EQ(THPVideoPlaneSize(50, 30), 8u * 7 * 32);
  EXPECT_EQ(THPVideoPlaneSize(8, 4), 32u);
  EXPECT_EQ(THPVideoPlaneSize(0, 0), 0u);
}

TEST(ThpVideo, PlaneTooSmallIsRefusedBeforeWriting) {
  Bytes frame = flat_picture(32, 32, block_value);
  Planes planes(32, 32);
  auto y = planes.y;
  auto u = planes.u;
  EXPECT_EQ(THPVideoDecodeSized(frame.data(), static_cast<u32>(frame.size()), planes.y.data(),
                                static_cast<u32>(planes.y.size()), planes.u.data(),
                                static_cast<u32>(planes.u.size() - 1), planes.v.data(),
                                static_cast<u32>(planes.v.size())),
            THP_VIDEO_ERR_PLANE);
  EXPECT_EQ(planes.y, y);
  EXPECT_EQ(planes.u, u);
}

TEST(ThpVideo, EveryTruncationIsMalformed) {
  Bytes frame = flat_picture(32, 16, block_value, 1);
  Planes planes(32, 16);
  for (size_t size = 0; size < frame.size(); ++size) {
    Bytes cut(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_EQ(planes.decode(cut), THP_VIDEO_ERR_MALFORMED) << "size " << size;
  }
  EXPECT_EQ(planes.decode(frame), THP_VIDEO_OK);
}

namespace {

Bytes entropy_ok() {
  EntropyEncoder enc;
  for (int i = 0; i < 4; ++i) enc.dc_only(0, 0);
  enc.dc_only(1, 0);
  enc.dc_only(2, 0);
  return enc.finish();
}

struct ErrorCase {
  std::string name;
  std::function<Bytes()> build;
  s32 code;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

std::vector<ErrorCase> error_cases() {
  using thp_test::HuffmanTableDef;
  return {
      {"NotAMarker", [] { return Bytes{0x00, 0xD8}; }, THP_VIDEO_ERR_MALFORMED},
      {"Empty", [] { return Bytes{}; }, THP_VIDEO_ERR_MALFORMED},
      {"NoScanHeader",
       [] {
         FrameWriter f;
         return f.standard_headers(16, 16).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"NoFrameHeader",
       [] {
         FrameWriter f;
         f.soi().flat_quant(0, 8).flat_quant(1, 8).standard_huffman().scan().raw(entropy_ok());
         return f.finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"UnknownMarker",
       [] {
         FrameWriter f;
         return f.soi().segment(0xC2, {8, 0, 16, 0, 16, 3}).finish();
       },
       THP_VIDEO_ERR_MARKER},
      {"SegmentLengthBelowTwo", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}; }, THP_VIDEO_ERR_MALFORMED},
      {"SegmentLongerThanFrame", [] { return Bytes{0xFF, 0xE0, 0x00, 0x10, 1, 2}; }, THP_VIDEO_ERR_MALFORMED},
      {"Precision12",
       [] {
         FrameWriter f;
         return f.soi().frame_header(16, 16, 12).finish();
       },
       THP_VIDEO_ERR_PRECISION},
      {"ShortFrameHeader",
       [] {
         FrameWriter f;
         return f.soi().segment(0xC0, {8, 0, 16, 0, 16}).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"OneComponentFrame",
       [] {
         FrameWriter f;
         return f.soi().frame_header(16, 16, 8, 1).finish();
       },
       THP_VIDEO_ERR_COMPONENTS},
      {"ZeroWidth",
       [] {
         FrameWriter f;
         return f.soi().frame_header(0, 16).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"Sampling444",
       [] {
         FrameWriter f;
         return f.soi().frame_header(16, 16, 8, 3, {0x11, 0x11, 0x11}).finish();
       },
       THP_VIDEO_ERR_SAMPLING},
      {"QuantIdThree",
       [] {
         FrameWriter f;
         return f.soi().frame_header(16, 16, 8, 3, {0x22, 0x11, 0x11}, {0, 3, 1}).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"QuantTableShort",
       [] {
         FrameWriter f;
         return f.soi().segment(0xDB, Bytes(40, 1)).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"QuantTableSixteenBit",
       [] {
         FrameWriter f;
         Bytes p(65, 1);
         p[0] = 0x10;
         return f.soi().segment(0xDB, p).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"HuffmanClassTwo",
       [] {
         FrameWriter f;
         return f.soi().huffman(2, 0, thp_test::dc_spec()).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"HuffmanOverfull",
       [] {
         HuffmanTableDef table{{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2}};
         FrameWriter f;
         return f.soi().huffman(0, 0, table).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"HuffmanSymbolsMissing",
       [] {
         HuffmanTableDef table{{0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1}};
         FrameWriter f;
         return f.soi().huffman(0, 0, table).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"RestartIntervalWrongLength",
       [] {
         FrameWriter f;
         return f.soi().segment(0xDD, {0, 1, 0}).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"ScanOneComponent",
       [] {
         FrameWriter f;
         return f.standard_headers(16, 16).scan(1).finish();
       },
       THP_VIDEO_ERR_COMPONENTS},
      {"ScanSelectsAbsentTable",
       [] {
         FrameWriter f;
         f.soi().frame_header(16, 16).flat_quant(0, 8).flat_quant(1, 8);
         f.huffman(0, 0, thp_test::dc_spec()).huffman(1, 0, thp_test::ac_spec());
         return f.scan().finish();
       },
       THP_VIDEO_ERR_TABLE_SELECT},
      {"ScanSelectsTableTwo",
       [] {
         FrameWriter f;
         return f.standard_headers(16, 16).scan(3, {0x00, 0x21, 0x11}).finish();
       },
       THP_VIDEO_ERR_TABLE_SELECT},
      {"ProgressiveScan",
       [] {
         FrameWriter f;
         return f.standard_headers(16, 16).scan(3, {0x00, 0x11, 0x11}, {0, 5, 0}).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"MissingQuantTable",
       [] {
         FrameWriter f;
         f.soi().frame_header(16, 16).flat_quant(0, 8).standard_huffman().scan().raw(entropy_ok());
         return f.finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"AcRunPastCoefficient63",
       [] {
         FrameWriter f;
         f.standard_headers(16, 16).scan();
         EntropyEncoder enc;
         enc.dc_symbol(0);
         // Three runs of 16 reach position 49; a run of 15 more would land on 64.
         enc.ac_symbol(0xF1);
         enc.bits(1, 1);
         enc.ac_symbol(0xF1);
         enc.bits(1, 1);
         enc.ac_symbol(0xF1);
         enc.bits(1, 1);
         enc.ac_symbol(0xF1);
         enc.bits(1, 1);
         return f.raw(enc.finish()).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"DcCategoryAbove16",
       [] {
         HuffmanTableDef dc{{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {17}};
         FrameWriter f;
         f.soi().frame_header(16, 16).flat_quant(0, 8).flat_quant(1, 8);
         f.huffman(0, 0, dc).huffman(1, 0, thp_test::ac_spec()).huffman(0, 1, dc).huffman(1, 1, thp_test::ac_spec());
         f.scan();
         EntropyEncoder enc(dc);
         enc.dc_symbol(17);
         return f.raw(enc.finish()).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
      {"NoMatchingCode",
       [] {
         FrameWriter f;
         f.standard_headers(16, 16).scan();
         return f.raw(Bytes(8, 0xFF)).finish();
       },
       THP_VIDEO_ERR_MALFORMED},
  };
}

}  // namespace

class ThpVideoErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ThpVideoErrors, ReturnsItsCode) {
  Planes planes(16, 16);
  EXPECT_EQ(planes.decode(GetParam().build()), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Frames, ThpVideoErrors, ::testing::ValuesIn(error_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ThpVideo, NullArgumentsAreRefused) {
  Bytes frame = flat_picture(16, 16, block_value);
  Planes planes(16, 16);
  EXPECT_EQ(THPVideoDecode(nullptr, planes.y.data(), planes.u.data(), planes.v.data()), THP_VIDEO_ERR_NULL_FRAME);
  EXPECT_EQ(THPVideoDecode(frame.data(), planes.y.data(), nullptr, planes.v.data()), THP_VIDEO_ERR_PLANE);
  EXPECT_EQ(THPVideoDecodeSized(frame.data(), static_cast<u32>(frame.size()), nullptr, 0, planes.u.data(), 1024,
                                planes.v.data(), 1024),
            THP_VIDEO_ERR_PLANE);
}

TEST(ThpVideo, CorruptedFramesNeverOverrun) {
  // Fixed-seed byte damage over a valid frame: every result is a code, never a read past the copy.
  Bytes frame = flat_picture(48, 32, block_value, 2);
  Planes planes(48, 32);
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    Bytes damaged = frame;
    for (int hits = 1 + static_cast<int>(next() % 3); hits > 0; --hits) {
      damaged[next() % damaged.size()] = static_cast<uint8_t>(next());
    }
    s32 code = planes.decode(damaged);
    ASSERT_TRUE(code == THP_VIDEO_OK || code == 3 || code == 10 || code == 11 || code == 12 || code == 15 ||
                code == 19 || code == THP_VIDEO_ERR_PLANE)
        << code;
  }
}

TEST(ThpFuzzSeeds, PicturesWrittenFromTheEncoder) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  const Bytes plain = flat_picture(32, 32, block_value);
  const Bytes restarts = flat_picture(32, 32, block_value, 2);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/thp", {
      {"picture_32x32.thp", std::string(plain.begin(), plain.end())},
      {"picture_restarts.thp", std::string(restarts.begin(), restarts.end())},
  });
}
