#pragma once
// The creator of stage-object adaptors and the conversions between sequence space and a stage object's node.
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "JStudio/jstudio-math.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

namespace JStudio_JStage {

// Makes the adaptor and studio object for actor, camera, light and fog blocks whose name the system knows.
class TCreateObject : public JStudio::TCreateObject {
 public:
  explicit TCreateObject(const JStage::TSystem* system) : mSystem(system) {}
  ~TCreateObject() override;
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override;
  const JStage::TSystem* get_pJSGSystem() const { return mSystem; }

 private:
  const JStage::TSystem* mSystem;
};

// N x L and inverse(N) x L with N the node matrix of object; false without an object or node.
bool transform_toGlobalFromLocal(Vec* out, const JStage::TObject* object, u32 node, const Vec& translation);
bool transform_toLocalFromGlobal(Vec* out, const JStage::TObject* object, u32 node, const Vec& translation);
bool transform_toGlobalFromLocal(JStudio::math::TMatrix out, const JStage::TObject* object, u32 node,
                                 const Vec& scaling, const Vec& rotation, const Vec& translation);
bool transform_toLocalFromGlobal(JStudio::math::TMatrix out, const JStage::TObject* object, u32 node,
                                 const Vec& scaling, const Vec& rotation, const Vec& translation);

// Splits a scaling, rotation (degrees) and translation matrix.
void splitTransformation(const JStudio::math::TMatrix m, Vec* scaling, Vec* rotation, Vec* translation);
// The origin matrix applied to a point, and to a direction (rotation part only).
Vec multiplyPoint(const JStudio::math::TMatrix m, const Vec& v);
Vec multiplyDirection(const JStudio::math::TMatrix m, const Vec& v);

}  // namespace JStudio_JStage
