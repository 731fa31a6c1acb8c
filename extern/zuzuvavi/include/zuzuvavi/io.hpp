#pragma once
// Host file access.
#include <filesystem>
#include <string>
#include <string_view>

namespace zuzuvavi::io {

// Paths are UTF-8 on this host; these keep the conversions in one place.
std::string fs_path_to_string(const std::filesystem::path& path);
std::filesystem::path fs_path_from_utf8(std::string_view text);

}  // namespace zuzuvavi::io
