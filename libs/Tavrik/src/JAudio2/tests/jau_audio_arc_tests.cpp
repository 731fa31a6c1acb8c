// The audio archive reader: commands walked inside the image, what each makes in a section, the stream
// file table, and archives that are cut, point outside themselves or carry unknown tags.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAIStreamDataMgr.h"
#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASReport.h"
#include "JAudio2/JAUAudioArcLoader.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"
#include "JAudio2/JAUStreamFileTable.h"
#include "JAudio2/JASWaveBank.h"
#include "jai_test_sound.hpp"
#include "narwick/dvd.h"
#include "testing/audio_archive_files.hpp"
#include "testing/audio_files.hpp"
#include "testing/sound_table_files.hpp"
#include "testing/virtual_disc.hpp"

namespace {

using testing_support::BaaWriter;

std::string arcTestWaveSystem() {
  testing_support::WsWave wave;
  wave.number = 0;
  wave.size = 64;
  wave.sampleCount = 32;
  return testing_support::write_ws(0, 4, {{"none.aw", {wave}}});
}

std::string arcTestBank(u32 number) {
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

std::string arcTestTable() {
  using testing_support::BstGroup;
  using testing_support::BstItem;
  using testing_support::BstSection;
  return testing_support::write_bst(
      {BstSection{true, {BstGroup{true, {BstItem(0x51, testing_support::bst_se_item(10, 127, 0, 1.0f))}}}}});
}

std::string lastReport() {
  char line[64] = {};
  return JASReportCopyBuffer(line, 1) == 1 ? std::string(line) : std::string();
}

class AudioArcTest : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jai_test::fill_sound_pools();
    jas_test::TrackTest::SetUp();
    testing_support::root_heap()->becomeSystemHeap();
    JASReportInit(testing_support::root_heap(), 8);
    ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
    mHeap = JAUNewSectionHeap(true);
    ASSERT_NE(mHeap, nullptr);
  }
  void TearDown() override {
    if (mHeap != nullptr) {
      mHeap->getHeap()->destroy();
    }
    JASDvd::destroyThread();
    jas_test::TrackTest::TearDown();
  }
  bool load(const std::string& image) {
    mImage.assign(image.begin(), image.end());
    JAUAudioArcLoader loader(mHeap);
    return loader.load(mImage.data(), static_cast<u32>(mImage.size()));
  }

  JAUSectionHeap* mHeap = nullptr;
  std::vector<u8> mImage;
};

TEST_F(AudioArcTest, AnEmptyArchiveParsesAndAWrongMagicReadsNothing) {
  EXPECT_TRUE(load(BaaWriter().build()));
  EXPECT_EQ(mHeap->getSectionHeapData().mSoundTable, nullptr);
  EXPECT_EQ(mHeap->getWaveBank(0), nullptr);

  std::string wrong = BaaWriter().ws(0, arcTestWaveSystem(), 0).build();
  wrong[0] = 'X';
  EXPECT_FALSE(load(wrong));
  EXPECT_EQ(mHeap->getWaveBank(0), nullptr);
  EXPECT_FALSE(load(""));
  JAUAudioArcLoader loader(mHeap);
  EXPECT_FALSE(loader.load(nullptr, 64));
}

TEST_F(AudioArcTest, EveryCommandBuildsItsResource) {
  JAISeMgr seMgr(true);
  const std::string bsc = testing_support::write_bsc({{jai_test::waiting_sequence(4)}});
  const std::string bms = jai_test::waiting_sequence(7);
  const std::string image = BaaWriter()
                                .ws(3, arcTestWaveSystem(), 0)
                                .bnk(3, arcTestBank(5))
                                .vbnk(3, 9)
                                .bankList(2, 8)
                                .bnk(3, arcTestBank(6))
                                .bankListEnd()
                                .bst(arcTestTable())
                                .bsc(bsc)
                                .bms(0x01000004, bms)
                                .dsqb(512)
                                .sect(4, 7, 3)
                                .bsft(testing_support::write_bsft({"/Audiores/Stream/a.ast"}))
                                .build();
  ASSERT_TRUE(load(image));
  JASWaveBank* waveBank = mHeap->getWaveBank(3);
  ASSERT_NE(waveBank, nullptr);
  ASSERT_EQ(waveBank->getArcCount(), 1u);
  EXPECT_EQ(waveBank->getWaveArc(0)->getLoadState(), JASWaveArc::LOAD_IDLE) << "load mask 0 loads nothing";
  EXPECT_NE(JASTrack::sDefaultBankTable.getBank(5), nullptr);
  EXPECT_NE(JASTrack::sDefaultBankTable.getBank(9), nullptr) << "the voice bank";
  EXPECT_EQ(JASTrack::sDefaultBankTable.getBank(6), nullptr) << "inside the table";
  JSUVoru<JAUBankTable>* table = mHeap->getSectionData().mBankTables.getFirst();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getObject()->getID(), 2u);
  EXPECT_NE(table->getObject()->getBank(6), nullptr);
  ASSERT_NE(mHeap->getSectionHeapData().mSoundTable, nullptr);
  EXPECT_EQ(JAUSoundTable::getInstance(), mHeap->getSectionHeapData().mSoundTable);
  EXPECT_EQ(JAUSoundTable::getInstance()->getTypeID(0x00000000), 0x51);
  EXPECT_NE(JAUSoundTable::getInstance()->mData, mImage.data() + 0) << "the table is a copy";
  ASSERT_NE(mHeap->getSectionHeapData().mSeSeqDataMgr, nullptr);
  JAISeqData data;
  EXPECT_EQ(mHeap->getSeqData(0x01000004, &data), JAISeqDataMgr::SeqDataReturnValue_2);
  EXPECT_EQ(std::string(static_cast<const char*>(data.mBase), bms.size()), bms);
  EXPECT_EQ(mHeap->getSectionHeapData().mSeqDataBlocks.mFreeBlocks.getNumVorus(), 1u);
  EXPECT_EQ(seMgr.getCategory(4)->getMaxActiveSe(), 7);
  EXPECT_EQ(seMgr.getCategory(4)->getMaxInactiveSe(), 3);
  EXPECT_NE(mHeap->getSectionHeapData().mStreamDataMgr, nullptr);
  JASTrack::sDefaultBankTable.registBank(5, nullptr);
  JASTrack::sDefaultBankTable.registBank(9, nullptr);
}

TEST_F(AudioArcTest, CommandsThatDependOnTheirSurroundings) {
  // No effect manager: the category command changes nothing.
  ASSERT_EQ(JAISeMgr::getInstance(), nullptr);
  EXPECT_TRUE(load(BaaWriter().sect(4, 7, 3).build()));
  {
    JAISeMgr seMgr(true);
    EXPECT_TRUE(load(BaaWriter().sect(16, 7, 3).sect(15, 2, 1).build()));
    EXPECT_EQ(seMgr.getCategory(15)->getMaxActiveSe(), 2) << "category 16 was refused and reading went on";
  }
  // Sequence blocks are made only in the section heap itself.
  JAUSection* section = mHeap->pushNewSection();
  ASSERT_NE(section, nullptr);
  std::vector<u8> image;
  const std::string bytes = BaaWriter().dsqb(256).build();
  image.assign(bytes.begin(), bytes.end());
  JAUAudioArcLoader other(section);
  EXPECT_TRUE(other.load(image.data(), static_cast<u32>(image.size())));
  EXPECT_EQ(mHeap->getSectionHeapData().mSeqDataBlocks.mFreeBlocks.getNumVorus(), 0u);
}

TEST_F(AudioArcTest, ReadingEndsAtUnknownTagsAndKeepsWhatWasRead) {
  const std::string table = arcTestTable();
  struct Case {
    const char* name;
    std::string image;
    bool tableRead;
  };
  const Case cases[] = {
      {"bfca under the plain loader", BaaWriter().bfca("x").bst(table).build(), false},
      {"unknown tag", BaaWriter().raw("zzzz", {}).bst(table).build(), false},
      {"unknown tag after", BaaWriter().bst(table).raw("zzzz", {}).build(), true},
      {"no end", BaaWriter().bst(table).build(false), true},
      {"end before start", BaaWriter().raw("bst ", {0x100, 0x80}).bst(table).build(), true},
      {"data outside", BaaWriter().raw("bst ", {0x40, 0x100000}).raw("ws  ", {0, 0x100000, 0}).bst(table).build(),
       true},
      {"bsft outside", BaaWriter().raw("bsft", {0xFFFFFFF0}).bst(table).build(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHeap->getSectionHeapData().mSoundTable = nullptr;
    EXPECT_TRUE(load(c.image));
    EXPECT_EQ(mHeap->getSectionHeapData().mSoundTable != nullptr, c.tableRead);
  }
  // A command cut short by the end of the image ends the walk.
  std::string cut = BaaWriter().ws(0, arcTestWaveSystem(), 0).build(false);
  cut.resize(4 + 10);
  EXPECT_TRUE(load(cut));
  EXPECT_EQ(mHeap->getWaveBank(0), nullptr);
}

TEST_F(AudioArcTest, ABankTableWithoutItsEndIsDroppedWithOneLine) {
  EXPECT_TRUE(load(BaaWriter().ws(1, arcTestWaveSystem(), 0).bankList(4, 0xFFFFFFFF).bnk(1, arcTestBank(7)).build()));
  EXPECT_EQ(mHeap->getSectionData().mBankTables.getNumVorus(), 0u);
  EXPECT_EQ(mHeap->mBankTableBuilding, nullptr);
  EXPECT_NE(lastReport().find("bank table without its end"), std::string::npos);
  EXPECT_TRUE(load(BaaWriter().bankList(4, 0xFFFFFFFF).bankListEnd().build()));
  JSUVoru<JAUBankTable>* table = mHeap->getSectionData().mBankTables.getFirst();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getObject()->mCount, JAUAudioArcInterpreter::kMaxBankTableCount) << "the count is capped";
}

TEST(StreamFileTable, PathsStayInsideTheirBytes) {
  const std::string good = testing_support::write_bsft({"/a.ast", "/Audiores/Stream/b.ast"});
  JAUStreamFileTable table;
  table.init(good.data(), static_cast<u32>(good.size()));
  ASSERT_TRUE(table.isValid());
  EXPECT_EQ(table.getNumFiles(), 2u);
  EXPECT_STREQ(table.getFilePath(1), "/Audiores/Stream/b.ast");
  EXPECT_EQ(table.getFilePath(2), nullptr);
  EXPECT_EQ(table.getFilePath(-1), nullptr);

  const std::string open = testing_support::write_bsft({"/a.ast", "/b.ast"}, false);
  table.init(open.data(), static_cast<u32>(open.size()));
  EXPECT_STREQ(table.getFilePath(0), "/a.ast");
  EXPECT_EQ(table.getFilePath(1), nullptr) << "no terminator before the end";

  std::string outside = good;
  outside[8 + 3] = 0x7F;  // offset of path 0 past the end
  table.init(outside.data(), static_cast<u32>(outside.size()));
  EXPECT_EQ(table.getFilePath(0), nullptr);

  std::string counted = good;
  counted[7] = 100;  // more files than offsets held
  table.init(counted.data(), 16);
  EXPECT_EQ(table.getNumFiles(), 2u);

  std::string magic = good;
  magic[0] = 'B';
  table.init(magic.data(), static_cast<u32>(magic.size()));
  EXPECT_FALSE(table.isValid());
  EXPECT_EQ(table.getNumFiles(), 0u);
  EXPECT_EQ(table.getFilePath(0), nullptr);
  table.init(nullptr, 100);
  EXPECT_FALSE(table.isValid());

  struct PathCase {
    const char* path;
    bool content;
  };
  for (const PathCase c : {PathCase{"/Audiores/Stream/a.ast", true}, PathCase{"a..b/c.ast", true},
                           PathCase{"/Audiores/../x", false}, PathCase{"..", false}, PathCase{"a/..\\b", false},
                           PathCase{"/a/b/..", false}, PathCase{nullptr, false}}) {
    SCOPED_TRACE(c.path != nullptr ? c.path : "null");
    EXPECT_EQ(JAUStreamFileTable::isContentPath(c.path), c.content);
  }
}

TEST_F(AudioArcTest, StreamDataManagersFromTheTable) {
  testing_support::VirtualDisc disc;
  disc.file("/Audiores/Stream/a.ast", "data").file("/Audiores/b.ast", "data");
  ASSERT_TRUE(disc.mount());
  const std::string bsft =
      testing_support::write_bsft({"/Audiores/Stream/a.ast", "/nothing.ast", "/Audiores/Stream/../b.ast"});
  const s32 entryA = DVDConvertPathToEntrynum("/Audiores/Stream/a.ast");
  ASSERT_GE(entryA, 0);
  for (bool precompute : {true, false}) {
    SCOPED_TRACE(precompute);
    JAIStreamDataMgr* mgr = mHeap->newStreamFileTable(bsft.data(), static_cast<u32>(bsft.size()), precompute);
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mHeap->getSectionHeapData().mStreamDataMgr, mgr);
    EXPECT_EQ(mgr->getStreamFileEntry(0x02000000, nullptr), entryA);
    EXPECT_EQ(mgr->getStreamFileEntry(0x02000001, nullptr), -1) << "no such file";
    EXPECT_EQ(mgr->getStreamFileEntry(0x02000002, nullptr), -1) << "a path holding .. finds nothing";
    EXPECT_EQ(mgr->getStreamFileEntry(0x02000003, nullptr), -1) << "past the count";
    auto slot = std::make_shared<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>();
    EXPECT_EQ(mgr->getStreamFileEntry(0x02000000, slot), -1) << "replacements are not served here";
  }
  EXPECT_EQ(mHeap->newStreamFileTable(testing_support::write_bsft({}).data(), 8, true), nullptr) << "no files";
  EXPECT_EQ(mHeap->getSectionHeapData().mStreamDataMgr, nullptr);
}

}  // namespace
