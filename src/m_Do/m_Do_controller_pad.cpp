#include "m_Do/m_Do_controller_pad.h"

interface_of_controller_pad mDoCPd_c::m_cpadInfo[4] = {};
