#include "d/d_com_inf_actor.h"

dComIfAc_info_c g_dComIfAc_gameInfo = {};
