// Loaders of the plain value types and the text parsing they share.
#include "vesk/config/config_impl.hpp"

#include <cerrno>
#include <cstdlib>

#include "zuzuvavi/log.hpp"

namespace vesk::config {
namespace {
const zuzuvavi::Log ConfigImplLog("vesk::config");

// The parsing functions stop at a NUL; a copy gives them their terminator.
template <typename R, typename F>
R parse_c(std::string_view text, F parse, const char* invalid, const char* range) {
  std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  errno = 0;
  R value = parse(begin, &end);
  if (end == begin) {
    throw std::invalid_argument(invalid);
  }
  if (errno == ERANGE) {
    throw std::out_of_range(range);
  }
  return value;
}
}  // namespace

namespace detail {

void throw_type_error(const nlohmann::json& value, const char* expected) {
  throw nlohmann::json::type_error::create(
      302, std::string("type must be ") + expected + ", but is " + value.type_name(), &value);
}

void throw_too_large() { throw std::out_of_range("Value is too large"); }

void log_bool_migration(const ConfigVarBase& var) {
  ConfigImplLog.error("Doing default migration of CVar {} from bool, enum values may not be what is expected!",
            var.getNameString());
}

long long parse_ll(std::string_view text) {
  return parse_c<long long>(
      text, [](const char* s, char** e) { return std::strtoll(s, e, 10); }, "invalid stoll argument",
      "stoll argument out of range");
}

unsigned long long parse_ull(std::string_view text) {
  return parse_c<unsigned long long>(
      text, [](const char* s, char** e) { return std::strtoull(s, e, 10); }, "invalid stoull argument",
      "stoull argument out of range");
}

float parse_float(std::string_view text) {
  return parse_c<float>(
      text, [](const char* s, char** e) { return std::strtof(s, e); }, "invalid stof argument",
      "stof argument out of range");
}

double parse_double(std::string_view text) {
  return parse_c<double>(
      text, [](const char* s, char** e) { return std::strtod(s, e); }, "invalid stod argument",
      "stod argument out of range");
}

bool parse_bool(std::string_view text) {
  if (text == "TRUE" || text == "True" || text == "true" || text == "1") {
    return true;
  }
  if (text == "FALSE" || text == "False" || text == "false" || text == "0") {
    return false;
  }
  throw InvalidConfigError("Value cannot be parsed as boolean");
}

}  // namespace detail

std::optional<float> json_finite_float(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  auto it = value.find(key);
  if (it == value.end() || !it->is_number()) {
    return std::nullopt;
  }
  float f = detail::number_to<float>(*it);
  if (!std::isfinite(f)) {
    return std::nullopt;
  }
  return f;
}

// The plain types' loaders; setting enumerations and the touch-control layout add theirs.
template const ConfigImplBase* GetConfigImpl<bool>();
template const ConfigImplBase* GetConfigImpl<signed char>();
template const ConfigImplBase* GetConfigImpl<unsigned char>();
template const ConfigImplBase* GetConfigImpl<short>();
template const ConfigImplBase* GetConfigImpl<unsigned short>();
template const ConfigImplBase* GetConfigImpl<int>();
template const ConfigImplBase* GetConfigImpl<unsigned int>();
template const ConfigImplBase* GetConfigImpl<long long>();
template const ConfigImplBase* GetConfigImpl<unsigned long long>();
template const ConfigImplBase* GetConfigImpl<float>();
template const ConfigImplBase* GetConfigImpl<double>();
template const ConfigImplBase* GetConfigImpl<std::string>();

}  // namespace vesk::config
