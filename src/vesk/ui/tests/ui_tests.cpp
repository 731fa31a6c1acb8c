#include <gtest/gtest.h>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "rmlui/ui_scale.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/ui/ui.hpp"

namespace {

// A window of SDL's dummy video driver, whose display scale is 1.
class UiScaleSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = dadaza::g_config;
    DadazaConfig config{};
    config.appName = "VellumireUiTest";
    config.windowWidth = 640;
    config.windowHeight = 480;
    dadaza::apply_config(config);
    dadaza::window::internal::reset();
    ASSERT_TRUE(dadaza::window::initialize());
    ASSERT_TRUE(dadaza::window::create_window(DADAZA_BACKEND_NULL));
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().video.uiScale);
  }
  void TearDown() override {
    vesk::config::shutdown();
    dadaza::window::shutdown();
    dadaza::window::internal::reset();
    dadaza::g_config = m_saved;
  }

  DadazaConfig m_saved{};
};

TEST_F(UiScaleSetting, PercentScalesTheDisplayScaleAndZeroIsAutomatic) {
  struct Row {
    int percent;
    float scale;
  } rows[] = {{100, 1.0f}, {150, 1.5f}, {0, 0.0f}, {10, 0.25f}, {1000, 4.0f}};
  for (const Row& row : rows) {
    vesk::getSettings().video.uiScale.setValue(row.percent);
    vesk::ui::apply_scale();
    EXPECT_FLOAT_EQ(dadaza::rmlui::get_ui_scale(), row.scale) << row.percent;
  }
}

}  // namespace
