#include "zuzuvavi/version.hpp"

namespace zuzuvavi::update {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool all_digits(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (!is_digit(c)) {
      return false;
    }
  }
  return true;
}

// One or more digits at `pos`, at most 2147483647.
std::optional<int32_t> parse_component(std::string_view text, size_t& pos) {
  size_t start = pos;
  int64_t value = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    if (value > 2147483647) {
      return std::nullopt;
    }
    ++pos;
  }
  if (pos == start) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

bool is_identifier_list(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') {
    return false;
  }
  char previous = '\0';
  for (char c : text) {
    if (c == '.') {
      if (previous == '.') {
        return false;
      }
    } else if (!is_alpha(c) && !is_digit(c) && c != '-') {
      return false;
    }
    previous = c;
  }
  return true;
}

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.emplace_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) {
      return parts;
    }
    start = dot + 1;
  }
}

// Takes the commit count and "dirty" of `git describe` off a pre-release part.
void parse_git_describe_suffix(std::string_view s, Version& version) {
  if (s == "dirty") {
    return;
  }
  if (s.size() > 5 && s.size() >= 6 && s.substr(s.size() - 6) == "-dirty") {
    s.remove_suffix(6);
  }
  if (all_digits(s)) {
    version.commit_count = std::string(s);
    return;
  }
  size_t dash = s.rfind('-');
  if (dash != std::string_view::npos) {
    std::string_view before = s.substr(0, dash);
    std::string_view after = s.substr(dash + 1);
    if (!before.empty() && before.find('.') != std::string_view::npos && all_digits(after)) {
      version.commit_count = std::string(after);
      s = before;
    }
  }
  if (!s.empty()) {
    version.prerelease = split(s);
  }
}

int compare_identifier(std::string_view x, std::string_view y) {
  const bool nx = all_digits(x);
  const bool ny = all_digits(y);
  if (nx && ny) {
    auto strip = [](std::string_view d) {
      size_t first = d.find_first_not_of('0');
      return first == std::string_view::npos ? std::string_view("0") : d.substr(first);
    };
    x = strip(x);
    y = strip(y);
    if (x.size() != y.size()) {
      return x.size() < y.size() ? -1 : 1;
    }
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (nx != ny) {
    return nx ? -1 : 1;
  }
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare_numbers(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  size_t pos = 0;
  if (!text.empty() && text.front() == 'v') {
    pos = 1;
  }
  Version version;
  auto major = parse_component(text, pos);
  if (!major || pos >= text.size() || text[pos] != '.') {
    return std::nullopt;
  }
  ++pos;
  auto minor = parse_component(text, pos);
  if (!minor || pos >= text.size() || text[pos] != '.') {
    return std::nullopt;
  }
  ++pos;
  auto patch = parse_component(text, pos);
  if (!patch) {
    return std::nullopt;
  }
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  if (pos == text.size()) {
    return version;
  }
  std::string_view rest = text.substr(pos + 1);
  if (text[pos] == '+') {
    return is_identifier_list(rest) ? std::optional(version) : std::nullopt;
  }
  if (text[pos] != '-') {
    return std::nullopt;
  }
  size_t plus = rest.find('+');
  std::string_view pre = rest.substr(0, plus);
  if (!is_identifier_list(pre)) {
    return std::nullopt;
  }
  if (plus != std::string_view::npos && !is_identifier_list(rest.substr(plus + 1))) {
    return std::nullopt;
  }
  parse_git_describe_suffix(pre, version);
  return version;
}

int compare_version(const Version& a, const Version& b) {
  if (int c = compare_numbers(a.major, b.major)) {
    return c;
  }
  if (int c = compare_numbers(a.minor, b.minor)) {
    return c;
  }
  if (int c = compare_numbers(a.patch, b.patch)) {
    return c;
  }
  if (a.prerelease.empty() != b.prerelease.empty()) {
    return a.prerelease.empty() ? 1 : -1;
  }
  for (size_t i = 0; i < a.prerelease.size() && i < b.prerelease.size(); ++i) {
    if (int c = compare_identifier(a.prerelease[i], b.prerelease[i])) {
      return c;
    }
  }
  if (a.prerelease.size() != b.prerelease.size()) {
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
  }
  return compare_identifier(a.commit_count.empty() ? "0" : a.commit_count,
                            b.commit_count.empty() ? "0" : b.commit_count);
}

}  // namespace zuzuvavi::update
