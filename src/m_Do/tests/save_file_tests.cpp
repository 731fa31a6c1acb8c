#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_MemCardRWmng.h"
#include "narwick/card.h"
#include "narwick/card/card_channels.hpp"
#include "testing/temp_dir.hpp"
#include "testing/virtual_disc.hpp"
#include "vesk/content/version.hpp"
#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using dadaza::card::CardStat;
using dadaza::card::ECardResult;
using dadaza::card::FileHandle;

// One save file in memory. Writes at or past `corruptFrom` store one flipped byte.
class SaveCard : public dadaza::card::ICard {
 public:
  std::vector<u8> file = std::vector<u8>(kMemCardFileSize);
  CardStat stat;
  bool exists = true;
  s32 corruptFrom = 0x7FFFFFFF;
  int writes = 0;
  std::filesystem::path name = "card";

  void InitCard(const char*, const char*) override {}
  ECardResult openFile(u32 index, FileHandle& handle) override {
    if (!exists || index != 0) {
      return ECardResult::NoFile;
    }
    handle = {0, 0};
    return ECardResult::Ready;
  }
  ECardResult openFile(const char*, FileHandle& handle) override { return openFile(0u, handle); }
  ECardResult createFile(const char*, u64, FileHandle& handle) override {
    exists = true;
    handle = {0, 0};
    return ECardResult::Ready;
  }
  ECardResult closeFile(FileHandle&) override { return ECardResult::Ready; }
  ECardResult deleteFile(u32) override { return ECardResult::NoFile; }
  ECardResult deleteFile(const char*) override { return ECardResult::NoFile; }
  void deleteFile(const FileHandle&) override {}
  ECardResult renameFile(const char*, const char*) override { return ECardResult::NoFile; }
  ECardResult fileWrite(FileHandle& handle, const void* data, u64 size) override {
    if (handle.offset + size > file.size()) {
      return ECardResult::OutOfRange;
    }
    ++writes;
    std::memcpy(file.data() + handle.offset, data, size);
    if (handle.offset >= corruptFrom) {
      file[handle.offset + 100] ^= 0xFF;
    }
    handle.offset += static_cast<s32>(size);
    return ECardResult::Ready;
  }
  ECardResult fileRead(FileHandle& handle, void* buffer, u64 size) override {
    if (handle.offset + size > file.size()) {
      return ECardResult::OutOfRange;
    }
    std::memcpy(buffer, file.data() + handle.offset, size);
    handle.offset += static_cast<s32>(size);
    return ECardResult::Ready;
  }
  void seek(FileHandle& handle, s32 offset, dadaza::card::SeekOrigin) override { handle.offset = offset; }
  ECardResult getStatus(u32, CardStat& out) override {
    out = stat;
    return ECardResult::Ready;
  }
  ECardResult getStatus(const FileHandle&, CardStat& out) override { return getStatus(0u, out); }
  ECardResult setStatus(u32, const CardStat& in) override {
    stat = in;
    return ECardResult::Ready;
  }
  ECardResult setStatus(const FileHandle&, const CardStat& in) override { return setStatus(0u, in); }
  void setCurrentGame(const char*) override {}
  const char* getCurrentGame() const override { return "KQ4E"; }
  void setCurrentMaker(const char*) override {}
  const char* getCurrentMaker() const override { return "77"; }
  void getSerial(u64& serial) override { serial = 0x1122334455667788ull; }
  void getChecksum(u16& a, u16& b) override { a = b = 0; }
  void getFreeBlocks(s32& bytes, s32& count) override {
    bytes = 8192 * 10;
    count = 100;
  }
  void getEncoding(u16& value) override { value = 0; }
  ECardResult format(dadaza::card::ECardSlot, dadaza::card::ECardSize, dadaza::card::EEncoding) override {
    return ECardResult::Ready;
  }
  ECardResult commit() override { return ECardResult::Ready; }
  bool open(const std::filesystem::path&) override { return true; }
  void close() override {}
  const std::filesystem::path& cardFilename() const override { return name; }
  ECardResult getError() override { return ECardResult::Ready; }
  dadaza::card::ProbeResults probeCardFile(const std::filesystem::path&) const override {
    return {ECardResult::Ready, 128, 8192};
  }
};

// Three slots, each filled with its own byte and carrying its checksum.
std::vector<u8> three_slots() {
  std::vector<u8> slots(kMemCardSlotsSize);
  for (u8 i = 0; i < 3; ++i) {
    std::memset(slots.data() + i * kMemCardSlotSize, 0x41 + i, kMemCardSlotDataSize);
    mDoMemCdRWm_SetCheckSumGameData(slots.data(), i);
  }
  return slots;
}

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    vesk::ConfigPath = mConfigDir.path();
    vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
    // A USA disc: the date line is month/day.
    ASSERT_TRUE(mDisc.file("/a.bin", "a").mount());
    vesk::version::init();
    auto owned = std::make_unique<SaveCard>();
    card = owned.get();
    dadaza::card::channels().cards[0] = std::move(owned);
    ASSERT_EQ(CARDOpen(0, "vcyelvina2", &info), CARD_RESULT_READY);
  }
  void TearDown() override {
    dadaza::card::channels().reset();
    vesk::config::shutdown();
  }

  testing_support::TempDir mConfigDir;
  testing_support::VirtualDisc mDisc;
  SaveCard* card = nullptr;
  CARDFileInfo info{};
};

TEST(SaveChecksums, SlotAndBlockSums) {
  std::vector<u8> slots = three_slots();
  EXPECT_TRUE(mDoMemCdRWm_TestCheckSumGameData(slots.data()));
  // high = 2700 x 0x41, low = -2700 - high (mod 2^32).
  const u64 high = 2700ull * 0x41;
  const u64 low = (0x100000000ull - 2700 - high) & 0xFFFFFFFF;
  EXPECT_EQ(mDoMemCdRWm_CalcCheckSumGameData(slots.data()), (high << 32) | low);
  slots[5] ^= 1;
  EXPECT_FALSE(mDoMemCdRWm_TestCheckSumGameData(slots.data()));

  std::memset(sTmpBuf, 0, sizeof(sTmpBuf));
  sTmpBuf[0] = 0x12;
  sTmpBuf[1] = 0x34;
  // One word 0x1234 and 4093 zero words: low = 4094 x 0xFFFF - 0x1234 (mod 2^16).
  EXPECT_EQ(mDoMemCdRWm_CalcCheckSum(), (0x1234u << 16) | ((4094u * 0xFFFFu - 0x1234u) & 0xFFFFu));
}

TEST_F(SaveFile, WrittenFileReadsBackWithItsLayout) {
  const std::vector<u8> slots = three_slots();
  ASSERT_EQ(mDoMemCdRWm_Store(&info, slots.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  EXPECT_EQ(std::memcmp(card->file.data() + 0x2400, "Yelvina: Ashveil", 17), 0);
  for (u32 block : {0x4000u, 0x6000u}) {
    EXPECT_EQ(std::memcmp(card->file.data() + block + 8, slots.data(), slots.size()), 0);
    u32 version = 0;
    std::memcpy(&version, card->file.data() + block + 4, 4);
    EXPECT_EQ(version, 6u);
  }
  EXPECT_EQ(card->stat.commentAddress, 0x2400u);
  EXPECT_EQ(card->stat.iconFormats, 0x0155);
  EXPECT_EQ(card->stat.bannerFormat & 7, 5);
  EXPECT_TRUE(mDoMemCdRWm_CheckCardStat(0));

  std::vector<u8> read(kMemCardSlotsSize);
  ASSERT_EQ(mDoMemCdRWm_Restore(&info, read.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  EXPECT_EQ(read, slots);
  EXPECT_EQ(g_mDoMemCd_control.mDataVersion, 6u);
  EXPECT_EQ(g_mDoMemCd_control.mSerialNo, 0x1122334455667788ull);
}

TEST_F(SaveFile, DamagedSlotIsRepairedFromTheSecondCopy) {
  const std::vector<u8> slots = three_slots();
  ASSERT_EQ(mDoMemCdRWm_Store(&info, slots.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  card->file[0x4000 + 8 + kMemCardSlotSize + 10] ^= 0x55;  // slot 2 of copy A
  std::vector<u8> read(kMemCardSlotsSize);
  ASSERT_EQ(mDoMemCdRWm_Restore(&info, read.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  EXPECT_EQ(read, slots);
  EXPECT_EQ(std::memcmp(card->file.data() + 0x4000, card->file.data() + 0x6000, 0x2000), 0)
      << "the repaired copy is written to both places";
}

TEST_F(SaveFile, SlotDamagedInBothCopiesIsHandedOutUnchanged) {
  const std::vector<u8> slots = three_slots();
  ASSERT_EQ(mDoMemCdRWm_Store(&info, slots.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  card->file[0x4000 + 8 + 3] ^= 1;
  card->file[0x6000 + 8 + 3] ^= 2;
  std::vector<u8> read(kMemCardSlotsSize);
  ASSERT_EQ(mDoMemCdRWm_Restore(&info, read.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  EXPECT_FALSE(mDoMemCdRWm_TestCheckSumGameData(read.data()));
  EXPECT_EQ(read[3], slots[3] ^ 1);
  EXPECT_TRUE(mDoMemCdRWm_TestCheckSumGameData(read.data() + kMemCardSlotSize));
}

TEST_F(SaveFile, ForeignCardStatusReadsAsFatal) {
  const std::vector<u8> slots = three_slots();
  ASSERT_EQ(mDoMemCdRWm_Store(&info, slots.data(), kMemCardSlotsSize), CARD_RESULT_READY);
  card->stat.commentAddress = 0;
  std::vector<u8> read(kMemCardSlotsSize, 0xEE);
  EXPECT_EQ(mDoMemCdRWm_Restore(&info, read.data(), kMemCardSlotsSize), CARD_RESULT_FATAL_ERROR);
  EXPECT_EQ(read[0], 0xEE);
}

TEST_F(SaveFile, CorruptedWriteIsAnInputOutputError) {
  const std::vector<u8> slots = three_slots();
  card->stat.commentAddress = 0x2400;
  card->stat.bannerFormat = 5;
  card->stat.iconFormats = 0x0155;
  card->stat.iconSpeeds = 0x0155;
  card->corruptFrom = 0x6000;  // the second copy does not read back as written
  EXPECT_EQ(mDoMemCdRWm_Store(&info, slots.data(), kMemCardSlotsSize), CARD_RESULT_IOERROR);
  card->stat.commentAddress = 0;
  card->corruptFrom = 0x4000;
  const int writes = card->writes;
  EXPECT_EQ(mDoMemCdRWm_Store(&info, slots.data(), kMemCardSlotsSize), CARD_RESULT_IOERROR);
  EXPECT_EQ(card->stat.commentAddress, 0u) << "the card status is not set";
  EXPECT_EQ(card->writes - writes, 4) << "header, two cleared blocks, copy A; copy B is never written";
}

}  // namespace
