#include "Q4AudioLib/Q4AudioMgr.h"

u32 Q4AudioMgr::sOutputMode = 1;

void Q4AudioMgr::setOutputMode(u32 mode) { sOutputMode = mode; }
