#include "d/d_menu_collect.h"

f32 dMenu_Collect3D_c::mViewOffsetY = -100.0f;
