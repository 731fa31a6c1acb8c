// The built-in profile list. Every profile is a weak reference: a module that is not part of the
// program leaves its slot null. Modules that define profiles must be linked whole (object
// libraries), since a weak reference never pulls an archive member in.
#include "f_pc/f_pc_profile.h"

#define FPC_NAME(id, NAME) extern process_profile_definition g_profile_##NAME __attribute__((weak));
#include "f_pc/f_pc_name_list.inc"
#undef FPC_NAME

process_profile_definition* g_fpcPfLst_ProfileList[kFpcProfileCount + 1] = {
#define FPC_NAME(id, NAME) &g_profile_##NAME,
#include "f_pc/f_pc_name_list.inc"
#undef FPC_NAME
    nullptr,
};
