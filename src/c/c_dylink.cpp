#include "c/c_dylink.h"

BOOL cDyl_IsLinked() { return 1; }

s32 cDyl_VoruASync() { return 4; }

BOOL cDyl_Unlink() { return 0; }
