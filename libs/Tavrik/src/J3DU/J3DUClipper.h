#pragma once
// Tests spheres and boxes, given with a matrix into view space, against the view frustum.
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DUClipper {
 public:
  J3DUClipper() { init(); }
  virtual ~J3DUClipper() = default;

  // Near 1, far 100000; the field of view, aspect and plane normals are the caller's to set.
  void init();
  // The four side-plane normals from the field of view, aspect and near distance.
  void calcViewFrustum();
  // 1 when the sphere lies outside the frustum.
  int clip(const Mtx mtx, Vec centre, f32 radius);
  // 1 when every corner of the box lies outside one and the same plane.
  int clip(const Mtx mtx, Vec* min, Vec* max);

  void setFovy(f32 fovy) { mFovy = fovy; }
  void setAspect(f32 aspect) { mAspect = aspect; }
  void setNear(f32 near) { mNear = near; }
  void setFar(f32 far) { mFar = far; }
  f32 getFovy() const { return mFovy; }
  f32 getAspect() const { return mAspect; }
  f32 getNear() const { return mNear; }
  f32 getFar() const { return mFar; }

  Vec mLeft{};
  Vec mTop{};
  Vec mRight{};
  Vec mBottom{};
  f32 mFovy = 0.0f;
  f32 mAspect = 0.0f;
  f32 mNear = 0.0f;
  f32 mFar = 0.0f;
};
