#include <gtest/gtest.h>

#include "dadaza/window.hpp"
#include "gx/gx.hpp"

namespace {

TEST(ViewportPolicy, PendingPolicyBecomesCurrentAtUpdateAndSwitchesAspectFit) {
  dadaza::window::internal::reset();
  dadaza::gx::update();
  dadaza::gx::set_viewport_policy(0);
  EXPECT_FALSE(dadaza::window::detail::frame_buffer_aspect_fit());
  dadaza::gx::update();
  EXPECT_EQ(dadaza::gx::viewport_policy(), 0u);
  EXPECT_TRUE(dadaza::window::detail::frame_buffer_aspect_fit());
  dadaza::gx::set_viewport_policy(2);
  dadaza::gx::update();
  EXPECT_EQ(dadaza::gx::viewport_policy(), 2u);
  EXPECT_FALSE(dadaza::window::detail::frame_buffer_aspect_fit());
  // Nothing pending: nothing changes.
  dadaza::window::set_frame_buffer_aspect_fit(true);
  dadaza::gx::update();
  EXPECT_TRUE(dadaza::window::detail::frame_buffer_aspect_fit());
  dadaza::window::internal::reset();
}

}  // namespace
