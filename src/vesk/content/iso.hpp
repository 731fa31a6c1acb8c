#pragma once
// Game content validation: which disc images the program accepts, and the stored verification state.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "vesk/settings/settings_enums.hpp"
#include "zuzuvavi/disc.hpp"

namespace vesk::iso {

enum class ValidationError : uint8_t {
  ValidationFailed = 0,
  ReadError = 1,
  InvalidDisc = 2,
  UnsupportedGame = 3,
  UnsupportedVersion = 4,
  Canceled = 5,
  HashMismatch = 6,
  Valid = 7,
};

struct DiscInfo {
  uint32_t platform = 0;     // 0 unknown, 1 Vantor, 2 Plimm
  uint8_t region = 0;        // 0 North America (and unknown), 1 PAL, 2 Japan, 3 Korea
  uint8_t discVersion = 0;
  std::string gameId;
};

// Reads the whole image and checks its digest; takes as long as that takes, so callers run it on a worker
// thread and watch `progress`.
ValidationError validate(const char* path, zuzuvavi::disc::Progress& progress, DiscInfo& info);
// Reads only the header: Valid means accepted by id, disc number and version.
ValidationError inspect(const char* path, DiscInfo& info);
bool isPal(const char* path);
void log_verification_state(std::string_view path, DiscVerificationState state);
std::string_view verification_state_text(DiscVerificationState state);

// The accepted releases. Their reference digests come from the data file (missing or garbled file, or an
// all-zero digest: no reference digest for that row).
zuzuvavi::disc::Catalog catalog();
std::filesystem::path default_digest_file();
// Replaces the reference digests with those of `file`; returns how many rows got a digest.
size_t load_reference_digests(const std::filesystem::path& file);

namespace detail {
ValidationError validation_error(zuzuvavi::disc::Status status);
void update_info(const zuzuvavi::disc::Result& result, DiscInfo& info);
uint8_t region_of(std::string_view gameId);
}  // namespace detail

}  // namespace vesk::iso
