// Music sequences: collections and blocks loaded from the sequence archive on demand, the sequence
// manager's start, preparation, child tracks and parameter blocks, and their end.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASResArcLoader.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUSeqDataBlockMgr.h"
#include "JKernel/JKRMemArchive.h"
#include "jai_test_sound.hpp"
#include "testing/resource_archive.hpp"
#include "testing/sound_table_files.hpp"
#include "testing/wait.hpp"

namespace {

using testing_support::write_bsc;

TEST(SeqCollection, LookupsStayInsideTheCollection) {
  const std::string seq(12, '\x01');
  const std::string good = write_bsc({{seq, seq}, {seq}});
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
    int group;
    int index;
    bool found;
  } cases[] = {
      {"a sequence", good, true, 0, 1, true},
      {"second group", good, true, 1, 0, true},
      {"index past the group's count", good, true, 1, 1, false},
      {"group past the count", good, true, 2, 0, false},
      {"no SC", "XC" + good.substr(2), false, 0, 0, false},
      {"total size beyond the copy", write_bsc({{seq}}, 4), false, 0, 0, false},
      {"total size short of the group offsets", write_bsc({{seq}}, -static_cast<int64_t>(write_bsc({{seq}}).size()) + 8),
       false, 0, 0, false},
      {"cut before the header ends", good.substr(0, 6), false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JAUSeqDataMgr_SeqCollection collection;
    collection.init(c.bytes.data(), static_cast<u32>(c.bytes.size()));
    EXPECT_EQ(collection.isValid(), c.valid);
    JAISeqData data;
    EXPECT_EQ(collection.JAUSeqCollection::getSeqData(c.group, c.index, &data), c.found);
    const JAISoundID id = (static_cast<u32>(c.group) << 16) | static_cast<u32>(c.index);
    EXPECT_EQ(collection.getSeqData(id, &data), c.found ? JAISeqDataMgr::SeqDataReturnValue_2
                                                        : JAISeqDataMgr::SeqDataReturnValue_0);
    if (c.found) {
      EXPECT_EQ(data.mBase, c.bytes.data());
      EXPECT_EQ(data.mSize, c.bytes.size());
      EXPECT_LT(data.mOffset, data.mSize);
      EXPECT_EQ(std::string(c.bytes.data() + data.mOffset, seq.size()), seq);
    }
  }
}

TEST(SeqCollection, TablesPointingOutsideFindNothing) {
  std::string bytes = write_bsc({{std::string(8, '\x02')}});
  // Group 0's table offset past the end, then the sequence's offset past the end.
  std::string badGroup = bytes;
  badGroup[8] = '\x7F';
  std::string badSeq = bytes;
  badSeq[16] = '\x7F';
  for (const std::string& file : {badGroup, badSeq}) {
    JAUSeqCollection collection;
    collection.init(file.data(), static_cast<u32>(file.size()));
    JAISeqData data;
    EXPECT_FALSE(collection.getSeqData(0, 0, &data));
  }
  JAUSeqCollection unbounded;
  unbounded.init(bytes.data());
  JAISeqData data;
  EXPECT_TRUE(unbounded.getSeqData(0, 0, &data)) << "the specified form trusts the file's own size";
  EXPECT_EQ(data.mSize, bytes.size());
}

// Says it uses the blocks it is told about.
class TestUser : public JAISeqDataUser {
 public:
  bool isUsingSeqData(const JAISeqDataRegion& region) override { return used.count(region.mAddr) != 0; }
  int releaseSeqData(const JAISeqDataRegion&) override { return 2; }
  std::set<const u8*> used;
};

// A provider over dynamic blocks alone.
class BlocksProvider : public JAISeqDataMgr {
 public:
  SeqDataReturnValue getSeqData(JAISoundID id, JAISeqData* data) override {
    return static_cast<SeqDataReturnValue>(blocks.getSeqData(id, user, data, true));
  }
  int releaseSeqData() override { return 0; }
  bool setSeqDataUser(JAISeqDataUser* newUser) override {
    user = newUser;
    return true;
  }
  JAUDynamicSeqDataBlocks blocks;
  JAISeqDataUser* user = nullptr;
};

class SeqBlocksTest : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jai_test::fill_sound_pools();
    jas_test::TrackTest::SetUp();
    mInfo = std::make_unique<jai_test::TestSoundInfo>();
    testing_support::ResourceArchive arc;
    arc.file("a.bms", jai_test::waiting_sequence(1000), testing_support::ResourceArchive::kFile, 1)
        .file("b.bms", std::string(100, '\xFF'), testing_support::ResourceArchive::kFile, 2)
        .file("c.bms", std::string(200, '\xFF'), testing_support::ResourceArchive::kFile, 3);
    mArcBytes = arc.build();
    mArcBuffer.assign(mArcBytes.begin(), mArcBytes.end());
    mArchive = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0)
        JKRMemArchive(mArcBuffer.data(), static_cast<u32>(mArcBuffer.size()), JKRMEMBREAK_FLAG_UNKNOWN0);
    ASSERT_TRUE(mArchive->isMounted());
  }
  void TearDown() override {
    JASDvd::destroyThread();
    mBlocks.clear();
    jkrDelete(mArchive);
    mInfo.reset();
    jas_test::TrackTest::TearDown();
  }

  // A free block of `size` bytes, or one holding `id` for the loaded list.
  JAUSeqDataBlock* block(u32 size, JAISoundID id = JAISoundID()) {
    mMemory.push_back(std::make_unique<std::vector<u8>>(size));
    mBlocks.push_back(std::make_unique<JAUSeqDataBlock>());
    JAUSeqDataBlock* b = mBlocks.back().get();
    b->mRegion = JAISeqDataRegion(mMemory.back()->data(), size);
    b->mSoundID = id;
    return b;
  }

  std::unique_ptr<jai_test::TestSoundInfo> mInfo;
  std::string mArcBytes;
  std::vector<u8> mArcBuffer;
  JKRArchive* mArchive = nullptr;
  std::vector<std::unique_ptr<std::vector<u8>>> mMemory;
  std::vector<std::unique_ptr<JAUSeqDataBlock>> mBlocks;
};

TEST_F(SeqBlocksTest, ResourceSizesComeFromTheArchive) {
  EXPECT_EQ(JASResArcLoader::getResSize(mArchive, 2), 100u);
  EXPECT_EQ(JASResArcLoader::getResSize(mArchive, 9), 0u);
  EXPECT_EQ(JASResArcLoader::getResMaxSize(mArchive), 200u);
  EXPECT_EQ(JASResArcLoader::getResMaxSize(nullptr), 0u);
}

TEST_F(SeqBlocksTest, ALoadCompletesOnTheLoaderThread) {
  ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
  JAUDynamicSeqDataBlocks blocks;
  blocks.setSeqDataArchive(mArchive);
  blocks.appendDynamicSeqDataBlock(block(256));
  JAISeqData data;
  EXPECT_EQ(blocks.getSeqData(0x01000002, nullptr, &data, false), 1);
  EXPECT_EQ(blocks.getSeqData(0x01000002, nullptr, &data, false), 1) << "still loading, or just loaded";
  // Bounded, but generous: the loader thread may wait long for a core on a busy machine.
  ASSERT_TRUE(testing_support::wait_until([&] { return blocks.getSeqData(0x01000002, nullptr, &data, false) == 2; },
                                          std::chrono::seconds(5)));
  EXPECT_EQ(data.mBase, mMemory[0]->data());
  EXPECT_EQ(data.mOffset, 0u);
  EXPECT_EQ(data.mSize, 100u) << "the bytes the load read";
  EXPECT_EQ(blocks.getSeqData(0x01000009, nullptr, &data, true), 0) << "no such resource";
}

TEST_F(SeqBlocksTest, AFailedLoadAnswersZeroOnceAndTheNextRequestLoadsAgain) {
  // Without a loader thread the read is never made: the load fails.
  JAUDynamicSeqDataBlocks blocks;
  blocks.setSeqDataArchive(mArchive);
  blocks.appendDynamicSeqDataBlock(block(256));
  JAISeqData data;
  EXPECT_EQ(blocks.getSeqData(0x01000001, nullptr, &data, false), 1);
  EXPECT_EQ(blocks.getSeqData(0x01000001, nullptr, &data, false), 0);
  EXPECT_EQ(blocks.getSeqData(0x01000001, nullptr, &data, false), 1);
  EXPECT_EQ(blocks.mFreeBlocks.getNumVorus() + blocks.mLoadingBlocks.getNumVorus(), 1u);
}

TEST_F(SeqBlocksTest, BlocksInUseAreNeverTaken) {
  JAUDynamicSeqDataBlocks blocks;
  blocks.setSeqDataArchive(mArchive);
  JAUSeqDataBlock* a = block(256, 0x01000001);
  JAUSeqDataBlock* b = block(256, 0x01000002);
  blocks.appendDynamicSeqDataBlock(a);
  blocks.appendDynamicSeqDataBlock(b);
  TestUser user;
  user.used = {a->mRegion.mAddr, b->mRegion.mAddr};
  JAISeqData data;
  EXPECT_EQ(blocks.getSeqData(0x01000003, &user, &data, false), 0) << "no free block, release not allowed";
  EXPECT_EQ(blocks.getSeqData(0x01000003, &user, &data, true), 0) << "every loaded block in use";
  EXPECT_EQ(blocks.getSeqData(0x01000001, &user, &data, false), 2);
  EXPECT_EQ(blocks.getSeqData(0x01000002, &user, &data, false), 2);
  EXPECT_EQ(blocks.releaseIdleDynamicSeqDataBlock(&user), 0u);
}

TEST_F(SeqBlocksTest, TheSmallestIdleLoadedBlockThatFitsIsTaken) {
  struct Case {
    const char* name;
    std::vector<int> used;  // of the blocks 64, 128, 256
    u32 size;
    int taken;  // -1 none
  } cases[] = {
      {"nothing in use", {}, 50, 0},
      {"the smallest in use", {0}, 50, 1},
      {"two in use", {0, 1}, 50, 2},
      {"all in use", {0, 1, 2}, 50, -1},
      {"too large for two", {}, 150, 2},
      {"too large for all", {}, 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JAUDynamicSeqDataBlocks blocks;
    JAUSeqDataBlock* made[3] = {block(128, 0x01000002), block(64, 0x01000001), block(256, 0x01000003)};
    JAUSeqDataBlock* bySize[3] = {made[1], made[0], made[2]};
    for (JAUSeqDataBlock* b : made) {
      blocks.appendDynamicSeqDataBlock(b);
    }
    TestUser user;
    for (int i : c.used) {
      user.used.insert(bySize[i]->mRegion.mAddr);
    }
    JAUSeqDataBlock* taken = blocks.releaseIdleDynamicSeqDataBlock_(&user, c.size);
    EXPECT_EQ(taken, c.taken < 0 ? nullptr : bySize[c.taken]);
    if (taken != nullptr) {
      EXPECT_TRUE(taken->mSoundID.isAnonymous());
      EXPECT_EQ(blocks.mFreeBlocks.getNumVorus(), 1u);
    }
    while (JSUVoru<JAUSeqDataBlock>* voru = blocks.mLoadedBlocks.getFirst()) {
      blocks.mLoadedBlocks.remove(voru);
    }
    while (JSUVoru<JAUSeqDataBlock>* voru = blocks.mFreeBlocks.getFirst()) {
      blocks.mFreeBlocks.remove(voru);
    }
  }
  // The free blocks: smallest that fits, the first of equal sizes.
  JAUSeqDataBlocks free;
  JAUSeqDataBlock* first = block(128);
  JAUSeqDataBlock* second = block(128);
  JAUSeqDataBlock* large = block(512);
  free.append(&large->mVoru);
  free.append(&first->mVoru);
  free.append(&second->mVoru);
  EXPECT_EQ(free.seekFreeBlock(100), &first->mVoru);
  EXPECT_EQ(free.seekFreeBlock(300), &large->mVoru);
  EXPECT_EQ(free.seekFreeBlock(600), nullptr);
  while (JSUVoru<JAUSeqDataBlock>* voru = free.getFirst()) {
    free.remove(voru);
  }
}

TEST_F(SeqBlocksTest, ASequenceStartedWhileLoadingPlaysInTheFrameItsDataArrive) {
  ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
  JASDvd::getThreadPointer()->pause(true);
  BlocksProvider provider;
  provider.blocks.setSeqDataArchive(mArchive);
  provider.blocks.appendDynamicSeqDataBlock(block(256));
  JAISeqMgr mgr(false);
  mgr.setSeqDataMgr(&provider);
  EXPECT_EQ(provider.user, &mgr);
  JAISoundHandle handle;
  ASSERT_TRUE(mgr.startSound(0x01000001, &handle, nullptr));
  JAISeq* seq = static_cast<JAISeq*>(handle.getSound());
  for (int i = 0; i < 3; ++i) {
    mgr.calc();
    mgr.mixOut();
    jas_test::run_sub_frames(10);
  }
  EXPECT_EQ(seq->getState(), JAISoundStatus_::STATE_PREPARING);
  EXPECT_EQ(seq->getTrack()->getStatus(), u32(JASTrack::STATUS_FREE));
  JAUSeqDataBlock* loading = mBlocks[0].get();
  JASDvd::getThreadPointer()->pause(false);
  ASSERT_TRUE(testing_support::wait_until([&] { return loading->mStatus.load() == JAUSeqDataBlock::STATUS_LOADED; },
                                          std::chrono::milliseconds(500)));
  mgr.calc();
  EXPECT_EQ(seq->getState(), JAISoundStatus_::STATE_PREPARING);
  mgr.mixOut();
  EXPECT_EQ(seq->getState(), JAISoundStatus_::STATE_PLAYING);
  EXPECT_EQ(seq->getTrack()->getStatus(), u32(JASTrack::STATUS_RUN));
  EXPECT_TRUE(mgr.isUsingSeqData(loading->mRegion));
  mgr.stop();
  for (int i = 0; i < 3; ++i) {
    mgr.calc();
    jas_test::run_sub_frames(10);
  }
  EXPECT_EQ(mgr.getNumActiveSeqs(), 0);
}

class SeqMgrTest : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jai_test::fill_sound_pools();
    jas_test::TrackTest::SetUp();
    mBsc = write_bsc({{jai_test::waiting_sequence(1000), jai_test::waiting_sequence(0)}});
    mCollection.init(mBsc.data(), static_cast<u32>(mBsc.size()));
    mMgr = std::make_unique<JAISeqMgr>(true);
    mMgr->setSeqDataMgr(&mCollection);
  }
  void TearDown() override {
    mMgr.reset();
    jas_test::TrackTest::TearDown();
  }
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      mMgr->calc();
      mMgr->mixOut();
      jas_test::run_sub_frames(10);
    }
  }

  std::string mBsc;
  JAUSeqDataMgr_SeqCollection mCollection;
  std::unique_ptr<JAISeqMgr> mMgr;
};

TEST_F(SeqMgrTest, ASequenceWithoutDataIsRefusedAndOneWithDataPlays) {
  JAISoundHandle handle;
  EXPECT_FALSE(mMgr->startSound(0x01000005, &handle, nullptr));
  ASSERT_TRUE(mMgr->startSound(0x01000000, &handle, nullptr));
  EXPECT_EQ(handle->asSeq()->getCategory(), -1) << "no sound info";
  frame();
  EXPECT_EQ(handle->getState(), JAISoundStatus_::STATE_PLAYING);
  EXPECT_EQ(handle->getTrack()->getStatus(), u32(JASTrack::STATUS_RUN));
  EXPECT_EQ(mMgr->releaseSeqData(JAISeqDataRegion(mBsc.data(), static_cast<u32>(mBsc.size()))), 1);
  EXPECT_FALSE(handle.isSoundAttached()) << "stopped at once";
  frame(2);
  EXPECT_EQ(mMgr->getNumActiveSeqs(), 0);
  EXPECT_EQ(mMgr->releaseSeqData(JAISeqDataRegion(mBsc.data(), 4)), 2);
}

TEST_F(SeqMgrTest, AFinishedSequenceDiesWithItsTrackTree) {
  const u32 freeTracks = JASTrack::getFreeMemCount();
  JAISoundHandle handle;
  ASSERT_TRUE(mMgr->startSound(0x01000001, &handle, nullptr));
  EXPECT_EQ(JASTrack::getFreeMemCount(), freeTracks - 18) << "two intermediate tracks and sixteen children";
  frame(3);
  EXPECT_FALSE(handle.isSoundAttached());
  EXPECT_EQ(mMgr->getNumActiveSeqs(), 0);
  EXPECT_EQ(JASTrack::getFreeMemCount(), freeTracks);
}

TEST_F(SeqMgrTest, ChildTracksFollowTheReservedCount) {
  for (int count : {16, 32}) {
    SCOPED_TRACE(count);
    mMgr->setChildTrackCount(count);
    JAISoundHandle handle;
    ASSERT_TRUE(mMgr->startSound(0x01000000, &handle, nullptr));
    JAISound* seq = handle.getSound();
    EXPECT_EQ(seq->getNumChild(), 32);
    EXPECT_NE(seq->getChildTrack(0), nullptr);
    EXPECT_NE(seq->getChildTrack(15), nullptr);
    EXPECT_EQ(seq->getChildTrack(16) != nullptr, count == 32);
    EXPECT_EQ(seq->getChildTrack(31) != nullptr, count == 32);
    EXPECT_EQ(seq->getChildTrack(32), nullptr);
    EXPECT_EQ(seq->getChildTrack(17), seq->getTrack()->getChild(1) != nullptr
                                          ? seq->getTrack()->getChild(1)->getChild(1)
                                          : nullptr);
    handle->stop();
    frame(2);
  }
}

TEST_F(SeqMgrTest, AChildBlockStaysTheSameUntilReleasedWhilePlaying) {
  JAISoundHandle handle;
  ASSERT_TRUE(mMgr->startSound(0x01000000, &handle, nullptr));
  JAISeq* seq = handle->asSeq();
  JAISoundChild* child = seq->getChild(3);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(seq->getChild(3), child);
  EXPECT_EQ(seq->getChild(32), nullptr);
  seq->releaseChild(3);
  EXPECT_EQ(seq->mSoundChild[3], child) << "the root track does not play yet";
  child->mMove.moveVolume(0.25f, 0);
  frame();
  EXPECT_EQ(seq->getChildTrack(3)->getChannelMgr(0)->mSoundParams, &child->mOutput);
  EXPECT_FLOAT_EQ(child->mOutput.mVolume, 0.25f);
  seq->releaseChild(3);
  EXPECT_EQ(seq->mSoundChild[3], nullptr);
  EXPECT_EQ(seq->getChildTrack(3)->getChannelMgr(0)->mSoundParams, nullptr);
  handle->stop();
  frame(2);
}

TEST_F(SeqMgrTest, AnEmptyPoolRefusesTheStart) {
  std::vector<std::unique_ptr<JAISoundHandle>> handles;
  int started = 0;
  for (int i = 0; i < 8; ++i) {
    handles.push_back(std::make_unique<JAISoundHandle>());
    started += mMgr->startSound(0x01000000, handles.back().get(), nullptr) ? 1 : 0;
  }
  EXPECT_EQ(started, static_cast<int>(JAISeq::getTotalMemCount()));
  mMgr->stop();
  frame(2);
}

}  // namespace
