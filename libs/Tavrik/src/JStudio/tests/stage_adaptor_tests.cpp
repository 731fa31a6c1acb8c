#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "JStage/JSGActor.h"
#include "JStage/JSGAmbientLight.h"
#include "JStage/JSGCamera.h"
#include "JStage/JSGFog.h"
#include "JStage/JSGLight.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JStage/control.h"
#include "studio_fixture.h"

using namespace studio_fixture;

namespace {

u32 stagePtype(u32 id, u32 kind) { return id * 32 + kind; }
Bytes stageName(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// Flags and parent calls shared by the fakes.
template <class Base>
class Recorded : public Base {
 public:
  u32 JSGGetFlag() const override { return flags; }
  void JSGSetFlag(u32 f) override { flags = f; }
  void JSGSetParent(JStage::TObject* parent, u32 node) override {
    parentCalls.push_back({parent, node});
  }
  void JSGSetData(u32 id, const void*, u32 size) override {
    dataId = id;
    dataSize = size;
  }
  s32 JSGFindNodeID(const char* n) const override { return std::string(n) == "hand" ? 3 : -1; }
  // Node 3 is moved by (5, 0, 0); other nodes do not exist.
  bool JSGGetNodeTransformation(u32 node, Mtx out) const override {
    if (node != 3) return Base::JSGGetNodeTransformation(node, out);
    const Mtx m = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    C_MTXCopy(m, out);
    return true;
  }
  void JSGUpdate() override { updates++; }
  u32 flags = 0;
  std::vector<std::pair<JStage::TObject*, u32>> parentCalls;
  u32 dataId = 0;
  u32 dataSize = 0;
  int updates = 0;
};

class FakeActor : public Recorded<JStage::TActor> {
 public:
  void JSGGetTranslation(Vec* v) const override { *v = translation; }
  void JSGSetTranslation(const Vec& v) override { translation = v; }
  void JSGGetRotation(Vec* v) const override { *v = rotation; }
  void JSGSetRotation(const Vec& v) override { rotation = v; }
  void JSGGetScaling(Vec* v) const override { *v = scaling; }
  void JSGSetScaling(const Vec& v) override { scaling = v; }
  void JSGSetShape(u32 id) override { shape = id; }
  f32 JSGGetAnimationFrame() const override { return frame; }
  void JSGSetAnimationFrame(f32 f) override { frame = f; }
  f32 JSGGetAnimationFrameMax() const override { return frameMax; }
  Vec translation{0, 0, 0};
  Vec rotation{0, 0, 0};
  Vec scaling{1, 1, 1};
  u32 shape = 0;
  f32 frame = 0;
  f32 frameMax = 0;
};

class FakeCamera : public Recorded<JStage::TCamera> {
 public:
  void JSGGetViewPosition(Vec* v) const override { *v = position; }
  void JSGSetViewPosition(const Vec& v) override { position = v; }
  void JSGGetViewTargetPosition(Vec* v) const override { *v = target; }
  void JSGSetViewTargetPosition(const Vec& v) override { target = v; }
  f32 JSGGetProjectionFovy() const override { return fovy; }
  void JSGSetProjectionFovy(f32 v) override { fovy = v; }
  Vec position{0, 0, 0};
  Vec target{0, 0, 1};
  f32 fovy = 60;
};

class FakeLight : public Recorded<JStage::TLight> {
 public:
  void JSGGetPosition(Vec* v) const override { *v = position; }
  void JSGSetPosition(const Vec& v) override { position = v; }
  void JSGGetDirection(Vec* v) const override { *v = direction; }
  void JSGSetDirection(const Vec& v) override { direction = v; }
  GXColor JSGGetColor() const override { return color; }
  void JSGSetColor(GXColor c) override { color = c; }
  void JSGSetLightType(JStage::TELight t) override { type = t; }
  Vec position{0, 0, 0};
  Vec direction{0, 0, 1};
  GXColor color{10, 20, 30, 40};
  int type = -1;
};

class FakeFog : public Recorded<JStage::TFog> {
 public:
  f32 JSGGetStartZ() const override { return start; }
  void JSGSetStartZ(f32 v) override { start = v; }
  f32 JSGGetEndZ() const override { return end; }
  void JSGSetEndZ(f32 v) override { end = v; }
  void JSGSetColor(GXColor c) override { color = c; }
  f32 start = 100;
  f32 end = 200;
  GXColor color{0, 0, 0, 0};
};

class FakeSystem : public JStage::TSystem {
 public:
  s32 JSGFindObject(JStage::TObject** object, const char* n, JStage::TEObject) const override {
    if (std::string(n) == "claimed") return 2;
    auto it = objects.find(n);
    if (it == objects.end()) return 1;
    *object = it->second;
    return 0;
  }
  std::map<std::string, JStage::TObject*> objects;
};

class FallbackCreator : public JStudio::TCreateObject {
 public:
  bool create(JStudio::stb::TObject**, const JStudio::stb::data::TParse_TBlock_object&) override {
    asked++;
    return true;
  }
  int asked = 0;
};

struct Stage {
  Stage() : creator(&system) {
    system.objects = {{"a", &actor}, {"p", &parent}, {"c", &camera}, {"l", &light}, {"f", &fog}};
    factory.appendCreateObject(&creator);
    factory.appendCreateObject(&fallback);
    control.setFactory(&factory);
    control.setSecondPerFrame(1.0 / 30.0);
  }
  ~Stage() { control.destroyObject_all(); }
  struct Obj {
    Obj(u32 t, std::string i, Bytes p, Bytes l = {}) : tag(t), id(std::move(i)), paragraphs(std::move(p)), later(std::move(l)) {}
    u32 tag;
    std::string id;
    Bytes paragraphs;
    Bytes later;  // delivered after the first step
  };
  bool load(const std::vector<Obj>& objects) {
    std::vector<Bytes> blocks;
    for (const Obj& o : objects) {
      Bytes sequence;
      if (!o.paragraphs.empty()) append(sequence, command(0x80, 0, o.paragraphs));
      if (!o.later.empty()) append(sequence, concat({command(2, 1), command(0x80, 0, o.later)}));
      append(sequence, command(2, 1000));
      blocks.push_back(stbObject(o.tag, 0, o.id, sequence));
    }
    image = stbFile(blocks);
    JStudio::TParse parser(&control);
    const void* at = image.data();
    // Blocks that a creator claims without an object are tolerated.
    return parser.parse_next(&at, static_cast<u32>(image.size()), 0x40);
  }
  void origin(f32 x, f32 angle) {
    JStudio::math::TVec3 o;
    o.x = x;
    control.transformOnSet_setOrigin_TxyzRy(o, angle);
    control.transformOnGet_setOrigin_TxyzRy(o, angle);
    control.transform_enable(true);
  }

  FakeSystem system;
  FakeActor actor;
  FakeActor parent;
  FakeCamera camera;
  FakeLight light;
  FakeFog fog;
  JStudio_JStage::TCreateObject creator;
  FallbackCreator fallback;
  JStudio::TFactory factory;
  JStudio::TControl control;
  Bytes image;
};

const u32 kActor = 0x4A414354, kCamera = 0x4A434D52, kLight = 0x4A4C4954, kFog = 0x4A464F47, kAmbient = 0x4A41424C;

}  // namespace

TEST(StageAdaptors, CreatorClaimsKnownNamesAndDeclinesTheRest) {
  Stage stage;
  ASSERT_TRUE(stage.load({{kActor, "a", {}}, {kActor, "nobody", {}}, {kActor, "claimed", {}},
                          {0x4A534E44, "a", {}}}));
  EXPECT_NE(stage.control.getObject("a", 1), nullptr);
  // The unknown name and the unknown tag went on to the next creator; the claimed one did not.
  EXPECT_EQ(stage.fallback.asked, 2);
  EXPECT_EQ(stage.control.getObjectCount(), 1u);
}

TEST(StageAdaptors, ActorRoundTripThroughTheOrigin) {
  Stage stage;
  stage.actor.translation = Vec{10, 0, 2};
  ASSERT_TRUE(stage.load({{kActor, "a", {}}}));
  stage.origin(10, 90);
  stage.control.forward(1);
  EXPECT_EQ(stage.actor.flags & 1u, 1u);
  // Read with +90 and written back with another +90; the position comes back where it was.
  EXPECT_NEAR(stage.actor.rotation.y, 180, 1e-4);
  EXPECT_NEAR(stage.actor.translation.x, 10, 1e-4);
  EXPECT_NEAR(stage.actor.translation.z, 2, 1e-4);
  EXPECT_GE(stage.actor.updates, 1);
  stage.control.destroyObject_all();
  EXPECT_EQ(stage.actor.flags & 1u, 0u);
}

TEST(StageAdaptors, ActorFollowsAParentNode) {
  Stage stage;
  ASSERT_TRUE(stage.load({{kActor, "a",
                           concat({paragraph(stagePtype(48, 24), stageName("p")), paragraph(stagePtype(49, 24), stageName("hand")),
                                   paragraph(stagePtype(50, 2), words({1})), paragraph(stagePtype(12, 2), floats({1, 2, 3}))})}}));
  stage.control.forward(1);
  EXPECT_NEAR(stage.actor.translation.x, 6, 1e-5);
  EXPECT_NEAR(stage.actor.translation.y, 2, 1e-5);
  EXPECT_NEAR(stage.actor.translation.z, 3, 1e-5);
}

TEST(StageAdaptors, ActorWithAMissingParentNodeIsLeftAlone) {
  Stage stage;
  stage.actor.translation = Vec{7, 7, 7};
  ASSERT_TRUE(stage.load({{kActor, "a",
                           concat({paragraph(stagePtype(48, 24), stageName("p")), paragraph(stagePtype(49, 25), words({9})),
                                   paragraph(stagePtype(50, 2), words({1})), paragraph(stagePtype(12, 2), floats({1, 2, 3}))})}}));
  stage.control.forward(1);
  EXPECT_EQ(stage.actor.translation.x, 7.0f);
}

TEST(StageAdaptors, ParentEnableOfFunctionOneGoesToTheStageObjectOnChange) {
  Stage stage;
  ASSERT_TRUE(stage.load({{kActor, "a",
                           concat({paragraph(stagePtype(81, 2), words({1})), paragraph(stagePtype(48, 24), stageName("p")),
                                   paragraph(stagePtype(49, 25), words({3})), paragraph(stagePtype(50, 2), words({1})),
                                   paragraph(stagePtype(50, 2), words({1})), paragraph(stagePtype(50, 2), words({0}))})}}));
  stage.control.forward(1);
  ASSERT_EQ(stage.actor.parentCalls.size(), 2u);
  EXPECT_EQ(stage.actor.parentCalls[0].first, &stage.parent);
  EXPECT_EQ(stage.actor.parentCalls[0].second, 3u);
  EXPECT_EQ(stage.actor.parentCalls[1].first, nullptr);
  EXPECT_EQ(stage.actor.parentCalls[1].second, 0xFFFFFFFFu);
}

TEST(StageAdaptors, FrameModesReverseAndWrap) {
  struct Case {
    u32 mode;
    f32 max, value, frame;
  };
  for (const Case& c : {Case{0x0103, 10, 3, 7}, Case{0x0003, 10, 12, 10}, Case{0x0001, 10, 12, 2},
                        Case{0x0100, 0, 3, -3}}) {
    Stage stage;
    stage.actor.frameMax = c.max;
    ASSERT_TRUE(stage.load({{kActor, "a",
                             concat({paragraph(stagePtype(67, 2), words({c.mode})),
                                     paragraph(stagePtype(59, 2), floats({c.value}))})}}));
    stage.control.forward(1);
    EXPECT_NEAR(stage.actor.frame, c.frame, 1e-5) << std::hex << c.mode;
  }
}

TEST(StageAdaptors, OperationsDataAndShapes) {
  Stage stage;
  Bytes data;
  put16(data, 0);
  put16(data, 4);
  putText(data, "ABCD");
  append(data, words({1, 2}));
  ASSERT_TRUE(stage.load({{kActor, "a",
                           concat({paragraph(stagePtype(57, 25), words({12})), paragraph(stagePtype(58, 2), words({5})),
                                   paragraph(0x81, data)})}}));
  stage.control.forward(1);
  EXPECT_EQ(stage.actor.shape, 12u);
  EXPECT_EQ(stage.actor.dataId, 0x41424344u);
  EXPECT_EQ(stage.actor.dataSize, 8u);
}

TEST(StageAdaptors, CameraRoundTripAndTargetParent) {
  Stage stage;
  stage.camera.position = Vec{3, 4, 5};
  ASSERT_TRUE(stage.load({{kCamera, "c",
                           concat({paragraph(stagePtype(82, 24), stageName("p")), paragraph(stagePtype(83, 25), words({3})),
                                   paragraph(stagePtype(84, 2), words({1})), paragraph(stagePtype(28, 2), floats({0, 1, 0})),
                                   paragraph(stagePtype(39, 2), floats({45}))})}}));
  stage.origin(10, 90);
  stage.control.forward(1);
  EXPECT_NEAR(stage.camera.position.x, 3, 1e-4);
  EXPECT_NEAR(stage.camera.position.y, 4, 1e-4);
  EXPECT_NEAR(stage.camera.position.z, 5, 1e-4);
  EXPECT_NEAR(stage.camera.target.x, 5, 1e-5);
  EXPECT_NEAR(stage.camera.target.y, 1, 1e-5);
  EXPECT_EQ(stage.camera.fovy, 45.0f);
}

TEST(StageAdaptors, LightPointsAtItsTarget) {
  Stage stage;
  stage.light.position = Vec{1, 0, 0};
  ASSERT_TRUE(stage.load({{kLight, "l",
                           concat({paragraph(stagePtype(55, 2), words({0x302})), paragraph(stagePtype(55, 2), words({0x304})),
                                   paragraph(stagePtype(54, 2), words({1}))}),
                           paragraph(stagePtype(28, 2), floats({1, 0, 5}))}}));
  stage.control.forward(1);
  stage.control.forward(1);
  EXPECT_NEAR(stage.light.direction.x, 0, 1e-5);
  EXPECT_NEAR(stage.light.direction.z, 5, 1e-5);
  EXPECT_EQ(stage.light.type, 2);
  EXPECT_EQ(stage.light.flags, 3u);
  EXPECT_EQ(stage.light.color.g, 20);
}

TEST(StageAdaptors, LightDirectionFromAngles) {
  Stage stage;
  ASSERT_TRUE(stage.load({{kLight, "l", paragraph(stagePtype(37, 2), floats({90, 0}))}}));
  stage.control.forward(1);
  EXPECT_NEAR(stage.light.direction.x, 1, 1e-5);
  EXPECT_NEAR(stage.light.direction.z, 0, 1e-5);
}

TEST(StageAdaptors, FogRangeAndColour) {
  Stage stage;
  ASSERT_TRUE(stage.load({{kFog, "f",
                           concat({paragraph(stagePtype(44, 2), floats({500})), paragraph(stagePtype(34, 2),
                                                                                     floats({300, 12.7f, -1, 255}))})},
                          {kAmbient, "nobody", {}}}));
  stage.control.forward(1);
  EXPECT_EQ(stage.fog.start, 100.0f);
  EXPECT_EQ(stage.fog.end, 500.0f);
  EXPECT_EQ(stage.fog.color.r, 255);
  EXPECT_EQ(stage.fog.color.g, 12);
  EXPECT_EQ(stage.fog.color.b, 0);
}
