#pragma once
// Halfword fills used to clear process blocks.
#include "narwick/types.h"

// Writes value into each of the length / 2 halfwords; an odd last byte stays.
void sBs_FillArea_s(void* area, u32 length, s16 value);
void sBs_ClearArea(void* area, u32 length);
