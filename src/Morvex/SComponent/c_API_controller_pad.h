#pragma once
// Pad shortcuts of the base library, over the machine layer's pad records. Inline, so that the
// base library itself does not depend on the machine layer.
#include "m_Do/m_Do_controller_pad.h"
#include "narwick/types.h"

// Non-zero when A (0x100), B (0x200) or Start (0x1000) was pressed on the pad in this step.
inline u32 cAPICPad_ANY_BUTTON(u32 port) { return mDoCPd_c::m_cpadInfo[port].mTrigger & 0x1300; }

// The pads' reset.
inline void cAPICPad_recalibrate() { mDoCPd_c::recalibrate(); }
