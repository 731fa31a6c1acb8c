#pragma once
// Dynamic module glue. Every process kind is part of the executable on this host, so linking is
// always complete.
#include "narwick/types.h"

BOOL cDyl_IsLinked();
s32 cDyl_VoruASync();
BOOL cDyl_Unlink();
