#pragma once
// The field map menu's reading of "dat/field.dat": the field-map name of the current stage.
#include "narwick/types.h"

// The start stage's name, or for a stage of the field-map kind listed in the file's virtual-stage table, the
// field stage shown for it (copied into a shared buffer).
const char* dMenuFmap_getStartStageName(const void* fieldData);
// The bounded form: a table that does not fit the `size` bytes of the file is not read.
const char* dMenuFmap_getStartStageName(const void* fieldData, u32 size);
