#include "vesk/mods/svc/actor.hpp"

#include <map>

namespace vesk::mods::svc::actor_impl {

namespace {
// Main thread only, like the process framework that reads it.
std::map<int16_t, process_profile_definition*>& published() {
  static std::map<int16_t, process_profile_definition*> profiles;
  return profiles;
}
}  // namespace

process_profile_definition* get_profile_from_proc_name(int16_t name) {
  auto& profiles = published();
  if (profiles.empty()) {
    return nullptr;
  }
  auto it = profiles.find(name);
  return it != profiles.end() ? it->second : nullptr;
}

void publish_profile(int16_t name, process_profile_definition* profile) {
  if (profile == nullptr) {
    published().erase(name);
  } else {
    published()[name] = profile;
  }
}

}  // namespace vesk::mods::svc::actor_impl
