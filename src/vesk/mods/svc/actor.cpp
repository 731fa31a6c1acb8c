#include "vesk/mods/svc/actor.hpp"

#include <map>
#include <string>

namespace vesk::mods::svc::actor_impl {

namespace {
// Main thread only, like the process framework that reads it.
std::map<int16_t, process_profile_definition*>& published() {
  static std::map<int16_t, process_profile_definition*> profiles;
  return profiles;
}

struct PublishedName {
  std::string name;
  int16_t procName;
  const dStage_objectNameInf* info;
};
std::map<std::string, PublishedName>& publishedNames() {
  static std::map<std::string, PublishedName> names;
  return names;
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

const dStage_objectNameInf* get_stageinfo_from_full_name(const char* name) {
  auto& names = publishedNames();
  if (names.empty() || name == nullptr) {
    return nullptr;
  }
  auto it = names.find(name);
  return it != names.end() ? it->second.info : nullptr;
}

const char* get_full_name_from_proc_name(int16_t name) {
  for (const auto& [key, entry] : publishedNames()) {
    if (entry.procName == name) {
      return entry.name.c_str();
    }
  }
  return "";
}

void publish_actor_name(const char* name, int16_t procName, const dStage_objectNameInf* info) {
  if (name == nullptr) {
    return;
  }
  if (info == nullptr) {
    publishedNames().erase(name);
  } else {
    publishedNames()[name] = PublishedName{name, procName, info};
  }
}

}  // namespace vesk::mods::svc::actor_impl
