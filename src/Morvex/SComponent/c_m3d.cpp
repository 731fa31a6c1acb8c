#include "Morvex/SComponent/c_m3d.h"

#include <cmath>

#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_cir.h"
#include "Morvex/SComponent/c_m3d_g_cps.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"
#include "Morvex/SComponent/c_m3d_g_lin.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "Morvex/SComponent/c_m3d_g_sph.h"
#include "Morvex/SComponent/c_m3d_g_tri.h"
#include "Morvex/SComponent/c_math.h"
#include "Morvex/SComponent/c_xyz.h"

const f32 G_CM3D_F_ABS_MIN = 3.8146973e-06f;

namespace c_m3d_detail {

constexpr f32 kPlaneMinCross = 0.02f;
constexpr f32 kBox2dMargin = 0.005f;
constexpr f32 kTriTolerance = 20.0f;
constexpr f32 kLinTriSkip = 0.008f;

bool nearZero(f32 v) { return std::fabs(v) < G_CM3D_F_ABS_MIN; }
f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cXyz sub(const Vec& a, const Vec& b) { return cXyz(a.x - b.x, a.y - b.y, a.z - b.z); }
cXyz add(const Vec& a, const Vec& b) { return cXyz(a.x + b.x, a.y + b.y, a.z + b.z); }
cXyz scale(const Vec& a, f32 s) { return cXyz(a.x * s, a.y * s, a.z * s); }
cXyz cross(const Vec& a, const Vec& b) {
  return cXyz(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
f32 len2(const Vec& a) { return dot(a, a); }
f32 dist2(const Vec& a, const Vec& b) { return len2(sub(a, b)); }
cXyz mid(const Vec& a, const Vec& b) { return scale(add(a, b), 0.5f); }

// The projected point-in-triangle test of one viewing axis, in that axis's (u, v) coordinates.
bool projectedInside(f32 au, f32 av, f32 bu, f32 bv, f32 cu, f32 cv, f32 pu, f32 pv, f32 tolerance,
                     bool frontOnly) {
  if (!cM3d_InclusionCheckPosIn3PosBox2d(au, av, bu, bv, cu, cv, pu, pv)) {
    return false;
  }
  const f32 e1 = cM3d_VectorProduct2d(au, av, bu, bv, pu, pv);
  const f32 e2 = cM3d_VectorProduct2d(bu, bv, cu, cv, pu, pv);
  const f32 e3 = cM3d_VectorProduct2d(cu, cv, au, av, pu, pv);
  if (!frontOnly && e1 <= tolerance && e2 <= tolerance && e3 <= tolerance) {
    return true;
  }
  return e1 >= -tolerance && e2 >= -tolerance && e3 >= -tolerance;
}

// Along y: (u, v) = (z, x).
bool insideY(const Vec& a, const Vec& b, const Vec& c, f32 x, f32 z, f32 tolerance, bool frontOnly = false) {
  return projectedInside(a.z, a.x, b.z, b.x, c.z, c.x, z, x, tolerance, frontOnly);
}
// Along x: (u, v) = (y, z).
bool insideX(const Vec& a, const Vec& b, const Vec& c, f32 y, f32 z, f32 tolerance) {
  return projectedInside(a.y, a.z, b.y, b.z, c.y, c.z, y, z, tolerance, false);
}
// Along z: (u, v) = (x, y).
bool insideZ(const Vec& a, const Vec& b, const Vec& c, f32 x, f32 y, f32 tolerance) {
  return projectedInside(a.x, a.y, b.x, b.y, c.x, c.y, x, y, tolerance, false);
}

// The range a direction's dot product takes over a box.
void boxRange(const Vec& s, const Vec& min, const Vec& max, f32* lo, f32* hi) {
  const f32 sv[3] = {s.x, s.y, s.z};
  const f32 mn[3] = {min.x, min.y, min.z};
  const f32 mx[3] = {max.x, max.y, max.z};
  *lo = 0.0f;
  *hi = 0.0f;
  for (int i = 0; i < 3; i++) {
    if (sv[i] > 0.0f) {
      *lo += sv[i] * mn[i];
      *hi += sv[i] * mx[i];
    } else if (sv[i] < 0.0f) {
      *lo += sv[i] * mx[i];
      *hi += sv[i] * mn[i];
    }
  }
}

u32 outcode(const Vec& p, const Vec& min, const Vec& max) {
  u32 code = 0;
  if (p.x > max.x) code |= 0x1;
  if (p.x < min.x) code |= 0x2;
  if (p.z > max.z) code |= 0x10;
  if (p.z < min.z) code |= 0x20;
  if (p.y > max.y) code |= 0x4;
  if (p.y < min.y) code |= 0x8;
  return code;
}

}  // namespace c_m3d_detail


// ---- points and segments

void cM3d_InDivPos1(const Vec* p, const Vec* v, f32 t, Vec* out) {
  *out = c_m3d_detail::add(*p, c_m3d_detail::scale(*v, t));
}

void cM3d_InDivPos2(const Vec* p0, const Vec* p1, f32 t, Vec* out) {
  const cXyz d = c_m3d_detail::sub(*p1, *p0);
  cM3d_InDivPos1(p0, &d, t, out);
}

f32 cM3d_Len2dSq(f32 ax, f32 ay, f32 bx, f32 by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

bool cM3d_Len2dSqPntAndSegLine(f32 px, f32 py, f32 ax, f32 ay, f32 bx, f32 by, f32* qx, f32* qy, f32* dist2Out) {
  const f32 dx = bx - ax;
  const f32 dy = by - ay;
  const f32 l2 = dx * dx + dy * dy;
  if (c_m3d_detail::nearZero(l2)) {
    *dist2Out = 0.0f;
    return false;
  }
  const f32 t = ((px - ax) * dx + (py - ay) * dy) / l2;
  *qx = ax + dx * t;
  *qy = ay + dy * t;
  *dist2Out = cM3d_Len2dSq(*qx, *qy, px, py);
  return t >= 0.0f && t <= 1.0f;
}

bool cM3d_Len3dSqPntAndSegLine(const cM3dGLin* seg, const Vec* p, Vec* q, f32* dist2Out) {
  const cXyz d = c_m3d_detail::sub(seg->end, seg->start);
  const f32 l2 = c_m3d_detail::len2(d);
  if (c_m3d_detail::nearZero(l2)) {
    *dist2Out = 0.0f;
    return false;
  }
  const f32 t = c_m3d_detail::dot(c_m3d_detail::sub(*p, seg->start), d) / l2;
  *q = c_m3d_detail::add(seg->start, c_m3d_detail::scale(d, t));
  *dist2Out = c_m3d_detail::dist2(*q, *p);
  return t >= 0.0f && t <= 1.0f;
}

f32 cM3d_lineVsPosSuisenCross(const Vec& a, const Vec& b, const Vec& p, Vec* out) {
  const cXyz d = c_m3d_detail::sub(b, a);
  const f32 l2 = c_m3d_detail::len2(d);
  if (c_m3d_detail::nearZero(l2)) {
    *out = p;
    return 0.0f;
  }
  const f32 t = c_m3d_detail::dot(c_m3d_detail::sub(p, a), d) / l2;
  *out = c_m3d_detail::add(a, c_m3d_detail::scale(d, t));
  return t;
}

f32 cM3d_lineVsPosSuisenCross(const cM3dGLin* seg, const Vec* p, Vec* out) {
  return cM3d_lineVsPosSuisenCross(seg->start, seg->end, *p, out);
}

f32 cM3d_VectorProduct2d(f32 ax, f32 ay, f32 bx, f32 by, f32 px, f32 py) {
  return (py - ay) * (bx - ax) - (px - ax) * (by - ay);
}

void cM3d_VectorProduct(const cXyz* a, const cXyz* b, const cXyz* c, cXyz* out) {
  *out = c_m3d_detail::cross(c_m3d_detail::sub(*b, *a), c_m3d_detail::sub(*c, *a));
}

void cM3d_CrawVec(const Vec& n, const Vec& v, Vec* out) {
  *out = c_m3d_detail::add(v, c_m3d_detail::scale(n, std::fabs(c_m3d_detail::dot(n, v))));
}

// ---- planes

void cM3d_CalcPla(const Vec* a, const Vec* b, const Vec* c, Vec* normal, f32* d) {
  const cXyz n = c_m3d_detail::cross(c_m3d_detail::sub(*b, *a), c_m3d_detail::sub(*c, *a));
  const f32 m = std::sqrt(c_m3d_detail::len2(n));
  if (std::fabs(m) >= c_m3d_detail::kPlaneMinCross) {
    *normal = c_m3d_detail::scale(n, 1.0f / m);
    *d = -c_m3d_detail::dot(*normal, *a);
  } else {
    *normal = cXyz(0.0f, 0.0f, 0.0f);
    *d = 0.0f;
  }
}

f32 cM3d_SignedLenPlaAndPos(const cM3dGPla* plane, const Vec* p) {
  const f32 len = std::sqrt(c_m3d_detail::len2(plane->normal));
  if (c_m3d_detail::nearZero(len)) {
    return 0.0f;
  }
  return plane->getPlaneFunc(p) / len;
}

bool cM3d_CrossInfLineVsInfPlane_proc(f32 s0, f32 s1, const Vec* p0, const Vec* p1, Vec* out) {
  const f32 q = s0 - s1;
  if (c_m3d_detail::nearZero(q)) {
    *out = *p1;
    return false;
  }
  *out = c_m3d_detail::add(*p0, c_m3d_detail::scale(c_m3d_detail::sub(*p1, *p0), s0 / q));
  return true;
}

bool cM3d_Cross_LinPla(const cM3dGLin* seg, const cM3dGPla* plane, Vec* out, bool frontToBack, bool backToFront) {
  const f32 s0 = plane->getPlaneFunc(&seg->start);
  const f32 s1 = plane->getPlaneFunc(&seg->end);
  if (s0 * s1 > 0.0f) {
    *out = seg->end;
    return false;
  }
  const bool counted = (s0 >= 0.0f && s1 <= 0.0f) ? frontToBack : backToFront;
  if (!counted) {
    *out = seg->end;
    return false;
  }
  return cM3d_CrossInfLineVsInfPlane_proc(s0, s1, &seg->start, &seg->end, out);
}

void cM3d_PlaneCrossLineProcWork(f32 n1i, f32 n1j, f32 n2i, f32 n2j, f32 dirK, f32 d1, f32 d2, f32* pi, f32* pj) {
  *pi = (n1j * d2 - n2j * d1) / dirK;
  *pj = (n2i * d1 - n1i * d2) / dirK;
}

bool cM3d_2PlaneCrossLine(const cM3dGPla& plane1, const cM3dGPla& plane2, cM3dGLin* line) {
  const cXyz dir = c_m3d_detail::cross(plane1.normal, plane2.normal);
  if (c_m3d_detail::nearZero(dir.x) && c_m3d_detail::nearZero(dir.y) && c_m3d_detail::nearZero(dir.z)) {
    return false;
  }
  const cXyz& n1 = plane1.normal;
  const cXyz& n2 = plane2.normal;
  const f32 ax = std::fabs(dir.x);
  const f32 ay = std::fabs(dir.y);
  const f32 az = std::fabs(dir.z);
  cXyz p(0.0f, 0.0f, 0.0f);
  if (ax >= ay && ax >= az) {
    cM3d_PlaneCrossLineProcWork(n1.y, n1.z, n2.y, n2.z, dir.x, plane1.d, plane2.d, &p.y, &p.z);
  } else if (ay >= az) {
    cM3d_PlaneCrossLineProcWork(n1.z, n1.x, n2.z, n2.x, dir.y, plane1.d, plane2.d, &p.z, &p.x);
  } else {
    cM3d_PlaneCrossLineProcWork(n1.x, n1.y, n2.x, n2.y, dir.z, plane1.d, plane2.d, &p.x, &p.y);
  }
  f32 s = std::sqrt(c_m3d_detail::len2(p));
  if (c_m3d_detail::nearZero(s)) {
    s = 1.0f;
  }
  line->start = p;
  line->end = c_m3d_detail::add(p, c_m3d_detail::scale(dir, s));
  return true;
}

int cM3d_3PlaneCrossPos(const cM3dGPla& plane1, const cM3dGPla& plane2, const cM3dGPla& plane3, Vec* out) {
  cM3dGLin line;
  if (!cM3d_2PlaneCrossLine(plane1, plane2, &line)) {
    return 0;
  }
  const f32 s0 = plane3.getPlaneFunc(&line.start);
  const f32 s1 = plane3.getPlaneFunc(&line.end);
  return cM3d_CrossInfLineVsInfPlane_proc(s0, s1, &line.start, &line.end, out) ? 1 : 0;
}

int cM3d_2PlaneLinePosNearPos(const cM3dGPla& plane1, const cM3dGPla& plane2, const Vec* p, Vec* out) {
  cM3dGLin line;
  if (!cM3d_2PlaneCrossLine(plane1, plane2, &line)) {
    return 0;
  }
  cM3d_lineVsPosSuisenCross(&line, p, out);
  return 1;
}

// ---- boxes

bool cM3d_Cross_AabAab(const cM3dGAab* box1, const cM3dGAab* box2) {
  const cXyz& a0 = box1->min;
  const cXyz& a1 = box1->max;
  const cXyz& b0 = box2->min;
  const cXyz& b1 = box2->max;
  if (a0.x > b1.x || b0.x > a1.x) return false;
  if (a0.y > b1.y || b0.y > a1.y) return false;
  if (a0.z > b1.z || b0.z > a1.z) return false;
  return true;
}

bool cM3d_Cross_AabCyl(const cM3dGAab* box, const cM3dGCyl* cyl) {
  const cXyz& c = cyl->center;
  const f32 r = cyl->radius;
  if (box->min.x > c.x + r || box->max.x < c.x - r) return false;
  if (box->min.z > c.z + r || box->max.z < c.z - r) return false;
  if (box->min.y > c.y + cyl->height || c.y > box->max.y) return false;
  return true;
}

bool cM3d_Cross_AabSph(const cM3dGAab* box, const cM3dGSph* sph) {
  const cXyz& c = sph->center;
  const f32 r = sph->radius;
  if (box->min.x > c.x + r || box->max.x < c.x - r) return false;
  if (box->min.z > c.z + r || box->max.z < c.z - r) return false;
  if (box->min.y > c.y + r || box->max.y < c.y - r) return false;
  return true;
}

bool cM3d_Cross_MinMaxBoxLine(const Vec* min, const Vec* max, const Vec* p0, const Vec* p1) {
  const u32 code0 = c_m3d_detail::outcode(*p0, *min, *max);
  const u32 code1 = c_m3d_detail::outcode(*p1, *min, *max);
  if ((code0 & code1) != 0) {
    return false;
  }
  if (code0 == 0 || code1 == 0) {
    return true;
  }
  // Bevel planes along the box's edges and corners: the box lies inside each, so a segment wholly
  // beyond one of them misses it.
  for (int sx = -1; sx <= 1; sx++) {
    for (int sy = -1; sy <= 1; sy++) {
      for (int sz = -1; sz <= 1; sz++) {
        const int axes = (sx != 0) + (sy != 0) + (sz != 0);
        if (axes < 2) {
          continue;
        }
        const Vec s = {static_cast<f32>(sx), static_cast<f32>(sy), static_cast<f32>(sz)};
        f32 lo, hi;
        c_m3d_detail::boxRange(s, *min, *max, &lo, &hi);
        const f32 v0 = c_m3d_detail::dot(s, *p0);
        const f32 v1 = c_m3d_detail::dot(s, *p1);
        if ((v0 > hi && v1 > hi) || (v0 < lo && v1 < lo)) {
          return false;
        }
      }
    }
  }
  const u32 faces = code0 ^ code1;
  cM3dGLin seg(*p0, *p1);
  for (int bit = 0; bit < 6; bit++) {
    if ((faces & (1u << bit)) == 0) {
      continue;
    }
    const int axis = bit / 2;
    const bool upper = (bit % 2) == 0;
    cM3dGPla plane;
    f32* n = axis == 0 ? &plane.normal.x : axis == 1 ? &plane.normal.y : &plane.normal.z;
    const f32 bound = axis == 0 ? (upper ? max->x : min->x) : axis == 1 ? (upper ? max->y : min->y)
                                                                        : (upper ? max->z : min->z);
    *n = upper ? 1.0f : -1.0f;
    plane.d = upper ? -bound : bound;
    Vec hit;
    if (!cM3d_Cross_LinPla(&seg, &plane, &hit, true, true)) {
      continue;
    }
    const bool inX = axis == 0 || (hit.x >= min->x && hit.x <= max->x);
    const bool inY = axis == 1 || (hit.y >= min->y && hit.y <= max->y);
    const bool inZ = axis == 2 || (hit.z >= min->z && hit.z <= max->z);
    if (inX && inY && inZ) {
      return true;
    }
  }
  return false;
}

// ---- triangles

bool cM3d_InclusionCheckPosIn3PosBox2d(f32 au, f32 av, f32 bu, f32 bv, f32 cu, f32 cv, f32 pu, f32 pv) {
  const f32 m = c_m3d_detail::kBox2dMargin;
  f32 lo = std::fmin(au, std::fmin(bu, cu));
  f32 hi = std::fmax(au, std::fmax(bu, cu));
  if (pu < lo - m || pu > hi + m) {
    return false;
  }
  lo = std::fmin(av, std::fmin(bv, cv));
  hi = std::fmax(av, std::fmax(bv, cv));
  return !(pv < lo - m || pv > hi + m);
}

bool cM3d_InclusionCheckPosIn3PosBox3d(const Vec* a, const Vec* b, const Vec* c, const Vec* p, f32 margin) {
  const auto outside = [margin](f32 pa, f32 pb, f32 pc, f32 pp) {
    const f32 lo = std::fmin(pa, std::fmin(pb, pc)) - margin;
    const f32 hi = std::fmax(pa, std::fmax(pb, pc)) + margin;
    return pp < lo || pp > hi;
  };
  if (outside(a->x, b->x, c->x, p->x)) return false;
  if (outside(a->z, b->z, c->z, p->z)) return false;
  if (outside(a->y, b->y, c->y, p->y)) return false;
  return true;
}

bool cM3d_CrossY_Tri(const cM3dGTri& tri, const Vec* p) {
  if (c_m3d_detail::nearZero(tri.normal.y)) {
    return false;
  }
  return c_m3d_detail::insideY(tri.a, tri.b, tri.c, p->x, p->z, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossY_Tri(const Vec& a, const Vec& b, const Vec& c, const cM3dGPla& plane, const Vec* p) {
  if (c_m3d_detail::nearZero(plane.normal.y)) {
    return false;
  }
  return c_m3d_detail::insideY(a, b, c, p->x, p->z, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossY_Tri_Front(const Vec& a, const Vec& b, const Vec& c, const Vec* p) {
  return c_m3d_detail::insideY(a, b, c, p->x, p->z, c_m3d_detail::kTriTolerance, true);
}

bool cM3d_CrossX_LinTri_proc(const cM3dGTri* tri, f32 y, f32 z) {
  return c_m3d_detail::insideX(tri->a, tri->b, tri->c, y, z, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossY_LinTri_proc(const cM3dGTri* tri, f32 x, f32 z) {
  return c_m3d_detail::insideY(tri->a, tri->b, tri->c, x, z, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossZ_LinTri_proc(const cM3dGTri* tri, f32 x, f32 y) {
  return c_m3d_detail::insideZ(tri->a, tri->b, tri->c, x, y, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossX_Tri(const cM3dGTri& tri, const Vec* p) {
  if (c_m3d_detail::nearZero(tri.normal.x)) {
    return false;
  }
  return c_m3d_detail::insideX(tri.a, tri.b, tri.c, p->y, p->z, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossZ_Tri(const cM3dGTri& tri, const Vec* p) {
  if (c_m3d_detail::nearZero(tri.normal.z)) {
    return false;
  }
  return c_m3d_detail::insideZ(tri.a, tri.b, tri.c, p->x, p->y, c_m3d_detail::kTriTolerance);
}

bool cM3d_CrossY_Tri(const cM3dGTri& tri, f32 x, f32 z) {
  if (c_m3d_detail::nearZero(tri.normal.y)) {
    return false;
  }
  return c_m3d_detail::insideY(tri.a, tri.b, tri.c, x, z, 0.0f);
}

bool cM3d_CrossX_Tri(const cM3dGTri& tri, f32 y, f32 z) {
  if (c_m3d_detail::nearZero(tri.normal.x)) {
    return false;
  }
  return c_m3d_detail::insideX(tri.a, tri.b, tri.c, y, z, 0.0f);
}

bool cM3d_CrossZ_Tri(const cM3dGTri& tri, f32 x, f32 y) {
  if (c_m3d_detail::nearZero(tri.normal.z)) {
    return false;
  }
  return c_m3d_detail::insideZ(tri.a, tri.b, tri.c, x, y, 0.0f);
}

bool cM3d_CrossY_Tri(const cM3dGTri& tri, const Vec* p, f32* y) {
  if (!cM3d_CrossY_Tri(tri, p)) {
    return false;
  }
  *y = (-tri.normal.x * p->x - tri.normal.z * p->z - tri.d) / tri.normal.y;
  return true;
}

bool cM3d_CrossY_Tri(const cM3dGTri& tri, const Vec* p, const f32* heights, f32* y) {
  const Vec low = {p->x, heights[0], p->z};
  const Vec high = {p->x, heights[1], p->z};
  const f32 s0 = tri.getPlaneFunc(&low);
  const f32 s1 = tri.getPlaneFunc(&high);
  if ((s0 > 0.0f && s1 > 0.0f) || (s0 < 0.0f && s1 < 0.0f)) {
    return false;
  }
  return cM3d_CrossY_Tri(tri, p, y);
}

bool cM3d_Cross_LinTri(const cM3dGLin* seg, const cM3dGTri* tri, Vec* out, bool frontToBack, bool backToFront) {
  if (!cM3d_Cross_LinPla(seg, tri, out, frontToBack, backToFront)) {
    return false;
  }
  const f32 skip = c_m3d_detail::kLinTriSkip;
  if (std::fabs(tri->normal.x) >= skip && !cM3d_CrossX_LinTri_proc(tri, out->y, out->z)) {
    return false;
  }
  if (std::fabs(tri->normal.y) >= skip && !cM3d_CrossY_LinTri_proc(tri, out->x, out->z)) {
    return false;
  }
  if (std::fabs(tri->normal.z) >= skip && !cM3d_CrossZ_LinTri_proc(tri, out->x, out->y)) {
    return false;
  }
  return true;
}

bool cM3d_Cross_LinTri_Easy(const cM3dGTri* tri, const Vec* p) {
  if (!c_m3d_detail::nearZero(tri->normal.x) && !cM3d_CrossX_Tri(*tri, p)) {
    return false;
  }
  if (!c_m3d_detail::nearZero(tri->normal.y) && !cM3d_CrossY_Tri(*tri, p)) {
    return false;
  }
  if (!c_m3d_detail::nearZero(tri->normal.z) && !cM3d_CrossZ_Tri(*tri, p)) {
    return false;
  }
  return true;
}

// ---- angles and matrices

void cM3d_CalcVecAngle(const Vec& v, s16* angleX, s16* angleZ) {
  *angleX = static_cast<s16>(-cM_atan2s(-v.z * v.y, 1.0f));
  *angleZ = cM_atan2s(-v.x * v.y, 1.0f);
}

void cM3d_CalcVecZAngle(const Vec& v, csXyz* angles) {
  angles->x = static_cast<s16>(-cM_atan2s(v.y, std::sqrt(v.x * v.x + v.z * v.z)));
  angles->y = cM_atan2s(v.x, v.z);
  angles->z = 0;
}

bool cM3d_UpMtx_Base(const Vec& base, const Vec& v, Mtx mtx) {
  if (c_m3d_detail::nearZero(std::sqrt(c_m3d_detail::len2(v)))) {
    C_MTXIdentity(mtx);
    return false;
  }
  Vec n;
  PSVECNormalize(&v, &n);
  cXyz axis = c_m3d_detail::cross(base, n);
  if (c_m3d_detail::nearZero(std::sqrt(c_m3d_detail::len2(axis)))) {
    axis.set(1.0f, 0.0f, 0.0f);
  }
  f32 c = c_m3d_detail::dot(base, n);
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  C_MTXRotAxisRad(mtx, &axis, std::acos(c));
  return true;
}

bool cM3d_UpMtx(const Vec& v, Mtx mtx) { return cM3d_UpMtx_Base(cXyz::BaseY, v, mtx); }

void cM2d_CrossCirLin(const cM2dGCir& cir, f32 px, f32 py, f32 dx, f32 dy, f32* qx, f32* qy) {
  const f32 wx = px - cir.x;
  const f32 wy = py - cir.y;
  const f32 a = dx * dx + dy * dy;
  const f32 b = 2.0f * (dx * wx + dy * wy);
  const f32 c = wx * wx + wy * wy - cir.radius * cir.radius;
  f32 t = c;  // kept when the line misses the circle
  if (c_m3d_detail::nearZero(a)) {
    if (!c_m3d_detail::nearZero(b)) {
      t = -c / b;
    }
  } else {
    const f32 disc = b * b - 4.0f * a * c;
    if (c_m3d_detail::nearZero(disc)) {
      t = -b / (2.0f * a);
    } else if (disc > 0.0f) {
      const f32 root = std::sqrt(disc);
      t = std::fmax((root - b) / (2.0f * a), (-b - root) / (2.0f * a));
    }
  }
  if (c_m3d_detail::nearZero(t)) {
    *qx = px;
    *qy = py;
  } else {
    *qx = px + dx * t;
    *qy = py + dy * t;
  }
}

// ---- spheres

bool cM3d_Cross_SphPnt(const cM3dGSph* sph, const Vec* p) {
  return c_m3d_detail::dist2(*p, sph->center) <= sph->radius * sph->radius;
}

bool cM3d_Cross_SphSph(const cM3dGSph* s1, const cM3dGSph* s2, f32* distance, f32* overlap) {
  *distance = std::sqrt(c_m3d_detail::dist2(s1->center, s2->center));
  const f32 x = s1->radius + s2->radius - *distance;
  *overlap = x > G_CM3D_F_ABS_MIN ? x : 0.0f;
  return x > G_CM3D_F_ABS_MIN;
}

bool cM3d_Cross_SphSph(const cM3dGSph* s1, const cM3dGSph* s2, f32* overlap) {
  f32 distance;
  return cM3d_Cross_SphSph(s1, s2, &distance, overlap);
}

bool cM3d_Cross_SphSph(const cM3dGSph* s1, const cM3dGSph* s2, Vec* out) {
  f32 distance, overlap;
  if (!cM3d_Cross_SphSph(s1, s2, &distance, &overlap)) {
    return false;
  }
  if (c_m3d_detail::nearZero(distance)) {
    *out = s1->center;
  } else {
    const cXyz toFirst = c_m3d_detail::sub(s1->center, s2->center);
    *out = c_m3d_detail::add(s2->center, c_m3d_detail::scale(toFirst, s2->radius / distance));
  }
  return true;
}

bool cM3d_Cross_LinSph(const cM3dGLin* seg, const cM3dGSph* sph, Vec* out) {
  const cXyz& s = seg->start;
  const cXyz& e = seg->end;
  const cXyz& c = sph->center;
  const f32 r = sph->radius;
  if ((s.x > c.x + r && e.x > c.x + r) || (s.x < c.x - r && e.x < c.x - r)) return false;
  if ((s.y > c.y + r && e.y > c.y + r) || (s.y < c.y - r && e.y < c.y - r)) return false;
  if ((s.z > c.z + r && e.z > c.z + r) || (s.z < c.z - r && e.z < c.z - r)) return false;
  const cXyz d = c_m3d_detail::sub(e, s);
  const f32 l2 = c_m3d_detail::len2(d);
  if (c_m3d_detail::nearZero(l2)) {
    return false;
  }
  const f32 t = c_m3d_detail::dot(c_m3d_detail::sub(c, s), d) / l2;
  if (t < 0.0f || t > 1.0f) {
    const cXyz& nearer = c_m3d_detail::dist2(s, c) < c_m3d_detail::dist2(e, c) ? s : e;
    if (cM3d_Cross_SphPnt(sph, &nearer)) {
      *out = nearer;
      return true;
    }
    return false;
  }
  *out = c_m3d_detail::add(s, c_m3d_detail::scale(d, t));
  return c_m3d_detail::dist2(*out, c) <= r * r;
}

int cM3d_Cross_LinSph_CrossPos(const cM3dGSph& sph, const cM3dGLin& seg, Vec* out1, Vec* out2) {
  const cXyz d = c_m3d_detail::sub(seg.end, seg.start);
  const cXyz w = c_m3d_detail::sub(seg.start, sph.center);
  const f32 a = c_m3d_detail::dot(d, d);
  const f32 b = 2.0f * c_m3d_detail::dot(d, w);
  const f32 c = c_m3d_detail::dot(w, w) - sph.radius * sph.radius;
  if (c_m3d_detail::nearZero(a)) {
    if (c_m3d_detail::nearZero(b)) {
      return 0;
    }
    *out1 = c_m3d_detail::add(seg.start, c_m3d_detail::scale(d, -c / b));
    return 1;
  }
  const f32 disc = b * b - 4.0f * a * c;
  if (c_m3d_detail::nearZero(disc)) {
    *out1 = c_m3d_detail::add(seg.start, c_m3d_detail::scale(d, -b / (2.0f * a)));
    return 1;
  }
  if (disc < 0.0f) {
    return 0;
  }
  const f32 root = std::sqrt(disc);
  *out1 = c_m3d_detail::add(seg.start, c_m3d_detail::scale(d, (root - b) / (2.0f * a)));
  *out2 = c_m3d_detail::add(seg.start, c_m3d_detail::scale(d, (-b - root) / (2.0f * a)));
  return 2;
}

void cM3d_CalcSphVsTriCrossPoint(const cM3dGSph* sph, const cM3dGTri* tri, Vec* out) {
  const cXyz m = c_m3d_detail::mid(tri->a, tri->b);
  const f32 q2 = c_m3d_detail::dist2(m, sph->center);
  if (c_m3d_detail::nearZero(q2)) {
    *out = sph->center;
  } else {
    // The radius over the squared distance, as the game has always placed this point.
    *out = c_m3d_detail::add(sph->center, c_m3d_detail::scale(c_m3d_detail::sub(m, sph->center), sph->radius / q2));
  }
}

bool cM3d_Cross_SphTri(const cM3dGSph* sph, const cM3dGTri* tri, Vec* out) {
  const f32 r = sph->radius;
  if (!cM3d_InclusionCheckPosIn3PosBox3d(&tri->a, &tri->b, &tri->c, &sph->center, r)) {
    return false;
  }
  const f32 s = cM3d_SignedLenPlaAndPos(tri, &sph->center);
  if (r < std::fabs(s)) {
    return false;
  }
  const cXyz q = c_m3d_detail::sub(sph->center, c_m3d_detail::scale(tri->normal, s));
  bool hit;
  if (std::fabs(tri->normal.y) > 0.5f) {
    hit = cM3d_CrossY_Tri(*tri, q.x, q.z);
  } else if (std::fabs(tri->normal.x) > 0.5f) {
    hit = cM3d_CrossX_Tri(*tri, q.y, q.z);
  } else {
    hit = cM3d_CrossZ_Tri(*tri, q.x, q.y);
  }
  if (!hit) {
    Vec scratch;
    const cM3dGLin edges[3] = {cM3dGLin(tri->a, tri->b), cM3dGLin(tri->b, tri->c), cM3dGLin(tri->c, tri->a)};
    for (const cM3dGLin& edge : edges) {
      if (cM3d_Cross_LinSph(&edge, sph, &scratch)) {
        hit = true;
        break;
      }
    }
  }
  if (hit && out != nullptr) {
    cM3d_CalcSphVsTriCrossPoint(sph, tri, out);
  }
  return hit;
}

// ---- cylinders

bool cM3d_Cross_CylPnt(const cM3dGCyl* cyl, const Vec* p) {
  const f32 dx = p->x - cyl->center.x;
  const f32 dz = p->z - cyl->center.z;
  return dx * dx + dz * dz < cyl->radius * cyl->radius && cyl->center.y < p->y &&
         p->y < cyl->center.y + cyl->height;
}

bool cM3d_Cross_CylSph(const cM3dGCyl* cyl, const cM3dGSph* sph, f32* overlap) {
  const f32 d = cyl->center.absXZ(sph->center);
  const f32 reach = cyl->radius + sph->radius;
  if (reach < d) {
    return false;
  }
  if (!(cyl->center.y <= sph->center.y + sph->radius && cyl->center.y + cyl->height >= sph->center.y - sph->radius)) {
    return false;
  }
  *overlap = reach - d;
  return true;
}

bool cM3d_Cross_CylSph(const cM3dGCyl* cyl, const cM3dGSph* sph, Vec* out, f32* overlap) {
  if (!cM3d_Cross_CylSph(cyl, sph, overlap)) {
    return false;
  }
  const f32 d = cyl->center.absXZ(sph->center);
  if (!c_m3d_detail::nearZero(d) && cyl->radius / d <= 1.0f) {
    const cXyz toSphere = c_m3d_detail::sub(sph->center, cyl->center);
    *out = c_m3d_detail::add(cyl->center, c_m3d_detail::scale(toSphere, cyl->radius / d));
  } else {
    *out = sph->center;
  }
  return true;
}

namespace c_m3d_detail {

// The shared rejections of the two cylinder pair tests; dist2Out is the horizontal squared distance.
bool cylCylReach(const cM3dGCyl* c1, const cM3dGCyl* c2, f32* dist2Out) {
  const f32 dx = c1->center.x - c2->center.x;
  const f32 dz = c1->center.z - c2->center.z;
  *dist2Out = dx * dx + dz * dz;
  const f32 reach = c1->radius + c2->radius;
  if (*dist2Out > reach * reach) return false;
  if (c2->center.y > c1->center.y + c1->height || c1->center.y > c2->center.y + c2->height) return false;
  return true;
}

}  // namespace c_m3d_detail

bool cM3d_Cross_CylCyl(const cM3dGCyl* c1, const cM3dGCyl* c2, f32* overlap) {
  f32 d2;
  if (!c_m3d_detail::cylCylReach(c1, c2, &d2)) {
    *overlap = 0.0f;
    return false;
  }
  *overlap = c1->radius + c2->radius - std::sqrt(d2);
  return true;
}

bool cM3d_Cross_CylCyl(const cM3dGCyl* c1, const cM3dGCyl* c2, Vec* out) {
  f32 d2;
  if (!c_m3d_detail::cylCylReach(c1, c2, &d2)) {
    return false;
  }
  const f32 d = std::sqrt(d2);
  if (c_m3d_detail::nearZero(d)) {
    *out = c2->center;
    return true;
  }
  f32 y = c2->center.y + c2->height * 0.5f;
  if (y < c1->center.y) y = c1->center.y;
  if (y > c1->center.y + c1->height) y = c1->center.y + c1->height;
  const f32 k = c2->radius / d;
  out->x = c2->center.x + (c1->center.x - c2->center.x) * k;
  out->y = y;
  out->z = c2->center.z + (c1->center.z - c2->center.z) * k;
  return true;
}

int cM3d_Cross_CylPntPnt(const cM3dGCyl* cyl, const Vec* p0, const Vec* p1, Vec* out1, Vec* out2) {
  if (cM3d_Cross_CylPnt(cyl, p0) && cM3d_Cross_CylPnt(cyl, p1)) {
    *out1 = *p0;
    *out2 = *p1;
    return 2;
  }
  const cXyz& c = cyl->center;
  const f32 r = cyl->radius;
  const f32 h = cyl->height;
  const cXyz s = c_m3d_detail::sub(*p0, c);
  const cXyz d = c_m3d_detail::sub(*p1, *p0);
  // Candidate points in list order: bottom face, top face, first side root, second side root.
  cXyz points[4];
  bool have[4] = {false, false, false, false};
  if (!c_m3d_detail::nearZero(d.y)) {
    const f32 faceY[2] = {0.0f, h};
    for (int i = 0; i < 2; i++) {
      const f32 t = (faceY[i] - s.y) / d.y;
      const f32 fx = s.x + d.x * t;
      const f32 fz = s.z + d.z * t;
      if (t >= 0.0f && t <= 1.0f && fx * fx + fz * fz < r * r) {
        points[i].set(c.x + fx, c.y + faceY[i], c.z + fz);
        have[i] = true;
      }
    }
  }
  const f32 a = d.x * d.x + d.z * d.z;
  const f32 b = 2.0f * (d.x * s.x + d.z * s.z);
  const f32 cc = s.x * s.x + s.z * s.z - r * r;
  f32 roots[2];
  int rootCount;
  if (c_m3d_detail::nearZero(2.0f * a)) {
    if (c_m3d_detail::nearZero(b)) {
      return 0;
    }
    roots[0] = -cc / b;
    rootCount = 1;
  } else {
    const f32 disc = b * b - 4.0f * a * cc;
    if (disc < 0.0f) {
      return 0;
    }
    const f32 root = std::sqrt(disc);
    roots[0] = (root - b) / (2.0f * a);
    rootCount = 1;
    if (disc > 0.0f) {
      roots[1] = (-b - root) / (2.0f * a);
      rootCount = 2;
    }
  }
  bool counts[2] = {false, false};
  for (int i = 0; i < rootCount; i++) {
    const f32 t = roots[i];
    const f32 y = s.y + d.y * t;
    counts[i] = t >= 0.0f && t <= 1.0f && y >= 0.0f && y <= h;
  }
  if (!counts[0] && !counts[1]) {
    return 0;
  }
  const int first = counts[0] ? 0 : 1;
  points[2] = c_m3d_detail::add(*p0, c_m3d_detail::scale(d, roots[first]));
  have[2] = true;
  if (counts[0] && counts[1]) {
    points[3] = c_m3d_detail::add(*p0, c_m3d_detail::scale(d, roots[1]));
    have[3] = true;
  }
  if (!have[0] && !have[1] && !have[3]) {
    *out1 = points[2];
    return 1;
  }
  const cXyz* pair[2];
  int n = 0;
  for (int i = 0; i < 4 && n < 2; i++) {
    if (have[i]) {
      pair[n++] = &points[i];
    }
  }
  if (c_m3d_detail::dist2(*p0, *pair[1]) <= c_m3d_detail::dist2(*p0, *pair[0])) {
    *out1 = *pair[1];
    *out2 = *pair[0];
  } else {
    *out1 = *pair[0];
    *out2 = *pair[1];
  }
  return 1;
}

int cM3d_Cross_CylLin(const cM3dGCyl* cyl, const cM3dGLin* seg, Vec* out1, Vec* out2) {
  return cM3d_Cross_CylPntPnt(cyl, &seg->start, &seg->end, out1, out2);
}

bool cM3d_Cross_CylTri(const cM3dGCyl* cyl, const cM3dGTri* tri, Vec* out) {
  const cXyz& c = cyl->center;
  const f32 top = c.y + cyl->height;
  if (c.y > tri->a.y && c.y > tri->b.y && c.y > tri->c.y) return false;
  if (top < tri->a.y && top < tri->b.y && top < tri->c.y) return false;
  const cXyz* edges[3][2] = {{&tri->a, &tri->b}, {&tri->c, &tri->b}, {&tri->a, &tri->c}};
  f32 best = 1e9f;
  bool found = false;
  for (const auto& edge : edges) {
    Vec o1, o2;
    if (cM3d_Cross_CylPntPnt(cyl, edge[0], edge[1], &o1, &o2) == 0) {
      continue;
    }
    const f32 d = c_m3d_detail::dist2(o1, *edge[0]);
    if (!found || d < best) {
      *out = o1;
      best = d;
      found = true;
    }
  }
  if (found) {
    return true;
  }
  const f32 heights[2] = {c.y, top};
  f32 y;
  if (!cM3d_CrossY_Tri(*tri, &c, heights, &y)) {
    return false;
  }
  const cXyz s(c.x, y, c.z);
  const cXyz m = c_m3d_detail::mid(tri->a, tri->b);
  const cXyz delta = c_m3d_detail::sub(m, s);
  const f32 e = std::sqrt(delta.x * delta.x + delta.z * delta.z);
  if (!c_m3d_detail::nearZero(e)) {
    *out = c_m3d_detail::add(s, c_m3d_detail::scale(delta, cyl->radius / e));
  } else {
    *out = m;
  }
  return true;
}

// ---- capsules

int cM3d_Check_LinLin(const cM3dGLin* seg1, const cM3dGLin* seg2, f32* t1, f32* t2) {
  const cXyz d1 = c_m3d_detail::sub(seg1->end, seg1->start);
  const cXyz d2 = c_m3d_detail::sub(seg2->end, seg2->start);
  const f32 l1 = std::sqrt(c_m3d_detail::len2(d1));
  const f32 l2 = std::sqrt(c_m3d_detail::len2(d2));
  if (c_m3d_detail::nearZero(l1) || c_m3d_detail::nearZero(l2)) {
    return 1;
  }
  const cXyz u = c_m3d_detail::scale(d1, 1.0f / l1);
  const cXyz v = c_m3d_detail::scale(d2, 1.0f / l2);
  const cXyz w = c_m3d_detail::sub(seg1->start, seg2->start);
  const f32 a = c_m3d_detail::dot(u, v);
  const f32 b = c_m3d_detail::dot(w, u);
  const f32 c = c_m3d_detail::dot(w, v);
  const f32 det = std::fabs(1.0f - a * a);
  if (!c_m3d_detail::nearZero(det)) {
    *t1 = ((a * c - b) / det) / l1;
    *t2 = ((c - a * b) / det) / l2;
    return 3;
  }
  f32 s1 = -b;
  f32 partner = 0.0f;
  if (s1 < 0.0f || s1 > l1) {
    s1 = a * l2 - b;
    partner = l2;
  }
  f32 s, t;
  if (s1 >= 0.0f && s1 <= l1) {
    s = s1;
    t = partner;
  } else {
    s = 0.0f;
    t = c;
  }
  if (t < 0.0f || t > l2) {
    s = l1;
    t = a * l1 + c;
  }
  *t1 = s / l1;
  *t2 = t / l2;
  return 2;
}

f32 cM3d_2LinCenter(const cM3dGLin& seg1, f32 t1, const cM3dGLin& seg2, f32 t2, Vec* out) {
  Vec p1, p2;
  seg1.CalcPos(&p1, t1);
  seg2.CalcPos(&p2, t2);
  *out = c_m3d_detail::mid(p1, p2);
  return std::sqrt(c_m3d_detail::dist2(p1, p2));
}

namespace c_m3d_detail {

// A segment's point at t, clamped to its ends.
cXyz clampedPos(const cM3dGLin& seg, f32 t) {
  if (t < 0.0f) return seg.start;
  if (t > 1.0f) return seg.end;
  Vec p;
  seg.CalcPos(&p, t);
  return p;
}

bool inOpenUnit(f32 t) { return t > 0.0f && t < 1.0f; }
bool inClosedUnit(f32 t) { return t >= 0.0f && t <= 1.0f; }

}  // namespace c_m3d_detail

bool cM3d_Cross_CpsCps(const cM3dGCps& k1, const cM3dGCps& k2, Vec* out) {
  f32 t1, t2;
  const int n = cM3d_Check_LinLin(&k1, &k2, &t1, &t2);
  if (n == 1) {
    return false;
  }
  cXyz p1, p2;
  if (n == 2) {
    if (!c_m3d_detail::inOpenUnit(t1) || !c_m3d_detail::inOpenUnit(t2)) {
      return false;
    }
    k1.CalcPos(&p1, t1);
    k2.CalcPos(&p2, t2);
  } else {
    p1 = c_m3d_detail::clampedPos(k1, t1);
    p2 = c_m3d_detail::clampedPos(k2, t2);
  }
  if (std::sqrt(c_m3d_detail::dist2(p1, p2)) < k1.radius + k2.radius) {
    *out = c_m3d_detail::mid(p1, p2);
    return true;
  }
  return false;
}

bool cM3d_Cross_CpsCyl_Check(const cM3dGCps& cps, const cM3dGCyl& cyl, const Vec& p1, const Vec& p2, Vec* out) {
  if (std::sqrt(c_m3d_detail::dist2(p1, p2)) < cps.radius + cyl.radius) {
    *out = c_m3d_detail::mid(p1, p2);
    return true;
  }
  return false;
}

bool cM3d_Cross_CpsCyl(const cM3dGCps& cps, const cM3dGCyl& cyl, Vec* out) {
  if (cM3d_Cross_CylPnt(&cyl, &cps.end)) {
    *out = cps.end;
    return true;
  }
  if (cM3d_Cross_CylPnt(&cyl, &cps.start)) {
    *out = cps.start;
    return true;
  }
  const cXyz bottom = cyl.center;
  const cXyz top(cyl.center.x, cyl.center.y + cyl.height, cyl.center.z);
  Vec q;
  f32 d2;
  if (cM3d_Len3dSqPntAndSegLine(&cps, &top, &q, &d2) && std::sqrt(c_m3d_detail::dist2(top, q)) < cps.radius) {
    *out = top;
    return true;
  }
  if (cM3d_Len3dSqPntAndSegLine(&cps, &bottom, &q, &d2) && std::sqrt(c_m3d_detail::dist2(bottom, q)) < cps.radius) {
    *out = c_m3d_detail::mid(bottom, q);
    return true;
  }
  const cM3dGLin axis(bottom, top);
  f32 t1, t2;
  const int n = cM3d_Check_LinLin(&cps, &axis, &t1, &t2);
  if (n == 1) {
    cM3dGSph sph;
    sph.Set(cps.start, cps.radius);
    f32 overlap;
    return cM3d_Cross_CylSph(&cyl, &sph, out, &overlap);
  }
  if (n == 2) {
    if (!c_m3d_detail::inClosedUnit(t1) || !c_m3d_detail::inClosedUnit(t2)) {
      return false;
    }
    Vec p1, p2;
    cps.CalcPos(&p1, t1);
    axis.CalcPos(&p2, t2);
    return cM3d_Cross_CpsCyl_Check(cps, cyl, p1, p2, out);
  }
  const cXyz p1 = c_m3d_detail::clampedPos(cps, t1);
  if (t2 < 0.0f) {
    return cM3d_Cross_CpsCyl_Check(cps, cyl, p1, bottom, out);
  }
  if (t2 > 1.0f) {
    return cM3d_Cross_CpsCyl_Check(cps, cyl, p1, top, out);
  }
  Vec p2;
  axis.CalcPos(&p2, t2);
  return cM3d_Cross_CpsCyl_Check(cps, cyl, p1, p2, out);
}

bool cM3d_Cross_CpsSph(const cM3dGCps& cps, const cM3dGSph& sph, Vec* out) {
  const f32 reach = cps.radius + sph.radius;
  cXyz nearPos;
  if (std::sqrt(c_m3d_detail::dist2(cps.start, sph.center)) < reach) {
    nearPos = cps.start;
  } else if (std::sqrt(c_m3d_detail::dist2(cps.end, sph.center)) < reach) {
    nearPos = cps.end;
  } else {
    Vec q;
    f32 d2;
    if (!cM3d_Len3dSqPntAndSegLine(&cps, &sph.center, &q, &d2) || !(std::sqrt(d2) < reach)) {
      return false;
    }
    nearPos = q;
  }
  Vec p1, p2;
  const int n = cM3d_Cross_LinSph_CrossPos(sph, cps, &p1, &p2);
  if (n == 2) {
    *out = c_m3d_detail::dist2(p1, cps.start) < c_m3d_detail::dist2(p2, cps.start) ? p1 : p2;
  } else if (n == 1) {
    *out = p1;
  } else {
    *out = c_m3d_detail::add(nearPos, c_m3d_detail::scale(c_m3d_detail::sub(nearPos, sph.center), 0.5f));
  }
  return true;
}

bool cM3d_Cross_CpsTri(const cM3dGCps& cps, cM3dGTri tri, Vec* out) {
  cM3dGSph sph;
  sph.Set(cps.start, cps.radius);
  if (cM3d_Cross_SphTri(&sph, &tri, out)) {
    return true;
  }
  sph.SetC(cps.end);
  if (cM3d_Cross_SphTri(&sph, &tri, out)) {
    return true;
  }
  if (!cM3d_Cross_LinPla(&cps, &tri, out, true, true)) {
    return false;
  }
  if (cM3d_Cross_LinTri_Easy(&tri, out)) {
    return true;
  }
  const cM3dGLin edges[3] = {cM3dGLin(tri.a, tri.b), cM3dGLin(tri.b, tri.c), cM3dGLin(tri.c, tri.a)};
  for (const cM3dGLin& edge : edges) {
    f32 t1, t2;
    const int n = cM3d_Check_LinLin(&cps, &edge, &t1, &t2);
    if (n >= 2 && c_m3d_detail::inOpenUnit(t1) && c_m3d_detail::inOpenUnit(t2) &&
        cM3d_2LinCenter(cps, t1, edge, t2, out) < cps.radius) {
      return true;
    }
  }
  return false;
}

namespace c_m3d_detail {

// Whether all three corners lie strictly on one side of the plane.
bool cornersOneSide(const cM3dGPla& plane, const cM3dGTri& tri) {
  const f32 a = plane.getPlaneFunc(&tri.a);
  const f32 b = plane.getPlaneFunc(&tri.b);
  const f32 c = plane.getPlaneFunc(&tri.c);
  return (a > 0.0f && b > 0.0f && c > 0.0f) || (a < 0.0f && b < 0.0f && c < 0.0f);
}

bool edgesCross(const cM3dGTri& edgesOf, const cM3dGTri& other, Vec* out) {
  const cM3dGLin edges[3] = {cM3dGLin(edgesOf.a, edgesOf.b), cM3dGLin(edgesOf.b, edgesOf.c),
                             cM3dGLin(edgesOf.c, edgesOf.a)};
  for (const cM3dGLin& edge : edges) {
    if (cM3d_Cross_LinTri(&edge, &other, out, true, true)) {
      return true;
    }
  }
  return false;
}

}  // namespace c_m3d_detail

bool cM3d_Cross_TriTri(const cM3dGTri& t1, const cM3dGTri& t2, Vec* out) {
  if (c_m3d_detail::cornersOneSide(t1, t2) || c_m3d_detail::cornersOneSide(t2, t1)) {
    return false;
  }
  return c_m3d_detail::edgesCross(t2, t1, out) || c_m3d_detail::edgesCross(t1, t2, out);
}
