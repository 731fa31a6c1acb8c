#include <gtest/gtest.h>

#include <thread>

#include "dadaza/config.h"
#include "gfx/recording.hpp"

namespace {

namespace gfx = dadaza::gfx;

TEST(RecordingOwner, TheBeginningThreadOwnsUntilAnotherTakesOverAndNobodyOutsideAFrame) {
  EXPECT_EQ(gfx::detail::recording_owner(), std::thread::id{});
  gfx::detail::take_recording_ownership();  // outside a frame: nothing to own
  EXPECT_EQ(gfx::detail::recording_owner(), std::thread::id{});

  gfx::detail::begin_recording();
  EXPECT_EQ(gfx::detail::recording_owner(), std::this_thread::get_id());
  std::thread::id worker;
  std::thread thread([&] {
    worker = std::this_thread::get_id();
    gfx::detail::take_recording_ownership();
    gfx::set_viewport({1, 2, 3, 4, 0, 1});
  });
  thread.join();
  EXPECT_EQ(gfx::detail::recording_owner(), worker);
  EXPECT_EQ(gfx::detail::recorded_viewport().left, 1.0f);
  gfx::detail::take_recording_ownership();  // as the drain does
  gfx::set_scissor({0, 0, 8, 8});
  EXPECT_EQ(gfx::detail::recorded_scissor(), (gfx::ClipRect{0, 0, 8, 8}));
  gfx::detail::end_recording();
  EXPECT_EQ(gfx::detail::recording_owner(), std::thread::id{});
}

TEST(RecordingOwnerDeathTest, RecordingWithoutTheHandBackEndsTheProcess) {
  EXPECT_DEATH(
      {
        dadaza::g_config.logSink = nullptr;
        gfx::detail::begin_recording();
        std::thread thread([] { gfx::detail::take_recording_ownership(); });
        thread.join();
        gfx::set_viewport({5, 6, 7, 8, 0, 1});
      },
      "SetViewport recorded on a thread that does not own recording");
}

}  // namespace
