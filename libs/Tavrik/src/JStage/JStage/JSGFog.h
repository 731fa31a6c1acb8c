#pragma once
// A stage fog: function, range and colour.
#include <cfloat>

#include "JStage/JSGObject.h"
#include "narwick/gx.h"

namespace JStage {

class TFog : public TObject {
 public:
  ~TFog() override;
  s32 JSGFGetType() const override { return TOBJECT_FOG; }
  virtual bool JSGGetFogFunction() const { return false; }
  virtual void JSGSetFogFunction(_GXFogType /*type*/) {}
  virtual f32 JSGGetStartZ() const { return 0; }
  virtual void JSGSetStartZ(f32 /*value*/) {}
  virtual f32 JSGGetEndZ() const { return FLT_MAX; }
  virtual void JSGSetEndZ(f32 /*value*/) {}
  virtual GXColor JSGGetColor() const { return GXColor{255, 255, 255, 255}; }
  virtual void JSGSetColor(GXColor /*color*/) {}
};

}  // namespace JStage
