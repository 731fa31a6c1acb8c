#pragma once
// Matrix helpers of the model engine: rotations from 16-bit angles, texture matrices, scaled normal
// matrices, billboards and matrix arrays. Matrices are 3 rows of 4 floats, the fourth column the
// translation.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

void J3DGetTranslateRotateMtx(const J3DTransformInfo& info, Mtx out);
void J3DGetTranslateRotateMtx(s16 rx, s16 ry, s16 rz, f32 tx, f32 ty, f32 tz, Mtx out);
void J3DGetTextureMtx(const J3DTextureSRTInfo& srt, const Vec& center, Mtx out);
void J3DGetTextureMtxOld(const J3DTextureSRTInfo& srt, const Vec& center, Mtx out);
void J3DGetTextureMtxMaya(const J3DTextureSRTInfo& srt, Mtx out);
void J3DGetTextureMtxMayaOld(const J3DTextureSRTInfo& srt, Mtx out);
void J3DScaleNrmMtx(Mtx mtx, const Vec& scale);
void J3DScaleNrmMtx33(Mtx33 mtx, const Vec& scale);
void J3DMtxProjConcat(const Mtx a, const Mtx44 b, Mtx out);
void J3DPSMtxArrayConcat(const Mtx a, const Mtx* b, Mtx* out, u32 count);
// The 3x3 part of the inverse transpose; `out` is left alone when the matrix is singular.
void J3DPSCalcInverseTranspose(const Mtx mtx, Mtx33 out);
void J3DCalcBBoardMtx(Mtx mtx);
void J3DCalcYBBoardMtx(Mtx mtx);
// out = view x (base with its columns 0-2 scaled by `scale`).
void J3DCalcViewBaseMtx(const Mtx view, const Vec& scale, const Mtx base, Mtx out);
inline void J3DGQRSetup7(u32, u32, u32, u32) {}
