#include "d/d_menu_ring.h"

bool g_avhdItemScreenOpen = false;
