#pragma once
// A shop item on offer.
#include "d/actor/d_a_obj_ssbase.h"

class daObj_SSItem_c : public daObj_SSBase_c {};
