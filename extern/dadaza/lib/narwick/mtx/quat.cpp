// Quaternion functions of the SDK's math library, in single precision.
#include <cmath>

#include "narwick/mtx.h"

namespace quat_detail {

constexpr f32 kNormalizeEpsilon = 0.00001f;
constexpr f32 kExpEpsilon = 0.00001f;
constexpr f32 kSlerpLinear = 0.99999f;

}  // namespace quat_detail

extern "C" {

void C_QUATAdd(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  r->x = p->x + q->x;
  r->y = p->y + q->y;
  r->z = p->z + q->z;
  r->w = p->w + q->w;
}

void C_QUATSubtract(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  r->x = p->x - q->x;
  r->y = p->y - q->y;
  r->z = p->z - q->z;
  r->w = p->w - q->w;
}

void C_QUATMultiply(const Quaternion* p, const Quaternion* q, Quaternion* pq) {
  Quaternion t;
  t.w = p->w * q->w - q->x * p->x - p->y * q->y - p->z * q->z;
  t.x = p->y * q->z + (p->w * q->x + p->x * q->w) - p->z * q->y;
  t.y = p->z * q->x + (p->w * q->y + p->y * q->w) - p->x * q->z;
  t.z = p->x * q->y + (p->w * q->z + p->z * q->w) - p->y * q->x;
  *pq = t;
}

void C_QUATInverse(const Quaternion* src, Quaternion* inv) {
  f32 n = src->x * src->x + src->y * src->y + src->z * src->z + src->w * src->w;
  if (n == 0.0f) {
    n = 1.0f;
  }
  const f32 k = 1.0f / n;
  inv->x = -src->x * k;
  inv->y = -src->y * k;
  inv->z = -src->z * k;
  inv->w = src->w * k;
}

void C_QUATDivide(const Quaternion* p, const Quaternion* q, Quaternion* r) {
  Quaternion qinv;
  C_QUATInverse(q, &qinv);
  C_QUATMultiply(&qinv, p, r);
}

void C_QUATScale(const Quaternion* q, Quaternion* r, f32 scale) {
  r->x = q->x * scale;
  r->y = q->y * scale;
  r->z = q->z * scale;
  r->w = q->w * scale;
}

f32 C_QUATDotProduct(const Quaternion* p, const Quaternion* q) {
  return q->x * p->x + q->y * p->y + q->z * p->z + q->w * p->w;
}

void C_QUATNormalize(const Quaternion* src, Quaternion* unit) {
  const f32 n = C_QUATDotProduct(src, src);
  if (n >= quat_detail::kNormalizeEpsilon) {
    C_QUATScale(src, unit, 1.0f / std::sqrt(n));
  } else {
    *unit = Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
  }
}

void C_QUATExp(const Quaternion* q, Quaternion* r) {
  const f32 theta = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z);
  const f32 s = theta > quat_detail::kExpEpsilon ? std::sin(theta) / theta : 1.0f;
  r->x = q->x * s;
  r->y = q->y * s;
  r->z = q->z * s;
  r->w = std::cos(theta);
}

void C_QUATLogN(const Quaternion* q, Quaternion* r) {
  const f32 l = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z);
  const f32 a = std::atan2(l, q->w);
  const f32 s = l > 0.0f ? a / l : l;
  r->x = q->x * s;
  r->y = q->y * s;
  r->z = q->z * s;
  r->w = 0.0f;
}

void C_QUATMakeClosest(const Quaternion* q, const Quaternion* qto, Quaternion* r) {
  if (C_QUATDotProduct(q, qto) < 0.0f) {
    r->x = -q->x;
    r->y = -q->y;
    r->z = -q->z;
    r->w = -q->w;
  } else {
    *r = *q;
  }
}

void C_QUATRotAxisRad(Quaternion* r, const Vec* axis, f32 rad) {
  Vec n;
  PSVECNormalize(axis, &n);
  const f32 half = rad * 0.5f;
  const f32 s = std::sin(half);
  r->x = n.x * s;
  r->y = n.y * s;
  r->z = n.z * s;
  r->w = std::cos(half);
}

void C_QUATMtx(Quaternion* r, const Mtx m) {
  const f32 trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0f) {
    f32 s = std::sqrt(trace + 1.0f);
    r->w = s * 0.5f;
    s = 0.5f / s;
    r->x = (m[2][1] - m[1][2]) * s;
    r->y = (m[0][2] - m[2][0]) * s;
    r->z = (m[1][0] - m[0][1]) * s;
    return;
  }
  static constexpr int kNext[3] = {1, 2, 0};
  int i = m[1][1] > m[0][0] ? 1 : 0;
  if (m[2][2] > m[i][i]) {
    i = 2;
  }
  const int j = kNext[i];
  const int k = kNext[j];
  f32 s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
  f32 v[3];
  v[i] = s * 0.5f;
  if (s != 0.0f) {
    s = 0.5f / s;
  }
  r->w = (m[k][j] - m[j][k]) * s;
  v[j] = (m[i][j] + m[j][i]) * s;
  v[k] = (m[i][k] + m[k][i]) * s;
  r->x = v[0];
  r->y = v[1];
  r->z = v[2];
}

void C_QUATLerp(const Quaternion* p, const Quaternion* q, Quaternion* r, f32 t) {
  r->x = t * (q->x - p->x) + p->x;
  r->y = t * (q->y - p->y) + p->y;
  r->z = t * (q->z - p->z) + p->z;
  r->w = t * (q->w - p->w) + p->w;
}

void C_QUATSlerp(const Quaternion* p, const Quaternion* q, Quaternion* r, f32 t) {
  const f32 c = C_QUATDotProduct(p, q);
  const f32 a = std::fabs(c);
  f32 u = 1.0f - t;
  f32 v = t;
  if (a <= quat_detail::kSlerpLinear) {
    const f32 theta = std::acos(a);
    const f32 sin_theta = std::sin(theta);
    u = std::sin(u * theta) / sin_theta;
    v = std::sin(t * theta) / sin_theta;
  }
  if (c < 0.0f) {
    v = -v;
  }
  r->x = u * p->x + v * q->x;
  r->y = u * p->y + v * q->y;
  r->z = u * p->z + v * q->z;
  r->w = u * p->w + v * q->w;
}

void C_QUATSquad(const Quaternion* p, const Quaternion* a, const Quaternion* b, const Quaternion* q,
                 Quaternion* r, f32 t) {
  Quaternion pq;
  Quaternion ab;
  C_QUATSlerp(p, q, &pq, t);
  C_QUATSlerp(a, b, &ab, t);
  C_QUATSlerp(&pq, &ab, r, 2.0f * t * (1.0f - t));
}

void C_QUATCompA(const Quaternion* qprev, const Quaternion* q, const Quaternion* qnext, Quaternion* a) {
  Quaternion to_prev;
  Quaternion to_next;
  C_QUATDivide(qprev, q, &to_prev);
  C_QUATLogN(&to_prev, &to_prev);
  C_QUATDivide(qnext, q, &to_next);
  C_QUATLogN(&to_next, &to_next);
  Quaternion sum;
  C_QUATAdd(&to_prev, &to_next, &sum);
  C_QUATScale(&sum, &sum, -0.25f);
  C_QUATExp(&sum, &sum);
  C_QUATMultiply(q, &sum, a);
}

}  // extern "C"
