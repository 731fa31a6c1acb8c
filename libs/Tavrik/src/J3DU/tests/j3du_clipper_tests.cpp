#include <gtest/gtest.h>

#include <cmath>

#include "J3DU/J3DUClipper.h"

namespace {

// A 90-degree square frustum from 1 to 100, tested in view space.
J3DUClipper square_frustum() {
  J3DUClipper clipper;
  clipper.setFovy(90.0f);
  clipper.setAspect(1.0f);
  clipper.setFar(100.0f);
  clipper.calcViewFrustum();
  return clipper;
}

void identity(Mtx m) { C_MTXIdentity(m); }

TEST(J3DUClipper, InitSetsNearAndFarOnly) {
  J3DUClipper clipper;
  clipper.setFovy(30.0f);
  clipper.setNear(5.0f);
  clipper.init();
  EXPECT_EQ(clipper.getNear(), 1.0f);
  EXPECT_EQ(clipper.getFar(), 100000.0f);
  EXPECT_EQ(clipper.getFovy(), 30.0f);
}

TEST(J3DUClipper, SidePlanesPointOutOfTheFrustum) {
  const J3DUClipper clipper = square_frustum();
  const float c = 1.0f / std::sqrt(2.0f);
  const struct {
    Vec got;
    Vec want;
  } cases[] = {{clipper.mLeft, {-c, 0, c}},
               {clipper.mTop, {0, c, c}},
               {clipper.mRight, {c, 0, c}},
               {clipper.mBottom, {0, -c, c}}};
  for (const auto& item : cases) {
    EXPECT_NEAR(item.got.x, item.want.x, 1e-5f);
    EXPECT_NEAR(item.got.y, item.want.y, 1e-5f);
    EXPECT_NEAR(item.got.z, item.want.z, 1e-5f);
  }
}

TEST(J3DUClipper, SphereCases) {
  J3DUClipper clipper = square_frustum();
  Mtx m;
  identity(m);
  const struct {
    Vec centre;
    float radius;
    int clipped;
  } cases[] = {
      {{0, 0, -1.0f}, 0.0f, 0},     // on the near plane: the near test is strict
      {{0, 0, -0.5f}, 0.0f, 1},     // in front of it
      {{0, 0, -0.5f}, 0.5f, 0},     // reaching it
      {{0, 0, -100.0f}, 0.0f, 0},   // on the far plane
      {{0, 0, -101.0f}, 1.0f, 0},   // reaching back to it
      {{0, 0, -101.0f}, 0.5f, 1},   // beyond it
      {{-20, 0, -10.0f}, 1.0f, 1},  // left of the frustum
      {{0, 20, -10.0f}, 1.0f, 1},   // above it
      {{20, 0, -10.0f}, 1.0f, 1},   // right of it
      {{0, -20, -10.0f}, 1.0f, 1},  // below it
      {{0, 0, -10.0f}, 0.0f, 0},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(clipper.clip(m, item.centre, item.radius), item.clipped)
        << item.centre.x << " " << item.centre.y << " " << item.centre.z << " r " << item.radius;
  }
}

TEST(J3DUClipper, SphereAtExactlyItsRadiusFromASidePlaneIsKept) {
  J3DUClipper clipper = square_frustum();
  Mtx m;
  identity(m);
  const Vec centre{-30.0f, 0.0f, -10.0f};
  const float distance = clipper.mLeft.x * centre.x + clipper.mLeft.y * centre.y + clipper.mLeft.z * centre.z;
  ASSERT_GT(distance, 0.0f);
  EXPECT_EQ(clipper.clip(m, centre, distance), 0);
  EXPECT_EQ(clipper.clip(m, centre, std::nextafter(distance, 0.0f)), 1);
}

TEST(J3DUClipper, SphereIsTransformedIntoViewSpace) {
  J3DUClipper clipper = square_frustum();
  Mtx m;
  C_MTXTrans(m, 0.0f, 0.0f, -50.0f);
  EXPECT_EQ(clipper.clip(m, Vec{0, 0, 0}, 1.0f), 0);
  EXPECT_EQ(clipper.clip(m, Vec{0, 0, 60.0f}, 1.0f), 1);
}

TEST(J3DUClipper, BoxCases) {
  J3DUClipper clipper = square_frustum();
  Mtx m;
  identity(m);
  const struct {
    Vec min;
    Vec max;
    int clipped;
  } cases[] = {
      {{-1, -1, -20}, {1, 1, -10}, 0},          // inside
      {{-1, -1, -0.9f}, {1, 1, -0.5f}, 1},      // all before the near plane
      {{-1, -1, -100}, {1, 1, -100}, 0},        // corners exactly at the far distance
      {{-1, -1, -101}, {1, 1, -100.5f}, 1},     // all beyond it
      {{-150, -1, -30}, {-120, 1, -20}, 1},     // all left
      {{-5, -5, -200}, {5, 5, -50}, 0},         // straddling the far plane
      // No corner inside, some only left, some only beyond far: no single plane holds all eight.
      {{-150, -1, -150}, {-70, 1, -60}, 0},
  };
  for (const auto& item : cases) {
    Vec min = item.min;
    Vec max = item.max;
    EXPECT_EQ(clipper.clip(m, &min, &max), item.clipped) << item.min.x << " " << item.min.z;
  }
}

}  // namespace
