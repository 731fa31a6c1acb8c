#pragma once
// The touch-control layout: where the user placed each on-screen control.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vesk/config/config.hpp"

namespace vesk::ui {

enum class ControlAnchor : uint8_t {
  None = 0,
  Top = 1,
  Left = 2,
  Bottom = 3,
  Right = 4,
  TopLeft = 5,
  TopRight = 6,
  BottomLeft = 7,
  BottomRight = 8,
};

// Along an anchored edge a coordinate is a fraction of the overlay, across it an offset from that edge;
// with None both are fractions and the control is centred there.
struct ControlProps {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  float scale = 1.0f;
  ControlAnchor anchor = ControlAnchor::None;

  // Floats compare with ==, so a NaN never equals.
  bool operator==(const ControlProps&) const = default;
};

struct ControlLayout {
  int32_t version = 1;
  // Keyed by control id in byte order; a control without an entry keeps its built-in place.
  std::map<std::string, ControlProps> controls;

  bool operator==(const ControlLayout&) const = default;
};

// The nine controls a layout may place.
bool is_control_layout_id(std::string_view id);
// Exact, case-sensitive JSON names.
std::optional<ControlAnchor> parse_control_anchor(std::string_view name);
// The JSON name; "none" for None and for any value outside the table.
const char* control_anchor_value(ControlAnchor anchor);

}  // namespace vesk::ui

// The layout's loader is its own (control_layout_json.hpp); its one instance lives in control_layout.cpp.
template <>
class vesk::config::ConfigImpl<vesk::ui::ControlLayout>;
extern template const vesk::config::ConfigImplBase* vesk::config::GetConfigImpl<vesk::ui::ControlLayout>();
