#include "narwick/gx/gx_internal.hpp"

__GXData_struct sGXData{};
__GXData_struct sSavedGXData{};
__GXData_struct* __gx = &sGXData;
