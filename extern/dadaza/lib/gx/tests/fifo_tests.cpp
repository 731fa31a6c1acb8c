#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gfx/recording.hpp"
#include "gx/fifo.hpp"
#include "gx_test_support.hpp"
#include "testing/wait.hpp"

namespace {

namespace fifo = dadaza::gx::fifo;
using gx_test::GxTest;
using gx_test::Stream;

class Fifo : public GxTest {
 protected:
  void SetUp() override {
    GxTest::SetUp();
    fifo::init();
    fifo::set_draw_done_callback(nullptr);
  }
  void TearDown() override {
    fifo::set_draw_done_callback(nullptr);
    fifo::end_frame();
    fifo::shutdown();
    GxTest::TearDown();
  }

  static void write(const Stream& stream) { fifo::write_data(stream.data(), stream.size()); }
  static void write_zeroes(uint32_t n) {
    std::vector<uint8_t> zeroes(n, 0);
    fifo::write_data(zeroes.data(), n);
  }
  static std::vector<uint8_t> buffer_bytes() {
    return {fifo::get_buffer_data(), fifo::get_buffer_data() + fifo::get_buffer_size()};
  }
};

TEST_F(Fifo, WriteThatFitsExactlyDoesNotGrowAndOneByteShortDoubles) {
  write_zeroes(65532);
  fifo::write<uint32_t>(0x11223344);
  EXPECT_EQ(fifo::detail::sBufferCapacity, 65536u);
  EXPECT_EQ(fifo::get_buffer_size(), 65536u);

  fifo::init();
  write_zeroes(65533);
  fifo::write<uint32_t>(0x11223344);
  EXPECT_EQ(fifo::detail::sBufferCapacity, 131072u);
  ASSERT_EQ(fifo::get_buffer_size(), 65537u);
  auto bytes = buffer_bytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
  fifo::clear_buffer();
}

TEST_F(Fifo, GrowthBeyondDoublingAllocatesExactlyWhatIsNeeded) {
  write_zeroes(200000);
  EXPECT_EQ(fifo::detail::sBufferCapacity, 200000u);
  EXPECT_EQ(fifo::get_buffer_size(), 200000u);
  fifo::clear_buffer();
}

TEST_F(Fifo, FieldsAreWrittenBigEndian) {
  fifo::write<uint8_t>(0x61);
  fifo::write<uint16_t>(0x0102);
  fifo::write<uint64_t>(0x0102030405060708ull);
  fifo::write<float>(1.0f);
  EXPECT_EQ(buffer_bytes(), (std::vector<uint8_t>{0x61, 0x01, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0, 0}));
  fifo::clear_buffer();
}

TEST_F(Fifo, PublishOutsideAFrameWaitsForTheNextDrain) {
  write(Stream().bp(0x4F, 0x00FF33));
  fifo::publish();
  fifo::finish_draw();
  EXPECT_EQ(fifo::detail::published_position(), 0u);
  EXPECT_FLOAT_EQ(state().clearColor.x, 0.0f);

  fifo::drain();
  EXPECT_EQ(fifo::detail::published_position(), 5u);
  EXPECT_EQ(fifo::detail::processed_position(), 5u);
  EXPECT_EQ(fifo::detail::stream_base(), 5u);
  EXPECT_EQ(fifo::get_buffer_size(), 0u);
  EXPECT_FLOAT_EQ(state().clearColor.x, 0x33 / 255.0f);
}

TEST_F(Fifo, PublishInsideAFrameHandsTheBytesToTheWorker) {
  fifo::begin_frame();
  write(Stream().bp(0x51, 0x123456));
  fifo::finish_draw();
  EXPECT_EQ(fifo::detail::published_position(), 5u);
  EXPECT_TRUE(testing_support::wait_until([] { return fifo::detail::processed_position() == 5; }));
  fifo::drain();
  EXPECT_EQ(state().clearDepth, 0x123456u);
}

TEST_F(Fifo, WorkerRunsPublishedSpansInOrderAndDrawDoneEndsAStep) {
  static std::vector<float> seen;
  static std::atomic<bool> onWorker{true};
  static std::thread::id testThread;
  seen.clear();
  testThread = std::this_thread::get_id();
  fifo::set_draw_done_callback([] {
    seen.push_back(dadaza::gx::g_gxState.clearColor.x);
    onWorker = onWorker && std::this_thread::get_id() != testThread;
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    onWorker = onWorker && std::string(name) == "Dadaza FIFO pro";
  });
  fifo::begin_frame();
  write(Stream().bp(0x4F, 10).bp(0x45, 2));
  fifo::publish();
  write(Stream().bp(0x4F, 20).bp(0x45, 2).bp(0x4F, 30));
  fifo::publish();
  fifo::drain();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(seen[0], 10 / 255.0f);
  EXPECT_FLOAT_EQ(seen[1], 20 / 255.0f);
  EXPECT_FLOAT_EQ(state().clearColor.x, 30 / 255.0f);
  EXPECT_TRUE(onWorker);
}

TEST_F(Fifo, DrawDoneCallbackRunsBeforeDrainReturns) {
  static std::atomic<int> calls{0};
  calls = 0;
  EXPECT_EQ(fifo::set_draw_done_callback([] { calls.fetch_add(1); }), nullptr);
  write(Stream().bp(0x45, 2));
  fifo::drain();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_NE(fifo::set_draw_done_callback(nullptr), nullptr);
  EXPECT_EQ(fifo::processing_mode(), fifo::ProcessingMode::WorkerThread);
}

TEST_F(Fifo, DrainWithNothingWrittenReturnsAtOnce) {
  fifo::drain();
  EXPECT_EQ(fifo::detail::published_position(), 0u);
  EXPECT_EQ(fifo::detail::stream_base(), 0u);
}

TEST_F(Fifo, ClearBufferAfterADrainDiscardsOnlyTheUnpublishedTail) {
  write(Stream().bp(0x51, 0x000001));
  fifo::drain();
  write(Stream().bp(0x51, 0x000002));
  fifo::clear_buffer();
  EXPECT_EQ(fifo::detail::stream_base(), 5u);
  EXPECT_EQ(fifo::get_buffer_size(), 0u);
  fifo::drain();
  EXPECT_EQ(state().clearDepth, 1u);
  // The next bytes start at the buffer's beginning again and execute as usual.
  write(Stream().bp(0x51, 0x000003));
  fifo::drain();
  EXPECT_EQ(state().clearDepth, 3u);
}

TEST_F(Fifo, PatchRewritesFourUnpublishedBytesBigEndian) {
  write(Stream().u32(0).u32(0));
  fifo::patch_u32(fifo::get_buffer_size() - 4, 0xA1B2C3D4);
  EXPECT_EQ(buffer_bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0xA1, 0xB2, 0xC3, 0xD4}));
  fifo::clear_buffer();
}

TEST_F(Fifo, DisplayListRecordingPadsToWholeThirtyTwoByteUnits) {
  struct Case {
    uint32_t capacity;
    uint32_t written;
    uint32_t expectedSize;
    uint32_t kept;
  };
  for (const Case& c : {Case{64, 40, 64, 40}, Case{64, 64, 64, 64}, Case{32, 40, 32, 32}}) {
    std::vector<uint8_t> list(c.capacity + 8, 0xAA);
    fifo::begin_display_list(list.data(), c.capacity);
    EXPECT_TRUE(fifo::in_display_list());
    for (uint32_t i = 0; i < c.written / 4; ++i) {
      fifo::write<uint32_t>(0x11111111u * (i % 15 + 1));
    }
    fifo::publish();
    EXPECT_EQ(fifo::end_display_list(), c.expectedSize) << c.capacity << " " << c.written;
    EXPECT_FALSE(fifo::in_display_list());
    for (uint32_t i = 0; i < c.kept; ++i) {
      EXPECT_EQ(list[i], static_cast<uint8_t>(0x11 * ((i / 4) % 15 + 1))) << i;
    }
    for (uint32_t i = c.kept; i < c.expectedSize; ++i) {
      EXPECT_EQ(list[i], 0) << i;
    }
    EXPECT_EQ(list[c.capacity], 0xAA);  // nothing past the caller's buffer
  }
  EXPECT_EQ(fifo::get_buffer_size(), 0u);
  EXPECT_EQ(fifo::detail::published_position(), 0u);
}

using FifoDeathTest = Fifo;

TEST_F(FifoDeathTest, PatchOutsideTheWrittenBytesIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        write(Stream().u32(0).u32(0));
        fifo::patch_u32(fifo::get_buffer_size() - 3, 1);
      },
      "fifo::patch_u32: invalid patch offset 5 \\(buffer size 8\\)");
}

TEST_F(FifoDeathTest, PatchOfPublishedBytesIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        fifo::begin_frame();
        write(Stream().bp(0x51, 1));
        fifo::publish();
        fifo::patch_u32(0, 1);
      },
      "fifo::patch_u32: offset 0 is below the published watermark");
}

TEST_F(FifoDeathTest, ClearWhileTheWorkerHasPublishedBytesIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        fifo::shutdown();  // no worker: the published bytes stay unexecuted
        fifo::begin_frame();
        write(Stream().bp(0x51, 1));
        fifo::publish();
        fifo::clear_buffer();
      },
      "fifo::clear_buffer: published commands are still pending");
}

TEST_F(Fifo, TheWorkerRecordsBetweenDrainsAndEachDrainHandsRecordingBack) {
  static std::vector<bool> workerOwned;
  workerOwned.clear();
  fifo::set_draw_done_callback([] {
    workerOwned.push_back(dadaza::gfx::detail::recording_owner() == std::this_thread::get_id());
    dadaza::gfx::set_scissor({0, 0, static_cast<int32_t>(workerOwned.size()), 1});
  });
  fifo::begin_frame();
  for (int32_t round = 1; round <= 2; ++round) {
    write(Stream().bp(0x45, 2));
    fifo::publish();
    fifo::drain();
    EXPECT_EQ(dadaza::gfx::detail::recording_owner(), std::this_thread::get_id());
    EXPECT_EQ(dadaza::gfx::detail::recorded_scissor(), (dadaza::gfx::ClipRect{0, 0, round, 1}));
    dadaza::gfx::set_viewport({0, 0, static_cast<float>(round), 1, 0, 1});  // the main thread's turn
  }
  EXPECT_EQ(workerOwned, (std::vector<bool>{true, true}));
}

}  // namespace
