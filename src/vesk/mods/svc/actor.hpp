#pragma once
// The actor service's view from the game: profiles that mods registered under process names.
#include <cstdint>

struct process_profile_definition;

namespace vesk::mods::svc::actor_impl {

// The profile a mod registered for this process name, or null. Asked before the built-in list.
process_profile_definition* get_profile_from_proc_name(int16_t name);

// Publishes a registered profile to the game's lookups (null withdraws it).
void publish_profile(int16_t name, process_profile_definition* profile);

}  // namespace vesk::mods::svc::actor_impl
