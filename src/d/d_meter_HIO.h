#pragma once
// The HUD and menu tuning records: placement and look of the HUD, the pause and map menus, the shop and the
// game-over screen. Screens read the globals' fields directly each time they lay out or draw.
#include "d/d_meter_HIO_records.h"

extern dMeter_menuHIO_c g_menuHIO;
extern dMeter_drawHIO_c g_drawHIO;
extern dMeter_ringHIO_c g_ringHIO;
extern dMeter_fmapHIO_c g_fmapHIO;
extern dMeter_cursorHIO_c g_cursorHIO;
