// Yaz0 and Yay0 decoding and the decompression thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JKernel/JKRDecomp.h"
#include "heap_fixture.hpp"
#include "testing/compression.hpp"
#include "testing/disc_image.hpp"

using testing_support::pattern_bytes;
using testing_support::yaz0_block;
using testing_support::yaz0_encode;
using testing_support::yay0_encode;

namespace {

const u8* decomp_bytes(const std::string& s) { return reinterpret_cast<const u8*>(s.data()); }

// Repetitive text that the encoders turn into every kind of item.
std::string decomp_sample(size_t size) {
  std::string text;
  const std::string noise = pattern_bytes(97, 7);
  while (text.size() < size) {
    text += "abcabcabcabc-";
    text += noise.substr(0, text.size() % 97);
    text.append(300, static_cast<char>('x' + text.size() % 3));
  }
  text.resize(size);
  return text;
}

s32 decode(const std::string& block, std::vector<u8>& out, u32 limit) {
  return JKRDecomp::decode(decomp_bytes(block), static_cast<u32>(block.size()), out.data(), limit, 0);
}

class DecompTest : public heap_test::HeapTest {};

}  // namespace

TEST_F(DecompTest, DecodesWhatTheEncodersWrote) {
  for (size_t size : {1u, 17u, 18u, 273u, 4096u, 20000u}) {
    const std::string data = decomp_sample(size);
    for (const std::string& block : {yaz0_encode(data), yay0_encode(data)}) {
      std::vector<u8> out(size + 64, 0xEE);
      EXPECT_EQ(decode(block, out, static_cast<u32>(out.size())), static_cast<s32>(size)) << block.substr(0, 4);
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(size)), data) << block.substr(0, 4);
      EXPECT_EQ(out[size], 0xEE) << "nothing past the decompressed size";
    }
  }
}

TEST_F(DecompTest, OutputLimitStopsInsideABackReference) {
  // One literal 'a', then distance 1 length 18: nineteen 'a's in all.
  const std::string block = yaz0_block(19, std::string("\x80" "a" "\x00\x00\x00", 5));
  for (u32 limit : {0u, 1u, 5u, 19u}) {
    std::vector<u8> out(32, 0xEE);
    EXPECT_EQ(decode(block, out, limit), static_cast<s32>(limit));
    for (u32 i = 0; i < 32; ++i) {
      EXPECT_EQ(out[i], i < limit ? 'a' : 0xEE) << "limit " << limit << " byte " << i;
    }
  }
  const std::string data = decomp_sample(5000);
  std::vector<u8> out(5000, 0xEE);
  EXPECT_EQ(decode(yay0_encode(data), out, 1234), 1234);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 1234), data.substr(0, 1234));
  EXPECT_EQ(out[1234], 0xEE);
}

TEST_F(DecompTest, ThreeByteBackReferenceOf0xFFCopies273Bytes) {
  const std::string block = yaz0_block(274, std::string("\x80" "z" "\x00\x00\xFF", 5));
  std::vector<u8> out(300, 0);
  EXPECT_EQ(decode(block, out, 300), 274);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 274), std::string(274, 'z'));
}

TEST_F(DecompTest, KindsAreTakenFromTheFirstBytes) {
  struct Case {
    std::string head;
    JKRCompression kind;
  };
  for (const Case& c : {Case{"Yaz0", COMPRESSION_YAZ0}, Case{"Yay0", COMPRESSION_YAY0}, Case{"ASR!", COMPRESSION_ASR},
                        Case{"Yax0", COMPRESSION_NONE}, Case{"YAZ0", COMPRESSION_NONE}, Case{"RARC", COMPRESSION_NONE}}) {
    std::string block = c.head + std::string(28, '\x01');
    EXPECT_EQ(JKRDecomp::checkCompressed(decomp_bytes(block)), c.kind) << c.head;
    std::vector<u8> out(64, 0xEE);
    if (c.kind != COMPRESSION_YAZ0 && c.kind != COMPRESSION_YAY0) {
      EXPECT_EQ(decode(block, out, 64), 0) << c.head;
      EXPECT_EQ(out[0], 0xEE) << c.head;
    }
  }
  EXPECT_EQ(JKRDecomp::checkCompressed(decomp_bytes("Yaz"), 3), COMPRESSION_NONE);
}

TEST_F(DecompTest, MalformedBlocksEndWithAnErrorInsideBothBuffers) {
  const std::string good = yaz0_encode(decomp_sample(3000));
  struct Case {
    const char* what;
    std::string block;
  };
  std::string yay0 = yay0_encode(decomp_sample(3000));
  std::string badLinks = yay0;
  testing_support::put_be32(badLinks, 8, 0x7FFFFFF0);
  std::string badBytes = yay0;
  testing_support::put_be32(badBytes, 12, static_cast<uint32_t>(yay0.size()));
  const Case cases[] = {
      {"Yaz0 cut short", good.substr(0, good.size() / 2)},
      {"Yaz0 header only", good.substr(0, 12)},
      {"Yaz0 reference before the start", yaz0_block(10, std::string("\x00\x10\x05", 3))},
      {"Yaz0 size larger than the items", yaz0_block(100, std::string("\xFF" "abcdefgh", 9))},
      {"Yay0 cut short", yay0.substr(0, yay0.size() - 40)},
      {"Yay0 voru table out of range", badLinks},
      {"Yay0 byte table out of range", badBytes},
  };
  for (const Case& c : cases) {
    // The block is copied to a buffer of its exact size, so that a read past it is caught by the
    // sanitizer builds.
    std::vector<u8> source(c.block.begin(), c.block.end());
    std::vector<u8> out(3000);
    EXPECT_EQ(JKRDecomp::decode(source.data(), static_cast<u32>(source.size()), out.data(), 3000, 0), -1) << c.what;
  }
}

TEST_F(DecompTest, SkipDropsTheFirstBytesAndKeepsTheirHistory) {
  const std::string data = decomp_sample(6000);
  for (const std::string& block : {yaz0_encode(data), yay0_encode(data)}) {
    std::vector<u8> out(6000, 0);
    EXPECT_EQ(JKRDecomp::decode(decomp_bytes(block), static_cast<u32>(block.size()), out.data(), 6000, 100), 5900);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 5900), data.substr(100));
  }
}

TEST_F(DecompTest, OrdersRunOnTheThreadInArrivalOrder) {
  JKRDecomp::create(8);
  ASSERT_NE(JKRDecomp::getObject(), nullptr);
  EXPECT_EQ(JKRDecomp::create(8), JKRDecomp::getObject()) << "one thread only";
  const std::string data = decomp_sample(9000);
  const std::string block = yaz0_encode(data);
  std::vector<u8> out(9000, 0);
  EXPECT_TRUE(JKRDecomp::orderSync(decomp_bytes(block), static_cast<u32>(block.size()), out.data(), 9000, 0));
  EXPECT_EQ(std::string(out.begin(), out.end()), data);

  std::vector<u8> a(9000, 0);
  std::vector<u8> b(9000, 0);
  JKRDecompCommand* first = JKRDecomp::orderAsync(decomp_bytes(block), static_cast<u32>(block.size()), a.data(), 9000, 0, nullptr);
  JKRDecompCommand* second = JKRDecomp::orderAsync(decomp_bytes(block), static_cast<u32>(block.size()), b.data(), 100, 0, nullptr);
  EXPECT_TRUE(JKRDecomp::sync(second, 0));
  EXPECT_TRUE(JKRDecomp::sync(first, 1)) << "the earlier order completed first";
  EXPECT_EQ(first->mResult, 9000);
  EXPECT_EQ(second->mResult, 100);
  jkrDelete(first);
  jkrDelete(second);

  std::vector<u8> bad(9000, 0);
  const std::string broken = block.substr(0, 40);
  EXPECT_FALSE(JKRDecomp::orderSync(decomp_bytes(broken), static_cast<u32>(broken.size()), bad.data(), 9000, 0));
  JKRDecomp::destroy();
}

TEST_F(DecompTest, OrdersBeyondTheQueueWaitForRoomInsteadOfBeingDropped) {
  JKRDecomp::create(8);
  const std::string data = decomp_sample(4000);
  const std::string block = yaz0_encode(data);
  // Four times the queue's eight slots, posted without waiting for any.
  constexpr int kOrders = 32;
  std::vector<std::vector<u8>> outputs(kOrders, std::vector<u8>(4000, 0));
  std::vector<JKRDecompCommand*> orders;
  for (auto& out : outputs) {
    orders.push_back(
        JKRDecomp::orderAsync(decomp_bytes(block), static_cast<u32>(block.size()), out.data(), 4000, 0, nullptr));
    ASSERT_NE(orders.back(), nullptr);
  }
  for (int i = 0; i < kOrders; ++i) {
    EXPECT_TRUE(JKRDecomp::sync(orders[i], 0)) << i;
    EXPECT_EQ(orders[i]->mResult, 4000) << i;
    EXPECT_EQ(std::string(outputs[i].begin(), outputs[i].end()), data) << i;
    jkrDelete(orders[i]);
  }
  JKRDecomp::destroy();
}
