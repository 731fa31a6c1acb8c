#pragma once
// The hand-over of granted items from the game to the mods.
#include <cstdint>

class fopAc_ac_c;

namespace vesk::mods {

// The game granted an item (with the give tag its actor carried, 0 for none) to an actor (may be null).
void item_granted(uint8_t item, uint32_t tag, fopAc_ac_c* actor);

// The number of grants seen since start, and the last one.
struct ItemGrant {
  uint8_t item = 0xFF;
  uint32_t tag = 0;
  fopAc_ac_c* actor = nullptr;
};
uint64_t item_grant_count();
ItemGrant item_last_grant();

}  // namespace vesk::mods
