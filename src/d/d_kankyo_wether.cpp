#include "d/d_kankyo_wether.h"

void dKyw_wether_proc() {}

void dKyw_wind_set() {}

u8 dKyw_darkworld_state() { return 0; }
