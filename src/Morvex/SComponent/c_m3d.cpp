#include "Morvex/SComponent/c_m3d.h"

const f32 G_CM3D_F_ABS_MIN = 3.8146973e-06f;
