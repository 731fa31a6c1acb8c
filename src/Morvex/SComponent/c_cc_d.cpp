#include "Morvex/SComponent/c_cc_d.h"

#include <cmath>

#include "Morvex/SComponent/c_m3d.h"
#include "zuzuvavi/log.hpp"

cXyz cCcD_ShapeAttr::m_virtual_center = cXyz(0.0f, 0.0f, 0.0f);

const u32 cCcD_DivideArea_maskTable[32] = {
    0x00000001, 0x00000003, 0x00000007, 0x0000000F, 0x0000001F, 0x0000003F, 0x0000007F, 0x000000FF,
    0x000001FF, 0x000003FF, 0x000007FF, 0x00000FFF, 0x00001FFF, 0x00003FFF, 0x00007FFF, 0x0000FFFF,
    0x0001FFFF, 0x0003FFFF, 0x0007FFFF, 0x000FFFFF, 0x001FFFFF, 0x003FFFFF, 0x007FFFFF, 0x00FFFFFF,
    0x01FFFFFF, 0x03FFFFFF, 0x07FFFFFF, 0x0FFFFFFF, 0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF,
};

namespace c_cc_d {

// The host's main logger.
const zuzuvavi::Log VeskLog("vesk");

// The unit vector from ref to p; false and zero when p lies on ref.
bool normal_from(const cXyz& ref, const cXyz& p, cXyz* out) {
  cXyz v = p - ref;
  const f32 len = v.abs();
  if (len < G_CM3D_F_ABS_MIN) {
    out->set(0.0f, 0.0f, 0.0f);
    return false;
  }
  out->set(v.x / len, v.y / len, v.z / len);
  return true;
}

// The slice index of a scaled offset, truncated toward zero; huge values are clamped well outside the grid
// and a NaN takes the given fallback, so the conversion is always defined.
int cell_of(double scaled, int nanCell) {
  if (std::isnan(scaled)) {
    return nanCell;
  }
  if (scaled < -1.0e9) {
    return -1000000000;
  }
  if (scaled > 1.0e9) {
    return 1000000000;
  }
  return static_cast<int>(std::trunc(scaled));
}

int clamp_cell(int i) { return i < 0 ? 0 : (i > 31 ? 31 : i); }

u32 mask_of(int lo, int hi) {
  u32 mask = cCcD_DivideArea_maskTable[clamp_cell(hi)];
  if (lo > 0) {
    mask &= ~cCcD_DivideArea_maskTable[(lo < 31 ? lo : 31) - 1];
  }
  return mask;
}

}  // namespace c_cc_d

void cCcD_ShapeAttr::getShapeAccess(Shape* shape) const {
  shape->mKind = SHAPE_OTHER_e;
  shape->mX = 0.0f;
  shape->mY = 0.0f;
  shape->mZ = 0.0f;
  shape->mRadius = 0.0f;
  shape->mHeight = 0.0f;
}

bool cCcD_PntAttr::GetNVec(const cXyz& point, cXyz* normal) const { return c_cc_d::normal_from(mPos, point, normal); }

// Cylinder.

bool cCcD_CylAttr::CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const { return this->cross(&other, cross); }
bool cCcD_CylAttr::CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const { return this->cross(&other, cross); }
bool cCcD_CylAttr::CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const {
  return cM3d_Cross_CylTri(this, &other, cross);
}
bool cCcD_CylAttr::CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsCyl(other, *this, cross);
}

bool cCcD_CylAttr::CrossCo(const cCcD_SphAttr& other, f32* overlap) const {
  return cM3d_Cross_CylSph(this, &other, overlap);
}
bool cCcD_CylAttr::CrossCo(const cCcD_CylAttr& other, f32* overlap) const {
  return cM3d_Cross_CylCyl(this, &other, overlap);
}
bool cCcD_CylAttr::CrossCo(const cCcD_CpsAttr& other, f32* overlap) const {
  cXyz cross;
  if (cM3d_Cross_CpsCyl(other, *this, &cross)) {
    *overlap = 0.0f;
    return true;
  }
  return false;
}

void cCcD_CylAttr::CalcAabBox() {
  const cXyz lo(center.x - radius, center.y, center.z - radius);
  const cXyz hi(center.x + radius, center.y + height, center.z + radius);
  mAab.Set(&lo, &hi);
}

bool cCcD_CylAttr::GetNVec(const cXyz& point, cXyz* normal) const {
  cXyz ref = center;
  if (point.y < center.y) {
    ref.y = center.y;
  } else if (point.y > center.y + height) {
    ref.y = center.y + height;
  } else {
    ref.y = point.y;
  }
  return c_cc_d::normal_from(ref, point, normal);
}

void cCcD_CylAttr::getShapeAccess(Shape* shape) const {
  shape->mKind = SHAPE_CYL_e;
  shape->mX = center.x;
  shape->mY = center.y;
  shape->mZ = center.z;
  shape->mRadius = radius;
  shape->mHeight = height;
}

// Sphere.

bool cCcD_SphAttr::CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const { return this->cross(&other, cross); }
bool cCcD_SphAttr::CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const { return this->cross(&other, cross); }
bool cCcD_SphAttr::CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const {
  return cM3d_Cross_SphTri(this, &other, cross);
}
bool cCcD_SphAttr::CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsSph(other, *this, cross);
}

bool cCcD_SphAttr::CrossCo(const cCcD_SphAttr& other, f32* overlap) const {
  return cM3d_Cross_SphSph(this, &other, overlap);
}
bool cCcD_SphAttr::CrossCo(const cCcD_CylAttr& other, f32* overlap) const {
  return cM3d_Cross_CylSph(&other, this, overlap);
}
bool cCcD_SphAttr::CrossCo(const cCcD_CpsAttr& other, f32* overlap) const {
  cXyz cross;
  if (cM3d_Cross_CpsSph(other, *this, &cross)) {
    *overlap = 0.0f;
    return true;
  }
  return false;
}

void cCcD_SphAttr::CalcAabBox() {
  const cXyz lo(center.x - radius, center.y - radius, center.z - radius);
  const cXyz hi(center.x + radius, center.y + radius, center.z + radius);
  mAab.Set(&lo, &hi);
}

bool cCcD_SphAttr::GetNVec(const cXyz& point, cXyz* normal) const { return c_cc_d::normal_from(center, point, normal); }

void cCcD_SphAttr::getShapeAccess(Shape* shape) const {
  shape->mKind = SHAPE_SPH_e;
  shape->mX = center.x;
  shape->mY = center.y;
  shape->mZ = center.z;
  shape->mRadius = radius;
  shape->mHeight = 0.0f;
}

// Capsule.

bool cCcD_CpsAttr::CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsSph(*this, other, cross);
}
bool cCcD_CpsAttr::CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsCyl(*this, other, cross);
}
bool cCcD_CpsAttr::CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsTri(*this, other, cross);
}
bool cCcD_CpsAttr::CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsCps(*this, other, cross);
}

bool cCcD_CpsAttr::CrossCo(const cCcD_SphAttr& other, f32* overlap) const {
  cXyz cross;
  if (cM3d_Cross_CpsSph(*this, other, &cross)) {
    *overlap = 0.0f;
    return true;
  }
  return false;
}
bool cCcD_CpsAttr::CrossCo(const cCcD_CylAttr& other, f32* overlap) const {
  cXyz cross;
  if (cM3d_Cross_CpsCyl(*this, other, &cross)) {
    *overlap = 0.0f;
    return true;
  }
  return false;
}
bool cCcD_CpsAttr::CrossCo(const cCcD_CpsAttr& other, f32* overlap) const {
  cXyz cross;
  if (cM3d_Cross_CpsCps(*this, other, &cross)) {
    *overlap = 0.0f;
    return true;
  }
  return false;
}

void cCcD_CpsAttr::CalcAabBox() {
  mAab.ClearForMinMax();
  mAab.SetMinMax(start);
  mAab.SetMinMax(end);
  mAab.PlusR(radius);
}

bool cCcD_CpsAttr::GetNVec(const cXyz& point, cXyz* normal) const {
  const cXyz d = end - start;
  const f32 len2 = d.abs2();
  if (len2 < G_CM3D_F_ABS_MIN) {
    return false;
  }
  f32 t = ((point.x - start.x) * d.x + (point.y - start.y) * d.y + (point.z - start.z) * d.z) / len2;
  if (t < 0.0f) {
    t = 0.0f;
  } else if (t > 1.0f) {
    t = 1.0f;
  }
  const cXyz ref = start + d * t;
  return c_cc_d::normal_from(ref, point, normal);
}

// Triangle.

bool cCcD_TriAttr::CrossAtTg(const cCcD_SphAttr& other, cXyz* cross) const {
  return cM3d_Cross_SphTri(&other, this, cross);
}
bool cCcD_TriAttr::CrossAtTg(const cCcD_CylAttr& other, cXyz* cross) const { return this->cross(&other, cross); }
bool cCcD_TriAttr::CrossAtTg(const cCcD_TriAttr& other, cXyz* cross) const {
  return cM3d_Cross_TriTri(other, *this, cross);
}
bool cCcD_TriAttr::CrossAtTg(const cCcD_CpsAttr& other, cXyz* cross) const {
  return cM3d_Cross_CpsTri(other, *this, cross);
}

void cCcD_TriAttr::CalcAabBox() {
  mAab.ClearForMinMax();
  mAab.SetMinMax(a);
  mAab.SetMinMax(b);
  mAab.SetMinMax(c);
}

bool cCcD_TriAttr::GetNVec(const cXyz& point, cXyz* out) const {
  if (getPlaneFunc(&point) < 0.0f) {
    out->set(-normal.x, -normal.y, -normal.z);
  } else {
    *out = normal;
  }
  return true;
}

// Cells.

bool cCcD_DivideInfo::Chk(const cCcD_DivideInfo& other) const {
  if ((mXDivInfo & other.mXDivInfo) == 0) {
    return false;
  }
  if ((mZDivInfo & other.mZDivInfo) == 0) {
    return false;
  }
  return (mYDivInfo & other.mYDivInfo) != 0;
}

void cCcD_DivideArea::SetArea(const cM3dGAab& box) {
  Set(&box.min, &box.max);
  mWarned = false;
  mScaledXDiff = (max.x - min.x) * 0.03125f;
  mXDiffIsZero = std::fabs(mScaledXDiff) < G_CM3D_F_ABS_MIN;
  if (!mXDiffIsZero) {
    mInvScaledXDiff = 1.0f / mScaledXDiff;
  }
  mScaledYDiff = (max.y - min.y) * 0.03125f;
  mYDiffIsZero = std::fabs(mScaledYDiff) < G_CM3D_F_ABS_MIN;
  if (!mYDiffIsZero) {
    mInvScaledYDiff = 1.0f / mScaledYDiff;
  }
  mScaledZDiff = (max.z - min.z) * 0.03125f;
  mZDiffIsZero = std::fabs(mScaledZDiff) < G_CM3D_F_ABS_MIN;
  if (!mZDiffIsZero) {
    mInvScaledZDiff = 1.0f / mScaledZDiff;
  }
}

void cCcD_DivideArea::CalcDivideInfo(cCcD_DivideInfo* info, const cM3dGAab& box, u32 forceAll) {
  if (forceAll != 0) {
    info->Set(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    return;
  }
  const bool zero[3] = {mXDiffIsZero, mYDiffIsZero, mZDiffIsZero};
  const f32 inv[3] = {mInvScaledXDiff, mInvScaledYDiff, mInvScaledZDiff};
  const f32 areaMin[3] = {min.x, min.y, min.z};
  const f32 boxMin[3] = {box.min.x, box.min.y, box.min.z};
  const f32 boxMax[3] = {box.max.x, box.max.y, box.max.z};
  static const char* const axisNames[3] = {"xDiv", "yDiv", "zDiv"};
  u32 masks[3];
  for (int axis = 0; axis < 3; axis++) {
    if (zero[axis]) {
      masks[axis] = 0xFFFFFFFF;
      continue;
    }
    const int lo = c_cc_d::cell_of((double(boxMin[axis]) - double(areaMin[axis])) * double(inv[axis]), -1);
    const int hi = c_cc_d::cell_of((double(boxMax[axis]) - double(areaMin[axis])) * double(inv[axis]), 32);
    if (!mWarned) {
      if (lo < 0 || lo > 31) {
        c_cc_d::VeskLog.report(zuzuvavi::LogLevel::warning, "CalcDivideInfo: {} var1 out of range: {}",
                               axisNames[axis], lo);
        mWarned = true;
      } else if (hi < 0) {
        c_cc_d::VeskLog.report(zuzuvavi::LogLevel::warning, "CalcDivideInfo: {} var3 out of range: {}",
                               axisNames[axis], hi);
        mWarned = true;
      }
    }
    masks[axis] = c_cc_d::mask_of(lo, hi);
  }
  info->Set(masks[0], masks[1], masks[2]);
}

void cCcD_DivideArea::CalcDivideInfoOverArea(cCcD_DivideInfo* info, const cM3dGAab& box) const {
  const bool zero[3] = {mXDiffIsZero, mYDiffIsZero, mZDiffIsZero};
  const f32 inv[3] = {mInvScaledXDiff, mInvScaledYDiff, mInvScaledZDiff};
  const f32 areaMin[3] = {min.x, min.y, min.z};
  const f32 boxMin[3] = {box.min.x, box.min.y, box.min.z};
  const f32 boxMax[3] = {box.max.x, box.max.y, box.max.z};
  u32 masks[3];
  for (int axis = 0; axis < 3; axis++) {
    if (zero[axis]) {
      masks[axis] = 0xFFFFFFFF;
      continue;
    }
    const int lo = c_cc_d::cell_of((double(boxMin[axis]) - double(areaMin[axis])) * double(inv[axis]), -1);
    const int hi = c_cc_d::cell_of((double(boxMax[axis]) - double(areaMin[axis])) * double(inv[axis]), 32);
    masks[axis] = (hi < 0 || lo > 31) ? 0u : c_cc_d::mask_of(lo, hi);
  }
  info->Set(masks[0], masks[1], masks[2]);
}

// Objects and status.

fopAc_ac_c* cCcD_Obj::GetAc() { return mStts == nullptr ? nullptr : mStts->GetAc(); }

void cCcD_Stts::Ct() {
  mCcMove.set(0.0f, 0.0f, 0.0f);
  mActor = nullptr;
  mApid = 0xFFFFFFFF;
  mWeight = 0;
  mOwnerByte = 0;
  mDmg = 0;
}

void cCcD_Stts::Init(int weight, int ownerByte, fopAc_ac_c* actor, u32 apid) {
  Ct();
  mWeight = u8(weight);
  mOwnerByte = u8(ownerByte);
  mActor = actor;
  mApid = apid;
}
