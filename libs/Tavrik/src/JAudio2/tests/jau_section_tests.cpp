// Sections of sound data in the section heap: the heap's memory, wave bank and bank numbers, resources
// that cannot be made, the tail, wave archives of other sections, bank tables, tables and sequences,
// and banks whose notes still sound when their section goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JASBank.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASResArcLoader.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "jai_test_sound.hpp"
#include "testing/audio_files.hpp"
#include "testing/resource_archive.hpp"
#include "testing/sound_table_files.hpp"
#include "testing/wait.hpp"

namespace {

std::string sectionTestWaveSystem() {
  testing_support::WsWave wave;
  wave.number = 0;
  wave.size = 64;
  wave.sampleCount = 32;
  return testing_support::write_ws(0, 4, {{"none.aw", {wave}}});
}

// A bank of one instrument (program 0) over wave 0, with its number at byte 8.
std::string sectionTestBank(u32 number) {
  testing_support::BnkFile file;
  testing_support::BnkInst inst;
  inst.regions.push_back({});
  file.insts.push_back(inst);
  std::string bytes = testing_support::write_bnk_v0(file);
  for (int i = 0; i < 4; ++i) {
    bytes[8 + i] = static_cast<char>(number >> (24 - 8 * i));
  }
  return bytes;
}

class SectionTest : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jai_test::fill_sound_pools();
    jas_test::TrackTest::SetUp();
    // The audio heap became the system heap as the first heap under the root; the game's system heap is
    // another, which the section heap does not take.
    testing_support::root_heap()->becomeSystemHeap();
    // The loader thread comes first, as at start-up.
    ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
    mDramFree = JASDram->getFreeSize();
    mHeap = JAUNewSectionHeap(true);
    ASSERT_NE(mHeap, nullptr);
  }
  void TearDown() override {
    destroyHeap();
    JASDvd::destroyThread();
    jas_test::TrackTest::TearDown();
  }
  void destroyHeap() {
    if (mHeap != nullptr) {
      mHeap->getHeap()->destroy();
      mHeap = nullptr;
    }
  }

  s32 mDramFree = 0;
  JAUSectionHeap* mHeap = nullptr;
};

TEST_F(SectionTest, TheHeapTakesAllFreeAudioMemoryAndIsItsOwnFirstSection) {
  EXPECT_LT(JASDram->getFreeSize(), 64) << "of " << mDramFree;
  EXPECT_STREQ(mHeap->getHeap()->getName(), "sectionHeap");
  EXPECT_EQ(JAUSectionHeap::getInstance(), mHeap);
  EXPECT_EQ(mHeap->getSection(0), mHeap);
  EXPECT_EQ(mHeap->getOpenSection(), mHeap);
  EXPECT_EQ(mHeap->getSection(1), nullptr);
  EXPECT_EQ(mHeap->getSectionNumber(), 0u);
  EXPECT_TRUE(mHeap->isBuilding());
  JAUSection* next = mHeap->pushNewSection();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getSectionNumber(), 1u);
  EXPECT_EQ(mHeap->getOpenSection(), next);
  EXPECT_EQ(mHeap->getSection(1), next);
}

TEST_F(SectionTest, WaveBankAndBankNumbersRunFrom0To254) {
  const std::string ws = sectionTestWaveSystem();
  for (u32 number : {0u, 254u, 255u, 300u}) {
    SCOPED_TRACE(number);
    const bool valid = number < 255;
    JASWaveBank* waveBank = mHeap->newWaveBank(number, ws.data(), static_cast<u32>(ws.size()));
    EXPECT_EQ(waveBank != nullptr, valid);
    EXPECT_EQ(mHeap->getWaveBank(number), waveBank);
    EXPECT_EQ(mHeap->isRegisteredWaveBank(number), valid);

    const std::string bnk = sectionTestBank(number);
    JASBank* bank = mHeap->newBank(bnk.data(), static_cast<u32>(bnk.size()), number);
    EXPECT_EQ(bank != nullptr, valid);
    EXPECT_EQ(mHeap->isRegisteredBank(number), valid);
    if (valid) {
      EXPECT_EQ(JASTrack::sDefaultBankTable.getBank(number), bank);
      EXPECT_EQ(bank->getWaveBank(), waveBank) << "bound to the wave bank of its number";
    }
    EXPECT_EQ(mHeap->newVoiceBank(number, 0) != nullptr, valid);
  }
  EXPECT_EQ(JASTrack::sDefaultBankTable.getBank(255), nullptr);
  EXPECT_GT(mHeap->getBankBytes(), 0u);
  EXPECT_GT(mHeap->getWaveBankBytes(), 0u);
}

TEST_F(SectionTest, AResourceThatCannotBeMadeIsNotEnteredAndTheSectionGoesOn) {
  const std::string ws = sectionTestWaveSystem();
  const std::string bnk = sectionTestBank(3);
  EXPECT_EQ(mHeap->newWaveBank(3, ws.data(), 12), nullptr) << "cut";
  EXPECT_EQ(mHeap->getWaveBank(3), nullptr);
  EXPECT_FALSE(mHeap->isRegisteredWaveBank(3));
  std::string badBank = bnk;
  badBank[15] = 7;  // version 7
  EXPECT_EQ(mHeap->newBank(badBank.data(), static_cast<u32>(badBank.size()), 3), nullptr);
  EXPECT_EQ(mHeap->newBank(bnk.data(), 10, 3), nullptr) << "no room for the number";
  EXPECT_EQ(JASTrack::sDefaultBankTable.getBank(3), nullptr);
  EXPECT_FALSE(mHeap->isRegisteredBank(3));

  EXPECT_NE(mHeap->newWaveBank(3, ws.data(), static_cast<u32>(ws.size())), nullptr);
  EXPECT_NE(mHeap->newBank(bnk.data(), static_cast<u32>(bnk.size()), 3), nullptr);
}

TEST_F(SectionTest, FinishBuildFreesTheTail) {
  JKRSolidHeap* heap = mHeap->getHeap();
  const s32 start = mHeap->getUsedSize();
  ASSERT_NE(JKRHeap::alloc(0x1000, -32, heap), nullptr);
  ASSERT_NE(mHeap->newCopy("abcd", 4, 4), nullptr);
  const s32 beforeFinish = heap->getFreeSize();
  mHeap->finishBuild();
  EXPECT_FALSE(mHeap->isBuilding());
  EXPECT_EQ(mHeap->getUsedSize(), start - beforeFinish);
  EXPECT_GE(heap->getFreeSize(), beforeFinish + 0x1000);
  EXPECT_LT(heap->getFreeSize(), beforeFinish + 0x1000 + 32);
}

TEST_F(SectionTest, WaveArchivesLoadOnlyThroughTheSectionThatMadeTheirBank) {
  const std::string ws = sectionTestWaveSystem();
  ASSERT_NE(mHeap->newWaveBank(3, ws.data(), static_cast<u32>(ws.size())), nullptr);
  JAUSection* other = mHeap->pushNewSection();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->loadWaveArc(3, 0xFFFFFFFF)) << "another section's wave bank";
  EXPECT_TRUE(mHeap->loadWaveArc(3, 0)) << "its own, nothing asked";
  EXPECT_FALSE(mHeap->loadWaveArc(4, 0xFFFFFFFF)) << "no wave bank";
  EXPECT_FALSE(mHeap->loadWaveArc(255, 0xFFFFFFFF));
}

TEST_F(SectionTest, BanksMadeWhileABankTableIsBuiltGoIntoIt) {
  const std::string bnk = sectionTestBank(2);
  ASSERT_TRUE(mHeap->beginNewBankTable(7, 4));
  JASBank* bank = mHeap->newBank(bnk.data(), static_cast<u32>(bnk.size()), 0);
  ASSERT_NE(bank, nullptr);
  JAUBankTable* table = mHeap->endNewBankTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getID(), 7u);
  EXPECT_EQ(table->getBank(2), bank);
  EXPECT_EQ(table->getBank(4), nullptr);
  EXPECT_EQ(JASTrack::sDefaultBankTable.getBank(2), nullptr);
  EXPECT_FALSE(mHeap->isRegisteredBank(2));
  EXPECT_EQ(mHeap->getSectionData().mBankTables.getFirst(), &table->mVoru);
  EXPECT_EQ(mHeap->endNewBankTable(), nullptr);
}

TEST_F(SectionTest, TablesAreCopiesAndGoWithTheirSection) {
  std::string bst = testing_support::write_bst({});
  const std::string bsc = testing_support::write_bsc({{std::string(4, '\xFF')}});
  JAUSection* section = mHeap->pushNewSection();
  JAUSoundTable* table = section->newSoundTable(bst.data(), static_cast<u32>(bst.size()), true);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isValid());
  EXPECT_NE(table->mData, reinterpret_cast<const u8*>(bst.data())) << "a copy";
  EXPECT_EQ(JAUSoundTable::getInstance(), table);
  EXPECT_EQ(mHeap->getSectionHeapData().mSoundTable, table);
  JAUSeqDataMgr_SeqCollection* collection = section->newSeSeqCollection(bsc.data(), static_cast<u32>(bsc.size()));
  ASSERT_NE(collection, nullptr);
  EXPECT_TRUE(collection->isValid());
  EXPECT_EQ(mHeap->getSectionHeapData().mSeSeqDataMgr, collection);
  const std::string bstn = "BSTN" + std::string(8, '\0') + std::string("\0\0\0\x10", 4);
  EXPECT_TRUE(section->newSoundNameTable(bstn.data(), static_cast<u32>(bstn.size()), true)->isValid());

  section->~JAUSection();
  EXPECT_EQ(JAUSoundTable::getInstance(), nullptr);
  EXPECT_EQ(JAUSoundNameTable::getInstance(), nullptr);
  EXPECT_EQ(mHeap->getSectionHeapData().mSoundTable, nullptr);
  EXPECT_EQ(mHeap->getSectionHeapData().mSeSeqDataMgr, nullptr);
  EXPECT_EQ(mHeap->getOpenSection(), mHeap);
}

TEST_F(SectionTest, MusicComesFromStaticBlocksFirstThenDynamicBlocksLoadedFromTheArchive) {
  jai_test::TestSoundInfo info;
  testing_support::ResourceArchive arc;
  arc.file("a.bms", jai_test::waiting_sequence(10), testing_support::ResourceArchive::kFile, 1)
      .file("b.bms", jai_test::waiting_sequence(20), testing_support::ResourceArchive::kFile, 2);
  std::string arcBytes = arc.build();
  std::vector<u8> buffer(arcBytes.begin(), arcBytes.end());
  // Outside the audio memory, which the section heap has taken whole.
  auto* archive = new (JKR_HEAP_TOKEN, testing_support::root_heap(), 0)
      JKRMemArchive(buffer.data(), static_cast<u32>(buffer.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
  ASSERT_TRUE(archive->isMounted());
  mHeap->setSeqDataArchive(archive);
  ASSERT_TRUE(mHeap->newDynamicSeqBlock(256));
  const std::string own = jai_test::waiting_sequence(5);
  ASSERT_TRUE(mHeap->newStaticSeqData(0x01000007, own.data(), static_cast<u32>(own.size())));
  JAISeqMgr mgr(false);
  mgr.setSeqDataMgr(mHeap);
  EXPECT_EQ(mHeap->getSectionHeapData().mSeqDataUser, &mgr);
  EXPECT_EQ(mHeap->releaseSeqData(), 0);

  JAISeqData data;
  EXPECT_EQ(mHeap->getSeqData(0x01000007, &data), JAISeqDataMgr::SeqDataReturnValue_2);
  EXPECT_EQ(std::string(static_cast<const char*>(data.mBase), own.size()), own);
  EXPECT_EQ(data.mSize, own.size());
  EXPECT_EQ(mHeap->getSeqData(0x01000002, &data), JAISeqDataMgr::SeqDataReturnValue_1);
  ASSERT_TRUE(testing_support::wait_until(
      [&] { return mHeap->getSeqData(0x01000002, &data) == JAISeqDataMgr::SeqDataReturnValue_2; },
      std::chrono::milliseconds(500)));
  EXPECT_EQ(data.mSize, JASResArcLoader::getResSize(archive, 2));
  EXPECT_EQ(mHeap->getSeqData(0x01000009, &data), JAISeqDataMgr::SeqDataReturnValue_0) << "no resource";
  EXPECT_EQ(mHeap->releaseIdleDynamicSeqDataBlock(), 256u);
  mgr.resetSeqDataMgr();
  JASDvd::destroyThread();
  destroyHeap();
  jkrDelete(archive);
}

TEST_F(SectionTest, AStaticSequenceLoadsIntoABlockOfItsResourcesSize) {
  testing_support::ResourceArchive arc;
  const std::string music = jai_test::waiting_sequence(300);
  arc.file("c.bms", music, testing_support::ResourceArchive::kFile, 3);
  std::string arcBytes = arc.build();
  std::vector<u8> buffer(arcBytes.begin(), arcBytes.end());
  auto* archive = new (JKR_HEAP_TOKEN, testing_support::root_heap(), 0)
      JKRMemArchive(buffer.data(), static_cast<u32>(buffer.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
  mHeap->setSeqDataArchive(archive);
  JAUSection* section = mHeap->pushNewSection();
  ASSERT_NE(section, nullptr);
  EXPECT_FALSE(section->newStaticSeqData(0x01000003)) << "no sound info";
  {
    jai_test::TestSoundInfo info;
    EXPECT_FALSE(section->newStaticSeqData(0x01000004)) << "no such resource";
    ASSERT_TRUE(section->newStaticSeqData(0x01000003));
    JAISeqData data;
    ASSERT_TRUE(testing_support::wait_until(
        [&] { return mHeap->getSeqData(0x01000003, &data) == JAISeqDataMgr::SeqDataReturnValue_2; },
        std::chrono::milliseconds(500)));
    EXPECT_EQ(data.mSize, music.size());
    EXPECT_EQ(std::string(static_cast<const char*>(data.mBase), music.size()), music);
    const JAUSeqDataBlock* block = section->getSectionData().mStaticSeqDataBlocks.mLoadedBlocks.getBlock(0x01000003);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mRegion.mSize, music.size());
  }
  JASDvd::destroyThread();
  destroyHeap();
  jkrDelete(archive);
}

TEST_F(SectionTest, ABankWhoseSectionGoesStopsItsNotesFirst) {
  jai_test::HostWaveBank waves;
  mHeap->getSectionHeapData().mWaveBankTable[0] = &waves;
  const std::string bnk = sectionTestBank(0);
  JASBank* bank = mHeap->newBank(bnk.data(), static_cast<u32>(bnk.size()), 0);
  ASSERT_NE(bank, nullptr);
  mHeap->getSectionHeapData().mWaveBankTable[0] = nullptr;
  bank->assignWaveBank(&waves);

  JASTrack track;
  const std::string code = jai_test::note_sequence(1000);
  track.setSeqData(code.data(), static_cast<u32>(code.size()), 0);
  track.startSeq();
  jas_test::run_sub_frames(3);
  ASSERT_GT(track.getChannelCount(), 0u) << "the note sounds";

  destroyHeap();
  EXPECT_EQ(track.getChannelCount(), 0u) << "stopped before the bank's memory went";
  EXPECT_EQ(JASTrack::sDefaultBankTable.getBank(0), nullptr);
  jas_test::run_sub_frames(3);
  EXPECT_EQ(track.getChannelCount(), 0u);
  JASCriticalSection section;
  track.close();
}

}  // namespace
