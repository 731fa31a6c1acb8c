#pragma once
// Pausing a scene's execution and drawing, with everything in its layer.
#include "narwick/types.h"

struct scene_class;

s32 fopScnPause_Enable(scene_class* scene);
s32 fopScnPause_Disable(scene_class* scene);
