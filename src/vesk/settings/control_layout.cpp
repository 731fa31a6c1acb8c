#include "vesk/settings/control_layout.hpp"

#include <array>

#include "vesk/settings/control_layout_json.hpp"

namespace vesk::ui {
namespace {

constexpr std::array<std::string_view, 9> kControlIds = {
    "skip", "buttonA", "buttonB", "buttonX", "buttonY", "buttonZ", "triggerL", "triggerR", "actionBar",
};

constexpr std::array<const char*, 9> kAnchorNames = {
    "none", "top", "left", "bottom", "right", "topLeft", "topRight", "bottomLeft", "bottomRight",
};

}  // namespace

bool is_control_layout_id(std::string_view id) {
  for (auto known : kControlIds) {
    if (id == known) {
      return true;
    }
  }
  return false;
}

std::optional<ControlAnchor> parse_control_anchor(std::string_view name) {
  for (size_t i = 0; i < kAnchorNames.size(); ++i) {
    if (name == kAnchorNames[i]) {
      return static_cast<ControlAnchor>(i);
    }
  }
  return std::nullopt;
}

const char* control_anchor_value(ControlAnchor anchor) {
  auto i = static_cast<size_t>(anchor);
  return i < kAnchorNames.size() ? kAnchorNames[i] : kAnchorNames[0];
}

std::optional<ControlProps> parse_control_props(const nlohmann::json& value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  auto x = config::json_finite_float(value, "x");
  auto y = config::json_finite_float(value, "y");
  auto w = config::json_finite_float(value, "w");
  auto h = config::json_finite_float(value, "h");
  auto scale = config::json_finite_float(value, "scale");
  if (!x || !y || !w || !h || !scale) {
    return std::nullopt;
  }
  auto anchorMember = value.find("anchor");
  if (anchorMember == value.end() || !anchorMember->is_string()) {
    return std::nullopt;
  }
  auto anchor = parse_control_anchor(anchorMember->get_ref<const std::string&>());
  if (!anchor || !(*w > 0.0f) || !(*h > 0.0f) || !(*scale > 0.0f)) {
    return std::nullopt;
  }
  return ControlProps{*x, *y, *w, *h, *scale, *anchor};
}

std::optional<ControlLayout> parse_control_layout(const nlohmann::json& value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  long long version = 0;
  if (auto member = value.find("version"); member != value.end()) {
    // A number is truncated and a boolean counts as 0 or 1; any other kind is a type error.
    version = config::detail::json_number<long long>(*member, true);
  }
  if (version != 1) {
    return std::nullopt;
  }
  auto controls = value.find("controls");
  if (controls == value.end() || !controls->is_object()) {
    return std::nullopt;
  }
  ControlLayout layout;
  for (auto& [id, entry] : controls->items()) {
    if (!is_control_layout_id(id)) {
      continue;
    }
    if (auto props = parse_control_props(entry)) {
      layout.controls.emplace(id, *props);
    }
  }
  return layout;
}

nlohmann::json control_layout_to_json(const ControlLayout& layout) {
  nlohmann::json controls = nlohmann::json::object();
  for (const auto& [id, props] : layout.controls) {
    controls[id] = {
        {"x", static_cast<double>(props.x)},
        {"y", static_cast<double>(props.y)},
        {"w", static_cast<double>(props.w)},
        {"h", static_cast<double>(props.h)},
        {"scale", static_cast<double>(props.scale)},
        {"anchor", control_anchor_value(props.anchor)},
    };
  }
  // The form has one version; whatever the value holds, the file says 1.
  return {{"version", 1}, {"controls", std::move(controls)}};
}

}  // namespace vesk::ui

namespace vesk::config {

void ConfigImpl<ui::ControlLayout>::loadFromJson(ConfigVarBase& base, const nlohmann::json& value) const {
  auto& var = dynamic_cast<ConfigVar<ui::ControlLayout>&>(base);
  // A bad top level leaves the setting as it was.
  if (auto layout = ui::parse_control_layout(value)) {
    var.load_value(std::move(*layout));
  }
}

void ConfigImpl<ui::ControlLayout>::loadFromArg(ConfigVarBase& base, std::string_view) const {
  (void)dynamic_cast<ConfigVar<ui::ControlLayout>&>(base);
  throw InvalidConfigError("Touch control layout cannot be parsed from launch arguments");
}

nlohmann::json ConfigImpl<ui::ControlLayout>::dumpToJson(const ConfigVarBase& base) const {
  const auto& var = dynamic_cast<const ConfigVar<ui::ControlLayout>&>(base);
  return ui::control_layout_to_json(var.persistentValue());
}

template const ConfigImplBase* GetConfigImpl<ui::ControlLayout>();

}  // namespace vesk::config
