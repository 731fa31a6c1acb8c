#include "m_Do/m_Do_mtx.h"

#include <cmath>
#include <cstring>

#include "JMath/JMATrigonometric.h"
#include "Morvex/SComponent/c_math.h"

const Mtx g_mDoMtx_identity = {
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
};

Mtx mDoMtx_stack_c::now;
Mtx mDoMtx_stack_c::buffer[16];
MtxP mDoMtx_stack_c::next = mDoMtx_stack_c::buffer[0];
MtxP const mDoMtx_stack_c::end = reinterpret_cast<MtxP>(mDoMtx_stack_c::buffer + 16);

namespace m_do_mtx {
namespace {

f32 sin_of(s16 angle) { return JMath::sincosTable_.sinShort(angle); }
f32 cos_of(s16 angle) { return JMath::sincosTable_.cosShort(angle); }

void set_rows(Mtx m, f32 a, f32 b, f32 c, f32 d, f32 e, f32 f, f32 g, f32 h, f32 i) {
  m[0][0] = a, m[0][1] = b, m[0][2] = c, m[0][3] = 0.0f;
  m[1][0] = d, m[1][1] = e, m[1][2] = f, m[1][3] = 0.0f;
  m[2][0] = g, m[2][1] = h, m[2][2] = i, m[2][3] = 0.0f;
}

// m := m × r
void multiply(Mtx m, const Mtx r) { C_MTXConcat(m, r, m); }

// m := Rz(roll) × m
void roll_left(Mtx m, s16 roll) {
  Mtx rz;
  mDoMtx_ZrotS(rz, roll);
  C_MTXConcat(rz, m, m);
}

}  // namespace
}  // namespace m_do_mtx

void mDoMtx_XrotS(Mtx m, s16 angle) {
  const f32 s = m_do_mtx::sin_of(angle);
  const f32 c = m_do_mtx::cos_of(angle);
  m_do_mtx::set_rows(m, 1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
}

void mDoMtx_YrotS(Mtx m, s16 angle) {
  const f32 s = m_do_mtx::sin_of(angle);
  const f32 c = m_do_mtx::cos_of(angle);
  m_do_mtx::set_rows(m, c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
}

void mDoMtx_ZrotS(Mtx m, s16 angle) {
  const f32 s = m_do_mtx::sin_of(angle);
  const f32 c = m_do_mtx::cos_of(angle);
  m_do_mtx::set_rows(m, c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

void mDoMtx_XrotM(Mtx m, s16 angle) {
  Mtx r;
  mDoMtx_XrotS(r, angle);
  m_do_mtx::multiply(m, r);
}

void mDoMtx_YrotM(Mtx m, s16 angle) {
  Mtx r;
  mDoMtx_YrotS(r, angle);
  m_do_mtx::multiply(m, r);
}

void mDoMtx_ZrotM(Mtx m, s16 angle) {
  Mtx r;
  mDoMtx_ZrotS(r, angle);
  m_do_mtx::multiply(m, r);
}

void mDoMtx_XYZrotS(Mtx m, s16 x, s16 y, s16 z) {
  if (z != 0) {
    mDoMtx_ZrotS(m, z);
  } else {
    C_MTXIdentity(m);
  }
  mDoMtx_XYZrotM(m, x, y, 0);
}

void mDoMtx_XYZrotM(Mtx m, s16 x, s16 y, s16 z) {
  if (z != 0) {
    mDoMtx_ZrotM(m, z);
  }
  if (y != 0) {
    mDoMtx_YrotM(m, y);
  }
  if (x != 0) {
    mDoMtx_XrotM(m, x);
  }
}

void mDoMtx_ZXYrotS(Mtx m, s16 x, s16 y, s16 z) {
  if (y != 0) {
    mDoMtx_YrotS(m, y);
  } else {
    C_MTXIdentity(m);
  }
  mDoMtx_ZXYrotM(m, x, 0, z);
}

void mDoMtx_ZXYrotM(Mtx m, s16 x, s16 y, s16 z) {
  if (y != 0) {
    mDoMtx_YrotM(m, y);
  }
  if (x != 0) {
    mDoMtx_XrotM(m, x);
  }
  if (z != 0) {
    mDoMtx_ZrotM(m, z);
  }
}

void mDoMtx_lookAt(Mtx m, const Vec* eye, const Vec* target, s16 roll) {
  cXyz f;
  C_VECSubtract(eye, target, &f);
  PSVECNormalize(&f, &f);
  const cXyz up(0.0f, 1.0f, 0.0f);
  cXyz s = up.getCrossProduct(f);
  if (!s.normalizeRS()) {
    s.set(-f.y, 0.0f, 0.0f);
    s = s.getCrossProduct(f);
    s.normalizeRS();
  }
  cXyz u = f.getCrossProduct(s);
  u.normalizeRS();
  m[0][0] = s.x, m[0][1] = s.y, m[0][2] = s.z, m[0][3] = -C_VECDotProduct(&s, eye);
  m[1][0] = u.x, m[1][1] = u.y, m[1][2] = u.z, m[1][3] = -C_VECDotProduct(&u, eye);
  m[2][0] = f.x, m[2][1] = f.y, m[2][2] = f.z, m[2][3] = -C_VECDotProduct(&f, eye);
  m_do_mtx::roll_left(m, roll);
}

void mDoMtx_lookAt(Mtx m, const Vec* eye, const Vec* target, const Vec* up, s16 roll) {
  const cXyz eyeCopy(*eye);
  cXyz targetCopy(*target);
  cXyz upCopy(*up);
  cXyz d = eyeCopy - targetCopy;
  if (!d.normalizeRS()) {
    targetCopy.z += 1.0f;
  }
  constexpr f32 kTiny = 3.8146973e-06f;  // 2^-18
  if (std::fabs(upCopy.x) < kTiny && std::fabs(upCopy.y) < kTiny && std::fabs(upCopy.z) < kTiny) {
    upCopy.y = 1.0f;
  }
  C_MTXLookAt(m, &eyeCopy, &upCopy, &targetCopy);
  m_do_mtx::roll_left(m, roll);
  if (m[1][1] * m[1][1] + m[2][1] * m[2][1] <= kTiny) {
    // Looking straight along the up direction: once more from a raised target.
    targetCopy.y += 1.0f;
    C_MTXLookAt(m, &eyeCopy, &upCopy, &targetCopy);
    m_do_mtx::roll_left(m, roll);
  }
}

void mDoMtx_concatProjView(const Mtx44 proj, const Mtx view, Mtx44 out) {
  Mtx44 result;
  C_MTXConcat(reinterpret_cast<CMtxP>(proj), view, reinterpret_cast<MtxP>(result));
  for (int j = 0; j < 4; ++j) {
    result[3][j] = proj[3][0] * view[0][j] + proj[3][1] * view[1][j] + proj[3][2] * view[2][j];
  }
  result[3][3] += proj[3][3];
  std::memcpy(out, result, sizeof(Mtx44));
}

bool mDoMtx_inverseTranspose(const Mtx src, Mtx dst) {
  const f32 a = src[0][0], b = src[0][1], c = src[0][2];
  const f32 d = src[1][0], e = src[1][1], f = src[1][2];
  const f32 g = src[2][0], h = src[2][1], i = src[2][2];
  const f32 c00 = e * i - f * h;
  const f32 c01 = f * g - d * i;
  const f32 c02 = d * h - e * g;
  const f32 det = a * c00 + b * c01 + c * c02;
  if (det == 0.0f) {
    return false;
  }
  const f32 inv = 1.0f / det;
  m_do_mtx::set_rows(dst, c00 * inv, c01 * inv, c02 * inv,                             //
           (c * h - b * i) * inv, (a * i - c * g) * inv, (b * g - a * h) * inv,  //
           (b * f - c * e) * inv, (c * d - a * f) * inv, (a * e - b * d) * inv);
  return true;
}

void mDoMtx_QuatConcat(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  r->w = p->w * q->w - q->x * p->x - p->y * q->y - p->z * q->z;
  r->x = p->y * q->z + (p->w * q->x + p->x * q->w) - p->z * q->y;
  r->y = p->z * q->x + (p->w * q->y + p->y * q->w) - p->x * q->z;
  r->z = p->x * q->y + (p->w * q->z + p->z * q->w) - p->y * q->x;
}

void mDoMtx_MtxToRot(const Mtx m, csXyz* angles) {
  f32 h = m[0][2] * m[0][2] + m[2][2] * m[2][2];
  if (h > 0.0f) {
    h = static_cast<f32>(h * rsqrte(h));
  }
  angles->x = cM_atan2s(-m[1][2], h);
  if ((angles->x & 0x7FFF) == 0x4000) {
    angles->z = 0;
    angles->y = cM_atan2s(-m[2][0], m[0][0]);
  } else {
    angles->y = cM_atan2s(m[0][2], m[2][2]);
    angles->z = cM_atan2s(m[1][0], m[1][1]);
  }
}

bool mDoMtx_stack_c::push() {
  if (next >= end) {
    return false;
  }
  C_MTXCopy(now, next);
  next += 3;
  return true;
}

bool mDoMtx_stack_c::pop() {
  if (next <= buffer[0]) {
    return false;
  }
  next -= 3;
  C_MTXCopy(next, now);
  return true;
}

void mDoMtx_stack_c::transM(f32 x, f32 y, f32 z) {
  Mtx t;
  C_MTXTrans(t, x, y, z);
  m_do_mtx::multiply(now, t);
}

void mDoMtx_stack_c::scaleM(f32 x, f32 y, f32 z) {
  Mtx s;
  C_MTXScale(s, x, y, z);
  m_do_mtx::multiply(now, s);
}

void mDoMtx_stack_c::quatM(const Quaternion* q) {
  Mtx r;
  C_MTXQuat(r, q);
  m_do_mtx::multiply(now, r);
}
