#pragma once
// A stage actor: placement (rotation in degrees), shape and the frames of its animations.
#include "JStage/JSGObject.h"

namespace JStage {

class TActor : public TObject {
 public:
  ~TActor() override;
  s32 JSGFGetType() const override { return TOBJECT_ACTOR; }
  virtual void JSGGetTranslation(Vec* /*out*/) const {}
  virtual void JSGSetTranslation(const Vec& /*value*/) {}
  virtual void JSGGetScaling(Vec* /*out*/) const {}
  virtual void JSGSetScaling(const Vec& /*value*/) {}
  virtual void JSGGetRotation(Vec* /*out*/) const {}
  virtual void JSGSetRotation(const Vec& /*value*/) {}
  virtual s32 JSGGetShape() const { return -1; }
  virtual void JSGSetShape(u32 /*id*/) {}
  virtual s32 JSGGetAnimation() const { return -1; }
  virtual void JSGSetAnimation(u32 /*id*/) {}
  virtual f32 JSGGetAnimationFrame() const { return 0; }
  virtual void JSGSetAnimationFrame(f32 /*frame*/) {}
  virtual f32 JSGGetAnimationFrameMax() const { return 0; }
  virtual f32 JSGGetAnimationTransition() const { return 0; }
  virtual void JSGSetAnimationTransition(f32 /*value*/) {}
  virtual s32 JSGGetTextureAnimation() const { return -1; }
  virtual void JSGSetTextureAnimation(u32 /*id*/) {}
  virtual f32 JSGGetTextureAnimationFrame() const { return 0; }
  virtual void JSGSetTextureAnimationFrame(f32 /*frame*/) {}
  virtual f32 JSGGetTextureAnimationFrameMax() const { return 0; }
};

}  // namespace JStage
