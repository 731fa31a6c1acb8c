#pragma once
// Path identity used by the manager, the descriptor and the migration.
#include <filesystem>
#include <string>

namespace zuzuvavi::data::detail {

// weakly_canonical, else the lexically normal absolute path, else the lexically normal path; never with a
// trailing separator.
std::filesystem::path normalized_path(const std::filesystem::path& path);
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
std::filesystem::path absolute_path(const std::filesystem::path& path);
// Drops trailing separators ("/a/b/" -> "/a/b"), keeping a root alone.
std::filesystem::path without_trailing_separator(std::filesystem::path path);
// The text of a path with every backslash made a forward slash.
std::string generic_string(const std::filesystem::path& path);
// "file://" and the percent-encoded absolute path of the folder.
std::string folder_url(const std::filesystem::path& normalized_folder);

}  // namespace zuzuvavi::data::detail
