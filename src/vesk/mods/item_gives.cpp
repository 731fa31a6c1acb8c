#include "vesk/mods/item_gives.hpp"

#include "zuzuvavi/log.hpp"

namespace vesk::mods {
namespace item_gives {

const zuzuvavi::Log givesLog("ItemGives");
uint64_t grantCount = 0;
ItemGrant lastGrant;

}  // namespace item_gives

void item_granted(uint8_t item, uint32_t tag, fopAc_ac_c* actor) {
  ++item_gives::grantCount;
  item_gives::lastGrant = ItemGrant{item, tag, actor};
  item_gives::givesLog.debug("item {:#x} granted (tag {})", item, tag);
}

uint64_t item_grant_count() { return item_gives::grantCount; }
ItemGrant item_last_grant() { return item_gives::lastGrant; }

}  // namespace vesk::mods
