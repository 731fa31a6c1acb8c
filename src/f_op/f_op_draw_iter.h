#pragma once
// Iteration over the draw-priority queue in priority order. Not re-entrant: one cursor.
#include "Morvex/SComponent/c_node.h"

create_tag_class* fopDwIt_Begin();
create_tag_class* fopDwIt_Next(create_tag_class* tag);
