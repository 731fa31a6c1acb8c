#include "d/d_bg_w.h"

#include "JKernel/JKRHeap.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "d/d_debug_viewer.h"

namespace d_bg_w {

// Defaults the registry answers for a polygon it cannot name.
constexpr s32 kNoExit = 63;
constexpr u32 kNoCode255 = 255;

}  // namespace d_bg_w

dBgW::dBgW() : mpCrrFunc(nullptr), mpRideCallBack(nullptr), mpArrowStickCallBack(nullptr), mMoveFlag(0) {}

// Moving meshes follow their owners with the moving-background code; until then nothing moves.
void dBgW::Move() {}

void dBgW::CaptPoly(dBgS_CaptPoly&) {}
bool dBgW::WallCorrect(dBgS_Acch*) { return false; }
bool dBgW::WallCorrectSort(dBgS_Acch*) { return false; }
bool dBgW::RoofChk(dBgS_RoofChk*) { return false; }
bool dBgW::SplGrpChk(dBgS_SplGrpChk*) { return false; }
bool dBgW::SphChk(dBgS_SphChk*, void*) { return false; }

s32 dBgW::GetExitId(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? s32(GetPolyInf0(i, 0x3F, 0)) : d_bg_w::kNoExit;
}

s32 dBgW::GetPolyColor(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? s32(GetPolyInf0(i, 0x3FC0, 6)) : s32(d_bg_w::kNoCode255);
}

bool dBgW::GetHorseNoEntry(const cBgS_PolyInfo& poly) { return GetPolyInf0(poly.GetPolyIndex(), 0x200000, 21) != 0; }
int dBgW::GetSpecialCode(const cBgS_PolyInfo& poly) { return GetSpecialCode(int(poly.GetPolyIndex())); }
int dBgW::GetSpecialCode(int polyIndex) { return int(GetPolyInf0(polyIndex, 0x0F000000, 24)); }
int dBgW::GetMagnetCode(const cBgS_PolyInfo& poly) { return int(GetPolyInf0(poly.GetPolyIndex(), 0x30000000, 28)); }
u32 dBgW::GetPolyObjThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x4000); }
u32 dBgW::GetPolyCamThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x8000); }
u32 dBgW::GetPolyVoruThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x10000); }
u32 dBgW::GetPolyArrowThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x20000); }
u32 dBgW::GetPolyHSStick(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x40000); }
u32 dBgW::GetPolyBoomerangThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x80000); }
u32 dBgW::GetPolyRopeThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x100000); }
u32 dBgW::GetPolyBombThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x800000); }
bool dBgW::GetShdwThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x400000) != 0; }
u32 dBgW::GetUnderwaterRoofCode(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x40000000); }
int dBgW::GetMonkeyBarsCode(const cBgS_PolyInfo& poly) { return int(GetPolyInf0(poly.GetPolyIndex(), 0x80000000, 31)); }
int dBgW::GetVoruNo(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0xFF, 0)); }
s32 dBgW::GetWallCode(const cBgS_PolyInfo& poly) { return s32(GetPolyInf1(poly.GetPolyIndex(), 0xF00, 8)); }
int dBgW::GetPolyAtt0(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0xF000, 12)); }
int dBgW::GetPolyAtt1(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0x70000, 16)); }
int dBgW::GetGroundCode(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0xF80000, 19)); }
u32 dBgW::GetIronBallThrough(int polyIndex) { return GetMaskPolyInf1_NoShift(polyIndex, 0x1000000); }
u32 dBgW::GetAttackThrough(int polyIndex) { return GetMaskPolyInf1_NoShift(polyIndex, 0x2000000); }

u32 dBgW::GetCamMoveBG(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF, 0) : d_bg_w::kNoCode255;
}

u32 dBgW::GetRoomCamId(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF00, 8) : d_bg_w::kNoCode255;
}

u32 dBgW::GetRoomPathId(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF0000, 16) : d_bg_w::kNoCode255;
}

u32 dBgW::GetRoomPathPntNo(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF000000, 24) : d_bg_w::kNoCode255;
}

u8 dBgW::GetPolyGrpRoomInfId(const cBgS_PolyInfo& poly) { return static_cast<u8>(GetGrpInf(poly)); }

int dBgW::GetGrpSoundId(const cBgS_PolyInfo& poly) {
  if (!ChkPolyIndex(poly.GetPolyIndex())) {
    return int(d_bg_w::kNoCode255);
  }
  return int((GetGrpInf(poly) & 0x7F800) >> 11);
}

void dBgW::CrrPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                  csXyz* shapeAngle) {
  if (mpCrrFunc != nullptr) {
    mpCrrFunc(this, owner, poly, accept, pos, angle, shapeAngle);
  }
}

void dBgW::TransPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                    csXyz* shapeAngle) {
  if (mpCrrFunc != nullptr) {
    mpCrrFunc(this, owner, poly, accept, pos, angle, shapeAngle);
  }
}

void dBgW::MatrixCrrPos(const cBgS_PolyInfo&, void*, bool, cXyz*, csXyz*, csXyz*) {}

void dBgW::CallRideCallBack(fopAc_ac_c* owner, fopAc_ac_c* rider) {
  if (mpRideCallBack != nullptr) {
    mpRideCallBack(this, owner, rider);
  }
}

void dBgW::CallArrowStickCallBack(fopAc_ac_c* owner, fopAc_ac_c* arrow, cXyz& pos) {
  if (mpArrowStickCallBack != nullptr) {
    mpArrowStickCallBack(this, owner, arrow, pos);
  }
}

void dBgW::DrawTri(int polyIndex, u8 r, u8 g, u8 b, u8 a) {
  cBgS_PolyInfo poly;
  poly.SetPolyIndex(polyIndex);
  cXyz p[3];
  if (mTriElms == nullptr || !GetTriPnt(poly, &p[0], &p[1], &p[2])) {
    return;
  }
  const cXyz& n = mTriElms[polyIndex].mPlane.normal;
  for (cXyz& q : p) {
    q = q + n;
  }
  const dDbVw_Color color = {r, g, b, a};
  dDbVw_drawTriangle(0, p, color, 1);
}

void dBgW::DebugDraw() {
  if (mTriElms == nullptr) {
    return;
  }
  for (u32 i = 0; i < mBgd.mTriNum; ++i) {
    const f32 ny = mTriElms[i].mPlane.normal.y;
    if (cBgW_CheckBGround(ny)) {
      DrawTri(i, 255, 0, 0, 128);
    } else if (cBgW_CheckBRoof(ny)) {
      DrawTri(i, 0, 0, 255, 128);
    } else {
      DrawTri(i, 0, 255, 0, 128);
    }
  }
}

void dBgW::DrawPoly(const cBgS_PolyInfo& poly, const u8* color) {
  if (ChkPolyIndex(poly.GetPolyIndex())) {
    DrawTri(poly.GetPolyIndex(), color[0], color[1], color[2], color[3]);
  }
}

void dBgW::DrawBox() {
  const cM3dGAab* box = GetBnd();
  if (box == nullptr) {
    return;
  }
  cXyz corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i].set((i & 1) ? box->max.x : box->min.x, (i & 2) ? box->max.y : box->min.y,
                   (i & 4) ? box->max.z : box->min.z);
  }
  const dDbVw_Color green = {0, 255, 0, 100};
  dDbVw_drawCube8p(0, corners, green);
}

dBgW* dBgW_NewSet(void* bgd, u32 flags, Mtx* baseMtx) {
  if (bgd == nullptr) {
    return nullptr;
  }
  dBgW* bgw = new (JKR_HEAP_TOKEN) dBgW();
  if (bgw == nullptr || bgw->Set(bgd, flags, baseMtx)) {
    return nullptr;
  }
  return bgw;
}

dBgW* dBgW_NewSet(void* bgd, u32 size, u32 flags, Mtx* baseMtx) {
  if (bgd == nullptr) {
    return nullptr;
  }
  dBgW* bgw = new (JKR_HEAP_TOKEN) dBgW();
  if (bgw == nullptr || bgw->Set(bgd, size, flags, baseMtx)) {
    return nullptr;
  }
  return bgw;
}
