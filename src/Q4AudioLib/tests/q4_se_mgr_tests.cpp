// Game sound effects: per-id rules, level effects that live while asked for, multi sounds merged per
// frame, throttles, the crowd murmur, and the limits of handles, multi slots and height-clamp slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "Q4AudioLib/Q4Calc.h"
#include "testing/heap_arena.hpp"
#include "testing/seq_assembler.hpp"
#include "testing/sound_table_files.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

const Mtx kSeIdentity = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};

std::string seWaitingSequence() {
  testing_support::SeqAssembler code;
  code.op("WaitByte", {250}).op("WaitByte", {250}).op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

class SeMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    if (JASChannel::getTotalMemCount() < 32) JASChannel::newMemPool(static_cast<int>(32 - JASChannel::getTotalMemCount()));
    if (JASTrack::getTotalMemCount() < 64) JASTrack::newMemPool(static_cast<int>(64 - JASTrack::getTotalMemCount()));
    if (JASTrack::TChannelMgr::getTotalMemCount() == 0) JASTrack::TChannelMgr::newMemPool(8);
    if (JAISe::getTotalMemCount() < 30) JAISe::newMemPool(static_cast<int>(30 - JAISe::getTotalMemCount()));
    if (Q4Audible::getTotalMemCount() < 30) Q4Audible::newMemPool(static_cast<int>(30 - Q4Audible::getTotalMemCount()));
    JKRSolidHeap* dram = JKRSolidHeap::create(0x100000, testing_support::root_heap(), false);
    JASKernel::setupRootHeap(dram, 0x20000);
    testing_support::root_heap()->becomeSystemHeap();
    JASDsp::initBuffer();
    JASDSPChannel::initAll();
    JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);

    using testing_support::BstGroup;
    using testing_support::BstItem;
    using testing_support::BstSection;
    const BstItem item(0x51, testing_support::bst_se_item(5, 127, 0, 1.0f));
    std::vector<BstGroup> groups(10, BstGroup{true, {}});
    const size_t sizes[10] = {0x100, 1, 1, 1, 0x30, 1, 1, 0x90, 0x300, 0x40};
    std::vector<std::vector<std::string>> seqs(10);
    const std::string seq = seWaitingSequence();
    for (int g = 0; g < 10; ++g) {
      groups[g].items.assign(sizes[g], item);
      seqs[g].assign(sizes[g], seq);
    }
    const std::string table = testing_support::write_bst({BstSection{true, groups}});
    mTable.assign(table.begin(), table.end());
    mSoundTable = std::make_unique<JAUSoundTable>(true);
    mSoundTable->init(mTable.data(), static_cast<u32>(mTable.size()));
    const std::string bsc = testing_support::write_bsc(seqs);
    mCollectionBytes.assign(bsc.begin(), bsc.end());
    mCollection.init(mCollectionBytes.data(), static_cast<u32>(mCollectionBytes.size()));

    mRoot = std::make_unique<Q4AudioMgr>();
    JAISeMgr* se = mRoot->getSoundMgr().getSeMgr();
    se->setSeqDataMgr(&mCollection);
    JAISeCategoryArrangement arrangement{};
    for (auto& a : arrangement.mItems) a = {30, 30};
    se->setCategoryArrangement(arrangement);
    se->setAudience(&mRoot->getAudience());
    Q4Audience::setAudioCamera(kSeIdentity, Vec{0, 0, 0}, Vec{0, 0, -1000}, 60.0f, 1.0f, false, 0, 1);
  }
  void TearDown() override {
    mRoot->getSoundMgr().stop();
    frames(2);
    mRoot.reset();
    mSoundTable.reset();
    while (JSUVoru<JASTrack>* voru = JASTrack::sTrackList.getFirst()) JASTrack::sTrackList.remove(voru);
    JASDriver::rejectCallback(&JASTrack::TList::cbSeqMain, &JASTrack::sTrackList);
    JASTrack::sTrackList.mCallbackRegistered = false;
    vesk::config::shutdown();
    JASDSPChannel::sDspChannels = nullptr;
    JASDsp::CH_BUF = nullptr;
    JASDsp::FX_BUF = nullptr;
    JASKernel::sCommandHeap = nullptr;
    JASKernel::sSystemHeap = nullptr;
    JASDram = nullptr;
    testing_support::reset_heaps();
  }
  // Game steps: the effect manager's step, then the engine's, then one audio frame.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      mRoot->processSeFramework();
      mRoot->getSoundMgr().framework();
      JASCriticalSection section;
      for (int sub = 0; sub < 10; ++sub) JASDriver::updateDSP();
    }
  }
  int held(JAISoundID id) {
    int count = 0;
    for (int i = 0; i < Q4SeMgr::kHandles; ++i) {
      JAISound* sound = mRoot->getHandle(i)->getSound();
      count += sound != nullptr && sound->getID() == id ? 1 : 0;
    }
    return count;
  }
  JAISound* first(JAISoundID id) {
    for (int i = 0; i < Q4SeMgr::kHandles; ++i) {
      JAISound* sound = mRoot->getHandle(i)->getSound();
      if (sound != nullptr && sound->getID() == id) return sound;
    }
    return nullptr;
  }
  bool start(u32 id, const Vec* pos = nullptr, u32 port = 0) {
    return mRoot->seStart(id, pos, port, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
  bool level(u32 id, const Vec* pos = nullptr, u32 port = 0) {
    return mRoot->seStartLevel(id, pos, port, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }

  std::vector<u8> mTable;
  std::vector<u8> mCollectionBytes;
  std::unique_ptr<JAUSoundTable> mSoundTable;
  JAUSeqDataMgr_SeqCollection mCollection;
  std::unique_ptr<Q4AudioMgr> mRoot;
};

TEST_F(SeMgrTest, MultiTriggerEmittersMergeIntoOneSoundAtTheLouderOne) {
  const Vec nearRight{300, 0, -500};
  const Vec farLeft{-2000, 0, -2500};
  EXPECT_FALSE(start(0x00080208, &nearRight));
  EXPECT_FALSE(start(0x00080208, &farLeft));
  EXPECT_EQ(held(0x00080208), 0) << "nothing until the step";
  EXPECT_EQ(mRoot->getTriggerSlotCount(), 1);
  EXPECT_EQ(mRoot->getTriggerSlot(0).mCount, 2);
  const f32 loudest = mRoot->getTriggerSlot(0).mMaxVolume;
  const f32 pan = mRoot->getTriggerSlot(0).getPanPower();
  EXPECT_GT(pan, 0.5f) << "toward the stronger right";
  frames(1);
  ASSERT_EQ(held(0x00080208), 1);
  JAISound* sound = first(0x00080208);
  EXPECT_FLOAT_EQ(sound->getAuxiliary().mParams.mVolume, std::min(1.0f, loudest));
  EXPECT_FLOAT_EQ(sound->getAuxiliary().mParams.mPan, pan);
  EXPECT_EQ(mRoot->getTriggerSlotCount(), 0) << "the slots are consumed";
}

TEST_F(SeMgrTest, PerIdRules) {
  EXPECT_FALSE(start(0x00000000, nullptr, 0)) << "port value 0";
  ASSERT_TRUE(start(0x00000000, nullptr, 50));
  JAISound* sound = first(0x00000000);
  EXPECT_FLOAT_EQ(sound->getAuxiliary().mParams.mVolume, 0.25f);
  {
    JASCriticalSection section;
    EXPECT_EQ(sound->getTrack()->readPortSelf(6), 2500);
  }
  EXPECT_FALSE(start(JAISoundID()));
  EXPECT_TRUE(start(0x00090003));
  JAISound* redirected = first(0x00090003);
  ASSERT_NE(redirected, nullptr);
  EXPECT_TRUE(redirected->mStatus.isKeepAlive()) << "started as a level effect";
  EXPECT_TRUE(start(0x000801B9)) << "without a position: not above the camera";
  const Vec above{0, 50, -300};
  EXPECT_FALSE(start(0x000801B9, &above));
  const Vec below{0, -50, -300};
  EXPECT_TRUE(start(0x000801B9, &below));
}

TEST_F(SeMgrTest, AThrottledIdSoundsEveryReloadFrames) {
  std::vector<int> started;
  for (int frame = 0; frame < 8; ++frame) {
    if (start(0x0007008B)) started.push_back(frame);
    frames(1);
  }
  EXPECT_EQ(started, (std::vector<int>{0, 3, 6}));
}

TEST_F(SeMgrTest, ALevelEffectLivesWhileAskedForEveryFrame) {
  const Vec pos{0, 0, -150};
  EXPECT_TRUE(level(0x00090005, &pos));
  EXPECT_TRUE(level(0x00090005, &pos));
  EXPECT_EQ(held(0x00090005), 1) << "one sound for the same id and position";
  for (int i = 0; i < 3; ++i) {
    frames(1);
    EXPECT_TRUE(level(0x00090005, &pos));
  }
  EXPECT_EQ(held(0x00090005), 1);
  JAISound* sound = first(0x00090005);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->getState(), JAISoundStatus_::STATE_PLAYING);
  frames(3);
  EXPECT_EQ(held(0x00090005), 0) << "a frame without the call stops it";
}

TEST_F(SeMgrTest, CrowdMurmurAndItsClamps) {
  EXPECT_FLOAT_EQ(Q4SeMgr::getCrowdHourFactor(2), 0.1f);
  const int pairs[][2] = {{4, 23}, {6, 22}, {7, 21}, {9, 20}, {10, 19}, {11, 18}, {12, 17}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[0]);
    EXPECT_FLOAT_EQ(Q4SeMgr::getCrowdHourFactor(pair[0]), Q4SeMgr::getCrowdHourFactor(pair[1]));
  }
  EXPECT_FLOAT_EQ(Q4SeMgr::getCrowdHourFactor(9), 0.7f);
  EXPECT_FLOAT_EQ(Q4SeMgr::getCrowdHourFactor(20), 0.7f);
  for (int i = 0; i < 120; ++i) mRoot->incrCrowdSize();
  EXPECT_EQ(mRoot->getCrowdSize(), 100);
  EXPECT_FLOAT_EQ(mRoot->calcCrowdVolume(2, 0.0f),
                  Q4Calc::getParamByExp(10.0f, 5.0f, 90.0f, 0.2f, 0.0f, 1.0f, Q4Calc::CURVE_SIGN_0));
  for (int i = 0; i < 120; ++i) mRoot->decrCrowdSize();
  EXPECT_EQ(mRoot->getCrowdSize(), 0);
}

TEST_F(SeMgrTest, StartsRefusedWhenHandlesSlotsOrClampsRunOut) {
  for (int i = 0; i < Q4SeMgr::kHandles; ++i) {
    ASSERT_TRUE(start(0x00040000 + static_cast<u32>(i)));
  }
  EXPECT_FALSE(start(0x00040020)) << "all 24 handles busy";

  const Vec pos{0, 0, -200};
  for (u32 i = 0; i < Q4SeMgr::kMultiSlots; ++i) {
    mRoot->setLevObjSE(0x00080100 + i, &pos, 0);
  }
  mRoot->setLevObjSE(0x00080120, &pos, 0);
  EXPECT_EQ(mRoot->getLevelSlotCount(), Q4SeMgr::kMultiSlots);
  for (int i = 0; i < Q4SeMgr::kMultiSlots; ++i) {
    EXPECT_NE(mRoot->getLevelSlot(i).mSoundID, 0x00080120u) << "no slot for an eleventh id";
  }

  Q4Audience::setAudioCamera(kSeIdentity, Vec{0, 100, 0}, Vec{0, 100, -1000}, 60.0f, 1.0f, false, 0, 1);
  std::vector<Vec> sources(9, Vec{0, 500, -200});
  for (int i = 0; i < 8; ++i) {
    const Vec* p = &sources[i];
    mRoot->modHeightAtCamera(&p);
    EXPECT_NE(p, &sources[i]);
    EXPECT_FLOAT_EQ(p->y, 100.0f) << "lowered to the camera";
  }
  const Vec* ninth = &sources[8];
  mRoot->modHeightAtCamera(&ninth);
  EXPECT_EQ(ninth, &sources[8]) << "all 8 slots taken";
  mRoot->resetModY();
  mRoot->modHeightAtCamera(&ninth);
  EXPECT_NE(ninth, &sources[8]);
}

}  // namespace
