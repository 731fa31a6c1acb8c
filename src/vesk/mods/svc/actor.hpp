#pragma once
// The actor service's view from the game: profiles that mods registered under process names.
#include <cstdint>

struct process_profile_definition;
struct dStage_objectNameInf;

namespace vesk::mods::svc::actor_impl {

// The profile a mod registered for this process name, or null. Asked before the built-in list.
process_profile_definition* get_profile_from_proc_name(int16_t name);

// Publishes a registered profile to the game's lookups (null withdraws it).
void publish_profile(int16_t name, process_profile_definition* profile);

// The actor name table entry a mod registered under that actor name, or null. Asked before the game's table.
const dStage_objectNameInf* get_stageinfo_from_full_name(const char* name);
// The actor name a mod registered for a process name, or "" (never null).
const char* get_full_name_from_proc_name(int16_t name);
// Publishes a registered actor name with its table entry, which stays the caller's (null withdraws it).
void publish_actor_name(const char* name, int16_t procName, const dStage_objectNameInf* info);

}  // namespace vesk::mods::svc::actor_impl
