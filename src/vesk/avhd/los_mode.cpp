#include "vesk/avhd/los_mode.hpp"

namespace vesk::avhd {

bool is_los_active() { return false; }

}  // namespace vesk::avhd
