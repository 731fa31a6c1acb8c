#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "JStudio/jstudio-be.h"
#include "JStudio/jstudio-control.h"
#include "JStudio/jstudio-object.h"
#include "studio_fixture.h"

using namespace studio_fixture;

namespace {

const std::uint32_t kTagActorObject = 0x4A414354;

u32 ptype(u32 id, u32 kind) { return id * 32 + kind; }

class RecordingActor : public JStudio::TAdaptor_actor {
 public:
  void log(const char* what, u32 kind, const void* data, u32 size) {
    std::string line = std::string(what) + " " + std::to_string(kind);
    if (kind == 2 && size >= 4) line += " " + std::to_string(JStudio::be::read32(data));
    calls.push_back(line);
  }
  void adaptor_do_begin() override { calls.push_back("begin"); }
  void adaptor_do_end() override { calls.push_back("end"); }
  void adaptor_do_update(u32 frames) override { calls.push_back("update " + std::to_string(frames)); }
  void adaptor_do_PARENT(u32 k, const void* d, u32 s) override { log("PARENT", k, d, s); }
  void adaptor_do_PARENT_NODE(u32 k, const void* d, u32 s) override { log("PARENT_NODE", k, d, s); }
  void adaptor_do_PARENT_ENABLE(u32 k, const void* d, u32 s) override { log("PARENT_ENABLE", k, d, s); }
  void adaptor_do_PARENT_FUNCTION(u32 k, const void* d, u32 s) override { log("PARENT_FUNCTION", k, d, s); }
  void adaptor_do_RELATION(u32 k, const void* d, u32 s) override { log("RELATION", k, d, s); }
  void adaptor_do_RELATION_NODE(u32 k, const void* d, u32 s) override { log("RELATION_NODE", k, d, s); }
  void adaptor_do_RELATION_ENABLE(u32 k, const void* d, u32 s) override { log("RELATION_ENABLE", k, d, s); }
  void adaptor_do_SHAPE(u32 k, const void* d, u32 s) override { log("SHAPE", k, d, s); }
  void adaptor_do_ANIMATION(u32 k, const void* d, u32 s) override { log("ANIMATION", k, d, s); }
  void adaptor_do_ANIMATION_MODE(u32 k, const void* d, u32 s) override { log("ANIMATION_MODE", k, d, s); }
  void adaptor_do_TEXTURE_ANIMATION(u32 k, const void* d, u32 s) override { log("TEXTURE_ANIMATION", k, d, s); }
  void adaptor_do_TEXTURE_ANIMATION_MODE(u32 k, const void* d, u32 s) override {
    log("TEXTURE_ANIMATION_MODE", k, d, s);
  }
  std::vector<std::string> calls;
};

class CountingOutput : public JStudio::TVariableValue::TOutput {
 public:
  void operator()(f32 value, JStudio::TAdaptor*) const override { seen.push_back(value); }
  mutable std::vector<f32> seen;
};

class ActorCreator : public JStudio::TCreateObject {
 public:
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override {
    if (block.get_type() != kTagActorObject) return false;
    RecordingActor* adaptor = new RecordingActor;
    JStudio::TObject_actor* actor = new JStudio::TObject_actor(block, adaptor);
    adaptor->adaptor_setObject_(actor);
    adaptor->adaptor_do_prepare();
    *object = actor;
    return true;
  }
};

struct Scene {
  Scene() {
    factory.appendCreateObject(&creator);
    control.setFactory(&factory);
    control.setSecondPerFrame(static_cast<f32>(1.0 / 30.0));
  }
  ~Scene() {
    control.destroyObject_all();
    control.fvb_referControl().destroyObject_all();
  }
  // One actor "a" whose sequence delivers the paragraphs, then waits.
  bool load(const Bytes& paragraphs, const std::vector<Bytes>& curves = {}, u32 wait = 1000) {
    std::vector<Bytes> blocks;
    if (!curves.empty()) blocks.push_back(stbEmbedded("JFVB", fvbFile(curves)));
    blocks.push_back(stbObject(kTagActorObject, 0, "a", concat({command(0x80, 0, paragraphs), command(2, wait)})));
    image = stbFile(blocks);
    JStudio::TParse parser(&control);
    const void* at = image.data();
    return parser.parse_next(&at, static_cast<u32>(image.size()), 0);
  }
  RecordingActor* actor() {
    auto* object = static_cast<JStudio::TObject*>(control.getObject("a", 1));
    return object == nullptr ? nullptr : static_cast<RecordingActor*>(object->getAdaptor());
  }
  f32 value(u32 index) { return actor()->adaptor_getVariableValue_float(index); }

  Bytes image;
  ActorCreator creator;
  JStudio::TFactory factory;
  JStudio::TControl control;
};

// A curve "t" that returns its parameter on 0..2 and holds the ends outside.
Bytes rampCurve() {
  return fvbBlock(5, "t",
                  concat({paragraph(18, floats({0, 2})), paragraph(21, words({(3u << 16) | 3})),
                          paragraph(22, words({1})), paragraph(1, concat({words({2}), floats({0, 0, 2, 2})}))}));
}

}  // namespace

TEST(StudioObjects, ParagraphKindSelectsTheUpdate) {
  Scene scene;
  ASSERT_TRUE(scene.load(concat({paragraph(ptype(9, 2), floats({4})), paragraph(ptype(9, 0), floats({8})),
                                 paragraph(ptype(10, 3), floats({2})), paragraph(ptype(17, 2), floats({1.5f}))})));
  scene.control.forward(0);
  EXPECT_EQ(scene.value(3), 4.0f);   // kind 0 after the set changes nothing
  EXPECT_EQ(scene.value(9), 1.5f);
  EXPECT_EQ(scene.value(4), 0.0f);   // time value at age 0
  scene.control.forward(30);
  EXPECT_NEAR(scene.value(4), 2.0f, 1e-5);  // rate 2 for one second
  EXPECT_EQ(scene.value(3), 4.0f);
}

TEST(StudioObjects, ImmediateOutputRunsOnce) {
  Scene scene;
  ASSERT_TRUE(scene.load(paragraph(ptype(11, 2), floats({7}))));
  CountingOutput output;
  scene.actor()->adaptor_referVariableValue(5)->setOutput(&output);
  for (int i = 0; i < 4; ++i) scene.control.forward(1);
  EXPECT_EQ(output.seen, std::vector<f32>{7.0f});
}

TEST(StudioObjects, VectorIdsSetThreeValuesAndRefuseCurveNames) {
  Scene scene;
  ASSERT_TRUE(scene.load(concat({paragraph(ptype(16, 2), floats({10, 20, 30})),
                                 paragraph(ptype(12, 16), Bytes{'t'}),
                                 paragraph(ptype(20, 2), floats({2, 3}))}),  // too short: ignored
                         {rampCurve()}));
  scene.control.forward(15);
  EXPECT_EQ(scene.value(6), 10.0f);
  EXPECT_EQ(scene.value(7), 20.0f);
  EXPECT_EQ(scene.value(8), 30.0f);
  EXPECT_EQ(scene.actor()->adaptor_referVariableValue(3)->getUpdate(), JStudio::TVariableValue::UPDATE_NONE);
  EXPECT_EQ(scene.actor()->adaptor_referVariableValue(9)->getUpdate(), JStudio::TVariableValue::UPDATE_NONE);
}

TEST(StudioObjects, CurveAdvancesWhileSuspended) {
  Scene scene;
  ASSERT_TRUE(scene.load(paragraph(ptype(59, 18), words({0})), {rampCurve()}));
  scene.control.forward(15);
  EXPECT_NEAR(scene.value(0), 0.5f, 1e-5);
  scene.actor()->adaptor_getObject()->setSuspend(1);
  scene.control.forward(15);
  EXPECT_NEAR(scene.value(0), 1.0f, 1e-5);
  EXPECT_EQ(scene.actor()->adaptor_getObject()->getWait(), 985u);  // commands held
}

TEST(StudioObjects, CurveByNameAndUnknownCurveKeepsTheValue) {
  Scene scene;
  ASSERT_TRUE(scene.load(concat({paragraph(ptype(75, 16), Bytes{'t'}), paragraph(ptype(9, 2), floats({3})),
                                 paragraph(ptype(9, 16), Bytes{'n', 'o'}), paragraph(ptype(10, 18), words({7}))}),
                         {rampCurve()}));
  scene.control.forward(0);
  scene.control.forward(30);
  EXPECT_NEAR(scene.value(1), 1.0f, 1e-5);
  // A curve that is not in the file leaves the value where it was.
  EXPECT_EQ(scene.actor()->adaptor_referVariableValue(3)->getUpdate(), JStudio::TVariableValue::UPDATE_NONE);
  EXPECT_EQ(scene.actor()->adaptor_referVariableValue(4)->getUpdate(), JStudio::TVariableValue::UPDATE_NONE);
}

TEST(StudioObjects, EnableIdFollowsACurveThroughItsOperation) {
  Scene scene;
  ASSERT_TRUE(scene.load(concat({paragraph(ptype(50, 18), words({0})), paragraph(ptype(53, 2), words({1}))}),
                         {rampCurve()}));
  RecordingActor* actor = scene.actor();
  scene.control.forward(0);
  scene.control.forward(14);  // t = 0.47: off
  scene.control.forward(1);   // t = 0.5: on
  const std::vector<std::string> expected{"begin",           "RELATION_ENABLE 2 1", "PARENT_ENABLE 2 0", "update 0",
                                          "PARENT_ENABLE 2 0", "update 14",         "PARENT_ENABLE 2 1", "update 1"};
  EXPECT_EQ(actor->calls, expected);
}

TEST(StudioObjects, OperationsGetKindAndDataAndIdsOutsideTheKindAreIgnored) {
  Scene scene;
  ASSERT_TRUE(scene.load(concat({paragraph(ptype(57, 25), words({12})), paragraph(ptype(81, 2), words({1})),
                                 paragraph(ptype(21, 2), floats({1})), paragraph(ptype(90, 2), floats({1}))})));
  scene.control.forward(0);
  const std::vector<std::string> expected{"begin", "SHAPE 25", "PARENT_FUNCTION 2 1", "update 0"};
  EXPECT_EQ(scene.actor()->calls, expected);
}

TEST(StudioObjects, ColourChannelsClampAndTruncate) {
  JStudio::TControl control;
  control.setSecondPerFrame(0);
  RecordingActor actor;
  const u32 rgba[4] = {0, 1, 2, 3};
  const JStudio::TAdaptor::TSetVariableValue_immediate list[] = {
      {0, -4}, {1, 300}, {2, 12.9f}, {3, 255}, {0xFFFFFFFF, 0}};
  actor.adaptor_setVariableValue_immediate(list);
  actor.adaptor_updateVariableValue(&control, 0);
  GXColor c{};
  actor.adaptor_getVariableValue_GXColor(&c, rgba);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 12);
  EXPECT_EQ(c.a, 255);
  const Vec v{1, 2, 3};
  actor.adaptor_setVariableValue_Vec(JStudio::TAdaptor_actor::sauVariableValue_3_SCALING_XYZ, v);
  actor.adaptor_updateVariableValue(&control, 0);
  Vec back{};
  actor.adaptor_getVariableValue_Vec(&back, JStudio::TAdaptor_actor::sauVariableValue_3_SCALING_XYZ);
  EXPECT_EQ(back.y, 2.0f);
  EXPECT_EQ(actor.adaptor_getID_string(), "(unnamed)");
}

TEST(StudioObjects, AgeSaturates) {
  JStudio::TVariableValue value;
  value.forward(0xFFFFFFF0u);
  value.forward(0x100);
  EXPECT_EQ(value.getAge(), 0xFFFFFFFFu);
}
