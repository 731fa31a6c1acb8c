#pragma once
// A stage light: kind, position, colour, attenuation and direction.
#include "JStage/JSGObject.h"
#include "narwick/gx.h"

namespace JStage {

enum TELight { TELIGHT_NONE = 0, TELIGHT_POINT = 1, TELIGHT_DIRECTIONAL = 2, TELIGHT_SPOT = 3 };

class TLight : public TObject {
 public:
  ~TLight() override;
  s32 JSGFGetType() const override { return TOBJECT_LIGHT; }
  virtual bool JSGGetLightType() const { return true; }
  virtual void JSGSetLightType(TELight /*type*/) {}
  virtual void JSGGetPosition(Vec* /*out*/) const {}
  virtual void JSGSetPosition(const Vec& /*value*/) {}
  virtual GXColor JSGGetColor() const { return GXColor{255, 255, 255, 255}; }
  virtual void JSGSetColor(GXColor /*color*/) {}
  virtual void JSGGetDistanceAttenuation(f32* /*distance*/, f32* /*brightness*/, GXDistAttnFn* /*fn*/) const {}
  virtual void JSGSetDistanceAttenuation(f32 /*distance*/, f32 /*brightness*/, GXDistAttnFn /*fn*/) {}
  virtual void JSGGetAngleAttenuation(f32* /*cutoff*/, GXSpotFn* /*fn*/) const {}
  virtual void JSGSetAngleAttenuation(f32 /*cutoff*/, GXSpotFn /*fn*/) {}
  virtual void JSGGetDirection(Vec* /*out*/) const {}
  virtual void JSGSetDirection(const Vec& /*value*/) {}
};

}  // namespace JStage
