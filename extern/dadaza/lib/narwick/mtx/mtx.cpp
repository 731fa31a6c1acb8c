// 3x4 matrix functions in plain single precision.
#include <cmath>
#include <cstring>

#include "narwick/mtx.h"

namespace {

void copy_mtx(const Mtx src, Mtx dst) { std::memcpy(dst, src, sizeof(Mtx)); }

f32 determinant3(const Mtx m) {
  return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] +
         m[0][2] * m[1][0] * m[2][1] - m[2][0] * m[1][1] * m[0][2] -
         m[1][0] * m[0][1] * m[2][2] - m[0][0] * m[2][1] * m[1][2];
}

// The cofactors of the 3x3 part scaled by 1/det: the inverse transposed.
void scaled_cofactors(const Mtx src, f32 inv, f32 out[3][3]) {
  out[0][0] = (src[1][1] * src[2][2] - src[2][1] * src[1][2]) * inv;
  out[0][1] = -(src[1][0] * src[2][2] - src[2][0] * src[1][2]) * inv;
  out[0][2] = (src[1][0] * src[2][1] - src[2][0] * src[1][1]) * inv;
  out[1][0] = -(src[0][1] * src[2][2] - src[2][1] * src[0][2]) * inv;
  out[1][1] = (src[0][0] * src[2][2] - src[2][0] * src[0][2]) * inv;
  out[1][2] = -(src[0][0] * src[2][1] - src[2][0] * src[0][1]) * inv;
  out[2][0] = (src[0][1] * src[1][2] - src[1][1] * src[0][2]) * inv;
  out[2][1] = -(src[0][0] * src[1][2] - src[1][0] * src[0][2]) * inv;
  out[2][2] = (src[0][0] * src[1][1] - src[1][0] * src[0][1]) * inv;
}

}  // namespace

extern "C" {

void C_MTXIdentity(Mtx m) {
  m[0][0] = 1.0f;
  m[0][1] = 0.0f;
  m[0][2] = 0.0f;
  m[0][3] = 0.0f;
  m[1][0] = 0.0f;
  m[1][1] = 1.0f;
  m[1][2] = 0.0f;
  m[1][3] = 0.0f;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = 1.0f;
  m[2][3] = 0.0f;
}

void C_MTXCopy(const Mtx src, Mtx dst) {
  if (src == dst) {
    return;
  }
  copy_mtx(src, dst);
}

void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab) {
  Mtx tmp;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      f32 sum = (a[r][0] * b[0][c] + a[r][1] * b[1][c]) + a[r][2] * b[2][c];
      if (c == 3) {
        sum = sum + a[r][3];
      }
      tmp[r][c] = sum;
    }
  }
  copy_mtx(tmp, ab);
}

void C_MTXConcatArray(const Mtx a, const Mtx* srcBase, Mtx* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    C_MTXConcat(a, srcBase[i], dstBase[i]);
  }
}

void C_MTXTranspose(const Mtx src, Mtx xPose) {
  Mtx tmp;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      tmp[r][c] = src[c][r];
    }
    tmp[r][3] = 0.0f;
  }
  copy_mtx(tmp, xPose);
}

u32 C_MTXInverse(const Mtx src, Mtx inv) {
  const f32 det = determinant3(src);
  if (det == 0.0f) {
    return 0;
  }
  const f32 scale = 1.0f / det;
  f32 cof[3][3];
  scaled_cofactors(src, scale, cof);
  Mtx tmp;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      tmp[r][c] = cof[c][r];
    }
  }
  for (int r = 0; r < 3; ++r) {
    tmp[r][3] = -((tmp[r][0] * src[0][3] + tmp[r][1] * src[1][3]) + tmp[r][2] * src[2][3]);
  }
  copy_mtx(tmp, inv);
  return 1;
}

u32 C_MTXInvXpose(const Mtx src, Mtx invX) {
  const f32 det = determinant3(src);
  if (det == 0.0f) {
    return 0;
  }
  const f32 scale = 1.0f / det;
  f32 cof[3][3];
  scaled_cofactors(src, scale, cof);
  Mtx tmp;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      tmp[r][c] = cof[r][c];
    }
    tmp[r][3] = 0.0f;
  }
  copy_mtx(tmp, invX);
  return 1;
}

void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z) {
  C_MTXIdentity(m);
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
}

void C_MTXTransApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z) {
  if (src != dst) {
    copy_mtx(src, dst);
  }
  dst[0][3] = src[0][3] + x;
  dst[1][3] = src[1][3] + y;
  dst[2][3] = src[2][3] + z;
}

void C_MTXScale(Mtx m, f32 x, f32 y, f32 z) {
  C_MTXIdentity(m);
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

void C_MTXScaleApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z) {
  const f32 scale[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      dst[r][c] = src[r][c] * scale[r];
    }
  }
}

void C_MTXRotTrig(Mtx m, char axis, f32 sinA, f32 cosA) {
  switch (axis) {
    case 'x':
    case 'X':
      C_MTXIdentity(m);
      m[1][1] = cosA;
      m[1][2] = -sinA;
      m[2][1] = sinA;
      m[2][2] = cosA;
      break;
    case 'y':
    case 'Y':
      C_MTXIdentity(m);
      m[0][0] = cosA;
      m[0][2] = sinA;
      m[2][0] = -sinA;
      m[2][2] = cosA;
      break;
    case 'z':
    case 'Z':
      C_MTXIdentity(m);
      m[0][0] = cosA;
      m[0][1] = -sinA;
      m[1][0] = sinA;
      m[1][1] = cosA;
      break;
    default:
      break;
  }
}

void C_MTXRotRad(Mtx m, char axis, f32 rad) { C_MTXRotTrig(m, axis, std::sin(rad), std::cos(rad)); }

void C_MTXRotAxisRad(Mtx m, const Vec* axis, f32 rad) {
  const f32 s = std::sin(rad);
  const f32 c = std::cos(rad);
  const f32 t = 1.0f - c;
  Vec v;
  C_VECNormalize(axis, &v);
  const f32 x = v.x;
  const f32 y = v.y;
  const f32 z = v.z;
  m[0][0] = t * x * x + c;
  m[0][1] = t * x * y - s * z;
  m[0][2] = t * x * z + s * y;
  m[0][3] = 0.0f;
  m[1][0] = t * x * y + s * z;
  m[1][1] = t * y * y + c;
  m[1][2] = t * y * z - s * x;
  m[1][3] = 0.0f;
  m[2][0] = t * x * z - s * y;
  m[2][1] = t * y * z + s * x;
  m[2][2] = t * z * z + c;
  m[2][3] = 0.0f;
}

void C_MTXQuat(Mtx m, const Quaternion* q) {
  const f32 s = 2.0f / (q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  const f32 xs = q->x * s;
  const f32 ys = q->y * s;
  const f32 zs = q->z * s;
  const f32 wx = q->w * xs;
  const f32 wy = q->w * ys;
  const f32 wz = q->w * zs;
  const f32 xx = q->x * xs;
  const f32 xy = q->x * ys;
  const f32 xz = q->x * zs;
  const f32 yy = q->y * ys;
  const f32 yz = q->y * zs;
  const f32 zz = q->z * zs;
  m[0][0] = 1.0f - (yy + zz);
  m[0][1] = xy - wz;
  m[0][2] = xz + wy;
  m[0][3] = 0.0f;
  m[1][0] = xy + wz;
  m[1][1] = 1.0f - (xx + zz);
  m[1][2] = yz - wx;
  m[1][3] = 0.0f;
  m[2][0] = xz - wy;
  m[2][1] = yz + wx;
  m[2][2] = 1.0f - (xx + yy);
  m[2][3] = 0.0f;
}

void C_MTXReflect(Mtx m, const Vec* p, const Vec* n) {
  const f32 vxy = -2.0f * n->x * n->y;
  const f32 vxz = -2.0f * n->x * n->z;
  const f32 vyz = -2.0f * n->y * n->z;
  const f32 pdotn = 2.0f * C_VECDotProduct(p, n);
  m[0][0] = 1.0f - 2.0f * n->x * n->x;
  m[0][1] = vxy;
  m[0][2] = vxz;
  m[0][3] = pdotn * n->x;
  m[1][0] = vxy;
  m[1][1] = 1.0f - 2.0f * n->y * n->y;
  m[1][2] = vyz;
  m[1][3] = pdotn * n->y;
  m[2][0] = vxz;
  m[2][1] = vyz;
  m[2][2] = 1.0f - 2.0f * n->z * n->z;
  m[2][3] = pdotn * n->z;
}

void C_MTXReorder(const Mtx src, ROMtx dst) {
  for (int k = 0; k < 4; ++k) {
    for (int r = 0; r < 3; ++r) {
      dst[k][r] = src[r][k];
    }
  }
}

void C_MTXLookAt(Mtx m, const Vec* camPos, const Vec* camUp, const Vec* target) {
  Vec look;
  look.x = camPos->x - target->x;
  look.y = camPos->y - target->y;
  look.z = camPos->z - target->z;
  PSVECNormalize(&look, &look);
  Vec right;
  C_VECCrossProduct(camUp, &look, &right);
  PSVECNormalize(&right, &right);
  Vec up;
  C_VECCrossProduct(&look, &right, &up);
  m[0][0] = right.x;
  m[0][1] = right.y;
  m[0][2] = right.z;
  m[0][3] = -(camPos->x * right.x + camPos->y * right.y + camPos->z * right.z);
  m[1][0] = up.x;
  m[1][1] = up.y;
  m[1][2] = up.z;
  m[1][3] = -(camPos->x * up.x + camPos->y * up.y + camPos->z * up.z);
  m[2][0] = look.x;
  m[2][1] = look.y;
  m[2][2] = look.z;
  m[2][3] = -(camPos->x * look.x + camPos->y * look.y + camPos->z * look.z);
}

void C_MTXLightFrustum(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 scaleS, f32 scaleT,
                       f32 transS, f32 transT) {
  m[0][0] = (2.0f * n) / (r - l) * scaleS;
  m[0][1] = 0.0f;
  m[0][2] = (r + l) / (r - l) * scaleS - transS;
  m[0][3] = 0.0f;
  m[1][0] = 0.0f;
  m[1][1] = (2.0f * n) / (t - b) * scaleT;
  m[1][2] = (t + b) / (t - b) * scaleT - transT;
  m[1][3] = 0.0f;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = -1.0f;
  m[2][3] = 0.0f;
}

void C_MTXLightPerspective(Mtx m, f32 fovY, f32 aspect, f32 scaleS, f32 scaleT, f32 transS,
                           f32 transT) {
  const f32 g = std::tan(fovY * 0.5f * 0.017453292f);
  const f32 cot = 1.0f / g;
  m[0][0] = cot / aspect * scaleS;
  m[0][1] = 0.0f;
  m[0][2] = -transS;
  m[0][3] = 0.0f;
  m[1][0] = 0.0f;
  m[1][1] = cot * scaleT;
  m[1][2] = -transT;
  m[1][3] = 0.0f;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = -1.0f;
  m[2][3] = 0.0f;
}

void C_MTXLightOrtho(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 scaleS, f32 scaleT, f32 transS,
                     f32 transT) {
  m[0][0] = 2.0f / (r - l) * scaleS;
  m[0][1] = 0.0f;
  m[0][2] = 0.0f;
  m[0][3] = transS - (r + l) / (r - l) * scaleS;
  m[1][0] = 0.0f;
  m[1][1] = 2.0f / (t - b) * scaleT;
  m[1][2] = 0.0f;
  m[1][3] = transT - (t + b) / (t - b) * scaleT;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = 0.0f;
  m[2][3] = 1.0f;
}

void C_MTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
  const f32 x = src->x;
  const f32 y = src->y;
  const f32 z = src->z;
  dst->x = ((m[0][0] * x + m[0][1] * y) + m[0][2] * z) + m[0][3];
  dst->y = ((m[1][0] * x + m[1][1] * y) + m[1][2] * z) + m[1][3];
  dst->z = ((m[2][0] * x + m[2][1] * y) + m[2][2] * z) + m[2][3];
}

void C_MTXMultVecArray(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    C_MTXMultVec(m, &srcBase[i], &dstBase[i]);
  }
}

void C_MTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) {
  const f32 x = src->x;
  const f32 y = src->y;
  const f32 z = src->z;
  dst->x = (m[0][0] * x + m[0][1] * y) + m[0][2] * z;
  dst->y = (m[1][0] * x + m[1][1] * y) + m[1][2] * z;
  dst->z = (m[2][0] * x + m[2][1] * y) + m[2][2] * z;
}

void C_MTXMultVecArraySR(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    C_MTXMultVecSR(m, &srcBase[i], &dstBase[i]);
  }
}

void C_MTXROMultVecArray(const ROMtx m, const Vec* srcBase, Vec* dstBase, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    const f32 x = srcBase[i].x;
    const f32 y = srcBase[i].y;
    const f32 z = srcBase[i].z;
    dstBase[i].x = ((x * m[0][0] + y * m[1][0]) + z * m[2][0]) + m[3][0];
    dstBase[i].y = ((x * m[0][1] + y * m[1][1]) + z * m[2][1]) + m[3][1];
    dstBase[i].z = ((x * m[0][2] + y * m[1][2]) + z * m[2][2]) + m[3][2];
  }
}

}  // extern "C"
