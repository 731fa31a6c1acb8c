#include "vesk/config/utils.hpp"

#include <array>
#include <cstring>

namespace vesk::utils {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  if (c == '/') {
    return 63;
  }
  return -1;
}

constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

std::string base64_encode(const std::vector<uint8_t>& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = data.size() - i;
  if (rest == 1) {
    uint32_t v = uint32_t{data[i]} << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool base64_decode(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 4 != 0) {
    return false;
  }
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (size_t g = 0; g < text.size(); g += 4) {
    bool last = g + 4 == text.size();
    int a = base64_value(text[g]);
    int b = base64_value(text[g + 1]);
    if (a < 0 || b < 0) {
      return false;
    }
    char c3 = text[g + 2];
    char c4 = text[g + 3];
    int c = base64_value(c3);
    int d = base64_value(c4);
    if (last && c3 == '=') {
      if (c4 != '=') {
        return false;
      }
      out.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
      return true;
    }
    if (c < 0) {
      return false;
    }
    if (last && c4 == '=') {
      out.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
      out.push_back(static_cast<uint8_t>(((b & 15) << 4) | (c >> 2)));
      return true;
    }
    if (d < 0) {
      return false;
    }
    out.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
    out.push_back(static_cast<uint8_t>(((b & 15) << 4) | (c >> 2)));
    out.push_back(static_cast<uint8_t>(((c & 3) << 6) | d));
  }
  return true;
}

uint32_t crc32(const void* data, size_t length) {
  if (length == 0) {
    return 0;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t crc = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 2 <= length; i += 2) {
    crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    crc = kCrcTable[(crc ^ p[i + 1]) & 0xFF] ^ (crc >> 8);
  }
  if (i < length) {
    crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

std::optional<std::string_view> bounded_string(const char* field, size_t length) {
  if (field == nullptr || length == 0) {
    return std::nullopt;
  }
  const void* nul = std::memchr(field, '\0', length);
  if (nul == nullptr) {
    return std::nullopt;
  }
  return std::string_view(field, static_cast<size_t>(static_cast<const char*>(nul) - field));
}

bool is_valid_name(std::string_view name, size_t maxLength) {
  return !name.empty() && name.size() <= maxLength && !has_nul(name);
}

bool is_valid_name(const char* name, size_t maxLength) {
  return name != nullptr && is_valid_name(std::string_view(name), maxLength);
}

bool is_valid_mod_id(std::string_view id) {
  if (id.empty() || has_nul(id) || id.front() == '.' || id.back() == '.' ||
      id.find("..") != std::string_view::npos) {
    return false;
  }
  for (char c : id) {
    if (!is_ascii_lowercase_alphanumeric(c) && c != '_' && c != '.') {
      return false;
    }
  }
  return true;
}

bool is_valid_save_name(std::string_view name) {
  if (!is_valid_name(name, 31) || name == "." || name == "..") {
    return false;
  }
  for (char c : name) {
    if (!is_filename_character(c)) {
      return false;
    }
  }
  return true;
}

bool is_valid_config_name(std::string_view name) {
  if (!is_valid_name(name, 64)) {
    return false;
  }
  for (char c : name) {
    if (!is_ascii_alphanumeric(c) && c != '_' && c != '-') {
      return false;
    }
  }
  return true;
}

bool is_safe_path_component(std::string_view component) {
  return !component.empty() && !has_nul(component) && component != "." && component != ".." &&
         component.find_first_of("/\\:") == std::string_view::npos;
}

bool is_safe_resource_path(std::string_view path) {
  if (path.empty()) {
    return false;
  }
  size_t start = 0;
  while (true) {
    size_t end = path.find_first_of("/\\", start);
    std::string_view piece = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!is_safe_path_component(piece)) {
      return false;
    }
    if (end == std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

bool is_valid_disc_path(std::string_view path) {
  return !path.empty() && path.front() == '/' && is_safe_resource_path(path.substr(1));
}

std::string safe_filename(std::string_view name) {
  if (name == "." || name == "..") {
    return std::string(name);
  }
  std::string out(name);
  for (char& c : out) {
    if (!is_filename_character(c)) {
      c = '_';
    }
  }
  return out;
}

}  // namespace vesk::utils
