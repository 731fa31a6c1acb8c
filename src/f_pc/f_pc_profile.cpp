#include "f_pc/f_pc_profile.h"

#include "vesk/mods/svc/actor.hpp"

process_profile_definition* fpcPf_Get(s16 name) {
  if (process_profile_definition* modProfile = vesk::mods::svc::actor_impl::get_profile_from_proc_name(name)) {
    return modProfile;
  }
  const u16 index = static_cast<u16>(name);
  if (index < kFpcProfileCount) {
    return g_fpcPfLst_ProfileList[index];
  }
  return nullptr;
}
