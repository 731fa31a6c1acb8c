// Disc files, the disc-to-main-memory ripper and its streaming Yaz0 decoder, and file streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "JSupport/JSUFileInputStream.h"
#include "kernel_fixture.hpp"
#include "testing/compression.hpp"

using kernel_test::LoaderTest;
using kernel_test::sample;
using kernel_test::text;
using testing_support::yay0_encode;
using testing_support::yaz0_encode;

namespace {

class RipperTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    disc.file("/plain.bin", sample(100))
        .file("/big.szs", yaz0_encode(sample(0x5000, 2)))
        .file("/big.szp", yay0_encode(sample(0x3000, 3)))
        .file("/cut.szs", yaz0_encode(sample(0x3000, 4)).substr(0, 600))
        .file("/member.arc", std::string(64, 'h') + yaz0_encode(sample(2000, 5)));
    mount();
  }

  void* load(const char* path, u8* dst, JKRExpandSwitch expand, u32 max, u32 offset, int* kind, u32* size) {
    return JKRDvdRipper::loadToMainRAM(path, dst, expand, max, nullptr, JKRDvdRipper::ALLOC_DIRECTION_FORWARD,
                                       offset, kind, size);
  }
};

}  // namespace

TEST_F(RipperTest, PlainFileIsReadWholeIntoABlockRoundedTo32) {
  struct Case {
    u32 max;
    u32 expected;
  };
  for (const Case& c : {Case{0, 128}, Case{64, 64}}) {
    u32 size = 0;
    int kind = -1;
    void* data = load("/plain.bin", nullptr, EXPAND_SWITCH_UNKNOWN1, c.max, 0, &kind, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, c.expected);
    EXPECT_EQ(kind, COMPRESSION_NONE);
    EXPECT_GE(static_cast<u32>(JKRHeap::getSize(data, nullptr)), c.expected);
    EXPECT_EQ(text(data, std::min<u32>(c.expected, 100)), sample(100).substr(0, std::min<u32>(c.expected, 100)));
    JKRHeap::free(data, nullptr);
  }
  EXPECT_EQ(load("/missing.bin", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, nullptr), nullptr);
}

TEST_F(RipperTest, Yaz0FileIsDecompressedToItsMaxSize) {
  u32 size = 0;
  int kind = -1;
  void* data = load("/big.szs", nullptr, EXPAND_SWITCH_UNKNOWN1, 0x1000, 0, &kind, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(kind, COMPRESSION_YAZ0);
  EXPECT_EQ(size, 0x1000u);
  EXPECT_EQ(JKRHeap::getSize(data, nullptr), 0x1000);
  EXPECT_EQ(text(data, 0x1000), sample(0x5000, 2).substr(0, 0x1000));
  JKRHeap::free(data, nullptr);

  data = load("/big.szs", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 0x5000u);
  EXPECT_EQ(text(data, 0x5000), sample(0x5000, 2));
  JKRHeap::free(data, nullptr);
}

TEST_F(RipperTest, OffsetDropsDecompressedBytesThroughTheHistoryRing) {
  for (u32 offset : {32u, 5000u}) {
    u32 size = 0;
    void* data = load("/big.szs", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, offset, nullptr, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 0x5000u - offset);
    EXPECT_EQ(text(data, 0x5000 - offset), sample(0x5000, 2).substr(offset));
    JKRHeap::free(data, nullptr);
  }
}

TEST_F(RipperTest, SmallReadBufferRefillsOnThirtyTwoByteBoundaries) {
  const u32 saved = JKRDvdRipper::sSZSBufferSize;
  JKRDvdRipper::sSZSBufferSize = 64;
  u32 size = 0;
  void* data = load("/big.szs", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, &size);
  JKRDvdRipper::sSZSBufferSize = saved;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(text(data, 0x5000), sample(0x5000, 2));
  JKRHeap::free(data, nullptr);
}

TEST_F(RipperTest, ExpandSwitchZeroCopiesCompressedBytes) {
  u32 size = 0;
  int kind = -1;
  void* data = load("/big.szs", nullptr, EXPAND_SWITCH_UNKNOWN0, 0, 0, &kind, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(kind, COMPRESSION_NONE);
  const std::string stored = yaz0_encode(sample(0x5000, 2));
  EXPECT_EQ(size, (stored.size() + 31) & ~size_t{31});
  EXPECT_EQ(text(data, stored.size()), stored);
  JKRHeap::free(data, nullptr);
}

TEST_F(RipperTest, Yay0FileIsDecodedThroughTheDecompressor) {
  u32 size = 0;
  int kind = -1;
  void* data = load("/big.szp", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, &kind, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(kind, COMPRESSION_YAY0);
  EXPECT_EQ(size, 0x3000u);
  EXPECT_EQ(text(data, 0x3000), sample(0x3000, 3));
  JKRHeap::free(data, nullptr);
}

TEST_F(RipperTest, CompressedMemberAtAnOffsetIsDecodedIntoTheCallersBuffer) {
  std::vector<u8> buffer(2048, 0xEE);
  u32 size = 0;
  EXPECT_EQ(load("/member.arc", buffer.data(), EXPAND_SWITCH_UNKNOWN1, 1024, 64, nullptr, &size), buffer.data());
  EXPECT_EQ(size, 1024u);
  EXPECT_EQ(text(buffer.data(), 1024), sample(2000, 5).substr(0, 1024));
  EXPECT_EQ(buffer[1024], 0xEE);
}

TEST_F(RipperTest, TruncatedYaz0FileFailsAndFreesWhatTheRipperTook) {
  const s32 before = JKRHeap::getRootHeap()->getTotalFreeSize();
  EXPECT_EQ(load("/cut.szs", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(JKRHeap::getRootHeap()->getTotalFreeSize(), before);
}

TEST_F(RipperTest, FailedAllocationGivesNull) {
  JKRSolidHeap* small = keep(JKRSolidHeap::create(0x400, nullptr, false));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(JKRDvdRipper::loadToMainRAM("/big.szs", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, small,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, 0, nullptr, nullptr),
            nullptr);
}

TEST_F(RipperTest, ReadErrorsAreRetriedOnlyWhileRetryIsOn) {
  disc.failing_reads("/plain.bin", 3);
  u32 size = 0;
  void* data = load("/plain.bin", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(text(data, 100), sample(100));
  JKRHeap::free(data, nullptr);

  JKRDvdRipper::errorRetry = false;
  disc.failing_reads("/plain.bin", 1);
  EXPECT_EQ(load("/plain.bin", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, nullptr), nullptr);
}

TEST_F(RipperTest, ReadThatNeverSucceedsGivesUp) {
  disc.broken("/plain.bin");
  EXPECT_EQ(load("/plain.bin", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr, nullptr), nullptr);
  JKRDvdFile file("/plain.bin");
  std::vector<u8> buffer(128);
  EXPECT_EQ(file.read(buffer.data(), 128, 0), -1);
}

TEST(RipperDeathTest, Yay0WithAnOffsetStopsTheProgram) {
  EXPECT_DEATH(
      {
        heap_test::root()->becomeCurrentHeap();
        heap_test::root()->becomeSystemHeap();
        testing_support::VirtualDisc disc;
        disc.file("/big.szp", yay0_encode(sample(0x300)));
        disc.mount();
        JKRDvdRipper::loadToMainRAM("/big.szp", nullptr, EXPAND_SWITCH_UNKNOWN1, 0, nullptr,
                                    JKRDvdRipper::ALLOC_DIRECTION_FORWARD, 32, nullptr, nullptr);
      },
      "Not support SZP with offset read");
}

TEST_F(RipperTest, DvdFileReadsAndStreamsClipAtTheEnd) {
  JKRDvdFile file("/plain.bin");
  ASSERT_TRUE(file.isAvailable());
  EXPECT_EQ(file.getFileSize(), 100);
  EXPECT_EQ(JKRDvdFile::getDvdList().getNumVorus(), 1u);
  std::vector<u8> buffer(128, 0);
  EXPECT_EQ(file.read(buffer.data(), 128, 0), 100) << "a read past the end completes with what is there";
  EXPECT_EQ(text(buffer.data(), 100), sample(100));
  EXPECT_EQ(file.writeData(buffer.data(), 4, 0), -1);

  JSUFileInputStream stream(&file);
  EXPECT_EQ(stream.getLength(), 100);
  EXPECT_EQ(stream.seek(90, JSUStreamSeekFrom_SET), 90);
  EXPECT_EQ(stream.read(buffer.data(), 20), 10);
  EXPECT_FALSE(stream.isGood());
  EXPECT_EQ(text(buffer.data(), 10), sample(100).substr(90));
  EXPECT_EQ(stream.seek(3, JSUStreamSeekFrom_END), -3);
  EXPECT_TRUE(stream.isGood());
  EXPECT_EQ(stream.getPosition(), 97);
  EXPECT_EQ(stream.seekPos(-500, JSUStreamSeekFrom_CUR), -97);

  file.close();
  EXPECT_FALSE(file.isAvailable());
  EXPECT_EQ(JKRDvdFile::getDvdList().getNumVorus(), 0u);
  EXPECT_EQ(stream.read(buffer.data(), 4), 0) << "a closed file reads nothing";
}
