#pragma once
// Index-to-name and name-to-index lookups over tables of names.
#include "narwick/types.h"

namespace JGadget {

const char* toStringFromIndex(int index, const char* const* table, u32 count, const char* fallback);
int toIndexFromString_linear(const char* text, const char* const* table, u32 count, int fallback);

}  // namespace JGadget
