#include "testing/field_data_writer.hpp"

namespace testing_support {
namespace field_data_writer {

void put32(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v >> 24);
  out[at + 1] = static_cast<char>(v >> 16);
  out[at + 2] = static_cast<char>(v >> 8);
  out[at + 3] = static_cast<char>(v);
}

std::string padded(const std::string& name, size_t width) {
  std::string out = name.substr(0, width);
  out.resize(width, '\0');
  return out;
}

}  // namespace field_data_writer

FieldDataFile& FieldDataFile::region(const std::string& stage, uint8_t room, uint8_t region) {
  m_regions.push_back({stage, room, region});
  return *this;
}

FieldDataFile& FieldDataFile::alias(const std::string& stage, const std::string& shownAs) {
  m_aliases.emplace_back(stage, shownAs);
  return *this;
}

FieldDataFile& FieldDataFile::regionCount(uint8_t count) {
  m_count = count;
  return *this;
}

FieldDataFile& FieldDataFile::regionOffset(uint32_t offset) {
  m_offset = offset;
  return *this;
}

std::string FieldDataFile::build() const {
  std::string out(16, '\0');
  const size_t regions = out.size();
  out += static_cast<char>(m_count >= 0 ? m_count : static_cast<int>(m_regions.size()));
  out.append(3, '\0');
  for (const Region& r : m_regions) {
    std::string entry = field_data_writer::padded(r.stage, 8);
    entry += static_cast<char>(r.room);
    entry += static_cast<char>(r.region);
    entry.append(10, '\0');
    out += entry;
  }
  const size_t aliases = out.size();
  out += static_cast<char>(m_aliases.size());
  out.append(3, '\0');
  for (const auto& [stage, shown] : m_aliases) {
    out += field_data_writer::padded(stage, 8) + field_data_writer::padded(shown, 8);
  }
  field_data_writer::put32(out, 4, m_offset >= 0 ? static_cast<uint32_t>(m_offset) : static_cast<uint32_t>(regions));
  field_data_writer::put32(out, 12, static_cast<uint32_t>(aliases));
  return out;
}

}  // namespace testing_support
