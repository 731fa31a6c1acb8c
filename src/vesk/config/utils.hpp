#pragma once
// Encoders and the character rules of names, identifiers and paths handed in by mods and users.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::utils {

constexpr bool is_ascii_lowercase_alphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }
constexpr bool is_ascii_alphanumeric(char c) { return is_ascii_lowercase_alphanumeric(c) || (c >= 'A' && c <= 'Z'); }
constexpr bool is_filename_character(char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_'; }

std::string base64_encode(const std::vector<uint8_t>& data);
// Strict: the standard alphabet with padding, nothing else.
bool base64_decode(std::string_view text, std::vector<uint8_t>& out);

// CRC-32 of zlib and zip.
uint32_t crc32(const void* data, size_t length);

// The text of a fixed-size character field up to its NUL; nothing when the field holds no NUL.
std::optional<std::string_view> bounded_string(const char* field, size_t length);

bool is_valid_name(std::string_view name, size_t maxLength);
bool is_valid_name(const char* name, size_t maxLength);
bool is_valid_mod_id(std::string_view id);
bool is_valid_save_name(std::string_view name);
bool is_valid_config_name(std::string_view name);
bool is_safe_path_component(std::string_view component);
// A relative path that stays inside its root.
bool is_safe_resource_path(std::string_view path);
// An absolute path from the root of the game disc.
bool is_valid_disc_path(std::string_view path);
// Every byte that is not a file-name character becomes '_'.
std::string safe_filename(std::string_view name);

}  // namespace vesk::utils
