// The game sound manager: starts by id into the three managers, ducking, pausing the game's sound,
// stopSync, filters in darkness, the sequence callback, the sound starter's parameters and the handle set.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "JAudio2/JASCalc.h"
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASSeqParser.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSoundTable.h"
#include "JAudio2/JAIStreamDataMgr.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "Q4AudioLib/Q4EnvSeMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SoundHandles.h"
#include "Q4AudioLib/Q4SoundInfo.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "Q4AudioLib/Q4SoundStarter.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "testing/heap_arena.hpp"
#include "testing/seq_assembler.hpp"
#include "testing/sound_table_files.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

// Waits long, with one child track that waits too.
std::string soundMgrSequence() {
  testing_support::SeqAssembler code;
  code.op("OpenTrack", {0, "child"}).op("WaitByte", {250}).op("WaitByte", {250}).op("Finish");
  code.label("child").op("WaitByte", {250}).op("WaitByte", {250}).op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

class EveryStreamHere : public JAIStreamDataMgr {
 public:
  s32 getStreamFileEntry(JAISoundID, const JAIStreamReplacementSlot&) override { return 7; }
};

class NoStreamAram : public JAIStreamAramMgr {
 public:
  u32 newStreamAram(u32*) override { return 0; }
  bool deleteStreamAram(u32) override { return false; }
};

class SoundMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    if (JASChannel::getTotalMemCount() < 32) JASChannel::newMemPool(static_cast<int>(32 - JASChannel::getTotalMemCount()));
    if (JASTrack::getTotalMemCount() < 64) JASTrack::newMemPool(static_cast<int>(64 - JASTrack::getTotalMemCount()));
    if (JASTrack::TChannelMgr::getTotalMemCount() == 0) JASTrack::TChannelMgr::newMemPool(8);
    if (JAISe::getTotalMemCount() < 8) JAISe::newMemPool(static_cast<int>(8 - JAISe::getTotalMemCount()));
    if (JAISeq::getTotalMemCount() == 0) JAISeq::newMemPool(2);
    if (JAIStream::getTotalMemCount() == 0) JAIStream::newMemPool(2);
    if (JAISoundChild::getTotalMemCount() < 12) JAISoundChild::newMemPool(12);
    if (Q4SoundHandlePool::getTotalMemCount() < 4) Q4SoundHandlePool::newMemPool(4);
    JKRSolidHeap* dram = JKRSolidHeap::create(0x100000, testing_support::root_heap(), false);
    JASKernel::setupRootHeap(dram, 0x20000);
    testing_support::root_heap()->becomeSystemHeap();
    JASDsp::initBuffer();
    JASDSPChannel::initAll();
    JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);

    using testing_support::BstGroup;
    using testing_support::BstItem;
    using testing_support::BstSection;
    const BstItem plain(0x51, testing_support::bst_se_item(5, 127, 0, 1.0f));
    const BstItem ducking(0x51, testing_support::bst_se_item(9, 127, 0x08, 1.0f));
    const BstItem low(0x51, testing_support::bst_se_item(2, 127, 0, 1.0f));
    std::vector<BstGroup> groups(11, BstGroup{true, {plain, ducking, low}});
    groups[5].items.resize(0xFB, plain);
    groups[6].items.resize(0x12, plain);
    const std::string table = testing_support::write_bst(
        {BstSection{true, groups}, BstSection{false, {}},
         BstSection{true, {BstGroup{true, {BstItem(0x70, testing_support::bst_stream_item(0, 127, 0), "/s.ast")}}}}});
    mTable.assign(table.begin(), table.end());
    mSoundTable = std::make_unique<JAUSoundTable>(true);
    mSoundTable->init(mTable.data(), static_cast<u32>(mTable.size()));
    const std::string seq = soundMgrSequence();
    std::vector<std::vector<std::string>> seqGroups(11, std::vector<std::string>{seq, seq, seq});
    seqGroups[5].resize(0xFB, seq);
    seqGroups[6].resize(0x12, seq);
    const std::string bsc = testing_support::write_bsc(seqGroups);
    mCollectionBytes.assign(bsc.begin(), bsc.end());
    mCollection.init(mCollectionBytes.data(), static_cast<u32>(mCollectionBytes.size()));

    // The audio root holds the sound manager, the sound info, the scene manager and the starter.
    mRoot = std::make_unique<Q4AudioMgr>();
    mInfo = &mRoot->getSoundInfo();
    mScene = mRoot.get();
    mMgr = &mRoot->getSoundMgr();
    mStarter = &mRoot->mSoundStarter;
    mMgr->getSeMgr()->setSeqDataMgr(&mCollection);
    JAISeCategoryArrangement arrangement{};
    for (auto& item : arrangement.mItems) item = {4, 2};
    mMgr->getSeMgr()->setCategoryArrangement(arrangement);
    mMgr->getStreamMgr()->setStreamDataMgr(&mStreams);
    mMgr->getStreamMgr()->setStreamAramMgr(&mNoAram);
  }
  void TearDown() override {
    mMgr->stop();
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
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      mMgr->framework();
      JASCriticalSection section;
      for (int sub = 0; sub < 10; ++sub) JASDriver::updateDSP();
    }
  }

  std::vector<u8> mTable;
  std::vector<u8> mCollectionBytes;
  std::unique_ptr<JAUSoundTable> mSoundTable;
  JAUSeqDataMgr_SeqCollection mCollection;
  EveryStreamHere mStreams;
  NoStreamAram mNoAram;
  std::unique_ptr<Q4AudioMgr> mRoot;
  Q4SoundInfo* mInfo = nullptr;
  Q4SceneMgr* mScene = nullptr;
  Q4SoundMgr* mMgr = nullptr;
  Q4SoundStarter* mStarter = nullptr;
};

TEST_F(SoundMgrTest, ADuckingEffectKeepsItsIdWhileAnyEffectOfItRemains) {
  JAISoundHandle first;
  JAISoundHandle second;
  ASSERT_TRUE(mMgr->startSound(0x00020001, &first, nullptr));
  EXPECT_EQ(mMgr->getDuckingID(), JAISoundID(0x00020001));
  frames(2);
  ASSERT_TRUE(mMgr->startSound(0x00020001, &second, nullptr));
  first->stop();
  frames(3);
  EXPECT_TRUE(mMgr->isPlayingSoundID(0x00020001));
  EXPECT_EQ(mMgr->getDuckingID(), JAISoundID(0x00020001)) << "the second still plays";
  second->stop();
  frames(3);
  EXPECT_TRUE(mMgr->getDuckingID().isAnonymous());
  JAISoundHandle plain;
  ASSERT_TRUE(mMgr->startSound(0x00020000, &plain, nullptr));
  EXPECT_TRUE(mMgr->getDuckingID().isAnonymous()) << "no switch bit 3";
}

TEST_F(SoundMgrTest, StartsGoByTheIdsKind) {
  JAISoundHandle handle;
  EXPECT_FALSE(mMgr->startSound(0x03000000, &handle, nullptr));
  EXPECT_FALSE(handle.isSoundAttached());
  EXPECT_FALSE(mMgr->startSound(0x02000000, &handle, nullptr)) << "a stream start reports false";
  ASSERT_TRUE(handle.isSoundAttached());
  EXPECT_NE(handle->asStream(), nullptr) << "and the handle holds the stream";
  JAISoundHandle replaced;
  {
    Q4SeqMgr music;
    music.changeBgmStatus(3);
    EXPECT_TRUE(mMgr->startSound(0x0100006A, &replaced, nullptr));
    EXPECT_EQ(music.getBgmStatus(), 0);
  }
  ASSERT_TRUE(replaced.isSoundAttached());
  EXPECT_EQ(replaced->getID(), JAISoundID(0x0000000B)) << "an effect in its place";
  JAISoundHandle stopped;
  EXPECT_TRUE(mMgr->startSound(0x0200004D, &stopped, nullptr));
  EXPECT_EQ(stopped->getID(), JAISoundID(0x0000000B));
  EXPECT_TRUE(handle->getStatus().isStopRequested()) << "streams fade out over 180 frames";
  mMgr->getSeMgr()->getCategory(9)->pause(true);
  JAISoundHandle opening;
  mMgr->startSound(0x02000005, &opening, nullptr);
  JAISoundHandle atmosphere;
  mMgr->startSound(0x00090000, &atmosphere, nullptr);
  frames(1);
  EXPECT_FALSE(atmosphere->getStatus().isPaused()) << "category 9 unpaused";
}

TEST_F(SoundMgrTest, PausingLeavesCategories10To15Playing) {
  Q4SeMgr se;
  JAISoundHandle low;
  JAISoundHandle high;
  ASSERT_TRUE(mMgr->startSound(0x00020000, &low, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x000A0000, &high, nullptr));
  frames(2);
  mMgr->pauseAllGameSound(true);
  frames(1);
  EXPECT_TRUE(low->getStatus().isPaused());
  EXPECT_FALSE(high->getStatus().isPaused());
  EXPECT_TRUE(mMgr->getSeqMgr()->getActivity().isPause());
  EXPECT_TRUE(mMgr->getStreamMgr()->getActivity().isPause());
  frames(10);
  EXPECT_FLOAT_EQ(mMgr->getSeMgr()->getCategory(2)->getParams().mParams.mVolume, 0.0f);
  EXPECT_FLOAT_EQ(mMgr->getSeqMgr()->getParams().mParams.mVolume, 0.0f);
  mMgr->pauseAllGameSound(false);
  frames(10);
  EXPECT_FALSE(low->getStatus().isPaused());
  EXPECT_FLOAT_EQ(mMgr->getSeMgr()->getCategory(2)->getParams().mParams.mVolume, 120.0f / 127.0f);
  EXPECT_FLOAT_EQ(mMgr->getStreamMgr()->getParams().mParams.mVolume, 1.0f);
}

TEST_F(SoundMgrTest, StopSyncReturnsAtOnceWhenOnlyStreamsAreLeft) {
  mMgr->stopSync();
  JAISoundHandle stream;
  mMgr->startSound(0x02000000, &stream, nullptr);
  mMgr->stopSync();
  EXPECT_EQ(mMgr->getStreamMgr()->getNumActiveStreams(), 1) << "not waited for";
  JAISoundHandle effect;
  ASSERT_TRUE(mMgr->startSound(0x00020000, &effect, nullptr));
  frames(2);
  // The audio device's thread renders while the game thread waits for the effect to go.
  std::atomic<bool> done{false};
  std::thread renderer([&done] {
    while (!done) {
      {
        JASCriticalSection section;
        JASDriver::updateDSP();
      }
      std::this_thread::yield();
    }
  });
  mMgr->stopSync();
  done = true;
  renderer.join();
  EXPECT_EQ(mMgr->getSeMgr()->getNumActiveSe(), 0);
  EXPECT_FALSE(effect.isSoundAttached());
}

TEST_F(SoundMgrTest, DarknessFiltersCategories1To8AndResetFilterAllClearsThem) {
  JAISoundHandle system;
  JAISoundHandle object;
  JAISoundHandle atmosphere;
  ASSERT_TRUE(mMgr->startSound(0x00000000, &system, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x00040000, &object, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x00090000, &atmosphere, nullptr));
  frames(3);
  JASTrack* child = object->getChildTrack(0);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->getStatus(), JASTrack::STATUS_RUN);
  mScene->setInDarkness(true);
  frames(1);
  const s16* row = JASCalc::CUTOFF_TO_IIR_TABLE[40];
  EXPECT_EQ(child->mIIR[0], row[0]);
  EXPECT_EQ(child->mIIR[2], row[2]);
  EXPECT_NE(system->getChildTrack(0)->mIIR[0], row[0]) << "the system category is left alone";
  EXPECT_EQ(atmosphere->getChildTrack(0)->mIIR[0], 0x7FFF);
  mScene->setInDarkness(false);
  mMgr->resetFilterAll();
  EXPECT_EQ(child->mIIR[0], 0x7FFF);
  EXPECT_EQ(child->mIIR[1], 0);
  EXPECT_EQ(child->mFIR[0], 0x7FFF);
}

TEST_F(SoundMgrTest, SequenceCallbackCodesReachTheirHandlers) {
  Q4SeqMgr music;
  Q4SpeechMgr2 speech;
  JAISoundHandle twelve;
  JAISoundHandle thirteen;
  JAISoundHandle crowd;
  ASSERT_TRUE(mMgr->startSound(0x0006000C, &twelve, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x0006000D, &thirteen, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x000500F9, &crowd, nullptr));
  frames(1);
  auto port14 = [](JAISoundHandle& h) {
    JASCriticalSection section;
    return h->getTrack()->readPortSelf(14);
  };
  EXPECT_EQ(Q4SoundMgr::seqCallback(nullptr, 0x100A), 0);
  EXPECT_EQ(port14(twelve), 0x100A);
  EXPECT_EQ(port14(thirteen), 0);
  Q4SoundMgr::seqCallback(nullptr, 0x100B);
  EXPECT_EQ(port14(thirteen), 0x100B);
  Q4SoundMgr::seqCallback(nullptr, 0x1015);
  EXPECT_EQ(port14(crowd), 1);
  Q4SoundMgr::seqCallback(nullptr, 0x1007);
  EXPECT_EQ(music.getBgmStatus(), 7);
  Q4SoundMgr::seqCallback(nullptr, 0x1008);
  EXPECT_EQ(music.getBgmStatus(), 8);
  Q4SoundMgr::seqCallback(nullptr, 0x1003);
  EXPECT_EQ(speech.getOneWordCount(), 1u);
  EXPECT_EQ(Q4SoundMgr::seqCallback(nullptr, 0x2000), 0) << "other codes do nothing";
}

TEST_F(SoundMgrTest, TheStarterWithDefaultsMovesOnlyTheEchosEffectMix) {
  JAISoundHandle handle;
  ASSERT_TRUE(mStarter->startSound(0x00040000, &handle, nullptr));
  JAISoundParamsMove& move = handle->getAuxiliary();
  EXPECT_FLOAT_EQ(move.mParams.mVolume, 1.0f);
  EXPECT_FLOAT_EQ(move.mParams.mPitch, 1.0f);
  EXPECT_FLOAT_EQ(move.mParams.mPan, 0.5f);
  EXPECT_FLOAT_EQ(move.mParams.mFxMix, 0.0f) << "no fog, no darkness";
  {
    Q4EnvSeMgr env;
    env.setFogDensity(0.5f);
    JAISoundHandle foggy;
    ASSERT_TRUE(mStarter->startSound(0x00040000, &foggy, nullptr));
    EXPECT_FLOAT_EQ(foggy->getAuxiliary().mParams.mFxMix, 0.25f);
    JAISoundHandle system;
    ASSERT_TRUE(mStarter->startSound(0x00000000, &system, nullptr));
    EXPECT_FLOAT_EQ(system->getAuxiliary().mParams.mFxMix, 0.0f) << "category 0 takes no echo";
  }
  mScene->setInDarkness(true);
  JAISoundHandle dark;
  ASSERT_TRUE(mStarter->startSound(0x00040000, &dark, nullptr, 3, 0.0f, 1.5f, 0.5f, 0.2f, -1.0f, 0));
  EXPECT_FLOAT_EQ(dark->getAuxiliary().mParams.mFxMix, 1.0f);
  EXPECT_FLOAT_EQ(dark->getAuxiliary().mParams.mPitch, 1.5f);
  EXPECT_FLOAT_EQ(dark->getAuxiliary().mParams.mVolume, 0.5f);
  EXPECT_FLOAT_EQ(dark->getAuxiliary().mParams.mPan, 0.2f);
  EXPECT_FLOAT_EQ(dark->getAuxiliary().mParams.mDolby, 0.0f);
  EXPECT_EQ(Q4SoundStarter::getPortData(&dark, 6, -1), 3);
  Q4SoundStarter::setPortData(&dark, 5, 9, 1);
  EXPECT_EQ(Q4SoundStarter::getPortData(&dark, 5, 1), 9) << "the child opened for it";
  JAISoundHandle none;
  EXPECT_EQ(Q4SoundStarter::getPortData(&none, 6, -1), 0);
}

TEST_F(SoundMgrTest, TheRootRefusesStartsWhileResetting) {
  mRoot->resetProcess(30, false);
  JAISoundHandle handle;
  EXPECT_FALSE(mStarter->startSound(0x00040000, &handle, nullptr));
  EXPECT_FALSE(mRoot->startLevelSound(0x00040000, &handle, nullptr));
  EXPECT_FALSE(handle.isSoundAttached());
}

TEST_F(SoundMgrTest, HandleSetsGrowUpToTheirMaximumAndPickTheLeastImportant) {
  Q4SoundHandles handles;
  EXPECT_EQ(handles.getFreeHandle(), nullptr) << "maximum 0";
  EXPECT_EQ(handles.getLowPrioSound(0x00040000), nullptr) << "an empty set";
  handles.initHandlesPool(2);
  Q4SoundHandlePool* a = handles.getFreeHandle();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(handles.getFreeHandle(), a) << "the free one again";
  EXPECT_EQ(handles.getLowPrioSound(0x00040000), a) << "a free handle first";
  ASSERT_TRUE(mMgr->startSound(0x00040000, a, nullptr));  // priority 5
  Q4SoundHandlePool* b = handles.getFreeHandle();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(mMgr->startSound(0x00040002, b, nullptr));  // priority 2
  EXPECT_EQ(handles.getFreeHandle(), nullptr) << "all busy";
  EXPECT_TRUE(handles.isActive());
  EXPECT_EQ(handles.getLowPrioSound(0x00040001), b) << "priority 9 beats the smallest, 2";
  EXPECT_EQ(handles.getHandleSoundID(0x00040000), a);
  a->getSound()->setUserData(77);
  EXPECT_EQ(handles.getHandleUserData(77), a);
  handles.stopAllSounds(0);
  frames(2);
  EXPECT_FALSE(handles.isActive());
  const Vec pos = {1.0f, 2.0f, 3.0f};
  handles.setPos(pos);
  EXPECT_EQ(handles.getNumVorus(), 0u) << "idle handles go back";
  EXPECT_NE(handles.getFreeHandle(), nullptr) << "and the set grows again";
  handles.deleteHandlesPool();
  EXPECT_EQ(handles.getMaxHandles(), 0);
}

}  // namespace
