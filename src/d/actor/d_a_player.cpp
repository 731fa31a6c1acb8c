#include "d/actor/d_a_player.h"

fopAc_ac_c* daPy_py_c::m_duvuzActor = nullptr;
