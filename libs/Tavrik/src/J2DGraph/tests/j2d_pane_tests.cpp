#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPane.h"
#include "JSupport/JSUStream.h"
#include "narwick/gx.h"

namespace j2d_pane_tests {
namespace {

using Bytes = std::vector<u8>;

void put16(Bytes& b, u16 v) {
  b.push_back(static_cast<u8>(v >> 8));
  b.push_back(static_cast<u8>(v));
}
void put32(Bytes& b, u32 v) {
  put16(b, static_cast<u16>(v >> 16));
  put16(b, static_cast<u16>(v));
}
void putf(Bytes& b, f32 f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  put32(b, v);
}
void set32(Bytes& b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (24 - 8 * i));
}

// A version-1 pane block with `count` parameters; the size is patched to the aligned length.
Bytes pan1(u8 count, u32 tag, s16 x, s16 y, s16 w, s16 h, u16 rot = 0, u8 base = 0, u8 alpha = 255, u8 inherit = 1) {
  Bytes b;
  put32(b, 0x50414E31);
  put32(b, 0);
  b.push_back(count);
  b.push_back(1);
  put16(b, 0);
  put32(b, tag);
  put16(b, static_cast<u16>(x));
  put16(b, static_cast<u16>(y));
  put16(b, static_cast<u16>(w));
  put16(b, static_cast<u16>(h));
  if (count > 6) put16(b, rot);
  if (count > 7) b.push_back(base);
  if (count > 8) b.push_back(alpha);
  if (count > 9) b.push_back(inherit);
  while (b.size() % 4 != 0) b.push_back(0);
  set32(b, 4, static_cast<u32>(b.size()));
  return b;
}

TEST(J2DPane, VersionOneBlockWithSixParametersTakesTheDefaults) {
  J2DPane root(0, {{0, 0}, {640, 480}});
  Bytes block = pan1(6, 0x41424344, 10, 20, 30, 40);
  block.push_back(0xEE);  // the next block starts here
  JSUMemoryInputStream stream(block.data(), static_cast<s32>(block.size()));
  auto* pane = new J2DPane(&root, &stream, 0);
  EXPECT_EQ(stream.getPosition(), static_cast<s32>(block.size()) - 1);
  EXPECT_EQ(pane->mKind, 0x50414E31u);
  EXPECT_EQ(pane->mTag, 0x41424344u);
  EXPECT_EQ(pane->mRotateZ, 0.0f);
  EXPECT_EQ(pane->mBasePosition, 0);
  EXPECT_EQ(pane->mAlpha, 255);
  EXPECT_EQ(pane->mInheritAlpha, 1);
  EXPECT_EQ(pane->mTranslateX, 10.0f);
  EXPECT_EQ(pane->mTranslateY, 20.0f);
  EXPECT_EQ(pane->getWidth(), 30.0f);
  EXPECT_EQ(pane->getParentPane(), &root);
  EXPECT_EQ(root.search(0x41424344), pane);
}

TEST(J2DPane, VersionOneBlockWithAllParametersAnchorsInTheCentre) {
  J2DPane root(0, {{0, 0}, {100, 100}});
  root.setBasePosition(J2DBasePosition_4);  // parent anchor in its centre
  Bytes block = pan1(10, 1, 10, 20, 30, 40, 90, 4, 128, 0);
  JSUMemoryInputStream stream(block.data(), static_cast<s32>(block.size()));
  auto* pane = new J2DPane(&root, &stream, 0);
  EXPECT_EQ(pane->mRotateZ, 90.0f);
  EXPECT_EQ(pane->mAlpha, 128);
  EXPECT_EQ(pane->mInheritAlpha, 0);
  EXPECT_EQ(pane->mRotateOffsetX, 15.0f);
  EXPECT_EQ(pane->mRotateOffsetY, 20.0f);
  // Anchor (25, 40) in the parent's top-left space, less the parent's centre.
  EXPECT_EQ(pane->mTranslateX, 25.0f - 50.0f);
  EXPECT_EQ(pane->mTranslateY, 40.0f - 50.0f);
  EXPECT_EQ(pane->mBounds.i.x, -15.0f);
  EXPECT_EQ(pane->mBounds.f.y, 20.0f);
}

TEST(J2DPane, BlocksAreReadOnlyWithinTheirLength) {
  // A count that promises more fields than the block holds, and a size beyond the data.
  Bytes block = pan1(6, 7, 1, 2, 3, 4);
  block[8] = 10;
  set32(block, 4, 0x7FFFFFF0);
  JSUMemoryInputStream stream(block.data(), static_cast<s32>(block.size()));
  J2DPane pane(nullptr, &stream, 0);
  EXPECT_EQ(stream.getPosition(), static_cast<s32>(block.size()));
  EXPECT_EQ(pane.mTag, 7u);
  // A size below the header still moves past the header.
  Bytes tiny = pan1(6, 7, 1, 2, 3, 4);
  set32(tiny, 4, 0);
  JSUMemoryInputStream tinyStream(tiny.data(), static_cast<s32>(tiny.size()));
  J2DPane second(nullptr, &tinyStream, 1);
  EXPECT_EQ(tinyStream.getPosition(), 8);
}

TEST(J2DPane, VersionTwoBlockTakesItsValuesAsStored) {
  Bytes b;
  put32(b, 0x50414E32);
  put32(b, 72);
  put16(b, 0);
  put16(b, 3);  // id
  b.push_back(1);
  b.push_back(8);  // anchor bottom right
  put16(b, 0);
  put32(b, 0x6E616D65);
  put32(b, 0x31323334);
  put32(b, 0);
  put32(b, 99);
  for (f32 f : {40.0f, 20.0f, 2.0f, 3.0f, 0.0f, 0.0f, 45.0f, 7.0f, 8.0f, 0.0f}) putf(b, f);
  ASSERT_EQ(b.size(), 72u);
  JSUMemoryInputStream stream(b.data(), static_cast<s32>(b.size()));
  J2DPane pane(nullptr, &stream, 1);
  EXPECT_EQ(pane.mId, 3);
  EXPECT_EQ(pane.mTag, 0x6E616D6531323334ull);
  EXPECT_EQ(pane.mUserInfo, 99u);
  EXPECT_EQ(pane.mBounds.i.x, -40.0f);
  EXPECT_EQ(pane.mBounds.i.y, -20.0f);
  EXPECT_EQ(pane.mBounds.f.x, 0.0f);
  EXPECT_EQ(pane.mScaleY, 3.0f);
  EXPECT_EQ(pane.mRotateZ, 45.0f);
  EXPECT_EQ(pane.mTranslateX, 7.0f);
  EXPECT_EQ(pane.mInheritAlpha, 0);
  EXPECT_EQ(pane.mAlpha, 255);
}

TEST(J2DPane, DrawingComposesTransformsAlphaAndClipping) {
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  J2DPane root(1, {{0, 0}, {200, 100}});
  auto* child = new J2DPane(&root, true, 2, {{150, 50}, {250, 90}});
  auto* grandchild = new J2DPane(child, true, 3, {{10, 10}, {20, 20}});
  root.setAlpha(128);
  child->setAlpha(128);
  grandchild->setInfluencedAlpha(false, false);
  grandchild->setAlpha(200);
  root.draw(5, 6, &graph, true, true);
  EXPECT_EQ(child->mColorAlpha, 64);  // 128 * 128 / 255
  EXPECT_EQ(grandchild->mColorAlpha, 200);
  const Vec c = child->getGlbVtx(0);
  EXPECT_FLOAT_EQ(c.x, 155.0f);
  EXPECT_FLOAT_EQ(c.y, 56.0f);
  EXPECT_FLOAT_EQ(child->mGlobalBounds.f.x, 255.0f);
  EXPECT_FLOAT_EQ(child->mClipRect.f.x, 205.0f);  // cut to the root's box
  const Vec g = grandchild->getGlbVtx(3);
  EXPECT_FLOAT_EQ(g.x, 175.0f);
  EXPECT_FLOAT_EQ(g.y, 76.0f);
  const Vec none = grandchild->getGlbVtx(4);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
  EXPECT_EQ(root.search(3), grandchild);
  EXPECT_EQ(root.search(9), nullptr);
}

TEST(J2DPane, RotationAndScalePivotOnTheAnchor) {
  J2DPane root(0, {{0, 0}, {100, 100}});
  auto* pane = new J2DPane(&root, true, 1, {{10, 10}, {30, 20}});
  pane->setBasePosition(J2DBasePosition_0);
  pane->rotate(90.0f);
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  root.draw(0, 0, &graph, false, true);
  // Corner (20, 0) of the box turns a quarter counter-clockwise on screen about the anchor (10, 10).
  const Vec v = pane->getGlbVtx(1);
  EXPECT_NEAR(v.x, 10.0f, 1e-4);
  EXPECT_NEAR(v.y, -10.0f, 1e-4);
}

TEST(J2DPane, InvertedBoxesAreNotDrawnWithTheirChildren) {
  J2DOrthoGraph graph(0, 0, 640, 480, -1, 1);
  J2DPane root(0, {{0, 0}, {100, 100}});
  auto* inverted = new J2DPane(&root, true, 1, {{10, 10}, {20, 20}});
  auto* below = new J2DPane(inverted, true, 2, {{1, 1}, {2, 2}});
  inverted->mBounds.f.x = inverted->mBounds.i.x - 1.0f;
  root.draw(0, 0, &graph, false, true);
  EXPECT_EQ(below->mGlobalMtx[0][0], 0.0f);
  inverted->mBounds.f.y = NAN;
  root.draw(0, 0, &graph, false, true);
  EXPECT_EQ(below->mGlobalMtx[0][0], 0.0f);
}

TEST(J2DPane, TreeEditingKeepsOrPassesTranslations) {
  J2DPane root(0, {{0, 0}, {100, 100}});
  J2DPane other(0, {{0, 0}, {50, 50}});
  other.place({{5, 5}, {55, 55}});
  EXPECT_FALSE(root.appendChild(nullptr));
  auto* free = new J2DPane(9, {{3, 4}, {13, 14}});
  EXPECT_TRUE(root.appendChild(free));
  EXPECT_EQ(free->mTranslateX, 3.0f);
  // Moving a linked pane keeps its translation.
  EXPECT_TRUE(other.appendChild(free));
  EXPECT_EQ(free->mTranslateX, 3.0f);
  EXPECT_EQ(free->getParentPane(), &other);
  J2DPane stranger(0, {{0, 0}, {1, 1}});
  auto* second = new J2DPane(8, {{0, 0}, {1, 1}});
  EXPECT_FALSE(other.insertChild(&stranger, second));
  EXPECT_TRUE(other.insertChild(free, second));
  EXPECT_EQ(other.getFirstChildPane(), second);
  EXPECT_EQ(second->getNextChildPane(), free);
  EXPECT_FALSE(second->setConnectParent(true));
  EXPECT_EQ(root.getNumChildren(), 0u);
}

TEST(J2DPane, PlacingACentredPaneKeepsItCentred) {
  J2DPane pane(0, {{0, 0}, {40, 20}});
  pane.mBounds = {{-20, -10}, {20, 10}};
  pane.place({{100, 100}, {160, 140}});
  EXPECT_EQ(pane.mTranslateX, 130.0f);
  EXPECT_EQ(pane.mTranslateY, 120.0f);
  EXPECT_EQ(pane.mBounds.i.x, -30.0f);
  EXPECT_EQ(pane.getBounds().i.x, 100.0f);
}

TEST(J2DPane, FixedPointCastsSaturate) {
  struct Case {
    f32 value;
    u8 bits;
    s16 want;
  };
  for (const Case& c : {Case{-1.0f, 15, 0}, Case{300.0f, 7, 0x7FFF}, Case{-300.0f, 7, -32768}, Case{1.5f, 8, 384},
                        Case{-0.5f, 8, -128}, Case{1.0f, 14, 16384}}) {
    EXPECT_EQ(J2DPane::J2DCast_F32_to_S16(c.value, c.bits), c.want) << c.value;
  }
}

struct FixedTransform : J2DAnmTransform {
  void getTransform(u16 index, J3DTransformInfo* info) const override {
    info->mScale = {1.0f, 9.0f, 2.0f};
    info->mRotation = {0, 0, 0};
    info->mTranslate = {static_cast<f32>(index) * 10.0f + offset, 0.0f, 5.0f};
  }
  f32 offset = 0.0f;
};

TEST(J2DPane, TransformAnimationsDriveTheSubtreeUnlessOverridden) {
  J2DPane root(0, {{0, 0}, {100, 100}});
  auto* child = new J2DPane(&root, true, 1, {{0, 0}, {10, 10}});
  auto* own = new J2DPane(child, true, 2, {{0, 0}, {10, 10}});
  auto* below = new J2DPane(own, true, 3, {{0, 0}, {10, 10}});
  child->mId = 1;
  own->mId = 2;
  below->mId = 3;
  FixedTransform shared;
  FixedTransform mine;
  mine.offset = 1000.0f;
  own->setAnimation(static_cast<J2DAnmBase*>(&mine));
  root.setAnimation(static_cast<J2DAnmTransform*>(&shared));
  root.animationTransform();
  EXPECT_EQ(child->mTranslateX, 10.0f);
  EXPECT_EQ(child->mTranslateY, 5.0f);
  EXPECT_EQ(child->mScaleY, 2.0f);
  EXPECT_EQ(own->mTranslateX, 1020.0f);
  EXPECT_EQ(below->mTranslateX, 1030.0f);
  root.clearAnmTransform();
  EXPECT_EQ(own->mTransformAnm, nullptr);
}

TEST(J2DGraf, LayoutBoxesMapToScissorPixels) {
  J2DOrthoGraph graph(0, 0, 1280, 960, -1, 1);
  graph.setOrtho({{0, 0}, {640, 480}}, -1, 1);
  JGeometry::TBox2<f32> in{{10, 10}, {20, 20}};
  JGeometry::TBox2<f32> out{};
  graph.scissorBounds(&out, &in);
  EXPECT_EQ(out.i.x, 20.0f);
  EXPECT_EQ(out.f.y, 40.0f);
  in = {{-10, 0}, {700, 20}};
  graph.scissorBounds(&out, &in);
  EXPECT_EQ(out.i.x, 0.0f);
  EXPECT_EQ(out.f.x, 1280.0f);
}

TEST(J2DGraf, ColoursChooseTheBlendOfBoxesAndLines) {
  J2DGrafContext graph(0, 0, 10, 10);
  graph.setColor(JUtility::TColor(1, 2, 3, 255));
  EXPECT_EQ(graph.mBoxBlend.mType, 0);
  graph.setColor({0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 10});
  EXPECT_EQ(graph.mBoxBlend.mType, 1);
  EXPECT_EQ(graph.mLineBlend.mType, 0);
  graph.setColor({0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 10}, {0, 0, 0, 255});
  EXPECT_EQ(graph.mLineBlend.mType, 1);
  EXPECT_EQ(graph.mFirstBlend.mType, 0);
  graph.moveTo(1, 2);
  graph.lineTo(3, 4);
  EXPECT_EQ(graph.mPrevPos.x, 3.0f);
}

TEST(J2DGraf, ClippedPanesSetTheScissorOfTheirClipBox) {
  static u8 fifoMemory[64];
  GXInit(fifoMemory, sizeof(fifoMemory));
  J2DOrthoGraph graph(0, 0, 1280, 960, -1, 1);
  graph.setOrtho({{0, 0}, {640, 480}}, -1, 1);
  J2DPane root(0, {{0, 0}, {100, 100}});
  new J2DPane(&root, true, 1, {{50, 50}, {150, 150}});
  root.draw(0, 0, &graph, true, true);
  std::array<u32, 4> got{};
  GXGetScissor(&got[0], &got[1], &got[2], &got[3]);
  EXPECT_EQ(got, (std::array<u32, 4>{100, 100, 100, 100}));
}

}  // namespace
}  // namespace j2d_pane_tests
