#include "zuzuvavi/url.hpp"

namespace zuzuvavi::url {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::optional<uint16_t> parse_port(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) {
      return std::nullopt;
    }
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 65535) {
      return std::nullopt;
    }
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

namespace detail {

bool valid_scheme(const char* text, size_t length) {
  if (length == 0 || !is_alpha(text[0])) {
    return false;
  }
  for (size_t i = 1; i < length; ++i) {
    char c = text[i];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

}  // namespace detail

std::optional<Parsed> parse(std::string_view url) {
  if (url.size() < 3) {
    return std::nullopt;
  }
  size_t sep = url.find("://");
  if (sep == std::string_view::npos) {
    return std::nullopt;
  }
  if (!detail::valid_scheme(url.data(), sep)) {
    return std::nullopt;
  }
  size_t start = sep + 3;
  if (start >= url.size()) {
    return std::nullopt;
  }
  if (url.find('#') != std::string_view::npos || url.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  for (char c : url) {
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) {
      return std::nullopt;
    }
  }

  Parsed parsed;
  parsed.scheme = lower(url.substr(0, sep));

  size_t end = url.find_first_of("/?", start);
  parsed.has_path_or_query = end != std::string_view::npos;
  std::string_view authority = url.substr(start, parsed.has_path_or_query ? end - start : std::string_view::npos);
  if (authority.empty() || authority.find('@') != std::string_view::npos) {
    return std::nullopt;
  }

  std::string_view host;
  std::optional<std::string_view> port_text;
  if (authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) {
      return std::nullopt;
    }
    if (close + 1 != authority.size() && authority[close + 1] != ':') {
      return std::nullopt;
    }
    host = authority.substr(1, close - 1);
    parsed.bracketed_host = true;
    if (close + 1 != authority.size()) {
      port_text = authority.substr(close + 2);
    }
  } else {
    if (authority.find_first_of("[]") != std::string_view::npos) {
      return std::nullopt;
    }
    size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      if (authority.rfind(':') != colon) {
        return std::nullopt;
      }
      host = authority.substr(0, colon);
      port_text = authority.substr(colon + 1);
    } else {
      host = authority;
    }
  }
  if (port_text && port_text->empty()) {
    return std::nullopt;
  }
  if (host.empty()) {
    return std::nullopt;
  }
  parsed.host = lower(host);
  if (port_text) {
    parsed.port = parse_port(*port_text);
    if (!parsed.port) {
      return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace zuzuvavi::url
