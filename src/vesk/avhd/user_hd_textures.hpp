#pragma once
// The user's HD texture pack: files named "avhd_<size>_<16 hex digits>.dds/.png" anywhere in the data
// folder's "texture_replacements", each replacing every HD surface whose image hash it names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::avhd {

// Rebuilds the table from the folder (empty while texture replacements are off); any thread.
void reload_user_hd_textures();

namespace detail {
std::string lower(std::string_view text);
// The hash of a lowered stem; nothing for other names.
std::optional<uint64_t> parse_user_stem(std::string_view lowered_stem);
}  // namespace detail

}  // namespace vesk::avhd
