#include "f_pc/f_pc_load.h"

#include "c/c_dylink.h"

s32 fpcLd_IsLoaded() { return cDyl_IsLinked(); }

s32 fpcLd_Load(s16) {
  switch (cDyl_VoruASync()) {
    case 4:
      return 4;
    case 0:
      return 0;
    default:
      return 5;
  }
}

s32 fpcLd_Use(s16 name) { return fpcLd_IsLoaded() == 1 && fpcLd_Load(name) == 4 ? 1 : 0; }

void fpcLd_Free(s16) { cDyl_Unlink(); }
