#include "d/d_shop_system.h"

bool dShopSystem_c::isFlag(fopAc_ac_c*, int) { return false; }
