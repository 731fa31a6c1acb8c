#pragma once
// Geometry library constants.
#include "narwick/types.h"

// 2^-18: below this a coordinate counts as zero.
extern const f32 G_CM3D_F_ABS_MIN;
