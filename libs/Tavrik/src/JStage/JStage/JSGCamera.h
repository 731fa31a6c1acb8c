#pragma once
// A stage camera: projection and view.
#include <cfloat>

#include "JStage/JSGObject.h"

namespace JStage {

enum TECameraProjection { TECAMERAPROJECTION_PERSPECTIVE = 0, TECAMERAPROJECTION_ORTHOGRAPHIC = 1 };
enum TECameraView { TECAMERAVIEW_LOOKAT = 0 };

class TCamera : public TObject {
 public:
  ~TCamera() override;
  s32 JSGFGetType() const override { return TOBJECT_CAMERA; }
  virtual bool JSGGetProjectionType() const { return true; }
  virtual void JSGSetProjectionType(TECameraProjection /*type*/) {}
  virtual f32 JSGGetProjectionNear() const { return 0; }
  virtual void JSGSetProjectionNear(f32 /*value*/) {}
  virtual f32 JSGGetProjectionFar() const { return FLT_MAX; }
  virtual void JSGSetProjectionFar(f32 /*value*/) {}
  virtual f32 JSGGetProjectionFovy() const { return 0; }
  virtual void JSGSetProjectionFovy(f32 /*value*/) {}
  virtual f32 JSGGetProjectionAspect() const { return 0; }
  virtual void JSGSetProjectionAspect(f32 /*value*/) {}
  virtual void JSGGetProjectionField(f32* /*out*/) const {}
  virtual void JSGSetProjectionField(const f32* /*values*/) {}
  virtual bool JSGGetViewType() const { return true; }
  virtual void JSGSetViewType(TECameraView /*type*/) {}
  virtual void JSGGetViewPosition(Vec* /*out*/) const {}
  virtual void JSGSetViewPosition(const Vec& /*value*/) {}
  virtual void JSGGetViewUpVector(Vec* /*out*/) const {}
  virtual void JSGSetViewUpVector(const Vec& /*value*/) {}
  virtual void JSGGetViewTargetPosition(Vec* /*out*/) const {}
  virtual void JSGSetViewTargetPosition(const Vec& /*value*/) {}
  virtual f32 JSGGetViewRoll() const { return 0; }
  virtual void JSGSetViewRoll(f32 /*degrees*/) {}
};

}  // namespace JStage
