#include "zuzuvavi/io.hpp"

namespace zuzuvavi::io {

std::string fs_path_to_string(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path fs_path_from_utf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

}  // namespace zuzuvavi::io
