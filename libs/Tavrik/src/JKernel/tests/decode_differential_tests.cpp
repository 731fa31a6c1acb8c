// The Yaz0 and Yay0 decoders against a plain byte-at-a-time decoder kept here as the reference, on
// random payloads, skips, limits, cuts and damaged bytes; and the windowed decoder against the whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRYaz0Stream.h"
#include "heap_fixture.hpp"
#include "testing/compression.hpp"

using testing_support::yay0_encode;
using testing_support::yaz0_encode;

namespace {

// The reference: every byte goes through one put, every back-reference byte through one copy.
class ReferenceOutput {
 public:
  ReferenceOutput(u8* dst, u32 limit, u32 skip) : m_dst(dst), m_limit(limit), m_skip(skip), m_ring(0x1000) {}
  bool full() const { return m_written >= m_limit; }
  u32 produced() const { return m_produced; }
  u32 written() const { return m_written; }
  void put(u8 byte) {
    if (m_skip != 0) {
      m_ring[m_produced % 0x1000] = byte;
    }
    if (m_produced >= m_skip) {
      m_dst[m_written++] = byte;
    }
    ++m_produced;
  }
  bool copy(u32 distance, u32 length, u32 stopAt) {
    if (distance > m_produced) {
      return false;
    }
    for (u32 i = 0; i < length && !full() && m_produced < stopAt; ++i) {
      put(m_skip != 0 ? m_ring[(m_produced - distance) % 0x1000] : m_dst[m_written - distance]);
    }
    return true;
  }

 private:
  u8* m_dst;
  u32 m_limit;
  u32 m_skip;
  u32 m_written = 0;
  u32 m_produced = 0;
  std::vector<u8> m_ring;
};

s32 reference_yaz0(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skip) {
  if (dstLength == 0) {
    return 0;
  }
  if (srcLength < 16) {
    return -1;
  }
  const u32 size = JKRReadBE32(src + 4);
  ReferenceOutput out(dst, dstLength, skip);
  u32 pos = 16;
  u32 codeBits = 0;
  u8 code = 0;
  while (out.produced() < size && !out.full()) {
    if (codeBits == 0) {
      if (pos >= srcLength) {
        break;
      }
      code = src[pos++];
      codeBits = 8;
    }
    if ((code & 0x80) != 0) {
      if (pos >= srcLength) {
        break;
      }
      out.put(src[pos++]);
    } else {
      if (pos + 2 > srcLength) {
        break;
      }
      const u8 b0 = src[pos];
      const u8 b1 = src[pos + 1];
      pos += 2;
      const u32 distance = ((static_cast<u32>(b0 & 0x0F) << 8) | b1) + 1;
      u32 length = static_cast<u32>(b0 >> 4) + 2;
      if ((b0 >> 4) == 0) {
        if (pos >= srcLength) {
          break;
        }
        length = static_cast<u32>(src[pos++]) + 0x12;
      }
      if (!out.copy(distance, length, 0xFFFFFFFFu)) {
        return -1;
      }
    }
    code <<= 1;
    --codeBits;
  }
  if (out.produced() < size && !out.full()) {
    return -1;
  }
  return static_cast<s32>(out.written());
}

s32 reference_yay0(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skip) {
  if (dstLength == 0) {
    return 0;
  }
  if (srcLength < 16) {
    return -1;
  }
  const u32 size = JKRReadBE32(src + 4);
  u32 linkPos = JKRReadBE32(src + 8);
  u32 bytePos = JKRReadBE32(src + 12);
  ReferenceOutput out(dst, dstLength, skip);
  u32 flagPos = 16;
  u32 flagBits = 0;
  u32 flags = 0;
  while (out.produced() < size && !out.full()) {
    if (flagBits == 0) {
      if (static_cast<u64>(flagPos) + 4 > srcLength) {
        return -1;
      }
      flags = JKRReadBE32(src + flagPos);
      flagPos += 4;
      flagBits = 32;
    }
    if ((flags & 0x80000000u) != 0) {
      if (bytePos >= srcLength) {
        return -1;
      }
      out.put(src[bytePos++]);
    } else {
      if (static_cast<u64>(linkPos) + 2 > srcLength) {
        return -1;
      }
      const u8 b0 = src[linkPos];
      const u8 b1 = src[linkPos + 1];
      linkPos += 2;
      const u32 distance = ((static_cast<u32>(b0 & 0x0F) << 8) | b1) + 1;
      u32 length = static_cast<u32>(b0 >> 4) + 2;
      if ((b0 >> 4) == 0) {
        if (bytePos >= srcLength) {
          return -1;
        }
        length = static_cast<u32>(src[bytePos++]) + 0x12;
      }
      if (!out.copy(distance, length, size)) {
        return -1;
      }
    }
    flags <<= 1;
    --flagBits;
  }
  return static_cast<s32>(out.written());
}

// Text-like, random and repetitive stretches in random order.
std::string random_payload(std::mt19937& rng, size_t size) {
  static const char* const kWords[] = {"stage ", "actor ", "model ", "the ", "room ", "light ", "Ashveil "};
  std::string data;
  while (data.size() < size) {
    const size_t stretch = 1 + rng() % 600;
    switch (rng() % 4) {
      case 0:
        for (size_t i = 0; i < stretch; i += 6) {
          data += kWords[rng() % 7];
        }
        break;
      case 1:
        for (size_t i = 0; i < stretch; ++i) {
          data.push_back(static_cast<char>(rng()));
        }
        break;
      case 2:
        data.append(stretch, static_cast<char>(rng() % 4));
        break;
      default: {
        const size_t period = 1 + rng() % 12;
        for (size_t i = 0; i < stretch; ++i) {
          data.push_back(static_cast<char>('a' + i % period));
        }
      }
    }
  }
  data.resize(size);
  return data;
}

using DecodeFn = s32 (*)(const u8*, u32, u8*, u32, u32);

// Both decoders into buffers of the same filling; results and every byte of the buffers agree.
void expect_same(DecodeFn reference, DecodeFn decoder, const std::string& block, u32 limit, u32 skip,
                 const char* what) {
  std::vector<u8> expected(limit + 40, 0xA5);
  std::vector<u8> actual(limit + 40, 0xA5);
  const auto* src = reinterpret_cast<const u8*>(block.data());
  const s32 want = reference(src, static_cast<u32>(block.size()), expected.data(), limit, skip);
  const s32 got = decoder(src, static_cast<u32>(block.size()), actual.data(), limit, skip);
  ASSERT_EQ(got, want) << what << " limit " << limit << " skip " << skip << " size " << block.size();
  ASSERT_EQ(actual, expected) << what << " limit " << limit << " skip " << skip << " size " << block.size();
}

class DecodeDifferentialTest : public heap_test::HeapTest {};

}  // namespace

TEST_F(DecodeDifferentialTest, RandomBlocksSkipsLimitsCutsAndDamageDecodeAsTheReference) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 40; ++round) {
    const size_t size = 1 + rng() % (round < 30 ? 3000 : 12000);
    const std::string data = random_payload(rng, size);
    const std::string blocks[2] = {yaz0_encode(data), yay0_encode(data)};
    const DecodeFn references[2] = {&reference_yaz0, &reference_yay0};
    const DecodeFn decoders[2] = {&JKRDecomp::decodeSZS, &JKRDecomp::decodeSZP};
    for (int kind = 0; kind < 2; ++kind) {
      const char* what = kind == 0 ? "Yaz0" : "Yay0";
      // The whole payload comes back.
      std::vector<u8> whole(size);
      ASSERT_EQ(decoders[kind](reinterpret_cast<const u8*>(blocks[kind].data()),
                               static_cast<u32>(blocks[kind].size()), whole.data(), static_cast<u32>(size), 0),
                static_cast<s32>(size));
      ASSERT_EQ(std::string(whole.begin(), whole.end()), data) << what;
      for (int trial = 0; trial < 6; ++trial) {
        const u32 skip = trial == 0 ? 0 : static_cast<u32>(rng() % (size + 20));
        const u32 limit = static_cast<u32>(1 + rng() % (size + 40));
        expect_same(references[kind], decoders[kind], blocks[kind], limit, skip, what);
        // Cut short.
        std::string cut = blocks[kind].substr(0, rng() % (blocks[kind].size() + 1));
        expect_same(references[kind], decoders[kind], cut, limit, skip, what);
        // Damaged bytes, the header's sizes and offsets included.
        std::string damaged = blocks[kind];
        for (int flips = 0; flips < 3; ++flips) {
          damaged[rng() % damaged.size()] = static_cast<char>(rng());
        }
        expect_same(references[kind], decoders[kind], damaged, limit, skip, what);
      }
    }
  }
}

TEST_F(DecodeDifferentialTest, LongBlocksCutNearTheirEndLeaveEveryByteAsTheReference) {
  // Past the first 4 KiB whole groups are decoded at once; a block cut in its last bytes must still
  // leave the buffer as the token-by-token decode does.
  std::mt19937 rng(31);
  const std::string data = random_payload(rng, 24000);
  const std::string blocks[2] = {yaz0_encode(data), yay0_encode(data)};
  const DecodeFn references[2] = {&reference_yaz0, &reference_yay0};
  const DecodeFn decoders[2] = {&JKRDecomp::decodeSZS, &JKRDecomp::decodeSZP};
  for (int kind = 0; kind < 2; ++kind) {
    const char* what = kind == 0 ? "Yaz0" : "Yay0";
    const std::string& block = blocks[kind];
    for (size_t cut = block.size() - 120; cut <= block.size(); ++cut) {
      for (u32 skip : {0u, 5000u}) {
        expect_same(references[kind], decoders[kind], block.substr(0, cut), 24040, skip, what);
      }
    }
  }
}

TEST_F(DecodeDifferentialTest, ABlockEndingRightAfterLongReferencesLeavesNoBytesPastItsEnd) {
  // 6400 literal bytes, then one group of eight 19-byte references and nothing more: the block is cut
  // short, and the buffer past the last reference must keep its filling.
  std::string block = "Yaz0";
  for (u32 value : {9800u, 0u, 0u}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      block.push_back(static_cast<char>(value >> shift));
    }
  }
  for (int group = 0; group < 800; ++group) {
    block.push_back(static_cast<char>(0xFF));
    for (int i = 0; i < 8; ++i) {
      block.push_back(static_cast<char>('a' + (group * 8 + i) % 23));
    }
  }
  block.push_back(0);
  for (int token = 0; token < 8; ++token) {
    block += std::string("\x00\x63\x01", 3);  // distance 100, length 0x12 + 1
  }
  expect_same(&reference_yaz0, &JKRDecomp::decodeSZS, block, 9800, 0, "Yaz0");
  expect_same(&reference_yaz0, &JKRDecomp::decodeSZS, block, 9800, 3000, "Yaz0");
}

TEST_F(DecodeDifferentialTest, LongSkipsPassTheScratchChunks) {
  std::mt19937 rng(7);
  const std::string data = random_payload(rng, 90000);
  const std::string block = yaz0_encode(data);
  for (u32 skip : {1u, 4095u, 4096u, 65535u, 65536u, 69632u, 80000u, 89999u}) {
    for (u32 limit : {1u, 300u, 70000u, 250000u}) {
      expect_same(&reference_yaz0, &JKRDecomp::decodeSZS, block, limit, skip, "Yaz0");
    }
  }
}

TEST_F(DecodeDifferentialTest, WindowedDecoderAgreesWithTheWholeOne) {
  std::mt19937 rng(99);
  for (int round = 0; round < 12; ++round) {
    const size_t size = 1 + rng() % 9000;
    const std::string block = yaz0_encode(random_payload(rng, size));
    const u32 skip = round < 4 ? 0 : static_cast<u32>(rng() % size);
    const u32 limit = static_cast<u32>(1 + rng() % (size + 10));
    std::vector<u8> whole(limit + 16, 0x5A);
    const s32 wholeResult = JKRDecomp::decodeSZS(reinterpret_cast<const u8*>(block.data()),
                                                 static_cast<u32>(block.size()), whole.data(), limit, skip);
    ASSERT_GE(wholeResult, 0);
    std::vector<u8> windowed(limit + 16, 0x5A);
    std::vector<u8> buffer(1024);
    std::vector<u8> ring(0x1000);
    JKRYaz0Window window(buffer.data(), static_cast<u32>(buffer.size()), 0, static_cast<u32>(block.size()),
                         [&](u8* to, u32 length, u32 offset) -> s32 {
                           const u32 n = std::min<u32>(length, static_cast<u32>(block.size()) - offset);
                           std::memcpy(to, block.data() + offset, n);
                           return static_cast<s32>(n);
                         });
    JKRYaz0Output output(windowed.data(), limit, skip, skip != 0 ? ring.data() : nullptr,
                         skip != 0 ? static_cast<u32>(ring.size()) : 0);
    ASSERT_TRUE(window.fill());
    ASSERT_EQ(JKRDecodeYaz0Stream(window, output), 0);
    EXPECT_EQ(static_cast<s32>(output.written()), wholeResult);
    EXPECT_EQ(windowed, whole) << "size " << size << " skip " << skip << " limit " << limit;
  }
}
