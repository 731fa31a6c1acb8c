#pragma once
// Version strings: semantic versions with an optional "v", leading zeros and git describe suffixes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuzuvavi::update {

struct Version {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;
  std::vector<std::string> prerelease;
  std::string commit_count;  // digits from a git describe suffix; empty counts as "0"

  bool operator==(const Version&) const = default;
};

std::optional<Version> parse_version(std::string_view text);
// -1 when a is older than b, 0 when equal, 1 when newer.
int compare_version(const Version& a, const Version& b);

}  // namespace zuzuvavi::update
