#include "paths.hpp"

#include <system_error>

#include "zuzuvavi/io.hpp"

namespace fs = std::filesystem;

namespace zuzuvavi::data::detail {

fs::path without_trailing_separator(fs::path path) {
  while (!path.empty() && !path.has_filename() && path.has_relative_path()) {
    path = path.parent_path();
  }
  return path;
}

fs::path normalized_path(const fs::path& path) {
  std::error_code ec;
  fs::path result = fs::weakly_canonical(path, ec);
  if (ec) {
    ec.clear();
    fs::path absolute = fs::absolute(path, ec);
    result = ec ? path.lexically_normal() : absolute.lexically_normal();
  }
  return without_trailing_separator(std::move(result));
}

bool same_path(const fs::path& a, const fs::path& b) { return normalized_path(a) == normalized_path(b); }

fs::path absolute_path(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return ec ? path.lexically_normal() : absolute.lexically_normal();
}

std::string generic_string(const fs::path& path) {
  std::string text = io::fs_path_to_string(path);
  for (char& c : text) {
    if (c == '\\') {
      c = '/';
    }
  }
  return text;
}

std::string folder_url(const fs::path& normalized_folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path = generic_string(normalized_folder);
  // An absolute path here already brings the slash that separates it from the empty host.
  std::string url = path.starts_with('/') ? "file://" : "file:///";
  for (unsigned char c : path) {
    bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                 c == '.' || c == '/' || c == ':' || c == '_' || c == '~';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 0x0F]);
    }
  }
  return url;
}

}  // namespace zuzuvavi::data::detail
