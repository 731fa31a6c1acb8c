// Geometry helpers of the camera engines: easing, zoom, rotations, points placed by actors, sight tests.
#include <cmath>

#include "Morvex/SComponent/c_math.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_name.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/mtx.h"

namespace dCamMath {

f32 rationalBezierRatio(f32 x, f32 w) {
  const f64 c = std::fabs(static_cast<f64>(x));
  const f64 wd = w;
  const f64 a = 2.0 * c - 2.0 * c * wd + 2.0 * wd - 1.0;
  const f64 b = 2.0 * c * wd - 2.0 * c - 2.0 * wd;
  const f64 d = b * b - 4.0 * a * c;
  const f64 root = d > 0.0 ? std::sqrt(d) : 0.0;
  constexpr f64 kGuard = static_cast<f64>(1e-7f);
  if (std::fabs(2.0 * a) <= 1e-7) {
    return 0.0f;
  }
  const f64 t = (-b - root) / (2.0 * a);
  const f64 den = (1.0 - t) * (1.0 - t) + 2.0 * (1.0 - t) * t * wd + t * t;
  if (den <= kGuard) {
    return 0.0f;
  }
  const f64 y = t * t / den;
  return static_cast<f32>(x < 0.0f ? -y : y);
}

f32 zoomFovy(f32 fovy, f32 ratio) {
  f32 f = std::fmod(fovy, 360.0f);
  if (f > 180.0f) {
    f -= 360.0f;
  } else if (f < -180.0f) {
    f += 360.0f;
  }
  const f32 r = f * 0.017453292f;
  const cSAngle angle(cM_atan2s(std::sin(r), ratio * std::cos(r)));
  return angle.Radian() * 57.29578f;
}

cXyz xyzRotateX(const cXyz& v, cSAngle a) {
  const f32 s = a.Sin();
  const f32 c = a.Cos();
  return cXyz(v.x, v.y * c - v.z * s, v.y * s + v.z * c);
}

cXyz xyzRotateY(const cXyz& v, cSAngle a) {
  const f32 s = a.Sin();
  const f32 c = a.Cos();
  return cXyz(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

f32 xyzHorizontalDistance(const cXyz& p, const cXyz& q) {
  const f64 dx = static_cast<f64>(p.x) - q.x;
  const f64 dz = static_cast<f64>(p.z) - q.z;
  return static_cast<f32>(std::sqrt(dx * dx + dz * dz));
}

}  // namespace dCamMath

namespace d_camera_geom {
namespace {
// The body point of an actor: its attention position at the mean height of its feet and attention point.
cXyz bodyPoint(const fopAc_ac_c* actor) {
  cXyz p = actor->attention.position;
  p.y = (actor->current.pos.y + actor->attention.position.y) * 0.5f;
  return p;
}

const dDlst_window_c* cameraWindow(s32 cameraId) { return dComIfGp_getWindow(dComIfGp_getCameraWinID(cameraId)); }
}  // namespace
}  // namespace d_camera_geom

f32 dCamera_c::heightOf(fopAc_ac_c* actor) const {
  if (actor->proc_name == fpcNm_VODOZ_e) {
    return static_cast<const daVodoz_c*>(actor)->mHeight;
  }
  return (actor->eye_pos.y - actor->current.pos.y) * 1.1f;
}

cXyz dCamera_c::relationalPos(fopAc_ac_c* actor, const cXyz& offset) const {
  if (actor == nullptr) {
    return cXyz::Zero;
  }
  return actor->attention.position + dCamMath::xyzRotateY(offset, cSAngle(actor->shape_angle.y));
}

cXyz dCamera_c::relationalPos(fopAc_ac_c* a1, fopAc_ac_c* a2, const cXyz& offset, f32 ratio) const {
  if (a1 == nullptr) {
    return cXyz::Zero;
  }
  if (a2 == nullptr) {
    return relationalPos(a1, offset);
  }
  cXyz p1 = a1->attention.position;
  cXyz p2 = a2->attention.position;
  const cXyz d = p2 - p1;
  cSGlobe g(d);
  const cXyz u = d.normZP();
  p1 = p1 - u * static_cast<f32>(a1->attention.camera_radius);
  p2 = p2 + u * static_cast<f32>(a2->attention.camera_radius);
  const cXyz mid = (p1 + p2) * 0.5f;
  const cSAngle a = mViewGlobe.longitude.Inv() - g.longitude;
  cXyz off = offset;
  if (a.Val() < 0) {
    off.x = -off.x;
  }
  cSGlobe h(off);
  h.longitude += g.longitude;
  g.radius = g.radius * 0.5f * a.Cos() * ratio;
  return mid + g.Xyz() + h.Xyz();
}

bool dCamera_c::pointInSight(const cXyz& point) const {
  const dDlst_window_c* window = d_camera_geom::cameraWindow(mCameraId);
  if (window == nullptr) {
    return false;
  }
  const f32 width = window->mViewPort[2];
  const f32 height = window->mViewPort[3];
  Mtx view;
  mDoMtx_lookAt(view, &mViewEye, &mViewCenter, &mViewUp, mViewBank.Val());
  Mtx44 proj;
  const f32 aspect = height > 0.0f ? width / height : 1.0f;
  C_MTXPerspective(proj, mViewFovy, aspect, 1.0f, 100000.0f);
  Mtx44 projView;
  mDoMtx_concatProjView(proj, view, projView);
  const f32 px = projView[0][0] * point.x + projView[0][1] * point.y + projView[0][2] * point.z + projView[0][3];
  const f32 py = projView[1][0] * point.x + projView[1][1] * point.y + projView[1][2] * point.z + projView[1][3];
  const f32 w = projView[3][0] * point.x + projView[3][1] * point.y + projView[3][2] * point.z + projView[3][3];
  const f32 s = w > 0.0f ? 0.5f / w : 500000.0f;
  const f32 x = (px * s + 0.5f) * width;
  const f32 y = (0.5f - s * py) * height;
  return x > 0.0f && x < window->mScissor[2] && y > 0.0f && y < window->mScissor[3];
}

f32 dCamera_c::radiusActorInSight(fopAc_ac_c* a1, fopAc_ac_c* a2, const cXyz& center, const cXyz& eye, f32 fovy,
                                  s16 bank, f32 margin) const {
  const dDlst_window_c* window = d_camera_geom::cameraWindow(mCameraId);
  const f32 vpWidth = window != nullptr && window->mViewPort[2] > 0.0f ? window->mViewPort[2] : 608.0f;
  const f32 vpHeight = window != nullptr && window->mViewPort[3] > 0.0f ? window->mViewPort[3] : 448.0f;
  const f32 scWidth = window != nullptr ? window->mScissor[2] : vpWidth;
  const f32 scHeight = window != nullptr ? window->mScissor[3] : vpHeight;
  const f32 aspect = mWindowAspect > 0.0f ? mWindowAspect : vpWidth / vpHeight;
  const f32 f = mTrimHeight < 0.01f ? 0.95f : 1.0f;
  const f32 hv = fovy * 0.01745329f * 0.5f * (scHeight - 2.0f * mTrimHeight) / vpHeight * f;
  const f32 hh = aspect * fovy * 0.01745329f * 0.5f * (scWidth / vpWidth) * 0.85f;

  cXyz p1 = d_camera_geom::bodyPoint(a1);
  cXyz p2 = d_camera_geom::bodyPoint(a2);
  const cXyz d = p1 - p2;
  const f32 dist = d.abs();
  f32 clamp = 1.0f - (dist - 0.1f - 200.0f);
  clamp = clamp < 0.2f ? 0.2f : (clamp > 1.0f ? 1.0f : clamp);
  const f32 m = clamp * margin * dist;
  const cXyz u = d.normZP();
  p1 = p1 + u * (static_cast<f32>(a1->attention.camera_radius) + m);
  p2 = p2 - u * (static_cast<f32>(a2->attention.camera_radius) + m);

  Mtx view;
  mDoMtx_lookAt(view, &eye, &center, &mViewUp, bank);
  cXyz v[2];
  C_MTXMultVec(view, &p1, &v[0]);
  C_MTXMultVec(view, &p2, &v[1]);
  bool outH[2], outV[2];
  bool anyH = false, anyV = false;
  for (int i = 0; i < 2; ++i) {
    outH[i] = std::fabs(std::atan2(v[i].x, -v[i].z)) > hh;
    outV[i] = std::fabs(std::atan2(v[i].y, -v[i].z)) > hv;
    anyH = anyH || outH[i];
    anyV = anyV || outV[i];
  }
  if (!anyH && !anyV) {
    return 0.0f;
  }
  const f32 th = anyH ? std::tan(hh) : 1.0f;
  const f32 tv = anyV ? std::tan(hv) : 1.0f;
  f32 result = 0.0f;
  for (int i = 0; i < 2; ++i) {
    if (outH[i]) {
      const f32 c = std::fabs(v[i].x) / th + v[i].z;
      if (c > result) {
        result = c;
      }
    }
    if (outV[i]) {
      const f32 c = std::fabs(v[i].y) / tv + v[i].z;
      if (c > result) {
        result = c;
      }
    }
  }
  return result;
}

f32 dCamera_c::radiusActorInSight(fopAc_ac_c* a1, fopAc_ac_c* a2, fopAc_ac_c* a3) const {
  const f32 r1 = radiusActorInSight(a1, a2, mCenter, mEye, mViewFovy, mViewBank.Val(), 0.05f);
  const f32 r2 = radiusActorInSight(a1, a3, mCenter, mEye, mViewFovy, mViewBank.Val(), 0.05f);
  return r1 > r2 ? r1 : r2;
}

f32 dCamera_c::groundHeight(const cXyz& point) const {
  dBgS_GndChk ground;
  ground.SetPos(point);
  const f32 g = dComIfG_Bgsp().GroundCross(&ground);
  dBgS_CamGndChk_Wtr water;
  water.SetPos(point);
  const f32 w = dComIfG_Bgsp().GroundCross(&water);
  const f32 h = g > w ? g : w;
  return h == -1e9f ? point.y : h;
}
