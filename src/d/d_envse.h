#pragma once
// The environment sound process.
#include "f_op/f_op_kankyo.h"
#include "f_pc/f_pc_profile.h"

class dEnvSe_c : public kankyo_class {};

extern kankyo_process_profile_definition g_profile_ENVSE;
