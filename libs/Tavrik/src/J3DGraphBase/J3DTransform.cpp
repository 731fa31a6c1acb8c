// Matrix helpers of the model engine.
#include "J3DGraphBase/J3DTransform.h"

#include <cmath>

#include "JMath/JMATrigonometric.h"
#include "JMath/JMath.h"

namespace j3d_transform {

f32 sin_of(s16 angle) { return JMath::sincosTable_.sinShort(angle); }
f32 cos_of(s16 angle) { return JMath::sincosTable_.cosShort(angle); }

// Length of a column: the square root of the sum of squares when positive, else the sum itself.
f32 column_length(const Mtx m, int col) {
  const f32 sum = m[0][col] * m[0][col] + m[1][col] * m[1][col] + m[2][col] * m[2][col];
  return sum > 0.0f ? std::sqrt(sum) : sum;
}

// The same through the console's reciprocal-square-root estimate, the sum formed in double precision.
f32 column_length_estimate(const Mtx m, int col) {
  const f64 sum = static_cast<f64>(m[0][col]) * m[0][col] + static_cast<f64>(m[1][col]) * m[1][col] +
                  static_cast<f64>(m[2][col]) * m[2][col];
  return JMAFastSqrt(static_cast<f32>(sum));
}

}  // namespace j3d_transform

void J3DGetTranslateRotateMtx(s16 rx, s16 ry, s16 rz, f32 tx, f32 ty, f32 tz, Mtx out) {
  const f32 sx = j3d_transform::sin_of(rx), cx = j3d_transform::cos_of(rx);
  const f32 sy = j3d_transform::sin_of(ry), cy = j3d_transform::cos_of(ry);
  const f32 sz = j3d_transform::sin_of(rz), cz = j3d_transform::cos_of(rz);
  // Rz x Ry x Rx
  out[0][0] = cy * cz;
  out[1][0] = cy * sz;
  out[2][0] = -sy;
  out[0][1] = sx * sy * cz - cx * sz;
  out[1][1] = sx * sy * sz + cx * cz;
  out[2][1] = sx * cy;
  out[0][2] = cx * sy * cz + sx * sz;
  out[1][2] = cx * sy * sz - sx * cz;
  out[2][2] = cx * cy;
  out[0][3] = tx;
  out[1][3] = ty;
  out[2][3] = tz;
}

void J3DGetTranslateRotateMtx(const J3DTransformInfo& info, Mtx out) {
  J3DGetTranslateRotateMtx(info.mRotation.x, info.mRotation.y, info.mRotation.z, info.mTranslate.x,
                           info.mTranslate.y, info.mTranslate.z, out);
}

void J3DGetTextureMtx(const J3DTextureSRTInfo& srt, const Vec& center, Mtx out) {
  const f32 s = j3d_transform::sin_of(srt.mRotation), c = j3d_transform::cos_of(srt.mRotation);
  const f32 ss = srt.mScaleX, st = srt.mScaleY;
  out[0][0] = ss * c;
  out[0][1] = -ss * s;
  out[0][2] = ss * s * center.y - ss * c * center.x + center.x + srt.mTranslationX;
  out[0][3] = 0.0f;
  out[1][0] = st * s;
  out[1][1] = st * c;
  out[1][2] = -st * s * center.x - st * c * center.y + center.y + srt.mTranslationY;
  out[1][3] = 0.0f;
  out[2][0] = 0.0f;
  out[2][1] = 0.0f;
  out[2][2] = 1.0f;
  out[2][3] = 0.0f;
}

void J3DGetTextureMtxOld(const J3DTextureSRTInfo& srt, const Vec& center, Mtx out) {
  J3DGetTextureMtx(srt, center, out);
  out[0][3] = out[0][2];
  out[1][3] = out[1][2];
  out[0][2] = 0.0f;
  out[1][2] = 0.0f;
}

void J3DGetTextureMtxMaya(const J3DTextureSRTInfo& srt, Mtx out) {
  const f32 s = j3d_transform::sin_of(srt.mRotation), c = j3d_transform::cos_of(srt.mRotation);
  const f32 ss = srt.mScaleX, st = srt.mScaleY;
  const f32 tx = srt.mTranslationX, ty = srt.mTranslationY;
  out[0][0] = ss * c;
  out[0][1] = st * s;
  out[0][2] = (tx - 0.5f) * c - (st + ty - 0.5f) * s + 0.5f;
  out[0][3] = 0.0f;
  out[1][0] = -ss * s;
  out[1][1] = st * c;
  out[1][2] = -(tx - 0.5f) * s - (ty - 0.5f + st) * c + 0.5f;
  out[1][3] = 0.0f;
  out[2][0] = 0.0f;
  out[2][1] = 0.0f;
  out[2][2] = 1.0f;
  out[2][3] = 0.0f;
}

void J3DGetTextureMtxMayaOld(const J3DTextureSRTInfo& srt, Mtx out) {
  J3DGetTextureMtxMaya(srt, out);
  out[0][3] = out[0][2];
  out[1][3] = out[1][2];
  out[0][2] = 0.0f;
  out[1][2] = 0.0f;
}

void J3DScaleNrmMtx(Mtx mtx, const Vec& scale) {
  for (int row = 0; row < 3; ++row) {
    mtx[row][0] *= scale.x;
    mtx[row][1] *= scale.y;
    mtx[row][2] *= scale.z;
  }
}

void J3DScaleNrmMtx33(Mtx33 mtx, const Vec& scale) {
  for (int row = 0; row < 3; ++row) {
    mtx[row][0] *= scale.x;
    mtx[row][1] *= scale.y;
    mtx[row][2] *= scale.z;
  }
}

void J3DMtxProjConcat(const Mtx a, const Mtx44 b, Mtx out) {
  Mtx result;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      result[row][col] =
          a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col] + a[row][3] * b[3][col];
    }
  }
  C_MTXCopy(result, out);
}

void J3DPSMtxArrayConcat(const Mtx a, const Mtx* b, Mtx* out, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    C_MTXConcat(a, b[i], out[i]);
  }
}

void J3DPSCalcInverseTranspose(const Mtx mtx, Mtx33 out) {
  Mtx inv;
  if (C_MTXInvXpose(mtx, inv) == 0) {
    return;
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      out[row][col] = inv[row][col];
    }
  }
}

void J3DCalcBBoardMtx(Mtx mtx) {
  const f32 sx = j3d_transform::column_length(mtx, 0);
  const f32 sy = j3d_transform::column_length(mtx, 1);
  const f32 sz = j3d_transform::column_length(mtx, 2);
  mtx[0][0] = sx;
  mtx[0][1] = 0.0f;
  mtx[0][2] = 0.0f;
  mtx[1][0] = 0.0f;
  mtx[1][1] = sy;
  mtx[1][2] = 0.0f;
  mtx[2][0] = 0.0f;
  mtx[2][1] = 0.0f;
  mtx[2][2] = sz;
}

void J3DCalcYBBoardMtx(Mtx mtx) {
  const f32 sx = j3d_transform::column_length_estimate(mtx, 0);
  const f32 sz = j3d_transform::column_length_estimate(mtx, 2);
  Vec v = {0.0f, -mtx[2][1], mtx[1][1]};
  PSVECNormalize(&v, &v);
  mtx[0][0] = sx;
  mtx[1][0] = 0.0f;
  mtx[2][0] = 0.0f;
  mtx[0][2] = 0.0f;
  mtx[1][2] = sz * v.y;
  mtx[2][2] = sz * v.z;
}

void J3DCalcViewBaseMtx(const Mtx view, const Vec& scale, const Mtx base, Mtx out) {
  Mtx scaled;
  for (int row = 0; row < 3; ++row) {
    scaled[row][0] = base[row][0] * scale.x;
    scaled[row][1] = base[row][1] * scale.y;
    scaled[row][2] = base[row][2] * scale.z;
    scaled[row][3] = base[row][3];
  }
  C_MTXConcat(view, scaled, out);
}
