#pragma once
// Blend-shape deformation of a model's positions and normals.
#include "J3DGraphBase/J3DFrameInterp.h"
#include "narwick/types.h"

class J3DAnmCluster;
class J3DModel;

class J3DDeformData {
 public:
  virtual ~J3DDeformData() = default;
  virtual void deform(J3DModel*) {}
  // Clears `mask` in the flags of every deformer: mask 1 leaves the normals alone.
  void offAllFlag(u32 mask) { mFlags &= ~mask; }
  // The cluster animation that drives the weights from now on.
  void setAnm(J3DAnmCluster* anm) {
    vesk::interp::vertex::invalidate(this);
    mAnm = anm;
  }
  J3DAnmCluster* getAnm() const { return mAnm; }

  u32 mFlags = 3;
  J3DAnmCluster* mAnm = nullptr;
};
