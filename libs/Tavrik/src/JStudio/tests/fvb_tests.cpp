#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "JStudio/fvb.h"
#include "JStudio/functionvalue.h"
#include "JStudio/jstudio-math.h"
#include "studio_fixture.h"

using namespace studio_fixture;
using JStudio::TFunctionValue;

namespace {

struct Curves {
  Curves() { control.setFactory(&factory); }
  ~Curves() { control.destroyObject_all(); }
  bool parse(const Bytes& file, u32 flags = 0) {
    image = file;
    JStudio::fvb::TParse parser(&control);
    const void* at = image.data();
    return parser.parse_next(&at, static_cast<u32>(image.size()), flags);
  }
  TFunctionValue* curve(const std::string& id) {
    JStudio::fvb::TObject* object = control.getObject(id.data(), static_cast<u32>(id.size()));
    return object == nullptr ? nullptr : object->referFunctionValue();
  }
  Bytes image;
  JStudio::fvb::TFactory factory;
  JStudio::fvb::TControl control;
};

class Identity : public TFunctionValue {
 public:
  u32 getType() const override { return 0; }
  JStudio::TFunctionValueAttributeSet getAttributeSet() override { return {}; }
  void initialize() override {}
  void prepare() override {}
  f64 getValue(f64 t) override { return t; }
};

Bytes range(float begin, float end) { return paragraph(18, floats({begin, end})); }
Bytes rangeWord(u32 type, u32 value) { return paragraph(type, words({value})); }
Bytes outside(u32 begin, u32 end) { return paragraph(21, words({(begin << 16) | end})); }
Bytes keys(std::initializer_list<float> pairs) {
  return paragraph(1, concat({words({static_cast<u32>(pairs.size() / 2)}), floats(pairs)}));
}

}  // namespace

TEST(StudioCurves, VersionLimits) {
  for (u16 version : {1, 257}) {
    Curves curves;
    EXPECT_FALSE(curves.parse(fvbFile({}, version))) << version;
  }
  for (u16 version : {2, 256}) {
    Curves curves;
    EXPECT_TRUE(curves.parse(fvbFile({}, version))) << version;
  }
}

TEST(StudioCurves, OutsideFunctions) {
  EXPECT_DOUBLE_EQ(TFunctionValue::extrapolateParameter_repeat(-3, 10), 7);
  EXPECT_DOUBLE_EQ(TFunctionValue::extrapolateParameter_repeat(23, 10), 3);
  EXPECT_DOUBLE_EQ(TFunctionValue::extrapolateParameter_turn(13, 10), 7);
  EXPECT_DOUBLE_EQ(TFunctionValue::extrapolateParameter_turn(-3, 10), 3);
  EXPECT_DOUBLE_EQ(TFunctionValue::extrapolateParameter_clamp(-3, 10), 0);
  EXPECT_DOUBLE_EQ(TFunctionValue::extrapolateParameter_clamp(13, 10), 10);
  EXPECT_EQ(TFunctionValue::toFunction_outside(9), TFunctionValue::extrapolateParameter_raw);
}

TEST(StudioCurves, KeyListClampsAtBothEnds) {
  Curves curves;
  ASSERT_TRUE(curves.parse(fvbFile({fvbBlock(5, "k", concat({range(0, 2), outside(3, 3), rangeWord(22, 1),
                                                               keys({0, 1, 1, 2, 2, 5})}))})));
  TFunctionValue* k = curves.curve("k");
  EXPECT_DOUBLE_EQ(k->getValue(-5), 1);
  EXPECT_DOUBLE_EQ(k->getValue(10), 5);
  EXPECT_DOUBLE_EQ(k->getValue(1.5), 3.5);
  EXPECT_DOUBLE_EQ(k->getValue(0.5), 1.5);
}

TEST(StudioCurves, ProgressReversesAboutTheBegin) {
  Curves curves;
  ASSERT_TRUE(curves.parse(
      fvbFile({fvbBlock(5, "k", concat({range(5, 15), rangeWord(19, 2), rangeWord(22, 1), keys({0, 0, 20, 20})}))})));
  EXPECT_DOUBLE_EQ(curves.curve("k")->getValue(7), 3);
}

TEST(StudioCurves, ListAdjustAndInterpolation) {
  Curves curves;
  const Bytes five = paragraph(1, concat({floats({1}), words({5}), floats({10, 20, 30, 40, 50})}));
  const Bytes two = paragraph(1, concat({floats({1}), words({2}), floats({0, 10})}));
  ASSERT_TRUE(curves.parse(fvbFile({fvbBlock(4, "normalised", concat({range(0, 8), rangeWord(20, 4), five})),
                                    fvbBlock(4, "spline2", concat({rangeWord(22, 3), two})),
                                    fvbBlock(4, "spline5", concat({rangeWord(22, 3), five}))})));
  EXPECT_DOUBLE_EQ(curves.curve("normalised")->getValue(4), 30);
  EXPECT_DOUBLE_EQ(curves.curve("spline2")->getValue(0.25), 2.5);
  // The uniform B-spline over evenly spaced values reproduces the line.
  EXPECT_NEAR(curves.curve("spline5")->getValue(1.5), 25, 1e-9);
}

TEST(StudioCurves, HermiteAndTransition) {
  Curves curves;
  const Bytes hermite = paragraph(1, concat({words({(3u << 28) | 2}), floats({0, 0, 0, 2, 4, 0})}));
  ASSERT_TRUE(curves.parse(
      fvbFile({fvbBlock(6, "h", hermite),
               fvbBlock(3, "t", concat({range(0, 10), rangeWord(20, 4), rangeWord(22, 1), paragraph(1, floats({2, 4}))}))})));
  EXPECT_DOUBLE_EQ(curves.curve("h")->getValue(1), 2);
  EXPECT_DOUBLE_EQ(curves.curve("h")->getValue(-1), 0);
  EXPECT_DOUBLE_EQ(curves.curve("h")->getValue(3), 4);
  EXPECT_DOUBLE_EQ(curves.curve("t")->getValue(5), 3);
  EXPECT_DOUBLE_EQ(curves.curve("t")->getValue(11), 4);
}

TEST(StudioCurves, CompositeIndexModes) {
  Identity selector;
  JStudio::TFunctionValue_constant c1, c2, c3;
  c1.data_set(100);
  c2.data_set(200);
  c3.data_set(300);
  JStudio::TFunctionValue_composite composite;
  for (TFunctionValue* f : std::vector<TFunctionValue*>{&selector, &c1, &c2, &c3}) composite.refer_append(f);
  struct Case {
    u32 mode;
    double t;
    double value;
  };
  for (const Case& c : {Case{3, -1, 100}, Case{3, 0, 100}, Case{3, 2, 300}, Case{3, 7, 300}, Case{1, 4, 200},
                        Case{1, -1, 300}, Case{2, 3, 200}, Case{2, 5, 200}}) {
    JStudio::TFunctionValue_composite::TData data;
    data.u32data = c.mode;
    composite.data_set(JStudio::TFunctionValue_composite::composite_index, data);
    EXPECT_DOUBLE_EQ(composite.getValue(c.t), c.value) << c.mode << " " << c.t;
  }
}

TEST(StudioCurves, CompositeDivideAndReferences) {
  Curves curves;
  auto composite = [](u32 operation, const Bytes& datum, const Bytes& refer) {
    return concat({refer, paragraph(1, concat({words({operation}), datum}))});
  };
  Bytes names = words({1, 1});
  putText(names, "b");
  pad4(names);
  ASSERT_TRUE(curves.parse(fvbFile({fvbBlock(1, "forward", composite(1, words({0}), paragraph(16, names))),
                                    fvbBlock(2, "b", paragraph(1, floats({6}))),
                                    fvbBlock(1, "back", composite(7, floats({2}), paragraph(16, names))),
                                    fvbBlock(1, "none", composite(7, floats({2}), {})),
                                    fvbBlock(1, "byIndex", composite(4, floats({1}), paragraph(17, words({2, 1, 9}))))})));
  EXPECT_DOUBLE_EQ(curves.curve("forward")->getValue(0), 0);
  EXPECT_DOUBLE_EQ(curves.curve("back")->getValue(0), 3);
  EXPECT_DOUBLE_EQ(curves.curve("none")->getValue(0), 0);
  EXPECT_DOUBLE_EQ(curves.curve("byIndex")->getValue(0), 7);
}

TEST(StudioCurves, EmptyAndUnrangedCurvesHaveDefinedValues) {
  Curves curves;
  ASSERT_TRUE(curves.parse(fvbFile({fvbBlock(4, "list", paragraph(1, concat({floats({1}), words({0})}))),
                                    fvbBlock(5, "keys", keys({})),
                                    fvbBlock(3, "transition", paragraph(1, floats({2, 4}))),
                                    fvbBlock(6, "hermite", concat({rangeWord(20, 4), paragraph(1, words({3u << 28}))}))})));
  EXPECT_DOUBLE_EQ(curves.curve("list")->getValue(3), 0);
  EXPECT_DOUBLE_EQ(curves.curve("keys")->getValue(3), 0);
  EXPECT_DOUBLE_EQ(curves.curve("transition")->getValue(3), 2);
  EXPECT_DOUBLE_EQ(curves.curve("hermite")->getValue(3), 0);
}

TEST(StudioCurves, MalformedCurvesAreRefused) {
  struct Case {
    const char* name;
    Bytes block;
  };
  const std::vector<Case> cases = {
      {"hermite of 5 floats", fvbBlock(6, "h", paragraph(1, concat({words({(5u << 28) | 1}), floats({0, 0, 0, 0, 0})})))},
      {"hermite keys past the block", fvbBlock(6, "h", paragraph(1, concat({words({(3u << 28) | 9}), floats({0, 0, 0})})))},
      {"composite operation 8", fvbBlock(1, "c", paragraph(1, words({8, 0})))},
      {"composite operation 0", fvbBlock(1, "c", paragraph(1, words({0, 0})))},
      {"list values past the block", fvbBlock(4, "l", paragraph(1, concat({floats({1}), words({100}), floats({1})})))},
      {"paragraph past the block", fvbBlock(2, "k", Bytes{0x00, 0x40, 0x00, 0x01, 0, 0, 0, 0})},
      {"constant without its value", fvbBlock(2, "k", paragraph(1, {}))},
      {"unknown kind", fvbBlock(9, "u", {})},
  };
  for (const Case& c : cases) {
    Curves curves;
    EXPECT_FALSE(curves.parse(fvbFile({c.block}))) << c.name;
    EXPECT_EQ(curves.control.getObjectCount(), 0u) << c.name;
  }
  Curves tolerant;
  EXPECT_TRUE(tolerant.parse(fvbFile({fvbBlock(9, "u", {})}), 0x40));
}

TEST(StudioCurves, KeySearchMatchesAPlainUpperBound) {
  std::vector<float> keys;
  for (int i = 0; i < 200; ++i) keys.push_back(static_cast<float>(i / 2));  // repeated parameters
  u32 current = 0;
  for (double p : {-1.0, 0.0, 3.5, 50.0, 99.0, 120.0, 10.0, 10.0, 0.5, 75.2, 2.0}) {
    const u32 expected = static_cast<u32>(std::upper_bound(keys.begin(), keys.end(), p) - keys.begin());
    EXPECT_EQ(JStudio::functionvalue::findUpperBound_binary_current(keys.data(), 200, 1, &current, p), expected) << p;
  }
}

TEST(StudioMath, FromTransformationAtPlusAndMinusNinety) {
  for (float angle : {-90.0f, 90.0f}) {
    JStudio::math::TMatrix m;
    JStudio::math::TVec3 scale, rotation, translation;
    scale.x = scale.y = scale.z = 2;
    rotation.x = 30;
    rotation.y = angle;
    translation.x = 5;
    JStudio::math::getTransformation_SRxyzT(m, scale, rotation, translation);
    JStudio::math::TVec3 s, r, t;
    JStudio::math::getFromTransformation_SRxyzT(&s, &r, &t, m);
    EXPECT_NEAR(s.y, 2, 1e-5);
    EXPECT_FLOAT_EQ(r.y, angle);
    EXPECT_FLOAT_EQ(r.z, 0);
    EXPECT_FLOAT_EQ(t.x, 5);
  }
  JStudio::math::TMatrix m;
  JStudio::math::TVec3 one, rotation, zero;
  one.x = one.y = one.z = 1;
  rotation.x = 10;
  rotation.y = 20;
  rotation.z = 30;
  JStudio::math::getTransformation_SRxyzT(m, one, rotation, zero);
  JStudio::math::TVec3 s, r, t;
  JStudio::math::getFromTransformation_SRxyzT(&s, &r, &t, m);
  EXPECT_NEAR(r.x, 10, 1e-3);
  EXPECT_NEAR(r.y, 20, 1e-3);
  EXPECT_NEAR(r.z, 30, 1e-3);
}

TEST(StudioCurves, ReferencesTooCostlyToEvaluateAreRefused) {
  // Each curve refers to the one before it four times: the cost grows fourfold per curve.
  std::vector<Bytes> blocks = {fvbBlock(2, "", paragraph(1, floats({1})))};
  for (u32 i = 1; i < 10; ++i) {
    blocks.push_back(fvbBlock(1, "", concat({paragraph(17, words({4, i - 1, i - 1, i - 1, i - 1})),
                                             paragraph(1, concat({words({4}), floats({0})}))})));
  }
  Curves curves;
  EXPECT_FALSE(curves.parse(fvbFile(blocks)));
  EXPECT_EQ(curves.control.getObjectCount(), 8u);
  EXPECT_DOUBLE_EQ(curves.control.getObject_index(7)->referFunctionValue()->getValue(0), 16384);
}
