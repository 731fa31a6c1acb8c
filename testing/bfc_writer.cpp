#include "testing/bfc_writer.hpp"

#include <cstdio>

#include "testing/resource_archive.hpp"

namespace testing_support {
namespace bfc_writer {

void put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void put_line(std::string& out, const BfcLine& line) {
  out.push_back(static_cast<char>(line.mixmode));
  out.push_back(static_cast<char>(line.send1));
  out.push_back(static_cast<char>(line.send2));
  out.push_back(static_cast<char>(line.feedback_frame));
  put16(out, line.mix1);
  put16(out, line.mix2);
  for (int16_t coefficient : line.filter) {
    put16(out, static_cast<uint16_t>(coefficient));
  }
}

}  // namespace bfc_writer

std::string bfc_file(const BfcConfig& config) {
  std::string out;
  bfc_writer::put_line(out, config.left);
  bfc_writer::put_line(out, config.right);
  return out;
}

BfcConfig numbered_bfc_config(unsigned number) {
  BfcConfig config;
  BfcLine* sides[2] = {&config.left, &config.right};
  for (unsigned side = 0; side < 2; ++side) {
    BfcLine& line = *sides[side];
    line.mixmode = static_cast<uint8_t>(1 + side);
    line.send1 = static_cast<uint8_t>(side);
    line.send2 = static_cast<uint8_t>(8 + side);
    line.feedback_frame = static_cast<uint8_t>(5 + number);
    line.mix1 = static_cast<uint16_t>(0x100 * number + side + 1);
    line.mix2 = static_cast<uint16_t>(0x100 * number + side + 0x80);
    for (int i = 0; i < 8; ++i) {
      line.filter[i] = static_cast<int16_t>((i % 2 == 0 ? 1 : -1) * static_cast<int>(number * 16 + i + side * 8));
    }
  }
  return config;
}

std::string bfc_archive(const std::vector<std::string>& files) {
  ResourceArchive archive("fxline");
  for (size_t i = 0; i < files.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "fx_%03zu.bfc", i);
    archive.file(name, files[i]);
  }
  return archive.build();
}

}  // namespace testing_support
