#pragma once
// Blend-shape deformation of a model's positions and normals.
#include "narwick/types.h"

class J3DModel;

class J3DDeformData {
 public:
  virtual ~J3DDeformData() = default;
  virtual void deform(J3DModel*) {}
  // Clears `mask` in the flags of every deformer: mask 1 leaves the normals alone.
  void offAllFlag(u32 mask) { mFlags &= ~mask; }

  u32 mFlags = 3;
};
