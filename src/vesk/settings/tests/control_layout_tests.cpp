#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testing/temp_dir.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/control_layout_json.hpp"

using vesk::config::ConfigVar;
using vesk::config::ConfigVarState;
using vesk::ui::ControlAnchor;
using vesk::ui::ControlLayout;
using vesk::ui::ControlProps;

namespace {

class LayoutSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    vesk::config::Register(m_var);
  }
  void TearDown() override { vesk::config::shutdown(); }

  void load(const std::string& json) { m_var.getImpl()->loadFromJson(m_var, nlohmann::json::parse(json)); }

  static ControlLayout one(const std::string& id, ControlProps props) {
    ControlLayout layout;
    layout.controls.emplace(id, props);
    return layout;
  }

  ConfigVar<ControlLayout> m_var{"game.touchControlsLayout", ControlLayout{}};
};

const ControlProps kProps{0.25f, 0.5f, 64.0f, 32.0f, 1.5f, ControlAnchor::BottomRight};

}  // namespace

TEST_F(LayoutSetting, LoadsValidMembersAndDropsTheRest) {
  load(R"({"version": 1, "controls": {
      "buttonA":  {"x": 0.25, "y": 0.5, "w": 64, "h": 32, "scale": 1.5, "anchor": "bottomRight"},
      "buttona":  {"x": 0, "y": 0, "w": 1, "h": 1, "scale": 1, "anchor": "none"},
      "joystick": {"x": 0, "y": 0, "w": 1, "h": 1, "scale": 1, "anchor": "none"},
      "buttonB":  {"x": 0, "y": 0, "w": 0, "h": 1, "scale": 1, "anchor": "none"},
      "buttonX":  {"x": 0, "y": 0, "w": 1, "h": 1, "scale": -1, "anchor": "none"},
      "buttonY":  {"x": 0, "y": 0, "w": 1, "h": 1, "scale": 1, "anchor": "middle"},
      "buttonZ":  {"x": "0", "y": 0, "w": 1, "h": 1, "scale": 1, "anchor": "none"},
      "triggerL": {"x": 0, "y": 0, "w": 1, "h": 1, "scale": 1, "anchor": "TopLeft"},
      "triggerR": {"x": -5, "y": 1e30, "w": 1, "h": 2, "scale": 3, "anchor": "topLeft"},
      "skip":     {"x": 0, "y": 0, "w": 1, "h": 1e39, "scale": 1, "anchor": "none"},
      "actionBar": {"x": 0, "y": 0, "w": 1, "h": 1, "scale": 1}
  }})");
  EXPECT_EQ(m_var.getState(), ConfigVarState::User);
  const ControlLayout& layout = m_var.getValue();
  EXPECT_EQ(layout.version, 1);
  ASSERT_EQ(layout.controls.size(), 2u);
  EXPECT_EQ(layout.controls.at("buttonA"), kProps);
  EXPECT_EQ(layout.controls.at("triggerR"), (ControlProps{-5.0f, 1e30f, 1.0f, 2.0f, 3.0f, ControlAnchor::TopLeft}));
}

TEST_F(LayoutSetting, BadTopLevelKeepsTheSettingAsItWas) {
  m_var.setValue(one("skip", kProps), true);
  const char* refused[] = {
      R"([])",
      R"({"version": 2, "controls": {}})",
      R"({"controls": {}})",
      R"({"version": 1})",
      R"({"version": 1, "controls": []})",
      R"({"version": 0.5, "controls": {}})",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    load(text);
    EXPECT_EQ(m_var.getValue(), one("skip", kProps));
  }
  EXPECT_THROW(load(R"({"version": "1", "controls": {}})"), nlohmann::json::type_error);
  EXPECT_EQ(m_var.getValue(), one("skip", kProps));

  // Accepted: a version of 1 in any numeric form, and an empty map.
  for (const char* text : {R"({"version": 1.9, "controls": {}})", R"({"version": true, "controls": {}})"}) {
    SCOPED_TRACE(text);
    m_var.setValue(one("skip", kProps), true);
    load(text);
    EXPECT_EQ(m_var.getValue(), ControlLayout{});
  }
}

TEST_F(LayoutSetting, WritesVersionOneAndControlsInKeyOrder) {
  ControlLayout layout = one("triggerR", kProps);
  layout.controls.emplace("buttonA", ControlProps{1.0f, 2.0f, 3.0f, 4.0f, 0.1f, ControlAnchor::None});
  layout.version = 7;
  m_var.setValue(layout, true);
  EXPECT_EQ(m_var.getImpl()->dumpToJson(m_var).dump(),
            R"({"controls":{"buttonA":{"anchor":"none","h":4.0,"scale":0.10000000149011612,"w":3.0,"x":1.0,"y":2.0},)"
            R"("triggerR":{"anchor":"bottomRight","h":32.0,"scale":1.5,"w":64.0,"x":0.25,"y":0.5}},"version":1})");
}

TEST_F(LayoutSetting, RoundTripsThroughTheConfigurationFile) {
  testing_support::TempDir dir;
  auto saved = vesk::ConfigPath;
  vesk::ConfigPath = dir.path();
  ControlLayout layout = one("actionBar", kProps);
  layout.controls.emplace("buttonB", ControlProps{-1.0f, 0.0f, 10.0f, 20.0f, 2.0f, ControlAnchor::Left});
  m_var.setValue(layout, true);
  vesk::config::save();
  vesk::config::shutdown();
  ConfigVar<ControlLayout> reread("game.touchControlsLayout", ControlLayout{});
  vesk::config::Register(reread);
  vesk::config::load_from_user_preferences();
  EXPECT_EQ(reread.getValue(), layout);
  vesk::config::unregister(reread);
  vesk::ConfigPath = saved;
}

TEST_F(LayoutSetting, CannotBeGivenOnTheCommandLine) {
  try {
    m_var.getImpl()->loadFromArg(m_var, "{}");
    FAIL() << "no exception";
  } catch (const vesk::config::InvalidConfigError& e) {
    EXPECT_STREQ(e.what(), "Touch control layout cannot be parsed from launch arguments");
  }
  EXPECT_EQ(m_var.getState(), ConfigVarState::Default);
}

TEST_F(LayoutSetting, SubscribersHearOnlyRealChanges) {
  int calls = 0;
  vesk::config::subscribe(m_var, [&](const ControlLayout&) { ++calls; });
  m_var.setValue(one("buttonA", kProps), true);
  EXPECT_EQ(calls, 1);
  m_var.setValue(one("buttonA", kProps), true);
  EXPECT_EQ(calls, 1);
  ControlProps moved = kProps;
  moved.anchor = ControlAnchor::Top;
  m_var.setValue(one("buttonA", moved), true);
  EXPECT_EQ(calls, 2);

  m_var.setSpeedrunValue(ControlLayout{});
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(m_var.getImpl()->dumpToJson(m_var)["controls"].size(), 1u);
  m_var.clearSpeedrunOverride();
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(m_var.getOverrideValue(), ControlLayout{});
}

TEST(ControlLayoutValue, ComparesByValueAndNaNNeverEquals) {
  ControlLayout a;
  ControlLayout b;
  EXPECT_EQ(a, b);
  a.controls["buttonA"] = kProps;
  EXPECT_NE(a, b);
  b.controls["buttonA"] = kProps;
  EXPECT_EQ(a, b);
  b.version = 2;
  EXPECT_NE(a, b);
  b.version = 1;
  b.controls["buttonA"].scale = 1.25f;
  EXPECT_NE(a, b);
  ControlProps nan = kProps;
  nan.x = std::nanf("");
  EXPECT_NE(nan, nan);
  b = a;
  b.controls.clear();
  b.controls["buttonB"] = kProps;
  EXPECT_NE(a, b);
}

TEST(ControlLayoutValue, AnchorNamesAndIds) {
  const char* names[] = {"none", "top", "left", "bottom", "right", "topLeft", "topRight", "bottomLeft", "bottomRight"};
  for (int i = 0; i < 9; ++i) {
    auto anchor = static_cast<ControlAnchor>(i);
    EXPECT_STREQ(vesk::ui::control_anchor_value(anchor), names[i]);
    EXPECT_EQ(vesk::ui::parse_control_anchor(names[i]), anchor);
  }
  EXPECT_STREQ(vesk::ui::control_anchor_value(static_cast<ControlAnchor>(9)), "none");
  EXPECT_EQ(vesk::ui::parse_control_anchor("Top"), std::nullopt);
  EXPECT_EQ(vesk::ui::parse_control_anchor(""), std::nullopt);

  for (const char* id : {"skip", "buttonA", "buttonB", "buttonX", "buttonY", "buttonZ", "triggerL", "triggerR",
                         "actionBar"}) {
    EXPECT_TRUE(vesk::ui::is_control_layout_id(id)) << id;
  }
  for (const char* id : {"ButtonA", "button", "", "actionbar", "triggerZ"}) {
    EXPECT_FALSE(vesk::ui::is_control_layout_id(id)) << id;
  }
}
