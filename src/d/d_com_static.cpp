// Statics shared by the actors.
#include "d/actor/d_a_obj_carry.h"

bool daObjCarry_c::mSaveFlag = false;
