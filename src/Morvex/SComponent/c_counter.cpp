#include "Morvex/SComponent/c_counter.h"

counter_class g_Counter = {0, 0};

void cCt_Counter(s32 reset) {
  g_Counter.since_reset = reset == 1 ? 0 : g_Counter.since_reset + 1;
  ++g_Counter.total;
}
