// The DVD thread: commands run in order with done flags, archives mount with the heap fallback, files
// load whole, and commands go to the audio engine's disc thread while audio runs.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JAUInitializer.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "testing/compression.hpp"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/temp_dir.hpp"
#include "testing/wait.hpp"
#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using testing_support::ResourceArchive;

std::string dvd_sample(size_t size, u32 seed) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    out[i] = static_cast<char>("abcdefgh"[(i / 7 + seed) % 8]);
  }
  return out;
}

std::string archive_bytes(size_t member_size) {
  return ResourceArchive("stage").file("room.dzr", dvd_sample(member_size, 3)).build();
}

bool done_in_time(const mDoDvdThd_command_c* command) {
  return testing_support::wait_until([command] { return command->sync(); });
}

class DvdThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    // Heaps without the error flag, so that a mount that does not fit returns instead of ending the program.
    commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x40000, nullptr, false);
    yelvinaHeap = JKRExpHeap::create(0x40000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x40000, nullptr, false);
    j2dHeap = JKRExpHeap::create(0x40000, nullptr, false);
    // The streaming decoder's buffers; the machine set-up gives them a heap of their own.
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x10000, nullptr, false);
    disc.file("/res/Stage/small.arc", archive_bytes(0x400))
        .file("/res/Stage/broken.arc", std::string(64, '\0'))
        .file("/res/Stage/packed.arc", testing_support::yaz0_encode(archive_bytes(0x800)))
        .file("/res/Object/data.bin", dvd_sample(1000, 1))
        .file("/Audiores/Q4Sound.baa", dvd_sample(0x200, 4))
        .file("/Audiores/Seqs/Q4SoundSeqs.arc", ResourceArchive("seqs").file("bgm.bms", dvd_sample(64, 5)).build())
        .file("/res/Object/data.szs", testing_support::yaz0_encode(dvd_sample(5000, 2)));
    ASSERT_TRUE(disc.mount());
    mDoDvdThd::create(16);
  }
  void TearDown() override {
    mDoDvdThd::SyncWidthSound = false;
    commandHeap = archiveHeap = yelvinaHeap = gameHeap = j2dHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    testing_support::reset_heaps();
  }

  testing_support::VirtualDisc disc;
  testing_support::LogCapture log;
};

std::mutex gOrderMutex;
std::vector<int> gOrder;

void* record_order(void* data) {
  std::lock_guard<std::mutex> lock(gOrderMutex);
  gOrder.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data)));
  return data;
}

void* fail_callback(void*) { return nullptr; }

// Entered and release gates of a command that holds the audio thread.
testing_support::Gate* gHoldGates[2] = {nullptr, nullptr};

void* name_of_running_thread(void* out) {
  *static_cast<OSThread**>(out) = OSGetCurrentThread();
  return out;
}

}  // namespace

TEST_F(DvdThreadTest, CommandsRunInTheOrderAddedAndSetTheirDoneFlags) {
  gOrder.clear();
  std::vector<mDoDvdThd_callback_c*> commands;
  for (int i = 1; i <= 3; ++i) {
    commands.push_back(mDoDvdThd_callback_c::create(&record_order, reinterpret_cast<void*>(static_cast<intptr_t>(i))));
    ASSERT_NE(commands.back(), nullptr);
  }
  for (auto* command : commands) {
    ASSERT_TRUE(done_in_time(command));
    EXPECT_EQ(command->mResult, command->mData);
  }
  {
    std::lock_guard<std::mutex> lock(gOrderMutex);
    EXPECT_EQ(gOrder, (std::vector<int>{1, 2, 3}));
  }
  for (auto* command : commands) {
    jkrDelete(command);
  }
}

TEST_F(DvdThreadTest, FailedCallbackIsReportedAndStillDone) {
  auto* command = mDoDvdThd_callback_c::create(&fail_callback, nullptr);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(done_in_time(command));
  EXPECT_EQ(command->mResult, nullptr);
  EXPECT_TRUE(testing_support::wait_until([&] { return log.contains("コマンドの実行が失敗しました"); }));
  jkrDelete(command);
}

TEST_F(DvdThreadTest, UnknownPathsQueueNothing) {
  EXPECT_EQ(mDoDvdThd_mountArchive_c::create("/res/Stage/none.arc", 0, nullptr), nullptr);
  EXPECT_EQ(mDoDvdThd_mountXArchive_c::create("/res/Stage/none.arc", 0, JKRArchive::MOUNT_MEM, nullptr), nullptr);
  EXPECT_EQ(mDoDvdThd_toMainRam_c::create("/res/none.bin", 0, nullptr), nullptr);
  EXPECT_EQ(mDoDvdThd::l_param.getFirstCommand(), nullptr);
  EXPECT_EQ(commandHeap->getTotalUsedSize(), 0) << "the command was deleted";
}

TEST_F(DvdThreadTest, MemoryArchivesMountOnTheArchiveHeapHeadOrTail) {
  struct Case {
    const char* path;
    u8 direction;
  };
  for (const Case& c : {Case{"/res/Stage/small.arc", 0}, Case{"/res/Stage/packed.arc", 1}}) {
    auto* command = mDoDvdThd_mountArchive_c::create(c.path, c.direction, nullptr);
    ASSERT_NE(command, nullptr) << c.path;
    ASSERT_TRUE(done_in_time(command));
    JKRMemArchive* archive = command->getArchive();
    ASSERT_NE(archive, nullptr) << c.path;
    EXPECT_EQ(JKRHeap::findFromRoot(archive), archiveHeap);
    auto* room = static_cast<const char*>(archive->getResource("/room.dzr"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(std::string(room, 16), dvd_sample(16, 3)) << "stored compressed: expanded in the heap";
    jkrDelete(command);
    archive->unmount();
  }
}

using DvdThreadDeathTest = DvdThreadTest;

// A mount that fails on every named heap ends in the fatal report, which ends the program.
TEST_F(DvdThreadDeathTest, FailedMountIsRetriedOnTheOtherNamedHeapsThenGivenUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    JKRExpHeap** first;
    const char* reports;
  };
  const Case cases[] = {
      {&archiveHeap,
       "マウント失敗(.|\n)*イェルヴィナヒープで再チャレンジ(.|\n)*ゲームヒープで再チャレンジ(.|\n)*"
       "J2Dヒープで再チャレンジ(.|\n)*ヒープが致命的に足りません"},
      {&gameHeap,
       "マウント失敗(.|\n)*イェルヴィナヒープで再チャレンジ(.|\n)*アーカイブヒープで再チャレンジ(.|\n)*"
       "J2Dヒープで再チャレンジ(.|\n)*ヒープが致命的に足りません"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          auto* command = mDoDvdThd_mountArchive_c::create("/res/Stage/broken.arc", 0, *c.first);
          testing_support::wait_until([command] { return command->sync(); });
        },
        c.reports);
  }
}

TEST_F(DvdThreadTest, FilesLoadWholeAndExpanded) {
  struct Case {
    const char* path;
    std::string expected;
  };
  for (const Case& c : {Case{"/res/Object/data.bin", dvd_sample(1000, 1)}, Case{"/res/Object/data.szs", dvd_sample(5000, 2)}}) {
    auto* command = mDoDvdThd_toMainRam_c::create(c.path, 1, gameHeap);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(done_in_time(command));
    ASSERT_NE(command->getMemAddress(), nullptr) << c.path;
    EXPECT_EQ(JKRHeap::findFromRoot(command->getMemAddress()), gameHeap);
    EXPECT_EQ(command->getMemSize(), gameHeap->getSize(command->getMemAddress()));
    EXPECT_GE(command->getMemSize(), static_cast<s32>(c.expected.size()));
    EXPECT_EQ(std::string(static_cast<const char*>(command->getMemAddress()), c.expected.size()), c.expected);
    JKRHeap::free(command->getMemAddress(), gameHeap);
    jkrDelete(command);
  }
}

TEST_F(DvdThreadTest, ArchivesOfAnyKindMountAndResourcesAreFetched) {
  auto* mount = mDoDvdThd_mountXArchive_c::create("/res/Stage/small.arc", 0, JKRArchive::MOUNT_DVD, nullptr);
  ASSERT_NE(mount, nullptr);
  ASSERT_TRUE(done_in_time(mount));
  JKRArchive* archive = mount->getArchive();
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->getMountMode(), JKRArchive::MOUNT_DVD);
  auto* fetch = mDoDvdThd_getResource_c::create(archive, 0, "room.dzr");
  ASSERT_NE(fetch, nullptr);
  ASSERT_TRUE(done_in_time(fetch));
  ASSERT_NE(fetch->getResource(), nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(fetch->getResource()), 32), dvd_sample(32, 3));
  jkrDelete(fetch);
  jkrDelete(mount);
  archive->unmount();
}

TEST_F(DvdThreadTest, WhileAudioRunsCommandsRunOnItsDiscThreadAndRefusalsEndAsFailures) {
  JASDvd::createThread(16, 2, 0x4000);
  JASTaskThread* audio = JASDvd::getThreadPointer();
  ASSERT_NE(audio, nullptr);
  mDoDvdThd::SyncWidthSound = true;

  OSThread* ranOn = nullptr;
  auto* command = mDoDvdThd_callback_c::create(&name_of_running_thread, &ranOn);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(done_in_time(command));
  EXPECT_EQ(ranOn, audio->getThreadRecord());
  jkrDelete(command);

  // The audio thread blocks in one command; two more fill its queue of two.
  testing_support::Gate entered;
  testing_support::Gate release;
  gHoldGates[0] = &entered;
  gHoldGates[1] = &release;
  auto hold = [](void*) {
    gHoldGates[0]->open();
    gHoldGates[1]->wait();
  };
  static auto noop = [](void*) {};
  ASSERT_TRUE(audio->sendCmdMsg(hold, nullptr));
  ASSERT_TRUE(entered.wait());
  ASSERT_TRUE(audio->sendCmdMsg(noop, nullptr));
  ASSERT_TRUE(audio->sendCmdMsg(noop, nullptr));
  EXPECT_EQ(audio->sendCmdMsg(noop, nullptr), 0) << "full";
  auto* refused = mDoDvdThd_callback_c::create(&record_order, reinterpret_cast<void*>(99));
  ASSERT_NE(refused, nullptr);
  ASSERT_TRUE(done_in_time(refused)) << "a refused command still finishes";
  EXPECT_EQ(refused->mResult, nullptr);
  jkrDelete(refused);
  release.open();
  mDoDvdThd::SyncWidthSound = false;
  JASDvd::destroyThread();
}

TEST_F(DvdThreadTest, SoundSystemStartsTheStepAfterItsFilesAreRead) {
  testing_support::TempDir configDir;
  vesk::config::shutdown();
  vesk::ConfigPath = configDir.path();
  vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Mono);
  *mDoRst::getResetData() = mDoRstData{};
  // No audio device in tests: the engine comes up without the host output.
  JAU_JASInitializer::sHostOutputStart = [] {};
  g_mDoAud_audioHeap = JKRSolidHeap::create(0x8000, gameHeap, false);
  ASSERT_NE(g_mDoAud_audioHeap, nullptr);
  const u32 framesBefore = g_mDoAud_yelAudio.getFrameCount();
  // One game step per poll, until the creation has gone through.
  ASSERT_TRUE(testing_support::wait_until([] {
    mDoAud_Execute();
    return mDoAud_yelAudio_c::mInitFlag != 0;
  }));
  EXPECT_EQ(g_mDoAud_yelAudio.getFrameCount(), framesBefore) << "no frame in the step that created it";
  EXPECT_TRUE(g_mDoAud_yelAudio.isInitialized());
  EXPECT_EQ(g_mDoAud_yelAudio.getAuxMemorySize(), 0xA00000u);
  EXPECT_TRUE(mDoDvdThd::SyncWidthSound);
  EXPECT_EQ(Q4AudioMgr::mAudioMgrPtr, &g_mDoAud_yelAudio);
  EXPECT_EQ(Q4AudioMgr::getOutputMode(), 0u) << "the mono setting selects mode 0";
  mDoAud_Execute();
  EXPECT_EQ(g_mDoAud_yelAudio.getFrameCount(), framesBefore + 1);
  mDoAud_yelAudio_c::mInitFlag = 0;
  g_mDoAud_audioHeap = nullptr;
  // The engine came up on the audio heap: its loading thread and heaps go with the test.
  JASDvd::destroyThread();
  JASKernel::sCommandHeap = nullptr;
  JASKernel::sSystemHeap = nullptr;
  JASDram = nullptr;
  JAU_JASInitializer::sHostOutputStart = nullptr;
  Q4AudioMgr::setOutputMode(1);
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
  vesk::config::shutdown();
}

TEST_F(DvdThreadTest, SoundSystemStaysDownDuringAShutdown) {
  *mDoRst::getResetData() = mDoRstData{};
  mDoRst::getResetData()->mShutdownRequest = 1;
  for (int step = 0; step < 50; ++step) {
    mDoAud_Execute();
  }
  EXPECT_EQ(mDoAud_yelAudio_c::mInitFlag, 0);
  EXPECT_EQ(mDoDvdThd::l_param.getFirstCommand(), nullptr) << "no file was asked for";
  *mDoRst::getResetData() = mDoRstData{};
}

TEST(mDoAudReset, RecoverWithoutAResetIsDoneAtOnce) {
  EXPECT_TRUE(mDoAud_resetRecover());
  mDoAud_resetProcess();
  mDoAud_resetProcess();  // a second start before recovery does nothing
  EXPECT_EQ(mDoAud_yelAudio_c::mResetFlag, 1);
  EXPECT_FALSE(mDoAud_resetRecover()) << "the sound has not faded yet";
  for (int frame = 0; frame < 30; ++frame) {
    g_mDoAud_yelAudio.gframeProcess();
  }
  EXPECT_TRUE(mDoAud_resetRecover());
  EXPECT_EQ(mDoAud_yelAudio_c::mResetFlag, 0);
  EXPECT_FALSE(g_mDoAud_yelAudio.isResetting());
}
