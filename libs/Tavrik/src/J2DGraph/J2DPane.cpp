#include "J2DGraph/J2DPane.h"

namespace {

Vec box_corner(const JGeometry::TBox2<f32>& box, u8 corner) {
  Vec v;
  v.x = (corner & 1) != 0 ? box.f.x : box.i.x;
  v.y = corner >= 2 ? box.f.y : box.i.y;
  v.z = 0.0f;
  return v;
}

Vec transform(const Mtx m, const Vec& v) {
  Vec out;
  out.x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
  out.y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
  out.z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
  return out;
}

void identity(Mtx m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      m[r][c] = r == c ? 1.0f : 0.0f;
    }
  }
}

}  // namespace

J2DPane::J2DPane() : mVisible(1), mBounds{{0.0f, 0.0f}, {0.0f, 0.0f}}, mParent(nullptr) {
  identity(mMtx);
  // Nothing is drawn yet: every drawn corner is at the origin.
  for (auto& row : mGlobalMtx) {
    for (f32& value : row) {
      value = 0.0f;
    }
  }
}

J2DPane::~J2DPane() = default;

Vec J2DPane::getGlbVtx(u8 corner) const {
  if (corner > 3) {
    return Vec{0.0f, 0.0f, 0.0f};
  }
  return transform(mGlobalMtx, box_corner(mBounds, corner));
}

Vec J2DPane::getLocalChainVtx(u8 corner) const {
  if (corner > 3) {
    return Vec{0.0f, 0.0f, 0.0f};
  }
  Vec v = box_corner(mBounds, corner);
  for (const J2DPane* pane = this; pane != nullptr; pane = pane->mParent) {
    v = transform(pane->mMtx, v);
  }
  return v;
}
