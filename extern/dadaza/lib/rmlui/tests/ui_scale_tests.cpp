#include <cmath>

#include <gtest/gtest.h>

#include "rmlui/ui_scale.hpp"

namespace {

TEST(UiScale, PositiveScalesAreClampedOthersMeanAutomatic) {
  struct Row {
    float given;
    float stored;
  } rows[] = {{1.5f, 1.5f}, {0.1f, 0.25f}, {9.0f, 4.0f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}};
  for (const Row& row : rows) {
    dadaza::rmlui::set_ui_scale(row.given);
    EXPECT_EQ(dadaza::rmlui::get_ui_scale(), row.stored) << row.given;
  }
}

}  // namespace
