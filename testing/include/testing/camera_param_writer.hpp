#pragma once
// Writer of the camera parameter files ("camtype.dat" with 68-byte type records, "camstyle.dat" with 120-byte
// style records, big-endian) and of a camera parameter archive holding both.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct CamTypeRecord {
  std::string name;    // up to 16 bytes; exactly 16 leaves it unterminated
  std::string target;  // up to 8 bytes
  // Style numbers for the human (0) and wolf (1) forms, modes 0 to 10; -1 none.
  std::array<std::array<int16_t, 11>, 2> styles{};

  // A type with `style` in every mode of both forms.
  static CamTypeRecord uniform(std::string name, int16_t style);
};

struct CamStyleRecord {
  std::string id;  // four characters
  uint16_t engine = 0;
  uint16_t flags = 0;
  std::array<uint32_t, 28> params{};
};

// The files; `statedCount` replaces the record count of the head when given.
std::string write_camtype(const std::vector<CamTypeRecord>& types, std::optional<uint32_t> statedCount = {});
std::string write_camstyle(const std::vector<CamStyleRecord>& styles, std::optional<uint32_t> statedCount = {});
// A resource archive with both files (either left out when empty).
std::string write_camera_param_archive(const std::string& camtype, const std::string& camstyle);

uint32_t float_bits(float value);

}  // namespace testing_support
