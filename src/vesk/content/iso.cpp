#include "vesk/content/iso.hpp"

#include <unistd.h>

#include <array>
#include <cctype>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::iso {
namespace {

const zuzuvavi::Log VeskLog("vesk");

namespace disc = zuzuvavi::disc;

// The accepted releases; only their digests come from the data file.
std::array<disc::AcceptedDisc, 7> g_accepted{{
    {"KQ4E77", 0, 0, {}},  // Vantor, North America
    {"KQ4J77", 0, 0, {}},  // Vantor, Japan
    {"KQ4P77", 0, 0, {}},  // Vantor, Europe
    {"VM8E77", 0, 0, {}},  // Plimm, North America
    {"VM8E77", 0, 2, {}},  // Plimm, North America, second revision
    {"VM8J77", 0, 0, {}},  // Plimm, Japan
    {"VM8P77", 0, 0, {}},  // Plimm, Europe
}};

// Known, never accepted: the Plimm edition's Korean release.
constexpr std::array<std::string_view, 1> kRecognized{"VM8K77"};

std::mutex g_digestMutex;
bool g_digestsLoaded = false;  // by the first use, or earlier by an explicit load

bool parse_hex64(std::string_view text, uint64_t& out) {
  out = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    out = (out << 4) | static_cast<uint64_t>(digit);
  }
  return true;
}

bool parse_digest(const std::string& text, disc::Digest& out) {
  uint64_t high = 0;
  uint64_t low = 0;
  if (text.size() != 32 || !parse_hex64(std::string_view(text).substr(0, 16), high) ||
      !parse_hex64(std::string_view(text).substr(16), low)) {
    return false;
  }
  out = {low, high};
  return true;
}

void ensure_digests() {
  {
    std::lock_guard lock(g_digestMutex);
    if (g_digestsLoaded) {
      return;
    }
  }
  load_reference_digests(default_digest_file());
}

}  // namespace

std::filesystem::path default_digest_file() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path base = ec ? std::filesystem::current_path(ec) : exe.parent_path();
  return base / "res" / "accepted_discs.json";
}

size_t load_reference_digests(const std::filesystem::path& file) {
  std::array<disc::Digest, g_accepted.size()> digests{};
  size_t found = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    VeskLog.warn("Disc reference digests not found at {}; discs cannot be verified",
                 zuzuvavi::io::fs_path_to_string(file));
  } else {
    try {
      nlohmann::json root = nlohmann::json::parse(in);
      for (const auto& row : root.at("discs")) {
        std::string id = row.at("gameId").get<std::string>();
        auto number = row.at("discNumber").get<uint8_t>();
        auto version = row.at("discVersion").get<uint8_t>();
        disc::Digest digest;
        if (!parse_digest(row.at("xxh3_128").get<std::string>(), digest)) {
          VeskLog.error("Disc reference digest of {} is not 32 hexadecimal digits; ignored", id);
          continue;
        }
        for (size_t i = 0; i < g_accepted.size(); ++i) {
          if (g_accepted[i].gameId == id && g_accepted[i].discNumber == number &&
              g_accepted[i].discVersion == version) {
            digests[i] = digest;
          }
        }
      }
    } catch (const std::exception& e) {
      VeskLog.error("Disc reference digests in {} are unreadable: {}", zuzuvavi::io::fs_path_to_string(file),
                    e.what());
      digests = {};
    }
  }
  std::lock_guard lock(g_digestMutex);
  g_digestsLoaded = true;
  for (size_t i = 0; i < g_accepted.size(); ++i) {
    g_accepted[i].digest = digests[i];
    found += digests[i].empty() ? 0 : 1;
  }
  return found;
}

disc::Catalog catalog() {
  ensure_digests();
  return disc::Catalog{g_accepted, kRecognized};
}

namespace detail {

ValidationError validation_error(disc::Status status) {
  switch (status) {
    case disc::Status::Accepted: return ValidationError::Valid;
    case disc::Status::IoError: return ValidationError::ReadError;
    case disc::Status::NotADisc: return ValidationError::InvalidDisc;
    case disc::Status::UnknownGame: return ValidationError::UnsupportedGame;
    case disc::Status::UnsupportedDisc: return ValidationError::UnsupportedVersion;
    case disc::Status::Canceled: return ValidationError::Canceled;
    case disc::Status::HashMismatch: return ValidationError::HashMismatch;
    default: return ValidationError::ValidationFailed;
  }
}

uint8_t region_of(std::string_view gameId) {
  if (gameId.size() < 4) {
    return 0;
  }
  switch (gameId[3]) {
    case 'P': return 1;
    case 'J': return 2;
    case 'K': return 3;
    default: return 0;
  }
}

void update_info(const disc::Result& result, DiscInfo& info) {
  if (result.metadata.gameId.empty()) {
    return;
  }
  info.platform = static_cast<uint32_t>(result.metadata.platform);
  info.region = region_of(result.metadata.gameId);
  info.discVersion = result.metadata.discVersion;
  info.gameId = result.metadata.gameId;
}

}  // namespace detail

ValidationError validate(const char* path, disc::Progress& progress, DiscInfo& info) {
  disc::Result result = disc::verify(path != nullptr ? path : "", catalog(), &progress);
  detail::update_info(result, info);
  if (result.status == disc::Status::NoReferenceDigest) {
    VeskLog.warn("Disc verification of {} (disc {}, version {}): no reference digest, state stays unknown. {}",
                 result.metadata.gameId, result.metadata.discNumber, result.metadata.discVersion, result.message);
  } else if (result.status != disc::Status::Accepted && !result.message.empty()) {
    VeskLog.warn("Disc verification of '{}' failed: {}", path != nullptr ? path : "", result.message);
  }
  return detail::validation_error(result.status);
}

ValidationError inspect(const char* path, DiscInfo& info) {
  disc::Result result = disc::inspect(path != nullptr ? path : "", catalog());
  detail::update_info(result, info);
  return detail::validation_error(result.status);
}

bool isPal(const char* path) {
  DiscInfo info;
  return inspect(path, info) == ValidationError::Valid && info.region == 1;
}

std::string_view verification_state_text(DiscVerificationState state) {
  switch (state) {
    case DiscVerificationState::Verified: return "verified";
    case DiscVerificationState::HashMismatch: return "hash mismatch";
    default: return "unknown";
  }
}

void log_verification_state(std::string_view path, DiscVerificationState state) {
  VeskLog.info("Disc verification status: {} (path: {})", verification_state_text(state),
               path.empty() ? std::string_view("<none>") : path);
}

}  // namespace vesk::iso
