#include <gtest/gtest.h>

#include <cfloat>

#include "JStage/JSGActor.h"
#include "JStage/JSGAmbientLight.h"
#include "JStage/JSGCamera.h"
#include "JStage/JSGFog.h"
#include "JStage/JSGLight.h"
#include "JStage/JSGSystem.h"

namespace {

class PlainActor : public JStage::TActor {};

TEST(StageObjects, SystemThatOverridesNothingFindsNothing) {
  JStage::TSystem system;
  JStage::TObject* found = nullptr;
  EXPECT_EQ(system.JSGFindObject(&found, "anyone", JStage::TOBJECT_ACTOR), 1);
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(system.JSGCreateObject("anyone", JStage::TOBJECT_ACTOR, 0));
  EXPECT_EQ(system.JSGFGetType(), JStage::TOBJECT_SYSTEM);
}

TEST(StageObjects, NodeTransformationOfObjectWithoutNodesIsZeroAndFalse) {
  PlainActor actor;
  Mtx m;
  for (auto& row : m) {
    for (f32& v : row) v = 7;
  }
  EXPECT_FALSE(actor.JSGGetNodeTransformation(0, m));
  for (auto& row : m) {
    for (f32 v : row) EXPECT_EQ(v, 0.0f);
  }
  EXPECT_EQ(actor.JSGFindNodeID("head"), -1);
}

TEST(StageObjects, ActorDefaultsAreNeutral) {
  PlainActor actor;
  EXPECT_EQ(actor.JSGFGetType(), JStage::TOBJECT_ACTOR);
  EXPECT_EQ(actor.JSGGetShape(), -1);
  EXPECT_EQ(actor.JSGGetAnimation(), -1);
  EXPECT_EQ(actor.JSGGetTextureAnimation(), -1);
  EXPECT_EQ(actor.JSGGetAnimationFrame(), 0.0f);
  EXPECT_EQ(actor.JSGGetAnimationFrameMax(), 0.0f);
  EXPECT_EQ(actor.JSGGetTextureAnimationFrame(), 0.0f);
  EXPECT_EQ(actor.JSGGetFlag(), 0u);
  // Out arguments are left as the caller set them.
  Vec v{1, 2, 3};
  actor.JSGGetTranslation(&v);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.z, 3.0f);
}

TEST(StageObjects, KindsReportTheirTypeAndDefaults) {
  JStage::TCamera camera;
  JStage::TAmbientLight ambient;
  JStage::TLight light;
  JStage::TFog fog;
  EXPECT_EQ(camera.JSGFGetType(), JStage::TOBJECT_CAMERA);
  EXPECT_EQ(ambient.JSGFGetType(), JStage::TOBJECT_AMBIENTLIGHT);
  EXPECT_EQ(light.JSGFGetType(), JStage::TOBJECT_LIGHT);
  EXPECT_EQ(fog.JSGFGetType(), JStage::TOBJECT_FOG);
  EXPECT_EQ(camera.JSGGetProjectionFar(), FLT_MAX);
  EXPECT_TRUE(camera.JSGGetProjectionType());
  EXPECT_EQ(fog.JSGGetEndZ(), FLT_MAX);
  EXPECT_FALSE(fog.JSGGetFogFunction());
  const GXColor c = light.JSGGetColor();
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.a, 255);
  EXPECT_EQ(ambient.JSGGetColor().g, 255);
}

}  // namespace
