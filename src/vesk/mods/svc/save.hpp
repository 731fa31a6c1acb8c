#pragma once
// The mods' save service: which card slot the game plays. No mod keeps save data yet, so the service
// only remembers the slot.
#include <cstdint>

namespace vesk::mods::svc {

// A save slot (0-2) was loaded into the game.
void save_slot_loaded(std::uint32_t slot);
// The slot last loaded, -1 before any.
int save_current_slot();

}  // namespace vesk::mods::svc
