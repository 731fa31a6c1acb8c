// The DVD calls: reads, seeks, cancels, paths, directories and the calls the host answers at once.
#include <atomic>
#include <cstring>
#include <thread>

#include "dvd_test_support.hpp"
#include "testing/disc_image.hpp"
#include "testing/temp_dir.hpp"
#include "testing/wait.hpp"

using namespace dvd_test;
using namespace testing_support;
using dadaza::dvd::impl::s_worker;

namespace {

// Completion record of an asynchronous call.
struct Completion {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<s32> results;
  std::thread::id thread;

  void add(s32 result) {
    std::lock_guard lock(mutex);
    results.push_back(result);
    thread = std::this_thread::get_id();
    cv.notify_all();
  }
  bool wait_for(size_t count) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, kWait, [&] { return results.size() >= count; });
  }
};

Completion* g_completion = nullptr;

void on_file(s32 result, DVDFileInfo*) { g_completion->add(result); }
void on_block(s32 result, DVDCommandBlock*) { g_completion->add(result); }

class DvdApi : public DvdTest {
 protected:
  void SetUp() override {
    DvdTest::SetUp();
    g_completion = &m_done;
  }

  void mount_tiny() {
    write_file(m_dir / "disc.iso", m_image.build());
    ASSERT_TRUE(dadaza_dvd_open((m_dir / "disc.iso").c_str()));
  }

  // A virtual disc whose /slow.bin holds its reads until `gate` opens.
  void mount_slow() {
    m_slow.entered = &m_entered;
    m_slow.gate = &m_gate;
    DadazaOverlayFile files[] = {{"/slow.bin", &m_slow, m_slow.bytes.size()},
                                 {"/fast.bin", &m_fast, m_fast.bytes.size()}};
    ASSERT_TRUE(dadaza_dvd_open_virtual(files, 2, &kMemoryCallbacks, nullptr));
  }

  Completion m_done;
  TempDir m_dir;
  VantorImage m_image = tiny_vantor_image();
  Latch m_entered;
  Latch m_gate;
  MemoryFile m_slow{"slow file contents"};
  MemoryFile m_fast{"fast file contents"};
};

}  // namespace

TEST_F(DvdApi, SyncReadsByOffset) {
  mount_tiny();
  const std::string& data = m_image.file_bytes("/res/object.arc");
  DVDFileInfo file;
  ASSERT_TRUE(DVDOpen("/res/object.arc", &file));
  EXPECT_EQ(file.fileLength, data.size());
  EXPECT_EQ(file.startOffset, 0u);
  std::string buf(100, '\0');
  struct Case {
    s32 offset;
    s32 length;
    s32 result;
  } cases[] = {
      {0, 100, 100},
      {static_cast<s32>(data.size()) - 10, 100, 10},  // past the end: the rest only
      {static_cast<s32>(data.size()), 100, 0},        // at the end
      {static_cast<s32>(data.size()) + 50, 100, 0},
      {0, 0, 0},                                      // nothing
      {-5, 10, -1},                                   // offsets of 2 GiB and more fail
      {0, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::fill(buf.begin(), buf.end(), '\0');
    EXPECT_EQ(DVDReadPrio(&file, buf.data(), c.length, c.offset, 2), c.result);
    EXPECT_EQ(DVDGetFileInfoStatus(&file), c.result < 0 ? DVD_STATE_FATAL_ERROR : DVD_STATE_END);
    if (c.result > 0) {
      EXPECT_EQ(buf.substr(0, static_cast<size_t>(c.result)), data.substr(static_cast<size_t>(c.offset), c.result));
      EXPECT_EQ(DVDGetTransferredSize(&file), c.result);
    }
  }
  EXPECT_EQ(DVDSeekPrio(&file, 16, 2), 0);
  EXPECT_TRUE(DVDClose(&file));
  EXPECT_EQ(file.block.userData, nullptr);
  EXPECT_FALSE(DVDClose(nullptr));
}

TEST_F(DvdApi, AsyncReadsCompleteOnTheWorker) {
  mount_tiny();
  DVDFileInfo file;
  ASSERT_TRUE(DVDOpen("/sound/stream.ast", &file));
  std::string buf(0x400, '\0');
  ASSERT_TRUE(DVDReadAsyncPrio(&file, buf.data(), 0x400, 0, on_file, 2));
  ASSERT_TRUE(m_done.wait_for(1));
  EXPECT_EQ(m_done.results[0], 0x400);
  EXPECT_NE(m_done.thread, std::this_thread::get_id());
  EXPECT_EQ(buf, m_image.file_bytes("/sound/stream.ast"));
  EXPECT_EQ(DVDGetCommandBlockStatus(&file.block), DVD_STATE_END);

  ASSERT_TRUE(DVDSeekAsyncPrio(&file, 4, on_file, 2));
  ASSERT_TRUE(m_done.wait_for(2));
  EXPECT_EQ(m_done.results[1], 0);
  DVDClose(&file);
}

TEST_F(DvdApi, CancellingAQueuedBlockCallsItsCallbackAtOnce) {
  mount_slow();
  DVDFileInfo slow, fast;
  ASSERT_TRUE(DVDOpen("/slow.bin", &slow));
  ASSERT_TRUE(DVDOpen("/fast.bin", &fast));
  char a[8], b[8];
  DVDReadAsyncPrio(&slow, a, 8, 0, nullptr, 2);
  ASSERT_TRUE(m_entered.wait());
  DVDReadAsyncPrio(&fast, b, 8, 0, on_file, 2);
  EXPECT_EQ(DVDGetFileInfoStatus(&fast), DVD_STATE_WAITING);
  EXPECT_EQ(DVDCancel(&fast.block), 0);
  ASSERT_EQ(m_done.results.size(), 1u);  // before DVDCancel returned
  EXPECT_EQ(m_done.results[0], DVD_RESULT_CANCELED);
  EXPECT_EQ(DVDGetFileInfoStatus(&fast), DVD_STATE_CANCELED);
  m_gate.open();
  s_worker.wait(&slow.block);
  EXPECT_EQ(DVDGetFileInfoStatus(&slow), DVD_STATE_END);
  DVDClose(&slow);
  DVDClose(&fast);
}

TEST_F(DvdApi, CancellingTheRunningBlockWaitsAndReportsCancelled) {
  mount_slow();
  DVDFileInfo slow;
  ASSERT_TRUE(DVDOpen("/slow.bin", &slow));
  char a[8] = {};
  DVDReadAsyncPrio(&slow, a, 8, 0, on_file, 2);
  ASSERT_TRUE(m_entered.wait());
  std::atomic<bool> returned{false};
  std::thread canceller([&] {
    DVDCancel(&slow.block);
    returned = true;
  });
  ASSERT_TRUE(testing_support::wait_until([&] { return s_worker.is_cancel_requested(&slow.block); }));
  EXPECT_FALSE(returned);
  m_gate.open();
  canceller.join();
  ASSERT_EQ(m_done.results.size(), 1u);
  EXPECT_EQ(m_done.results[0], DVD_RESULT_CANCELED);
  EXPECT_EQ(DVDGetFileInfoStatus(&slow), DVD_STATE_CANCELED);
  EXPECT_EQ(DVDGetTransferredSize(&slow), 0);
  EXPECT_EQ(std::string(a, 8), "slow fil");  // the bytes arrived all the same
  DVDClose(&slow);
}

TEST_F(DvdApi, CancellingAnIdleBlockMarksItWithoutCallback) {
  mount_tiny();
  DVDFileInfo file;
  ASSERT_TRUE(DVDOpen("/opening.bnr", &file));
  file.block.callback = on_block;
  EXPECT_TRUE(DVDCancelAsync(&file.block, on_block));
  EXPECT_EQ(DVDGetFileInfoStatus(&file), DVD_STATE_CANCELED);
  EXPECT_EQ(m_done.results, (std::vector<s32>{0}));  // only the cancel's own callback
  EXPECT_TRUE(DVDCancelAllAsync(on_block));
  EXPECT_EQ(m_done.results, (std::vector<s32>{0, DVD_RESULT_CANCELED}));
  DVDCancel(nullptr);
  DVDClose(&file);
}

TEST_F(DvdApi, CancelAllEmptiesTheQueue) {
  mount_slow();
  DVDFileInfo slow, fast;
  ASSERT_TRUE(DVDOpen("/slow.bin", &slow));
  ASSERT_TRUE(DVDOpen("/fast.bin", &fast));
  char a[8], b[8];
  DVDReadAsyncPrio(&slow, a, 8, 0, on_file, 2);
  ASSERT_TRUE(m_entered.wait());
  DVDReadAsyncPrio(&fast, b, 8, 0, on_file, 2);
  std::thread opener([&] {
    testing_support::wait_until([&] { return s_worker.is_cancel_requested(&slow.block); });
    m_gate.open();
  });
  EXPECT_EQ(DVDCancelAll(), 0);
  opener.join();
  ASSERT_TRUE(m_done.wait_for(2));
  EXPECT_EQ(m_done.results, (std::vector<s32>{DVD_RESULT_CANCELED, DVD_RESULT_CANCELED}));
  DVDClose(&slow);
  DVDClose(&fast);
}

TEST_F(DvdApi, StoppingTheWorkerCancelsTheRunningRead) {
  mount_slow();
  DVDFileInfo slow;
  ASSERT_TRUE(DVDOpen("/slow.bin", &slow));
  char a[8] = {};
  DVDReadAsyncPrio(&slow, a, 8, 0, on_file, 2);
  ASSERT_TRUE(m_entered.wait());
  std::thread opener([&] {
    testing_support::wait_until([&] { return s_worker.is_cancel_requested(&slow.block); });
    m_gate.open();
  });
  dadaza_dvd_close();
  opener.join();
  ASSERT_EQ(m_done.results.size(), 1u);
  EXPECT_EQ(m_done.results[0], DVD_RESULT_CANCELED);
  EXPECT_EQ(std::string(a, 8), "slow fil");
  // The file keeps its handle until it is closed.
  EXPECT_NE(slow.block.userData, nullptr);
  DVDClose(&slow);
}

TEST_F(DvdApi, ClosingAFileCancelsItsQueuedRead) {
  mount_slow();
  DVDFileInfo slow, fast;
  ASSERT_TRUE(DVDOpen("/slow.bin", &slow));
  ASSERT_TRUE(DVDOpen("/fast.bin", &fast));
  char a[8], b[8];
  DVDReadAsyncPrio(&slow, a, 8, 0, nullptr, 2);
  ASSERT_TRUE(m_entered.wait());
  DVDReadAsyncPrio(&fast, b, 8, 0, on_file, 2);
  EXPECT_TRUE(DVDClose(&fast));
  EXPECT_EQ(m_done.results, (std::vector<s32>{DVD_RESULT_CANCELED}));
  EXPECT_EQ(m_fast.closes, 1);
  m_gate.open();
  DVDClose(&slow);
}

// A synchronous read from a completion callback runs on the worker instead of waiting for it.
TEST_F(DvdApi, SyncReadInsideACallbackRunsInline) {
  mount_tiny();
  static DVDFileInfo s_inner;
  static s32 s_innerResult;
  static char s_innerBuffer[0x60];
  s_innerResult = 12345;
  ASSERT_TRUE(DVDOpen("/opening.bnr", &s_inner));
  DVDFileInfo outer;
  ASSERT_TRUE(DVDOpen("/res/object.arc", &outer));
  char buf[16];
  DVDReadAsyncPrio(&outer, buf, 16, 0, [](s32 result, DVDFileInfo*) {
    s_innerResult = DVDReadPrio(&s_inner, s_innerBuffer, sizeof s_innerBuffer, 0, 2);
    g_completion->add(result);
  }, 2);
  ASSERT_TRUE(m_done.wait_for(1));
  EXPECT_EQ(m_done.results[0], 16);
  EXPECT_EQ(s_innerResult, 0x60);
  EXPECT_EQ(std::string(s_innerBuffer, 0x60), m_image.file_bytes("/opening.bnr"));
  DVDClose(&outer);
  DVDClose(&s_inner);
}

TEST_F(DvdApi, PathResolution) {
  m_image.file("/res/\xC3\xA9t\xC3\xA9.bin", "e");
  mount_tiny();
  s32 object = DVDConvertPathToEntrynum("/res/object.arc");
  s32 res = DVDConvertPathToEntrynum("/res");
  ASSERT_GT(object, 0);
  struct Case {
    const char* path;
    s32 entry;
  } cases[] = {
      {"/", 0},
      {"", 0},  // the current directory
      {"//res///object.arc", object},
      {"/res/object.arc/", object},      // a trailing slash after a file is allowed
      {"/res/object.arc/x", -1},         // nothing below a file
      {"/RES/OBJECT.ARC", object},       // ASCII letters in any case
      {"/res/./object.arc", object},
      {"/sound/../res/object.arc", object},
      {"/../../res", res},               // ".." at the root stays there
      {"res/object.arc", object},
      {"/res/\xC3\xA9t\xC3\xA9.bin", DVDConvertPathToEntrynum("/res/\xC3\xA9t\xC3\xA9.bin")},
      {"/res/\xC3\x89t\xC3\xA9.bin", -1},  // no folding beyond ASCII
      {"/missing", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DVDConvertPathToEntrynum(c.path), c.entry) << c.path;
  }
  EXPECT_EQ(DVDConvertPathToEntrynum(nullptr), -1);

  ASSERT_TRUE(DVDChangeDir("/sound/"));
  EXPECT_EQ(DVDConvertPathToEntrynum("../res/object.arc"), object);
  EXPECT_EQ(DVDConvertPathToEntrynum(""), DVDConvertPathToEntrynum("/sound"));
  EXPECT_FALSE(DVDChangeDir("/res/object.arc"));
  EXPECT_FALSE(DVDChangeDir("/nowhere"));
  char dir[16];
  ASSERT_TRUE(DVDGetCurrentDir(dir, sizeof dir));
  EXPECT_STREQ(dir, "/sound/");
  ASSERT_TRUE(DVDGetCurrentDir(dir, 1));
  EXPECT_STREQ(dir, "");
  ASSERT_TRUE(DVDGetCurrentDir(dir, 4));
  EXPECT_STREQ(dir, "/so");
  EXPECT_FALSE(DVDGetCurrentDir(nullptr, 4));
}

TEST_F(DvdApi, EntryNumbersToPaths) {
  mount_tiny();
  char buffer[64];
  EXPECT_TRUE(DVDConvertEntrynumToPath(DVDConvertPathToEntrynum("/res"), buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/res/");
  const std::string full = "/res/object.arc";
  s32 object = DVDConvertPathToEntrynum(full.c_str());
  EXPECT_TRUE(DVDConvertEntrynumToPath(object, buffer, static_cast<u32>(full.size() + 1)));
  EXPECT_EQ(buffer, full);
  EXPECT_FALSE(DVDConvertEntrynumToPath(object, buffer, static_cast<u32>(full.size())));
  EXPECT_EQ(buffer, full.substr(0, full.size() - 1));
  EXPECT_FALSE(DVDConvertEntrynumToPath(999, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
}

TEST_F(DvdApi, DirectoriesListTheirOwnEntriesOnce) {
  m_image.file("/res/sub/deep.bin", "d");
  mount_tiny();
  DVDDirCursor cursor;
  ASSERT_TRUE(DVDOpenDir("/res", &cursor));
  std::vector<std::string> names;
  DVDDirRecord record;
  while (DVDReadDir(&cursor, &record)) {
    names.push_back(std::string(record.name) + (record.isDir ? "/" : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"object.arc", "sub/"}));
  DVDRewindDir(&cursor);
  ASSERT_TRUE(DVDReadDir(&cursor, &record));
  EXPECT_STREQ(record.name, "object.arc");
  EXPECT_TRUE(DVDCloseDir(&cursor));
  EXPECT_FALSE(DVDOpenDir("/res/object.arc", &cursor));
  EXPECT_FALSE(DVDOpenDir("/none", &cursor));
  DVDFileInfo file;
  EXPECT_FALSE(DVDFastOpen(DVDConvertPathToEntrynum("/res"), &file));
  EXPECT_FALSE(DVDFastOpen(-1, &file));
  EXPECT_FALSE(DVDFastOpen(1000, &file));
}

TEST_F(DvdApi, DiskIdHelpers) {
  DVDDiskID a, b;
  DVDGenerateDiskID(&a, "KQ4E", "77", 0, 0);
  DVDGenerateDiskID(&b, "KQ4E", "77", 0xFF, 0xFF);
  EXPECT_TRUE(DVDCompareDiskID(&a, &b));
  b.gameVersion = 1;
  EXPECT_FALSE(DVDCompareDiskID(&a, &b));
  DVDGenerateDiskID(&b, nullptr, "77", 0, 0);  // an empty game code matches any
  EXPECT_TRUE(DVDCompareDiskID(&a, &b));
  DVDGenerateDiskID(&b, "KQ4E", nullptr, 0, 0);  // an empty maker code matches none
  EXPECT_FALSE(DVDCompareDiskID(&a, &b));
  EXPECT_FALSE(DVDCompareDiskID(&a, nullptr));
  EXPECT_EQ(DVDGenerateDiskID(nullptr, "KQ4E", "77", 0, 0), nullptr);

  DVDCommandBlock block{};
  block.state = DVD_STATE_BUSY;
  DVDDiskID out;
  EXPECT_TRUE(DVDReadDiskID(&block, &out, on_block));
  EXPECT_EQ(block.state, DVD_STATE_END);
  EXPECT_EQ(m_done.results, (std::vector<s32>{0}));
}

TEST_F(DvdApi, HostAnswersStreamAndDriveCallsAtOnce) {
  DVDCommandBlock block{};
  EXPECT_TRUE(DVDGetStreamErrorStatusAsync(&block, on_block));
  EXPECT_EQ(block.state, DVD_STATE_IGNORED);
  EXPECT_EQ(block.command, static_cast<u32>(DVD_COMMAND_REQUEST_AUDIO_ERROR));
  EXPECT_TRUE(DVDChangeDiskAsync(&block, nullptr, on_block));
  EXPECT_EQ(block.command, static_cast<u32>(DVD_COMMAND_CHANGE_DISK));
  block.state = DVD_STATE_BUSY;
  EXPECT_FALSE(DVDGetStreamLengthAsync(&block, on_block));  // not idle
  EXPECT_FALSE(DVDPrepareStreamAbsAsync(nullptr, 0, 0, on_block));
  EXPECT_TRUE(DVDCancelStreamAsync(&block, on_block));
  EXPECT_EQ(block.state, DVD_STATE_CANCELED);
  EXPECT_TRUE(DVDStopMotorAsync(&block, on_block));
  EXPECT_EQ(block.state, DVD_STATE_END);
  EXPECT_EQ(m_done.results,
            (std::vector<s32>{DVD_RESULT_IGNORED, DVD_RESULT_IGNORED, DVD_RESULT_CANCELED, 0}));
  EXPECT_EQ(DVDPrepareStream(nullptr, 0, 0), DVD_RESULT_IGNORED);
  EXPECT_EQ(DVDGetStreamErrorStatus(&block), DVD_RESULT_IGNORED);
  EXPECT_EQ(DVDChangeDisk(&block, nullptr), DVD_RESULT_IGNORED);
  EXPECT_EQ(DVDSetAutoInvalidation(0), 1);
  EXPECT_EQ(DVDSetAutoInvalidation(1), 0);
  DVDDriveInfo info;
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(DVDInquiry(&block, &info), 0);
  EXPECT_EQ(info.revisionLevel, 0);
  EXPECT_EQ(DVDLowGetCoverStatus(), 1u);
  static int s_resets;
  s_resets = 0;
  DVDLowSetResetCoverCallback([](u32) { ++s_resets; });
  DVDLowReset();
  EXPECT_NE(DVDLowClearCallback(), nullptr);
  DVDLowReset();
  EXPECT_EQ(s_resets, 1);
  static u32 s_low;
  s_low = 0;
  DVDLowRead(&info, 4, 0, [](u32 r) { s_low = r; });  // nothing mounted
  EXPECT_EQ(s_low, 0xFFFFFFFFu);
}

TEST_F(DvdApi, PrepareStreamChecksTheArea) {
  mount_tiny();
  DVDFileInfo file;
  ASSERT_TRUE(DVDOpen("/sound/stream.ast", &file));
  EXPECT_TRUE(DVDPrepareStreamAsync(&file, 0, 0x100, on_file));
  EXPECT_EQ(m_done.results, (std::vector<s32>{DVD_RESULT_IGNORED}));
  DVDFileInfo closed{};
  EXPECT_FALSE(DVDPrepareStreamAsync(&closed, 0, 0, on_file));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(DVDPrepareStreamAsync(&file, 0x300, 0x200, on_file),
               "DVDPrepareStreamAsync\\(\\): The area specified \\(offset\\(0x200\\), length\\(0x300\\)\\) is out of "
               "the file");
  DVDClose(&file);
}
