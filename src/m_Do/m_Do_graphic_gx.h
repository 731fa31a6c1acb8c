#pragma once
// GX register values that the graphics frame's passes use and the SDK layer takes as plain numbers.
#include "narwick/types.h"

namespace mDoGph_gx {

constexpr u32 kPerspective = 0;
constexpr u32 kOrthographic = 1;
constexpr u32 kPnMtx0 = 0;
constexpr u32 kMtx3x4 = 0;
constexpr u32 kMtx2x4 = 1;
constexpr u32 kTexMtx0 = 30;  // texture matrices 0 to 9 step by 3
constexpr u32 kIdentity = 60;
constexpr u32 kPtIdentity = 125;
constexpr u32 kTgMtx2x4 = 1;
constexpr u32 kTgTex0 = 4;
constexpr u32 kSrcReg = 0;
constexpr u32 kLightNull = 0;
constexpr u32 kLight0 = 1;
constexpr u32 kDfNone = 0;
constexpr u32 kAfNone = 2;
constexpr u32 kTevAdd = 0;
constexpr u32 kTevCompA8Eq = 15;
constexpr u32 kTbZero = 0;
constexpr u32 kCsScale1 = 0;
constexpr u32 kCsScale4 = 2;
constexpr u32 kCsDivide2 = 3;
constexpr u32 kZtDisable = 0;
constexpr u32 kTfZ8 = 0x11;
constexpr u32 kTfZ16 = 0x13;
constexpr u32 kSwap0 = 0;
constexpr u32 kSwap1 = 1;
constexpr u32 kSwap3 = 3;
constexpr u32 kChRed = 0;
constexpr u32 kChGreen = 1;
constexpr u32 kChBlue = 2;
constexpr u32 kChAlpha = 3;
constexpr u32 kKcSel1 = 0x00;  // the constant 1.0
constexpr u32 kKaSel1 = 0x00;

}  // namespace mDoGph_gx
