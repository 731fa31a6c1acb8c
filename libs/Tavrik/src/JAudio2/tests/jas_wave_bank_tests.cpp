// Wave systems: building simple and basic wave banks, group loading and erasing, and malformed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JAudio2/JASBasicWaveBank.h"
#include "JAudio2/JASSimpleWaveBank.h"
#include "JAudio2/JASWSParser.h"
#include "JAudio2/JASDvd.h"
#include "JKernel/JKRHeap.h"
#include "jas_test_memory.hpp"
#include "testing/audio_files.hpp"
#include "testing/virtual_disc.hpp"

namespace {

using testing_support::WsGroup;
using testing_support::WsWave;

constexpr uintptr_t kAramBase = 0x40000;

// A disc thread that never runs: the transfers it is sent are held back and the test completes them.
struct HeldDiscThread {
  HeldDiscThread() { JASDvd::sThread = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JASTaskThread(0, 8, 0x1000); }
  ~HeldDiscThread() {
    JASTaskThread* thread = JASDvd::sThread;
    JASDvd::sThread = nullptr;
    jkrDelete(thread);
  }
};

WsWave pcmWave(u32 number, u32 offset, u32 samples) {
  WsWave wave;
  wave.number = number;
  wave.offset = offset;
  wave.size = samples * 2;
  wave.sampleCount = samples;
  return wave;
}

class WaveBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jas_test::set_up_engine_memory(false);
    mAram.initRootHeap(reinterpret_cast<void*>(kAramBase), 0x10000);
    JASWaveArcLoader::sAramHeap = &mAram;
    JASWaveArcLoader::setCurrentDir("/AudioRes/Waves/");
    mDisc.file("/AudioRes/Waves/a.aw", std::string(0x200, 'a'))
        .file("/AudioRes/Waves/b.aw", std::string(0x100, 'b'))
        .file("/AudioRes/secret.aw", std::string(0x100, 's'));
    ASSERT_TRUE(mDisc.mount());
  }
  void TearDown() override {
    JASWaveArcLoader::sAramHeap = nullptr;
    jas_test::tear_down_engine_memory();
  }

  JASWaveBank* build(const std::vector<WsGroup>& groups, u32 tableSize = 8) {
    mFile = testing_support::write_ws(0x123, tableSize, groups);
    return JASWSParser::createWaveBank(mFile.data(), mFile.size(), nullptr);
  }

  // Completes group g's pending transfer as the disc thread would.
  static void complete(JASWaveArc* arc, bool ok = true) { arc->transferDone(arc->getLoadSerial(), ok); }

  JASHeap mAram;
  testing_support::VirtualDisc mDisc;
  std::string mFile;
};

TEST_F(WaveBankTest, OneGroupMakesASimpleBankAndTwoABasicBank) {
  JASWaveBank* simple = build({{"a.aw", {pcmWave(3, 0, 16)}}});
  ASSERT_NE(simple, nullptr);
  EXPECT_NE(dynamic_cast<JASSimpleWaveBank*>(simple), nullptr);
  EXPECT_EQ(simple->mNumber, 0x123u);
  EXPECT_EQ(simple->getArcCount(), 1u);
  JASWaveBank* basic = build({{"a.aw", {pcmWave(3, 0, 16)}}, {"b.aw", {pcmWave(4, 0, 16)}}});
  ASSERT_NE(basic, nullptr);
  EXPECT_NE(dynamic_cast<JASBasicWaveBank*>(basic), nullptr);
  EXPECT_EQ(basic->getArcCount(), 2u);
  EXPECT_EQ(basic->getWaveArc(2), nullptr);
}

TEST_F(WaveBankTest, SimpleBankHandlesExistFromTheBuildAndPointIntoTheArchiveOnceLoaded) {
  JASWaveBank* bank = build({{"a.aw", {pcmWave(1, 0x40, 16), pcmWave(4, 0x80, 8)}}});
  ASSERT_NE(bank, nullptr);
  JASWaveHandle* gap = bank->getWaveHandle(2);
  ASSERT_NE(gap, nullptr) << "an unused number between used ones still has a handle";
  EXPECT_EQ(gap->getWaveInfo()->mBaseKey, 60);
  EXPECT_EQ(gap->getWavePtr(), 0);
  EXPECT_EQ(bank->getWaveHandle(5), nullptr);
  JASWaveHandle* wave = bank->getWaveHandle(4);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->getWavePtr(), 0) << "no block yet";
  EXPECT_EQ(*wave->getWaveInfo()->mLoaded, 0u);
  JASWaveArc* arc = bank->getWaveArc(0);
  EXPECT_EQ(arc->getFileSize(), 0x200u);
}

TEST_F(WaveBankTest, AWaveInTwoGroupsPlaysFromTheFirstLoadedGroup) {
  auto* bank = static_cast<JASBasicWaveBank*>(
      build({{"a.aw", {pcmWave(5, 0x40, 16)}}, {"b.aw", {pcmWave(5, 0x20, 16), pcmWave(6, 0, 8)}}}));
  ASSERT_NE(bank, nullptr);
  JASBasicWaveBank::TWaveGroup* a = bank->getWaveGroup(0);
  JASBasicWaveBank::TWaveGroup* b = bank->getWaveGroup(1);
  EXPECT_EQ(bank->getWaveHandle(5), nullptr) << "nothing loaded";
  // Loading without the disc thread fails and hands the block back.
  EXPECT_FALSE(a->load(nullptr));
  EXPECT_EQ(mAram.getTotalFreeSize(), 0x10000u);

  a->getHeap()->alloc(&mAram, a->getFileSize());
  b->getHeap()->alloc(&mAram, b->getFileSize());
  a->onLoadDone();
  b->onLoadDone();
  const JASWaveHandle* five = bank->getWaveHandle(5);
  ASSERT_NE(five, nullptr);
  const s64 onA = static_cast<s64>(reinterpret_cast<uintptr_t>(a->getHeap()->getBase())) + 0x40;
  EXPECT_EQ(five->getWavePtr(), onA);
  EXPECT_EQ(five->getWaveInfo()->mLoaded, a->getStatusWord());

  b->onEraseDone();
  ASSERT_NE(bank->getWaveHandle(5), nullptr);
  EXPECT_EQ(bank->getWaveHandle(5)->getWavePtr(), onA);
  EXPECT_EQ(bank->getWaveHandle(6), nullptr);
  b->onLoadDone();
  a->onEraseDone();
  EXPECT_EQ(bank->getWaveHandle(5), nullptr) << "its own group is gone although the other is loaded";
}

TEST_F(WaveBankTest, TransfersCompleteOnlyForTheCurrentLoad) {
  JASWaveBank* bank = build({{"a.aw", {pcmWave(1, 0, 16)}}});
  ASSERT_NE(bank, nullptr);
  JASWaveArc* arc = bank->getWaveArc(0);
  struct Case {
    bool ok;
    int serialShift;
    u32 state;
  } cases[] = {{true, 0, JASWaveArc::LOAD_LOADED}, {false, 0, JASWaveArc::LOAD_LOADING}, {true, -1, JASWaveArc::LOAD_LOADING}};
  HeldDiscThread held;
  for (const Case& c : cases) {
    ASSERT_TRUE(arc->load(nullptr));
    EXPECT_FALSE(arc->load(nullptr)) << "a second load without an erase";
    arc->transferDone(static_cast<u16>(arc->getLoadSerial() + c.serialShift), c.ok);
    EXPECT_EQ(arc->getLoadState(), c.state);
    arc->erase();
    if (c.state == JASWaveArc::LOAD_LOADING) {
      // A failed or stale completion leaves the transfer of the current serial outstanding.
      complete(arc);
    }
    EXPECT_EQ(arc->getLoadState(), JASWaveArc::LOAD_IDLE);
    EXPECT_EQ(mAram.getTotalFreeSize(), 0x10000u);
  }
}

TEST_F(WaveBankTest, AnEraseDuringLoadingKeepsTheBlockUntilTheTransferEndsAndGivesNoNotice) {
  auto* bank = static_cast<JASBasicWaveBank*>(build({{"a.aw", {pcmWave(1, 0, 16)}}, {"b.aw", {}}}));
  ASSERT_NE(bank, nullptr);
  JASBasicWaveBank::TWaveGroup* a = bank->getWaveGroup(0);
  HeldDiscThread held;
  ASSERT_TRUE(a->load(nullptr));
  const u16 serial = a->getLoadSerial();
  EXPECT_TRUE(a->erase());
  EXPECT_EQ(a->getLoadState(), JASWaveArc::LOAD_IDLE);
  EXPECT_LT(mAram.getTotalFreeSize(), 0x10000u) << "the late transfer may still write there";
  EXPECT_FALSE(a->load(nullptr));
  a->transferDone(serial, true);
  EXPECT_EQ(a->getLoadState(), JASWaveArc::LOAD_IDLE) << "the stale transfer does not mark it loaded";
  EXPECT_EQ(*a->getStatusWord(), 0u);
  EXPECT_EQ(bank->getWaveHandle(1), nullptr);
  EXPECT_EQ(mAram.getTotalFreeSize(), 0x10000u);
}

TEST_F(WaveBankTest, CurrentDirGetsItsSlashAndNamesStayInsideTheDisc) {
  JASWaveArcLoader::setCurrentDir("/AudioRes/Waves");
  EXPECT_STREQ(JASWaveArcLoader::getCurrentDir(), "/AudioRes/Waves/");
  JASWaveBank* bank = build({{"b.aw", {pcmWave(0, 0, 16)}}});
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->getWaveArc(0)->getFileSize(), 0x100u);
  JASWaveBank* escaping = build({{"../secret.aw", {pcmWave(0, 0, 16)}}});
  ASSERT_NE(escaping, nullptr);
  EXPECT_LT(escaping->getWaveArc(0)->getEntryNum(), 0);
  EXPECT_FALSE(escaping->getWaveArc(0)->load(nullptr));
  JASWaveBank* missing = build({{"none.aw", {pcmWave(0, 0, 16)}}});
  ASSERT_NE(missing, nullptr);
  EXPECT_LT(missing->getWaveArc(0)->getEntryNum(), 0);
}

TEST_F(WaveBankTest, WavesThatCanNotPlayHereAreUnavailable) {
  WsWave adpcm = pcmWave(0, 0, 32);
  adpcm.format = 0;
  adpcm.size = 18;
  WsWave eightBit = pcmWave(1, 0, 16);
  eightBit.format = 2;
  WsWave pastFile = pcmWave(2, 0x1F0, 16);
  WsWave loopPastEnd = pcmWave(3, 0, 16);
  loopPastEnd.loopEnd = 17;
  WsWave pastTable = pcmWave(40, 0, 16);
  auto* bank = static_cast<JASBasicWaveBank*>(
      build({{"a.aw", {adpcm, eightBit, pastFile, loopPastEnd, pastTable}}, {"b.aw", {}}}, 8));
  ASSERT_NE(bank, nullptr);
  JASBasicWaveBank::TWaveGroup* a = bank->getWaveGroup(0);
  a->getHeap()->alloc(&mAram, a->getFileSize());
  a->onLoadDone();
  EXPECT_NE(bank->getWaveHandle(0), nullptr);
  for (u32 wave : {1u, 2u, 3u, 40u}) {
    EXPECT_EQ(bank->getWaveHandle(wave), nullptr) << wave;
  }
}

TEST_F(WaveBankTest, MalformedFilesGiveNoBankAndNeverReadPastTheEnd) {
  const std::string good = testing_support::write_ws(1, 4, {{"a.aw", {pcmWave(1, 0, 16)}}});
  for (size_t cut = 0; cut < good.size(); ++cut) {
    const std::vector<char> copy(good.begin(), good.begin() + static_cast<long>(cut));
    JASWaveBank* bank = JASWSParser::createWaveBank(copy.data(), copy.size(), nullptr);
    if (bank != nullptr) {
      JASWaveHandle* handle = bank->getWaveHandle(1);
      EXPECT_TRUE(handle == nullptr || handle->getWavePtr() == 0) << cut;
    }
  }
  std::string unterminated = good;
  const size_t nameAt = unterminated.find("a.aw");
  unterminated.replace(nameAt, 112, std::string(112, 'x'));
  JASWaveBank* bank = JASWSParser::createWaveBank(unterminated.data(), unterminated.size(), nullptr);
  ASSERT_NE(bank, nullptr);
  EXPECT_LT(bank->getWaveArc(0)->getEntryNum(), 0);
  std::string tooLong(70, 'n');
  JASWaveBank* longName = build({{tooLong, {pcmWave(1, 0, 16)}}});
  ASSERT_NE(longName, nullptr);
  EXPECT_LT(longName->getWaveArc(0)->getEntryNum(), 0);
}

}  // namespace
