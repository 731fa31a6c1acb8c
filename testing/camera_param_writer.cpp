#include "testing/camera_param_writer.hpp"

#include <cstring>

#include "testing/resource_archive.hpp"

namespace testing_support {

namespace {

void put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void put32(std::string& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value >> 16));
  put16(out, static_cast<uint16_t>(value & 0xFFFF));
}

void putFixed(std::string& out, const std::string& text, size_t size) {
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  out += field;
}

}  // namespace

CamTypeRecord CamTypeRecord::uniform(std::string name, int16_t style) {
  CamTypeRecord record;
  record.name = std::move(name);
  for (auto& form : record.styles) {
    form.fill(style);
  }
  return record;
}

uint32_t float_bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

std::string write_camtype(const std::vector<CamTypeRecord>& types, std::optional<uint32_t> statedCount) {
  std::string out;
  put32(out, 0);
  put32(out, statedCount.value_or(static_cast<uint32_t>(types.size())));
  for (const CamTypeRecord& type : types) {
    putFixed(out, type.name, 16);
    putFixed(out, type.target, 8);
    for (const auto& form : type.styles) {
      for (int16_t style : form) {
        put16(out, static_cast<uint16_t>(style));
      }
    }
  }
  return out;
}

std::string write_camstyle(const std::vector<CamStyleRecord>& styles, std::optional<uint32_t> statedCount) {
  std::string out;
  put32(out, 0);
  put32(out, statedCount.value_or(static_cast<uint32_t>(styles.size())));
  for (const CamStyleRecord& style : styles) {
    putFixed(out, style.id, 4);
    put16(out, style.engine);
    put16(out, style.flags);
    for (uint32_t param : style.params) {
      put32(out, param);
    }
  }
  return out;
}

std::string write_camera_param_archive(const std::string& camtype, const std::string& camstyle) {
  ResourceArchive archive("camparam");
  archive.directory("dat", "DAT ");
  if (!camtype.empty()) {
    archive.file("dat/camtype.dat", camtype);
  }
  if (!camstyle.empty()) {
    archive.file("dat/camstyle.dat", camstyle);
  }
  return archive.build();
}

}  // namespace testing_support
