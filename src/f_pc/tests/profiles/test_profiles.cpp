// A stand-in for the battle-item tag's profile, which shares its sibling's process name (290).
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_profile.h"

namespace {
leafdraw_method_class sMethods = {{nullptr, nullptr, nullptr, nullptr}, nullptr};
}

leaf_process_profile_definition g_profile_TAG_BTLITM = {
    {static_cast<s32>(0xFFFFFFFD), 7, 0xFFFD, 290, &g_fpcLf_Method, sizeof(leafdraw_class), 0, 0, &sMethods},
    100,
};
