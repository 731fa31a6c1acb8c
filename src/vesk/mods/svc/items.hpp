#pragma once
// Item checks of the mod interface: the number that stands for a check name, and the item the mods give
// for a check. No mod changes a check yet: every check gives its default item.
#include <cstdint>

namespace vesk::mods {

// A positive number for a check name, the same for every call with the same name (handed out in order of
// first use); 0 for an empty or missing name.
std::uint32_t item_give_tag(const char* check);
// The item the mods give for the check; the default when no mod changes it.
std::uint8_t item_check(const char* check, std::uint8_t defaultItem, const void* itemActor = nullptr);

}  // namespace vesk::mods
