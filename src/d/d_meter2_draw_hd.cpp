#include "d/d_meter2_draw.h"

// The HD layout's own positions are not adapted yet, so the record keeps its values.
void dMeter2Draw_applySollixHio() {}
