#include <gtest/gtest.h>

#include <string>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "narwick/gx.h"
#include "vesk/avhd/plimm_screen.hpp"

namespace plimm_screen_tests {
namespace {

using vesk::avhd::ViewEdges;

u64 tag_of(const std::string& name) {
  u64 tag = 0;
  for (char c : name) {
    tag = tag << 8 | static_cast<u8>(c);
  }
  return tag;
}

struct Scissor {
  u32 left, top, width, height;
  bool operator==(const Scissor&) const = default;
};

Scissor current_scissor() {
  Scissor s{};
  GXGetScissor(&s.left, &s.top, &s.width, &s.height);
  return s;
}

// A pane that notes the scissor it was drawn under.
class ScissorWitness : public J2DPane {
 public:
  ScissorWitness() : J2DPane(tag_of("witness"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {10.0f, 10.0f}}) {}
  void drawSelf(f32, f32, Mtx*) override {
    seen = current_scissor();
    ++draws;
  }
  Scissor seen{};
  int draws = 0;
};

ViewEdges s_view;
ViewEdges test_view() { return s_view; }

class PlimmScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    static u8 fifo[64 * 1024];
    GXInit(fifo, sizeof(fifo));
    GXSetScissor(0, 0, 640, 480);
    vesk::avhd::set_view_source(&test_view);
  }
  void TearDown() override { vesk::avhd::set_view_source(nullptr); }

  static ViewEdges view_of_width(float width) {
    const float left = (608.0f - width) * 0.5f;
    return ViewEdges{left, left + width, 0.0f, 448.0f};
  }
};

TEST_F(PlimmScreen, TheBandOverFourThreeSixteenNineAndTwentyOneNineViews) {
  struct Case {
    const char* name;
    float viewWidth;
    float band;
    Scissor scissor;
  } cases[] = {
      {"4:3", 608.0f, 608.0f, {0, 0, 608, 448}},
      {"16:9", 448.0f * 16.0f / 9.0f, 796.44446f, {0, 0, 608, 448}},
      // The band is 796.44446 of 1045.33 units: 463 of 608 scissor pixels, starting at 72.
      {"21:9", 448.0f * 21.0f / 9.0f, 796.44446f, {72, 0, 463, 448}},
  };
  for (const Case& c : cases) {
    const ViewEdges view = view_of_width(c.viewWidth);
    EXPECT_NEAR(vesk::avhd::band_width(view), c.band, 0.001f) << c.name;
    EXPECT_NEAR(vesk::avhd::band_left(view), (608.0f - c.band) * 0.5f, 0.001f) << c.name;
    const vesk::avhd::ScissorBox box = vesk::avhd::band_scissor(view);
    EXPECT_EQ((Scissor{box.left, box.top, box.width, box.height}), c.scissor) << c.name;
  }
  // A view that starts above the layout moves the band's top down.
  const vesk::avhd::ScissorBox lower = vesk::avhd::band_scissor(ViewEdges{0.0f, 608.0f, -56.0f, 504.0f});
  EXPECT_EQ(lower.top, 44u);
  EXPECT_EQ(lower.height, 358u);
  // An empty view gives an empty box rather than dividing by zero.
  const vesk::avhd::ScissorBox empty = vesk::avhd::band_scissor(ViewEdges{0.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(empty.width, 0u);
}

TEST_F(PlimmScreen, DrawsInTheBandAndRestoresTheScissor) {
  for (bool keep : {false, true}) {
    s_view = view_of_width(448.0f * 21.0f / 9.0f);
    GXSetScissor(5, 6, 300, 200);
    J2DScreen screen;
    screen.mColor = JUtility::TColor(0, 0, 0, 0);
    auto* frame = new J2DPane(tag_of("n_43"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {100.0f, 50.0f}});
    auto* inner = new J2DPane(tag_of("n_43b"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {10.0f, 10.0f}});
    auto* witness = new ScissorWitness();
    screen.appendChild(frame);
    frame->appendChild(inner);
    screen.appendChild(witness);
    J2DOrthoGraph port(0.0f, 0.0f, 608.0f, 448.0f, -1.0f, 1.0f);
    vesk::avhd::drawPlimmScreen(&screen, &port, 0.0f, 0.0f, keep);
    EXPECT_EQ(witness->draws, 1);
    EXPECT_EQ(witness->seen, (Scissor{72, 0, 463, 448})) << "drawn under the band's scissor";
    EXPECT_EQ(current_scissor(), (Scissor{5, 6, 300, 200})) << "the caller's scissor is back";
    EXPECT_NEAR(screen.mScaleX, 796.44446f / 608.0f, 1e-5f);
    EXPECT_FLOAT_EQ(screen.mScaleY, 1.0f);
    const float squeeze = 608.0f / 796.44446f * (keep ? 0.985698f : 1.0f);
    EXPECT_NEAR(frame->mScaleX, squeeze, 1e-5f) << keep;
    EXPECT_FLOAT_EQ(inner->mScaleX, 1.0f) << "not below a squeezed frame";
  }
}

TEST_F(PlimmScreen, ApplyN43OnMatchedPanes) {
  struct Case {
    bool intoMatched;
    bool originAtLeft;
    float rotateZ;
    float innerScale;
    float pivot;
  } cases[] = {
      {false, false, 0.0f, 1.0f, 0.0f},
      {true, false, 0.0f, 0.5f, 0.0f},
      {false, true, 0.0f, 1.0f, -20.0f},
      {false, true, 15.0f, 1.0f, 0.0f},  // a rotated frame keeps its pivot
  };
  for (const Case& c : cases) {
    J2DPane root(tag_of("root"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {608.0f, 448.0f}});
    auto* frame = new J2DPane(tag_of("n_43x"), JGeometry::TBox2<f32>{{20.0f, 0.0f}, {120.0f, 50.0f}});
    auto* inner = new J2DPane(tag_of("n_43"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {10.0f, 10.0f}});
    auto* other = new J2DPane(tag_of("n_4"), JGeometry::TBox2<f32>{{0.0f, 0.0f}, {10.0f, 10.0f}});
    root.appendChild(frame);
    root.appendChild(other);
    frame->appendChild(inner);
    frame->mBounds = JGeometry::TBox2<f32>{{20.0f, 0.0f}, {120.0f, 50.0f}};
    frame->mRotateZ = c.rotateZ;
    vesk::avhd::applyN43(&root, 0.5f, c.intoMatched, c.originAtLeft);
    EXPECT_FLOAT_EQ(frame->mScaleX, 0.5f);
    EXPECT_FLOAT_EQ(frame->mScaleY, 1.0f);
    EXPECT_FLOAT_EQ(inner->mScaleX, c.innerScale);
    EXPECT_FLOAT_EQ(other->mScaleX, 1.0f) << "\"n_4\" is not a 4:3 frame";
    EXPECT_FLOAT_EQ(frame->mRotateOffsetX, c.pivot);
    EXPECT_FLOAT_EQ(root.mScaleX, 1.0f);
  }
  vesk::avhd::applyN43(nullptr, 0.5f, true, true);
}

}  // namespace
}  // namespace plimm_screen_tests
