#include "d/d_tresure.h"

// The list itself is built by the map; until then the stage's chunks are accepted and not kept.
void dTres_c::addData(list_class*, s8) {}
