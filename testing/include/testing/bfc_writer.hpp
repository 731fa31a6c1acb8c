#pragma once
// Writer of effect-line configurations (".bfc", 48 bytes, big-endian: a left and a right line record of 24
// bytes) and of the effect-line archive that holds them, one resource per configuration in order.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct BfcLine {
  uint8_t mixmode = 1;
  uint8_t send1 = 0;
  uint8_t send2 = 1;
  uint8_t feedback_frame = 10;
  uint16_t mix1 = 0x1000;
  uint16_t mix2 = 0x2000;
  int16_t filter[8] = {0x100, -0x100, 0x200, -0x200, 0x300, -0x300, 0x7FFF, -0x7FFF};
};

struct BfcConfig {
  BfcLine left;
  BfcLine right;
};

std::string bfc_file(const BfcConfig& config);
// A configuration whose every field tells its number: mix1 = 0x100 × number + side, feedback 5 + number.
BfcConfig numbered_bfc_config(unsigned number);
// A resource archive with the given ".bfc" bytes as "fx_NNN.bfc" in the root, in order.
std::string bfc_archive(const std::vector<std::string>& files);

}  // namespace testing_support
