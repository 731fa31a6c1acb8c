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

// A mod gives `item` for the named check (255: nothing) instead of the check's default.
void override_item_check(const char* check, std::uint8_t item);
void clear_item_check_overrides();

// The current stage's boss reward: the item itself while no mod defines checks; its tag 0.
std::uint8_t item_check_boss(std::uint8_t defaultItem, const void* itemActor = nullptr);
std::uint32_t item_give_tag_boss();

// Commits a check: bits 0-31 the tag, bits 32-39 the item to hand out (the given item unless a mod
// changes the tag's check; 255 nothing).
std::uint64_t item_check_commit(std::uint32_t tag, std::uint8_t item, const void* actor = nullptr);
// The committed check was handed out (or given up); it is dropped.
void item_check_complete(std::uint64_t result, const void* actor = nullptr);
// The number of checks completed since start.
std::uint64_t item_check_completed_count();
// Queues a committed check for delivery by the mods (`mode` 1: at the next chance); no mod delivers yet,
// so it is counted only.
void item_check_enqueue(std::uint64_t result, int mode);
std::uint64_t item_check_enqueued_count();
// Forgets a check that will not be handed out.
void item_check_cancel(std::uint32_t tag);
std::uint64_t item_check_cancelled_count();

// The speeds the mods' boss-reward item actor starts with.
void set_boss_item_actor_speeds(float speedF, float speedY);
void get_boss_item_actor_speeds(float* speedF, float* speedY);

}  // namespace vesk::mods
