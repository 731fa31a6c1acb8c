#pragma once
// The calculation library: approach a target by a fraction of the gap (add-calc) or by a fixed
// step (chase), target angles between points, and a small stack of work matrices.
#include "Morvex/SComponent/c_math.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

f32 cLib_addCalc(f32* value, f32 target, f32 scale, f32 maxStep, f32 minStep);
void cLib_addCalc2(f32* value, f32 target, f32 scale, f32 maxStep);
void cLib_addCalc0(f32* value, f32 scale, f32 maxStep);
s16 cLib_addCalcAngleS(s16* value, s16 target, s16 scale, s16 maxStep, s16 minStep);
void cLib_addCalcAngleS2(s16* value, s16 target, s16 scale, s16 maxStep);
f32 cLib_addCalcPos(cXyz* value, const cXyz& target, f32 scale, f32 maxStep, f32 minStep);
f32 cLib_addCalcPosXZ(cXyz* value, const cXyz& target, f32 scale, f32 maxStep, f32 minStep);
void cLib_addCalcPos2(cXyz* value, const cXyz& target, f32 scale, f32 maxStep);
void cLib_addCalcPosXZ2(cXyz* value, const cXyz& target, f32 scale, f32 maxStep);

bool cLib_chaseUC(u8* value, u8 target, u8 step);
bool cLib_chaseS(s16* value, s16 target, s16 step);
bool cLib_chaseF(f32* value, f32 target, f32 step);
bool cLib_chaseAngleS(s16* value, s16 target, s16 step);
bool cLib_chasePos(cXyz* value, const cXyz& target, f32 step);
bool cLib_chasePosXZ(cXyz* value, const cXyz& target, f32 step);

// |(s16)(a - b)|, 0 to 32768.
int cLib_distanceAngleS(s16 a, s16 b);
s16 cLib_targetAngleY(const Vec* from, const Vec* to);
s16 cLib_targetAngleY(const Vec& from, const Vec& to);
s16 cLib_targetAngleX(const cXyz* from, const cXyz* to);
// out = base + offset turned by angle about the vertical axis.
void cLib_offsetPos(cXyz* out, const cXyz* base, s16 angle, const cXyz* offset);

void cLib_memCpy(void* destination, const void* source, u32 length);
void cLib_memSet(void* buffer, int fill, u32 length);

template <typename T>
T cLib_getRndValue(T base, T range) {
  return static_cast<T>(base + cM_rndF(static_cast<f32>(range)));
}

template <typename T>
T cLib_minMaxLimit(T value, T min, T max) {
  return value < min ? min : (value > max ? max : value);
}

// The work-matrix stack: ten matrices; the process manager resets it every step.
void MtxInit();
void MtxTrans(f32 x, f32 y, f32 z, u8 multiply);
void MtxScale(f32 x, f32 y, f32 z, u8 multiply);
void MtxPosition(const cXyz* in, cXyz* out);
// Copies the current matrix into the next slot and makes it current; false (nothing done) when all
// ten slots are in use.
bool MtxPush();
// Makes the previous slot current; false (nothing done) at the first slot.
bool MtxPull();

extern Mtx* calc_mtx;
