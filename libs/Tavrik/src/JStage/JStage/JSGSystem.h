#pragma once
// The stage system: finds, makes and destroys stage objects by name.
#include "JStage/JSGObject.h"

namespace JStage {

class TSystem : public TObject {
 public:
  ~TSystem() override;
  s32 JSGFGetType() const override { return TOBJECT_SYSTEM; }
  // 0 when found (the object is stored in *object); anything else means not found.
  virtual s32 JSGFindObject(TObject** /*object*/, const char* /*name*/, TEObject /*type*/) const { return 1; }
  virtual bool JSGCreateObject(const char* /*name*/, TEObject /*type*/, u32 /*value*/) { return false; }
  virtual void JSGDestroyObject(TObject* /*object*/) {}
  virtual bool JSGGetSystemData(u32 /*id*/) { return false; }
  virtual void JSGSetSystemData(u32 /*id*/, u32 /*value*/) {}
};

}  // namespace JStage
