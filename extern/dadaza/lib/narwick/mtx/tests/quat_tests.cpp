#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "narwick/mtx.h"

namespace quat_tests {
namespace {

constexpr f32 kTol = 1e-5f;

void expect_quat_near(const Quaternion& expected, const Quaternion& actual, const std::string& what = {}) {
  EXPECT_NEAR(expected.x, actual.x, kTol) << what;
  EXPECT_NEAR(expected.y, actual.y, kTol) << what;
  EXPECT_NEAR(expected.z, actual.z, kTol) << what;
  EXPECT_NEAR(expected.w, actual.w, kTol) << what;
}

Quaternion axis_angle(f32 x, f32 y, f32 z, f32 rad) {
  Quaternion q;
  const Vec axis{x, y, z};
  C_QUATRotAxisRad(&q, &axis, rad);
  return q;
}

TEST(Quat, ComponentWiseArithmetic) {
  const Quaternion p{1, 2, 3, 4};
  const Quaternion q{0.5f, -1, 2, -3};
  Quaternion r;
  C_QUATAdd(&p, &q, &r);
  expect_quat_near({1.5f, 1, 5, 1}, r);
  C_QUATSubtract(&p, &q, &r);
  expect_quat_near({0.5f, 3, 1, 7}, r);
  C_QUATScale(&p, &r, -2);
  expect_quat_near({-2, -4, -6, -8}, r);
  EXPECT_FLOAT_EQ(C_QUATDotProduct(&p, &q), 0.5f - 2 + 6 - 12);
  C_QUATLerp(&p, &q, &r, 0.5f);
  expect_quat_near({0.75f, 0.5f, 2.5f, 0.5f}, r);
}

TEST(Quat, MultiplyIsTheHamiltonProductAndAliasSafe) {
  const Quaternion i{1, 0, 0, 0};
  const Quaternion j{0, 1, 0, 0};
  Quaternion r;
  C_QUATMultiply(&i, &j, &r);
  expect_quat_near({0, 0, 1, 0}, r, "i*j = k");
  C_QUATMultiply(&j, &i, &r);
  expect_quat_near({0, 0, -1, 0}, r, "j*i = -k");
  Quaternion p{1, 2, 3, 4};
  const Quaternion q{-2, 0.5f, 1, 3};
  Quaternion expected;
  C_QUATMultiply(&p, &q, &expected);
  C_QUATMultiply(&p, &q, &p);
  expect_quat_near(expected, p, "output equals the first input");
}

TEST(Quat, InverseAndDivide) {
  const Quaternion q{1, 2, 3, 4};
  Quaternion inv;
  C_QUATInverse(&q, &inv);
  expect_quat_near({-1.0f / 30, -2.0f / 30, -3.0f / 30, 4.0f / 30}, inv);
  Quaternion one;
  C_QUATMultiply(&inv, &q, &one);
  expect_quat_near({0, 0, 0, 1}, one);

  const Quaternion zero{0, 0, 0, 0};
  C_QUATInverse(&zero, &inv);
  expect_quat_near(zero, inv, "zero inverts to zero");

  // r = inverse(q) * p, so q * r = p.
  const Quaternion p = axis_angle(0, 1, 0, 0.7f);
  const Quaternion rot = axis_angle(1, 0, 0, 0.3f);
  Quaternion r;
  C_QUATDivide(&p, &rot, &r);
  Quaternion back;
  C_QUATMultiply(&rot, &r, &back);
  expect_quat_near(p, back);
}

TEST(Quat, NormalizeZeroesTinyQuaternions) {
  Quaternion r;
  const Quaternion tiny{0.001f, 0, 0, 0.001f};
  C_QUATNormalize(&tiny, &r);
  expect_quat_near({0, 0, 0, 0}, r);
  const Quaternion q{0, 3, 0, 4};
  C_QUATNormalize(&q, &r);
  expect_quat_near({0, 0.6f, 0, 0.8f}, r);
}

TEST(Quat, ExpAndLogAreInverses) {
  const Quaternion pure{0.3f, -0.2f, 0.1f, 99.0f};
  Quaternion e;
  C_QUATExp(&pure, &e);
  Quaternion l;
  C_QUATLogN(&e, &l);
  expect_quat_near({0.3f, -0.2f, 0.1f, 0}, l);

  const Quaternion zero{0, 0, 0, 5};
  C_QUATExp(&zero, &e);
  expect_quat_near({0, 0, 0, 1}, e, "exp of zero");
  const Quaternion identity{0, 0, 0, 1};
  C_QUATLogN(&identity, &l);
  expect_quat_near({0, 0, 0, 0}, l, "log of identity");
}

TEST(Quat, MakeClosestFlipsAgainstANegativeDot) {
  const Quaternion q{0.1f, 0.2f, 0.3f, 0.9f};
  const Quaternion away{0, 0, 0, -1};
  const Quaternion toward{0, 0, 0, 1};
  Quaternion r;
  C_QUATMakeClosest(&q, &away, &r);
  expect_quat_near({-0.1f, -0.2f, -0.3f, -0.9f}, r);
  C_QUATMakeClosest(&q, &toward, &r);
  expect_quat_near(q, r);
}

TEST(Quat, RotAxisNormalisesTheAxis) {
  const Quaternion q = axis_angle(0, 0, 5, static_cast<f32>(M_PI) / 2);
  const f32 h = std::sqrt(0.5f);
  expect_quat_near({0, 0, h, h}, q);
}

TEST(Quat, FromMatrixBranches) {
  struct Case {
    const char* name;
    Mtx m;
    Quaternion expected;
  };
  const f32 h = std::sqrt(0.5f);
  const Case cases[] = {
      {"identity", {{1, 0, 0, 7}, {0, 1, 0, 8}, {0, 0, 1, 9}}, {0, 0, 0, 1}},
      {"half turn about y (trace -1)", {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}, {0, 1, 0, 0}},
      {"half turn about x", {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}}, {1, 0, 0, 0}},
      {"half turn about z", {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}}, {0, 0, 1, 0}},
      {"quarter turn about z", {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}, {0, 0, h, h}},
      {"zero matrix keeps s at 0", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0.5f, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Quaternion r;
    C_QUATMtx(&r, c.m);
    expect_quat_near(c.expected, r, c.name);
  }
  // Round trip through the matrix form.
  const Quaternion q = axis_angle(1, 2, -1, 2.5f);
  Mtx m;
  C_MTXQuat(m, &q);
  Quaternion r;
  C_QUATMtx(&r, m);
  Quaternion closest;
  C_QUATMakeClosest(&r, &q, &closest);
  expect_quat_near(q, closest, "round trip");
}

TEST(Quat, SlerpTakesTheShorterArc) {
  const Quaternion p = axis_angle(0, 1, 0, 0.0f);
  const Quaternion q = axis_angle(0, 1, 0, 1.0f);
  Quaternion r;
  C_QUATSlerp(&p, &q, &r, 0.5f);
  expect_quat_near(axis_angle(0, 1, 0, 0.5f), r, "halfway");

  const Quaternion neg{-q.x, -q.y, -q.z, -q.w};
  C_QUATSlerp(&q, &neg, &r, 0.5f);
  expect_quat_near(q, r, "q to -q gives q");

  // Nearly equal: the linear weights, with the sign rule.
  const Quaternion a{0, 0, 0, 1};
  const Quaternion b{0, 0.001f, 0, -0.9999995f};
  C_QUATSlerp(&a, &b, &r, 0.25f);
  expect_quat_near({0, -0.25f * 0.001f, 0, 0.75f + 0.25f * 0.9999995f}, r, "linear weights");
}

TEST(Quat, SquadAndCompAOnOneAxisStayOnIt) {
  const Quaternion q0 = axis_angle(0, 0, 1, 0.2f);
  const Quaternion q1 = axis_angle(0, 0, 1, 0.4f);
  const Quaternion q2 = axis_angle(0, 0, 1, 0.6f);
  Quaternion a;
  C_QUATCompA(&q0, &q1, &q2, &a);
  expect_quat_near(q1, a, "evenly spaced keys: the control point is the key");
  Quaternion r;
  C_QUATSquad(&q0, &q1, &q1, &q2, &r, 0.5f);
  expect_quat_near(q1, r);
  C_QUATSquad(&q0, &q1, &q1, &q2, &r, 0.0f);
  expect_quat_near(q0, r, "t = 0");
}

TEST(MtxStack, PushesPopsAndEmpties) {
  Mtx storage[4];
  MTXStack stack;
  stack.stackBase = storage[0];
  MTXInitStack(&stack, 4);
  EXPECT_EQ(stack.numMtx, 4u);
  EXPECT_EQ(MTXGetStackPtr(&stack), nullptr);
  EXPECT_EQ(MTXPop(&stack), nullptr);

  Mtx t;
  C_MTXTrans(t, 1, 2, 3);
  Mtx s;
  C_MTXScale(s, 2, 2, 2);

  EXPECT_EQ(MTXPush(&stack, t), storage[0]);
  EXPECT_EQ(MTXPushFwd(&stack, s), storage[1]);
  Mtx expected;
  C_MTXConcat(t, s, expected);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(storage[1][r][c], expected[r][c]);
    }
  }
  EXPECT_EQ(MTXPushInv(&stack, t), storage[2]);
  Mtx inv;
  C_MTXInverse(t, inv);
  C_MTXConcat(inv, storage[1], expected);
  EXPECT_FLOAT_EQ(storage[2][0][3], expected[0][3]);
  EXPECT_FLOAT_EQ(storage[2][0][0], 2.0f);

  EXPECT_EQ(MTXPop(&stack), storage[1]);
  EXPECT_EQ(MTXPop(&stack), storage[0]);
  EXPECT_EQ(MTXPop(&stack), nullptr) << "popping the last matrix empties the stack";
  EXPECT_EQ(MTXGetStackPtr(&stack), nullptr);
  EXPECT_EQ(MTXPush(&stack, s), storage[0]) << "the next push writes at the base again";
}

TEST(MtxStack, FirstPushOfAnInverseOrItsTransposeStoresItAlone) {
  Mtx storage[2];
  MTXStack stack;
  stack.stackBase = storage[0];
  MTXInitStack(&stack, 2);
  Mtx m;
  C_MTXRotRad(m, 'y', 0.5f);
  m[0][3] = 4;
  MTXPushInvXpose(&stack, m);
  Mtx inv;
  C_MTXInverse(m, inv);
  Mtx xpose;
  C_MTXTranspose(inv, xpose);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(storage[0][r][c], xpose[r][c]);
    }
  }
  Mtx ident;
  C_MTXIdentity(ident);
  MTXPushInvXpose(&stack, ident);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(storage[1][r][c], xpose[r][c]) << "top times the identity";
    }
  }
}

}  // namespace
}  // namespace quat_tests
