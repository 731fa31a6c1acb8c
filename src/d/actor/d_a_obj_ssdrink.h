#pragma once
// A shop drink on offer.
#include "d/actor/d_a_obj_ssbase.h"

class daObj_SSDrink_c : public daObj_SSBase_c {};
