#pragma once
// Strict check of absolute URLs: scheme, host and port of a destination.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuzuvavi::url {

struct Parsed {
  std::string scheme;                 // lower case
  std::string host;                   // lower case, brackets removed
  std::optional<uint16_t> port;       // only when the authority named one
  bool bracketed_host = false;        // written in square brackets
  bool has_path_or_query = false;     // a "/" or "?" follows the authority

  bool operator==(const Parsed&) const = default;
};

// Empty for every refused input; refuses user information, fragments, backslashes, blanks and controls.
std::optional<Parsed> parse(std::string_view url);

namespace detail {
bool valid_scheme(const char* text, size_t length);
}

}  // namespace zuzuvavi::url
