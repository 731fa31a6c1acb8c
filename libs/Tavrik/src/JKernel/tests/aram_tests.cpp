// ARAM: the graphics heap, transfers with and without decompression, the stream, and the
// disc-to-ARAM ripper.
#include <gtest/gtest.h>

#include <vector>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRAramPiece.h"
#include "JKernel/JKRAramStream.h"
#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDvdAramRipper.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRHeap.h"
#include "JSupport/JSUFileInputStream.h"
#include "kernel_fixture.hpp"
#include "narwick/ar.h"
#include "testing/compression.hpp"

using kernel_test::bytes;
using kernel_test::LoaderTest;
using kernel_test::sample;
using kernel_test::text;
using testing_support::yay0_encode;
using testing_support::yaz0_encode;

namespace {

class AramTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    kernel_test::ensure_aram();
    heap = JKRAram::getAramHeap();
    ASSERT_NE(heap, nullptr);
  }

  std::string read_aram(u32 address, u32 size) {
    std::vector<u8> out(JKRRoundUp32(size));
    JKRAramPiece::orderSync(1, address, reinterpret_cast<uintptr_t>(out.data()), JKRRoundUp32(size), nullptr);
    return text(out.data(), size);
  }

  JKRAramHeap* heap = nullptr;
};

u32 round32(u32 value) { return (value + 31u) & ~31u; }

}  // namespace

TEST_F(AramTest, AreasFollowTheConfiguredSizes) {
  JKRAram* aram = JKRAram::getManager();
  EXPECT_EQ(aram->getAudioMemory(), AR_RESERVED_BYTES);
  EXPECT_EQ(aram->getAudioMemSize(), 0x10000u);
  EXPECT_EQ(aram->getGraphMemory(), AR_RESERVED_BYTES + 0x10000u);
  EXPECT_EQ(aram->getGraphMemSize(), 0x100000u - 0x10000u - AR_RESERVED_BYTES) << "all the rest";
  EXPECT_EQ(aram->getUserMemSize(), 0u);
  EXPECT_EQ(heap->getStartAddress(), aram->getGraphMemory());
}

TEST_F(AramTest, HeadIsBestFitAndTailTakesTheEnd) {
  JKRAramBlock* a = heap->alloc(100, JKRAramHeap::HEAD);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getAddress(), heap->getStartAddress());
  EXPECT_EQ(a->getSize(), 128u);
  JKRAramBlock* t = heap->alloc(32, JKRAramHeap::TAIL);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getAddress(), heap->getEndAddress() - 32);
  EXPECT_TRUE(t->isTempMemory());
  JKRAramBlock* b = heap->alloc(64, JKRAramHeap::HEAD);
  JKRAramBlock* c = heap->alloc(64, JKRAramHeap::HEAD);
  ASSERT_NE(c, nullptr);
  jkrDelete(b);  // a 64-byte hole after a
  JKRAramBlock* d = heap->alloc(40, JKRAramHeap::HEAD);
  EXPECT_EQ(d->getAddress(), a->getAddress() + 128) << "the exact-fitting hole wins";
  EXPECT_EQ(heap->alloc(0x200000, JKRAramHeap::HEAD), nullptr);
  EXPECT_EQ(heap->getTotalFreeSize(), heap->mSize - 128 - 32 - 64 - 64);
  jkrDelete(d);
  jkrDelete(c);
  jkrDelete(t);
  jkrDelete(a);
  // The first block stays as a block of size 0 and owns all free bytes again.
  EXPECT_EQ(JKRAramHeap::sAramList.getNumVorus(), 1u);
  EXPECT_EQ(heap->getFreeSize(), heap->mSize);
}

TEST_F(AramTest, MainRamToAramAndBack) {
  const std::string data = sample(300);
  std::vector<u8> source(320);
  std::copy(data.begin(), data.end(), source.begin());
  u32 written = 0;
  JKRAramBlock* block =
      JKRAram::mainRamToAram(source.data(), 0, 300, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, &written);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(written, 300u);
  EXPECT_EQ(block->getSize(), 320u);
  EXPECT_EQ(read_aram(block->getAddress(), 300), data);

  const u32 given = heap->getEndAddress() - 0x1000;
  EXPECT_EQ(JKRAram::mainRamToAram(source.data(), given, 64, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr),
            JKRAramGivenAddress())
      << "a given address makes no block";

  u32 read = 0;
  u8* back = JKRAram::aramToMainRam(block->getAddress(), nullptr, 300, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, &read);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(read, 300u);
  EXPECT_EQ(text(back, 300), data);
  JKRHeap::free(back, nullptr);
  jkrDelete(block);
}

TEST_F(AramTest, CompressedDataIsExpandedOnTheWay) {
  const std::string data = sample(5000, 9);
  for (const std::string& packed : {yaz0_encode(data), yay0_encode(data)}) {
    std::vector<u8> source(round32(static_cast<u32>(packed.size())));
    std::copy(packed.begin(), packed.end(), source.begin());
    // Stored in ARAM as packed, read back with expansion and a limit.
    JKRAramBlock* block = JKRAram::mainRamToAram(source.data(), 0, static_cast<u32>(source.size()),
                                                 EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
    ASSERT_NE(block, nullptr);
    u32 read = 0;
    u8* back = JKRAram::aramToMainRam(block->getAddress(), nullptr, static_cast<u32>(source.size()),
                                      EXPAND_SWITCH_UNKNOWN1, 1000, nullptr, -1, &read);
    ASSERT_NE(back, nullptr) << packed.substr(0, 4);
    EXPECT_EQ(read, 1000u) << packed.substr(0, 4);
    EXPECT_EQ(text(back, 1000), data.substr(0, 1000));
    JKRHeap::free(back, nullptr);
    jkrDelete(block);

    // Expanded into ARAM.
    u32 written = 0;
    block = JKRAram::mainRamToAram(source.data(), 0, 0, EXPAND_SWITCH_UNKNOWN1, 0, nullptr, -1, &written);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(written, round32(5000));
    EXPECT_EQ(read_aram(block->getAddress(), 5000), data);
    jkrDelete(block);
  }
}

TEST_F(AramTest, StreamWritesAFileInChunks) {
  const std::string data = sample(0x18000, 4);
  disc.file("/stream.bin", data);
  mount();
  JKRDvdFile file("/stream.bin");
  JSUFileInputStream stream(&file);
  JKRAramBlock* block = heap->alloc(0x18000, JKRAramHeap::HEAD);
  ASSERT_NE(block, nullptr);
  u32 written = 0;
  JKRAramStreamCommand* command =
      JKRAramStream::write_StreamToAram_Async(&stream, block->getAddress(), 0x18000, 0, &written);
  EXPECT_EQ(JKRAramStream::sync(command, 0), command);
  EXPECT_EQ(written, 0x18000u);
  EXPECT_EQ(read_aram(block->getAddress(), 0x18000), data);
  jkrDelete(command);
  jkrDelete(block);
}

namespace {

class DvdAramTest : public AramTest {
 protected:
  void SetUp() override {
    AramTest::SetUp();
    disc.file("/plain.bin", sample(100))
        .file("/big.szs", yaz0_encode(sample(3000, 6)))
        .file("/big.szp", yay0_encode(sample(3000, 7)));
    mount();
  }
};

}  // namespace

TEST_F(DvdAramTest, StoredFileGetsABlockRoundedTo32) {
  u32 size = 0;
  JKRAramBlock* block =
      JKRDvdAramRipper::loadToAram(DVDConvertPathToEntrynum("/plain.bin"), 0, EXPAND_SWITCH_UNKNOWN1, 0, 0, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->getSize(), 128u);
  EXPECT_EQ(size, 128u);
  EXPECT_EQ(read_aram(block->getAddress(), 100), sample(100));
  jkrDelete(block);
}

TEST_F(DvdAramTest, GivenAddressGivesTheSentinel) {
  JKRAramBlock* block = heap->alloc(0x1000, JKRAramHeap::HEAD);
  JKRDvdFile file("/big.szp");
  u32 size = 0;
  EXPECT_EQ(JKRDvdAramRipper::loadToAram(&file, block->getAddress(), EXPAND_SWITCH_UNKNOWN1, 0, 0, &size),
            JKRAramGivenAddress());
  const std::string packed = yay0_encode(sample(3000, 7));
  EXPECT_EQ(read_aram(block->getAddress(), static_cast<u32>(packed.size())), packed) << "Yay0 stays packed";
  jkrDelete(block);
}

TEST_F(DvdAramTest, Yaz0IsExpandedAndOffsetDropsDecompressedBytes) {
  JKRDvdFile file("/big.szs");
  u32 size = 0;
  JKRAramBlock* block = JKRDvdAramRipper::loadToAram(&file, 0, EXPAND_SWITCH_UNKNOWN1, 32, 0, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 3000u - 32);
  EXPECT_EQ(read_aram(block->getAddress(), 3000 - 32), sample(3000, 6).substr(32));
  jkrDelete(block);
  EXPECT_EQ(file.mBlock, block) << "the file remembers the block of its last Yaz0 load";
  file.mBlock = nullptr;
}

TEST_F(DvdAramTest, SecondOrderOnABusyFileIsRefused) {
  JKRDvdFile file("/plain.bin");
  JKRAramBlock* block = heap->alloc(0x100, JKRAramHeap::HEAD);
  JKRADCommand* first =
      JKRDvdAramRipper::loadToAram_Async(&file, block->getAddress(), EXPAND_SWITCH_UNKNOWN1, nullptr, 0, 0, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(JKRDvdAramRipper::sDvdAramAsyncList.getNumVorus(), 1u);
  EXPECT_EQ(JKRDvdAramRipper::loadToAram_Async(&file, block->getAddress(), EXPAND_SWITCH_UNKNOWN1, nullptr, 0, 0,
                                               nullptr),
            nullptr);
  EXPECT_TRUE(JKRDvdAramRipper::syncAram(first, 0));
  EXPECT_EQ(first->mResult, 0);
  EXPECT_EQ(JKRDvdAramRipper::sDvdAramAsyncList.getNumVorus(), 0u);
  jkrDelete(first);
  EXPECT_EQ(file.mAramThread, nullptr) << "free again after the sync";
  jkrDelete(block);
}

TEST_F(DvdAramTest, UnreadableFileGivesNull) {
  JKRDvdAramRipper::errorRetry = false;
  disc.broken("/big.szs");
  JKRDvdFile file("/big.szs");
  EXPECT_EQ(JKRDvdAramRipper::loadToAram(&file, 0, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr), nullptr);
  EXPECT_EQ(file.mAramThread, nullptr);
  EXPECT_EQ(JKRDvdAramRipper::loadToAram(-1, 0, EXPAND_SWITCH_UNKNOWN1, 0, 0, nullptr), nullptr);
}
