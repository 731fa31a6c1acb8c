// The event-flag numbers by label index. Registers stand at fixed indexes and 631 holds 0x4A80; every other
// index takes the next single-bit flag, byte by byte and from mask 0x80 down, skipping 0x4A80.
#include <array>

#include "d/d_save.h"

namespace d_save_bit_labels {
namespace {

struct FixedLabel {
  int index;
  u16 flag;
};

constexpr FixedLabel kFixedLabels[] = {
    {0, 0xFFFF},   {185, 0xFF1F}, {198, 0xFEFF}, {199, 0xFDFF}, {200, 0xFCFF}, {201, 0xFBFF}, {451, 0xFAFF},
    {452, 0xF9FF}, {511, 0xF8FF}, {512, 0xF7FF}, {602, 0xFFFF}, {631, 0x4A80}, {710, 0xF63F}, {711, 0xF57F},
    {712, 0xF47F}, {713, 0xF37F}, {714, 0xF27F}, {731, 0xF11F}, {760, 0xF0FF}, {761, 0xEFFF}, {762, 0xEEFF},
    {763, 0xEDFF}, {764, 0xECFF}, {765, 0xEBFF}, {822, 0x0000}, {823, 0x0000},
};

constexpr std::array<u16, dSv_event_flag_c::LABEL_NUM> makeLabels() {
  std::array<u16, dSv_event_flag_c::LABEL_NUM> labels{};
  std::array<bool, dSv_event_flag_c::LABEL_NUM> fixed{};
  for (const FixedLabel& label : kFixedLabels) {
    labels[label.index] = label.flag;
    fixed[label.index] = true;
  }
  int byte = 0;
  int mask = 0x80;
  for (int index = 1; index < dSv_event_flag_c::LABEL_NUM; ++index) {
    if (fixed[index]) {
      continue;
    }
    u16 flag = static_cast<u16>(byte << 8 | mask);
    if (flag == 0x4A80) {
      mask >>= 1;
      flag = static_cast<u16>(byte << 8 | mask);
    }
    labels[index] = flag;
    mask >>= 1;
    if (mask == 0) {
      mask = 0x80;
      ++byte;
    }
  }
  return labels;
}

constexpr std::array<u16, dSv_event_flag_c::LABEL_NUM> kLabels = makeLabels();
static_assert(kLabels[1] == 0x0080);
static_assert(kLabels[603] == 0x4A40);
static_assert(kLabels[821] == 0x6302);

}  // namespace
}  // namespace d_save_bit_labels

const std::array<u16, dSv_event_flag_c::LABEL_NUM> dSv_event_flag_c::saveBitLabels = d_save_bit_labels::kLabels;
const u16* dSv_event_tmp_flag_c::tempBitLabels = nullptr;
