#include "vesk/mods/svc/save.hpp"

namespace vesk::mods::svc {

namespace {
int s_currentSlot = -1;
}  // namespace

void save_slot_loaded(std::uint32_t slot) { s_currentSlot = static_cast<int>(slot); }

int save_current_slot() { return s_currentSlot; }

}  // namespace vesk::mods::svc
