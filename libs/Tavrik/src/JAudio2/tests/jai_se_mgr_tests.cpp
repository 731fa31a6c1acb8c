// Sound effects in their categories: admission by limits and priorities, the per-frame order, the active
// window, keep-alive restarts, failed data, stops by id and the release of sequence data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JAUSeqCollection.h"
#include "jai_test_sound.hpp"
#include "testing/sound_table_files.hpp"

namespace {

constexpr u32 kLong = 0x00000000;   // group 0, sequence 0: waits long
constexpr u32 kShort = 0x00000001;  // group 0, sequence 1: ends at once

class SeMgrTest : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jai_test::fill_sound_pools();
    jas_test::TrackTest::SetUp();
    mBsc = testing_support::write_bsc({{jai_test::waiting_sequence(1000), jai_test::waiting_sequence(0),
                                        jai_test::waiting_sequence(1000), jai_test::waiting_sequence(1000)}});
    mCollection.init(mBsc.data(), static_cast<u32>(mBsc.size()));
    ASSERT_TRUE(mCollection.isValid());
    mMgr = std::make_unique<JAISeMgr>(true);
    mMgr->setSeqDataMgr(&mCollection);
  }
  void TearDown() override {
    mMgr.reset();
    mInfo.reset();
    jas_test::TrackTest::TearDown();
  }

  // One game frame: the manager's steps, then the audio frame's ten sub-frames.
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      mMgr->calc();
      mMgr->mixOut();
      jas_test::run_sub_frames(10);
    }
  }
  std::vector<JAISe*> list(int category) {
    std::vector<JAISe*> out;
    for (JSUVoru<JAISe>* voru = mMgr->getCategory(category)->getSeList().getFirst(); voru != nullptr;
         voru = voru->getNext()) {
      out.push_back(voru->getObject());
    }
    return out;
  }
  void useInfo() { mInfo = std::make_unique<jai_test::TestSoundInfo>(); }

  std::string mBsc;
  JAUSeqDataMgr_SeqCollection mCollection;
  std::unique_ptr<JAISeMgr> mMgr;
  std::unique_ptr<jai_test::TestSoundInfo> mInfo;
};

TEST_F(SeMgrTest, CategoriesAdmitByLimitsAndProperPriorities) {
  struct Case {
    const char* name;
    u8 maxActive;
    u8 maxInactive;
    std::vector<u8> held;  // proper priorities already in the list
    bool stopFirst;        // the first held sound is stopping at once
    u8 newcomer;
    bool accepted;
  } cases[] = {
      {"no limit with maximum active 0", 0, 1, {5, 5, 5, 5, 5}, false, 9, true},
      {"a fourth sound of equal priority", 2, 1, {5, 5, 5}, false, 5, false},
      {"a fourth sound more important than a listed one", 2, 1, {5, 9, 5}, false, 6, true},
      {"a fourth sound less important than all", 2, 1, {5, 5, 5}, false, 9, false},
      {"a stopping sound does not count", 2, 1, {5, 5, 5}, true, 5, true},
      {"the third sound", 2, 1, {5, 5}, false, 9, true},
  };
  useInfo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JAISeMgr mgr(false);
    JAISeCategoryArrangement arrangement{};
    arrangement.mItems[3] = {c.maxActive, c.maxInactive};
    mgr.setCategoryArrangement(arrangement);
    JAISeCategoryArrangement back{};
    mgr.getCategoryArrangement(&back);
    EXPECT_EQ(back.mItems[3].mMaxActiveSe, c.maxActive);
    EXPECT_EQ(back.mItems[3].mMaxInactiveSe, c.maxInactive);
    for (u8 priority : c.held) {
      ASSERT_TRUE(mgr.startSound(0x00030000u | priority, nullptr, nullptr));
    }
    if (c.stopFirst) {
      mgr.getCategory(3)->getSeList().getFirst()->getObject()->stop();
    }
    EXPECT_EQ(mgr.startSound(0x00030100u | c.newcomer, nullptr, nullptr), c.accepted);
    EXPECT_EQ(mgr.getNumActiveSe(), static_cast<int>(c.held.size() + (c.accepted ? 1 : 0)));
  }
}

TEST_F(SeMgrTest, WithoutSoundInfoTheCategoryIsTheGroupByteAndPriorityZero) {
  ASSERT_TRUE(mMgr->startSound(0x00050000, nullptr, nullptr));
  ASSERT_EQ(list(5).size(), 1u);
  EXPECT_EQ(list(5)[0]->getProperPriority(), 0u);
  EXPECT_FALSE(mMgr->startSound(0x00200000, nullptr, nullptr)) << "no category 32";
}

TEST_F(SeMgrTest, EqualPrioritiesKeepTheirAgeAndTheInaudibleSortLast) {
  useInfo();
  jai_test::TestAudience audience;
  const Vec pos{0, 0, 0};
  ASSERT_TRUE(mMgr->startSound(0x00000007, nullptr, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x00000103, nullptr, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x00000207, nullptr, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x00000303, nullptr, nullptr));
  std::vector<JAISe*> before = list(0);
  // The last one becomes inaudible but kept alive.
  before[3]->mAudience = &audience;
  before[3]->mAudible = audience.newAudible(pos, before[3]->getID(), nullptr, 0, nullptr);
  before[3]->getStatus().mBehaviour = JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE;
  audience.priority = 0xFFFFFFFF;
  mMgr->calc();
  const std::vector<JAISe*> after = list(0);
  EXPECT_EQ(after, (std::vector<JAISe*>{before[1], before[0], before[2], before[3]}));
  EXPECT_EQ(after[3]->getPriorityEff(), 0xFFFFFFFFu);
}

TEST_F(SeMgrTest, AnInaudibleSoundWithoutKeepAliveStopsInThatFramesMixOut) {
  jai_test::TestAudience audience;
  mMgr->setAudience(&audience);
  const Vec pos{1, 2, 3};
  JAISoundHandle handle;
  ASSERT_TRUE(mMgr->startSound(kLong, &handle, &pos));
  frame();
  JAISe* se = list(0)[0];
  ASSERT_EQ(se->getTrack()->getStatus(), u32(JASTrack::STATUS_RUN)) << "started while audible";
  EXPECT_EQ(se->getPriorityEff(), 0u);

  audience.priority = 0xFFFFFFFF;
  mMgr->calc();
  EXPECT_TRUE(se->getStatus().isStopRequested());
  mMgr->mixOut();
  EXPECT_TRUE(se->getTrack()->hasFlag(JASTrack::FLAG_STOP_REQUEST)) << "its sequence stopped in this mix-out";
  jas_test::run_sub_frames(1);
  frame();
  EXPECT_EQ(mMgr->getNumActiveSe(), 0);
  EXPECT_FALSE(handle.isSoundAttached());
  EXPECT_EQ(audience.deleted, 1);
}

TEST_F(SeMgrTest, OutsideTheWindowAKeptAliveSoundIsPausedOrStoppedAndComesBack) {
  for (bool pauseInstead : {true, false}) {
    SCOPED_TRACE(pauseInstead ? "pause instead of stop" : "stop");
    JAISeCategoryArrangement arrangement{};
    arrangement.mItems[0] = {1, 1};
    mMgr->setCategoryArrangement(arrangement);
    useInfo();
    // Priorities 2 and 3: the second is outside a window of one.
    JAISoundHandle first;
    JAISoundHandle second;
    ASSERT_TRUE(mMgr->startSound(0x00000002, &first, nullptr));
    ASSERT_TRUE(mMgr->startSound(0x00000003, &second, nullptr));
    JAISe* se = static_cast<JAISe*>(second.getSound());
    se->getStatus().mBehaviour = static_cast<u8>(JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE |
                                                 (pauseInstead ? JAISoundStatus_::BEHAVIOUR_PAUSE_NOT_STOP : 0));
    frame();
    EXPECT_TRUE(first.isSoundAttached());
    EXPECT_TRUE(second.isSoundAttached()) << "kept alive outside the window";
    EXPECT_FALSE(se->mTrackStarted) << "never active yet";

    first->stop();
    frame(2);
    ASSERT_TRUE(second.isSoundAttached());
    EXPECT_TRUE(se->mTrackStarted) << "moved into the window";
    mMgr->stop();
    frame(2);
    EXPECT_EQ(mMgr->getNumActiveSe(), 0);
    mInfo.reset();
  }
}

TEST_F(SeMgrTest, AKeptAliveEffectWhoseTrackEndedStartsAgain) {
  for (bool keepAlive : {true, false}) {
    SCOPED_TRACE(keepAlive ? "keep-alive" : "plain");
    JAISoundHandle handle;
    ASSERT_TRUE(mMgr->startSound(kShort, &handle, nullptr));
    JAISe* se = static_cast<JAISe*>(handle.getSound());
    if (keepAlive) {
      se->getStatus().mBehaviour = JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE;
    }
    frame();
    ASSERT_EQ(se->getTrack()->getStatus(), u32(JASTrack::STATUS_STOP)) << "the sequence ended at once";
    mMgr->calc();
    mMgr->mixOut();
    if (keepAlive) {
      EXPECT_EQ(se->getTrack()->getStatus(), u32(JASTrack::STATUS_RUN)) << "started again";
      EXPECT_TRUE(se->getTrack()->isInList());
      se->stop();
      jas_test::run_sub_frames(10);
    } else {
      EXPECT_TRUE(se->getStatus().isStopRequested());
      jas_test::run_sub_frames(10);
    }
    frame(2);
    EXPECT_EQ(mMgr->getNumActiveSe(), 0);
    EXPECT_FALSE(handle.isSoundAttached());
  }
}

TEST_F(SeMgrTest, ASoundWithoutDataStopsItselfAndIsFreedOnceItsTrackIsIdle) {
  JAISoundHandle handle;
  ASSERT_TRUE(mMgr->startSound(0x00000009, &handle, nullptr)) << "sequence 9 does not exist";
  mMgr->calc();
  EXPECT_EQ(handle->getState(), JAISoundStatus_::STATE_FAILED);
  EXPECT_FALSE(handle->getStatus().isStopRequested());
  mMgr->mixOut();
  mMgr->calc();
  EXPECT_FALSE(handle.isSoundAttached()) << "stopped in its next calculation and died, its track idle";
  EXPECT_EQ(mMgr->getNumActiveSe(), 0);
}

TEST_F(SeMgrTest, AStopWaitsForThePlayingTrack) {
  JAISoundHandle handle;
  ASSERT_TRUE(mMgr->startSound(kLong, &handle, nullptr));
  frame();
  JAISe* se = static_cast<JAISe*>(handle.getSound());
  se->JAISound::stop(2);
  frame();
  EXPECT_EQ(mMgr->getNumActiveSe(), 1) << "fading";
  frame(3);
  EXPECT_EQ(mMgr->getNumActiveSe(), 0);
  EXPECT_FALSE(handle.isSoundAttached());
}

TEST_F(SeMgrTest, StopSoundIdWithTheInvalidIdStopsNothing) {
  ASSERT_TRUE(mMgr->startSound(kLong, nullptr, nullptr));
  JAISe* anonymous = mMgr->newSe_(0, 0);
  ASSERT_NE(anonymous, nullptr);
  anonymous->JAISeMgr_startID_(JAISoundID(), nullptr, nullptr, nullptr);
  mMgr->stopSoundID(JAISoundID());
  for (JAISe* se : list(0)) {
    EXPECT_FALSE(se->getStatus().isStopRequested());
  }
  mMgr->stopSoundID(kLong);
  EXPECT_TRUE(list(0)[0]->getStatus().isStopRequested());
  EXPECT_FALSE(list(0)[1]->getStatus().isStopRequested());
}

TEST_F(SeMgrTest, ReleasingSequenceDataStopsTheSoundsThatUseIt) {
  JAISeqDataRegion whole;
  ASSERT_TRUE(mCollection.getSeqDataRegion(&whole));
  EXPECT_EQ(mMgr->releaseSeqData(whole), 0) << "every category empty";
  EXPECT_EQ(mMgr->getCategory(0)->releaseSeqData(whole), 2) << "an empty category";
  EXPECT_EQ(mCollection.releaseSeqData(), 0) << "through the collection's user";

  ASSERT_TRUE(mMgr->startSound(kLong, nullptr, nullptr));
  frame();
  const std::string other(64, '\0');
  EXPECT_FALSE(mMgr->isUsingSeqData(JAISeqDataRegion(other.data(), 64)));
  EXPECT_TRUE(mMgr->isUsingSeqData(whole));
  EXPECT_EQ(mMgr->releaseSeqData(whole), 1);
  EXPECT_TRUE(list(0)[0]->getStatus().isStopRequested());

  mMgr->resetSeqDataMgr();
  EXPECT_EQ(mCollection.releaseSeqData(), 2) << "no user";
}

TEST_F(SeMgrTest, MuteAndPauseReachTheTrackAndCategoryParametersCombine) {
  ASSERT_TRUE(mMgr->startSound(kLong, nullptr, nullptr));
  frame();
  JAISe* se = list(0)[0];
  mMgr->getActivity().mFlags = JAISoundActivity::MUTE | JAISoundActivity::PAUSE;
  mMgr->getParams().moveVolume(0.5f, 0);
  mMgr->getCategory(0)->getParams().moveVolume(0.5f, 0);
  frame();
  EXPECT_TRUE(se->getTrack()->hasFlag(JASTrack::FLAG_MUTE));
  EXPECT_TRUE(se->getTrack()->hasFlag(JASTrack::FLAG_PAUSE));
  EXPECT_FLOAT_EQ(se->mOutput.mVolume, 0.25f);
  mMgr->getActivity().mFlags = 0;
  mMgr->initParams();
  frame();
  EXPECT_FALSE(se->getTrack()->hasFlag(JASTrack::FLAG_PAUSE));
  EXPECT_FLOAT_EQ(se->mOutput.mVolume, 0.5f) << "the manager's own parameters stay";
}

}  // namespace
