// View-frustum tests of spheres and boxes.
#include "J3DU/J3DUClipper.h"

#include <cmath>
#include <initializer_list>

namespace j3du_clipper {

f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec plane(const Vec& a, const Vec& b) {
  Vec n;
  C_VECCrossProduct(&a, &b, &n);
  PSVECNormalize(&n, &n);
  return n;
}

}  // namespace j3du_clipper

void J3DUClipper::init() {
  mNear = 1.0f;
  mFar = 100000.0f;
}

void J3DUClipper::calcViewFrustum() {
  const f32 h = std::tan(mFovy * 0.5f * 0.017453292f) * mNear;
  const f32 w = mAspect * h;
  const Vec p0{w, -h, -mNear};
  const Vec p1{w, h, -mNear};
  const Vec p2{-w, h, -mNear};
  const Vec p3{-w, -h, -mNear};
  mLeft = j3du_clipper::plane(p2, p3);
  mTop = j3du_clipper::plane(p1, p2);
  mRight = j3du_clipper::plane(p0, p1);
  mBottom = j3du_clipper::plane(p3, p0);
}

int J3DUClipper::clip(const Mtx mtx, Vec centre, f32 radius) {
  Vec p;
  C_MTXMultVec(mtx, &centre, &p);
  const f32 depth = -p.z;
  if (mNear - radius > depth || depth > mFar + radius) {
    return 1;
  }
  for (const Vec* normal : {&mLeft, &mTop, &mRight, &mBottom}) {
    if (j3du_clipper::dot(*normal, p) > radius) {
      return 1;
    }
  }
  return 0;
}

int J3DUClipper::clip(const Mtx mtx, Vec* min, Vec* max) {
  // Bit per plane: near, far, left, top, right, bottom; the planes every corner so far lies outside.
  u32 allOutside = 0x3F;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec local{(corner & 1) ? max->x : min->x, (corner & 2) ? max->y : min->y,
                    (corner & 4) ? max->z : min->z};
    Vec p;
    C_MTXMultVec(mtx, &local, &p);
    const f32 depth = -p.z;
    u32 outside = 0;
    if (mNear > depth) outside |= 1u << 0;
    if (depth > mFar) outside |= 1u << 1;
    if (j3du_clipper::dot(mLeft, p) > 0.0f) outside |= 1u << 2;
    if (j3du_clipper::dot(mTop, p) > 0.0f) outside |= 1u << 3;
    if (j3du_clipper::dot(mRight, p) > 0.0f) outside |= 1u << 4;
    if (j3du_clipper::dot(mBottom, p) > 0.0f) outside |= 1u << 5;
    if (outside == 0) {
      return 0;
    }
    allOutside &= outside;
  }
  return allOutside != 0 ? 1 : 0;
}
