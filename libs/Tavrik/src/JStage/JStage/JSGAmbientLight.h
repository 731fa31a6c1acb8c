#pragma once
// A stage ambient light: one colour.
#include "JStage/JSGObject.h"
#include "narwick/gx.h"

namespace JStage {

class TAmbientLight : public TObject {
 public:
  ~TAmbientLight() override;
  s32 JSGFGetType() const override { return TOBJECT_AMBIENTLIGHT; }
  virtual GXColor JSGGetColor() const { return GXColor{255, 255, 255, 255}; }
  virtual void JSGSetColor(GXColor /*color*/) {}
};

}  // namespace JStage
