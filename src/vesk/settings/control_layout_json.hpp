#pragma once
// JSON form of the touch-control layout in "config.json" and its loader.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vesk/config/config_impl.hpp"
#include "vesk/settings/control_layout.hpp"

namespace vesk::ui {

// One entry; nothing unless every number is finite, the anchor is known and the sizes are positive.
std::optional<ControlProps> parse_control_props(const nlohmann::json& value);
// A layout that the file accepts: version 1 and its valid entries. Nothing for a bad top level.
std::optional<ControlLayout> parse_control_layout(const nlohmann::json& value);
nlohmann::json control_layout_to_json(const ControlLayout& layout);

}  // namespace vesk::ui

template <>
class vesk::config::ConfigImpl<vesk::ui::ControlLayout> final : public vesk::config::ConfigImplBase {
 public:
  void loadFromJson(ConfigVarBase& var, const nlohmann::json& value) const override;
  void loadFromArg(ConfigVarBase& var, std::string_view text) const override;
  nlohmann::json dumpToJson(const ConfigVarBase& var) const override;
};
