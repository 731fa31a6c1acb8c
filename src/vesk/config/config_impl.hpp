#pragma once
// Loaders: conversion of configuration variables to and from JSON and command-line text.
// Include only where a loader is defined or used; readers of settings need config.hpp alone.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "vesk/config/config.hpp"

namespace vesk::config {

class ConfigImplBase {
 public:
  virtual ~ConfigImplBase() = default;
  // Converts a JSON value and stores it as the variable's user value; throws on a bad value.
  virtual void loadFromJson(ConfigVarBase& var, const nlohmann::json& value) const = 0;
  // Parses an override text and stores it as the variable's override value; throws on a bad text.
  virtual void loadFromArg(ConfigVarBase& var, std::string_view text) const = 0;
  // The value the file keeps.
  virtual nlohmann::json dumpToJson(const ConfigVarBase& var) const = 0;
};

template <typename T>
concept ConfigEnum = std::is_enum_v<T> && requires { ConfigEnumTraits<T>::max_value; };

template <typename T>
concept ConfigEnumWithBoolForm = ConfigEnum<T> && requires(bool b) {
  { ConfigEnumTraits<T>::from_bool(b) } -> std::same_as<T>;
};

// Reads a finite float member of an object; nothing for any other shape.
std::optional<float> json_finite_float(const nlohmann::json& value, std::string_view key);

namespace detail {

[[noreturn]] void throw_type_error(const nlohmann::json& value, const char* expected);
[[noreturn]] void throw_too_large();
void log_bool_migration(const ConfigVarBase& var);

long long parse_ll(std::string_view text);
unsigned long long parse_ull(std::string_view text);
float parse_float(std::string_view text);
double parse_double(std::string_view text);
bool parse_bool(std::string_view text);

// A JSON integer or float as an integer of type T: fractions dropped, integers cut to the width.
// A float beyond the 64-bit range gives T's nearest limit and NaN gives 0: no input reaches an
// undefined conversion.
template <std::integral T>
T number_to_integer(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    return static_cast<T>(value.get_ref<const nlohmann::json::number_unsigned_t&>());
  }
  if (value.is_number_integer()) {
    return static_cast<T>(value.get_ref<const nlohmann::json::number_integer_t&>());
  }
  double d = std::trunc(value.get_ref<const nlohmann::json::number_float_t&>());
  if (std::isnan(d)) {
    return T{};
  }
  if (d >= 0x1p64) {
    return std::numeric_limits<T>::max();
  }
  if (d >= 0x1p63) {
    return static_cast<T>(static_cast<uint64_t>(d));
  }
  if (d < -0x1p63) {
    return std::numeric_limits<T>::min();
  }
  return static_cast<T>(static_cast<int64_t>(d));
}

template <typename T>
T number_to(const nlohmann::json& value) {
  if constexpr (std::is_floating_point_v<T>) {
    if (value.is_number_unsigned()) {
      return static_cast<T>(value.get_ref<const nlohmann::json::number_unsigned_t&>());
    }
    if (value.is_number_integer()) {
      return static_cast<T>(value.get_ref<const nlohmann::json::number_integer_t&>());
    }
    double d = value.get_ref<const nlohmann::json::number_float_t&>();
    if constexpr (std::is_same_v<T, float>) {
      // Beyond the float range (past half a step above its largest value): infinity, as the
      // hardware would round, without relying on an out-of-range conversion.
      if (std::fabs(d) >= static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103) {
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      }
    }
    return static_cast<T>(d);
  } else {
    return number_to_integer<T>(value);
  }
}

// Numbers, and booleans as 1 and 0 where the type allows them.
template <typename T>
T json_number(const nlohmann::json& value, bool acceptBool) {
  if (acceptBool && value.is_boolean()) {
    return static_cast<T>(value.get<bool>() ? 1 : 0);
  }
  if (!value.is_number()) {
    throw_type_error(value, "number");
  }
  return number_to<T>(value);
}

template <typename T>
inline constexpr bool kJsonAcceptsBool = !std::is_same_v<T, long long> && !std::is_same_v<T, unsigned long long> &&
                                         !std::is_same_v<T, double>;

// An integer text checked against T's range.
template <std::integral T>
T parse_integer(std::string_view text) {
  if constexpr (std::is_signed_v<T>) {
    long long v = parse_ll(text);
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
      throw_too_large();
    }
    return static_cast<T>(v);
  } else {
    unsigned long long v = parse_ull(text);
    if (v > std::numeric_limits<T>::max()) {
      throw_too_large();
    }
    return static_cast<T>(v);
  }
}

}  // namespace detail

template <typename T>
T sanitizeEnumValue(T value, const ConfigVar<T>& var) {
  if constexpr (ConfigEnum<T>) {
    using U = std::make_unsigned_t<std::underlying_type_t<T>>;
    if (static_cast<U>(value) > static_cast<U>(ConfigEnumTraits<T>::max_value)) {
      return var.getDefaultValue();
    }
  }
  return value;
}

// Command-line text of every type but bool and the touch-control layout.
template <typename T>
T parse_arg_value(std::string_view text) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, float>) {
    return detail::parse_float(text);
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::parse_double(text);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(detail::parse_integer<std::underlying_type_t<T>>(text));
  } else {
    return detail::parse_integer<T>(text);
  }
}

template <typename T>
class ConfigImpl final : public ConfigImplBase {
 public:
  void loadFromJson(ConfigVarBase& base, const nlohmann::json& value) const override {
    auto& var = dynamic_cast<ConfigVar<T>&>(base);
    var.load_value(from_json(var, value));
  }

  void loadFromArg(ConfigVarBase& base, std::string_view text) const override {
    auto& var = dynamic_cast<ConfigVar<T>&>(base);
    if constexpr (std::is_same_v<T, bool>) {
      var.load_override_value(detail::parse_bool(text));
    } else {
      var.load_override_value(sanitizeEnumValue(parse_arg_value<T>(text), var));
    }
  }

  nlohmann::json dumpToJson(const ConfigVarBase& base) const override {
    const auto& var = dynamic_cast<const ConfigVar<T>&>(base);
    const T& value = var.persistentValue();
    if constexpr (std::is_enum_v<T>) {
      return nlohmann::json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, float>) {
      return nlohmann::json(static_cast<double>(value));
    } else {
      return nlohmann::json(value);
    }
  }

 private:
  static T from_json(const ConfigVar<T>& var, const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!value.is_boolean()) {
        detail::throw_type_error(value, "boolean");
      }
      return value.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!value.is_string()) {
        detail::throw_type_error(value, "string");
      }
      return value.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(ConfigEnum<T>, "a setting enumeration needs ConfigEnumTraits");
      using U = std::underlying_type_t<T>;
      if (value.is_boolean()) {
        bool b = value.get<bool>();
        if constexpr (ConfigEnumWithBoolForm<T>) {
          return sanitizeEnumValue(ConfigEnumTraits<T>::from_bool(b), var);
        } else {
          detail::log_bool_migration(var);
          return sanitizeEnumValue(static_cast<T>(b ? 1 : 0), var);
        }
      }
      if (!value.is_number()) {
        detail::throw_type_error(value, "number");
      }
      return sanitizeEnumValue(static_cast<T>(detail::number_to_integer<U>(value)), var);
    } else {
      return detail::json_number<T>(value, detail::kJsonAcceptsBool<T>);
    }
  }
};

template <typename T>
const ConfigImplBase* GetConfigImpl() {
  static const ConfigImpl<T> instance;
  return &instance;
}

}  // namespace vesk::config
