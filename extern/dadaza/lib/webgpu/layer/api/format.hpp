#pragma once
// Helpers that the generated call-log formatters use.
#include <cinttypes>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "webgpu/webgpu.h"
#include "webgpu/webgpu_names.hpp"

namespace dadaza::wgpu_impl {

struct ObjectBase;

inline std::string_view view_of(WGPUStringView text) {
  if (text.data == nullptr) {
    return {};
  }
  return text.length == WGPU_STRLEN ? std::string_view(text.data) : std::string_view(text.data, text.length);
}

inline void fmt_bool(std::string& o, WGPUBool value) { o += value != 0 ? "true" : "false"; }

inline void fmt_string(std::string& o, WGPUStringView text) {
  if (text.data == nullptr && text.length == WGPU_STRLEN) {
    o += "undefined";
    return;
  }
  o += '"';
  o += view_of(text);
  o += '"';
}

template <typename T>
void fmt_number(std::string& o, T value) {
  fmt::format_to(std::back_inserter(o), "{}", value);
}

inline void fmt_pointer(std::string& o, const void* p) { o += p == nullptr ? "null" : "ptr"; }

void fmt_object(std::string& o, const ObjectBase* object);

template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
void fmt_enum(std::string& o, E value) {
  std::string_view name = dadaza::wgpu_names::name(value);
  if (name.empty()) {
    fmt::format_to(std::back_inserter(o), "{}", static_cast<uint32_t>(value));
  } else {
    o += name;
  }
}

}  // namespace dadaza::wgpu_impl
