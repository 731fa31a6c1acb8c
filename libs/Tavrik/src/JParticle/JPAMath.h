#pragma once
// Matrix helpers of the particle engine, with 16-bit angles (65,536 units to the turn).
#include "narwick/mtx.h"
#include "narwick/types.h"

// The rotation about an axis in the XY plane that takes +Z to the unit direction `dir`.
void JPAGetDirMtx(const Vec& dir, Mtx out);
void JPAGetYZRotateMtx(s16 angleY, s16 angleZ, Mtx out);
// Rz x Ry x Rx.
void JPAGetXYZRotateMtx(s16 x, s16 y, s16 z, Mtx out);
