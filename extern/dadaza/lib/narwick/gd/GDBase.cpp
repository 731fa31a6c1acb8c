// GD list objects, padding and the overflow rule.
#include <cstdint>

#include "dadaza/logging.hpp"
#include "narwick/gd.h"
#include "narwick/os_memory.h"

namespace gd_base {

const dadaza::Module Log("dadaza::gd");
GDOverflowCallback sOverflowCallback = nullptr;

}  // namespace gd_base

extern "C" {

GDLObj* __GDCurrentDL = nullptr;

void GDInitGDLObj(GDLObj* dl, void* start, u32 length) {
  dl->bufStart = static_cast<u8*>(start);
  dl->bufLength = length;
  dl->writePtr = static_cast<u8*>(start);
  dl->bufEnd = static_cast<u8*>(start) + length;
}

void GDFlushCurrToMem(void) { DCFlushRange(__GDCurrentDL->bufStart, __GDCurrentDL->bufLength); }

void GDPadCurr32(void) {
  while ((reinterpret_cast<uintptr_t>(__GDCurrentDL->writePtr) & 31) != 0) {
    GDWrite_u8(0);
  }
}

void GDOverflowed(void) {
  if (gd_base::sOverflowCallback != nullptr) {
    gd_base::sOverflowCallback();
    return;
  }
  gd_base::Log.fatal("GDWrite: display list overflowed");
}

void GDSetOverflowCallback(GDOverflowCallback callback) { gd_base::sOverflowCallback = callback; }

GDOverflowCallback GDGetOverflowCallback(void) { return gd_base::sOverflowCallback; }

}  // extern "C"
