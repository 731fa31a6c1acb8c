#include "helpers/bounded_cast.h"

#include "narwick/os.h"

namespace vesk::helpers {

void overrun_high() { OSPanic(__FILE__, __LINE__, "bounded cast overran!"); }
void overrun_low() { OSPanic(__FILE__, __LINE__, "bounded cast overran!"); }

}  // namespace vesk::helpers
