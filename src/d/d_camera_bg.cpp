// Background avoidance: the camera's probes, the ground under the player, and the step that keeps the eye
// clear of walls, ground, roofs, colliders and grass.
#include <cmath>

#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_bg_s_lin_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_camera.h"
#include "d/d_cc_s.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "vesk/settings/settings.hpp"

namespace d_camera_bg {
namespace {
constexpr f32 kNone = -1e9f;
constexpr u32 kWallStageFlags = 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x80;
constexpr u32 kGapFlags = 0x1 | 0x2 | 0x4 | 0x10 | 0x20;

struct WallMarginWork {
  cXyz point;
  cXyz reference;
  f32 margin;
  bool moved;
};

cXyz planeNormal(const cBgS_PolyInfo& poly) {
  cM3dGPla plane;
  if (!dComIfG_Bgsp().GetTriPla(poly, &plane)) {
    return cXyz(0.0f, 1.0f, 0.0f);
  }
  return plane.normal;
}

bool cameraEventPlays(u32 flags) { return dComIfGp_evmng_cameraPlay() != 0 || (flags & 0x20000000) != 0; }
}  // namespace
}  // namespace d_camera_bg

// The sphere probe's callback of `compWallMargin`: moves the point off a polygon that faces the reference.
int sph_chk_callback(dBgS_SphChk*, cBgD_Vtx_t*, int, int, int, cM3dGPla* plane, void* user) {
  auto* work = static_cast<d_camera_bg::WallMarginWork*>(user);
  if (work->moved) {
    return 0;
  }
  if (plane->getPlaneFunc(&work->reference) < -1e-4f) {
    return 0;
  }
  const f32 d = plane->getPlaneFunc(&work->point);
  if (d < work->margin) {
    work->point = work->point + cXyz(plane->normal) * (work->margin + 0.1f - d);
    work->moved = true;
  }
  return 0;
}

// ---- Probes

bool dCamera_c::lineBGCheck(const cXyz* start, const cXyz* end, dBgS_LinChk* probe, u32 flags) const {
  if ((flags & 0x8000) != 0) {
    probe->ClrCam();
    probe->SetObj();
  } else {
    probe->ClrObj();
    probe->SetCam();
  }
  probe->Set(start, end, nullptr);
  u32 stts = probe->mStts & ~(cBgS_LinChk::LIN_NONE_GND | cBgS_LinChk::LIN_NONE_WALL | cBgS_LinChk::LIN_NONE_ROOF);
  if ((flags & 0x1) == 0) {
    stts |= cBgS_LinChk::LIN_NONE_GND;
  }
  if ((flags & 0x2) == 0) {
    stts |= cBgS_LinChk::LIN_NONE_WALL;
  }
  if ((flags & 0x4) == 0) {
    stts |= cBgS_LinChk::LIN_NONE_ROOF;
  }
  probe->mStts = stts;
  probe->dBgS_GrpPassChk::Set(dBgS_GrpPassChk::GRP_NORMAL);
  if ((flags & 0x8) != 0) {
    probe->OnWaterGrp();
  }
  return dComIfG_Bgsp().LineCross(probe);
}

bool dCamera_c::lineBGCheck(const cXyz* start, const cXyz* end, cXyz* out, u32 flags) const {
  dBgS_CamLinChk probe;
  if (lineBGCheck(start, end, &probe, flags)) {
    *out = probe.GetCross() + d_camera_bg::planeNormal(probe);
    return true;
  }
  *out = *end;
  return false;
}

bool dCamera_c::lineBGCheck(const cXyz* start, const cXyz* end, u32 flags) const {
  dBgS_CamLinChk probe;
  return lineBGCheck(start, end, &probe, flags);
}

bool dCamera_c::lineBGCheckBoth(const cXyz* start, const cXyz* end, dBgS_LinChk* probe, u32 flags) const {
  probe->mFrontFlag = true;
  probe->mBackFlag = true;
  return lineBGCheck(start, end, probe, flags);
}

u32 dCamera_c::lineCollisionCheckBush(const cXyz* start, const cXyz* end) {
  dCcMassS_Mng& mass = dComIfG_Ccsp().mMass_Mng;
  const u8 result = mass.GetResultCam();
  mass.SetCam(*start, *end, 30.0f);
  u32 bits = 0;
  if ((result & (2 << 0)) != 0) {
    bits |= 0x2;
  }
  if ((result & (2 << 2)) != 0) {
    bits |= 0x4;
  }
  if ((result & (2 << 1)) != 0) {
    bits |= 0x8;
  }
  return bits;
}

cXyz dCamera_c::compWallMargin(const cXyz* point, const cXyz* reference, f32 margin) const {
  d_camera_bg::WallMarginWork work{*point, *reference, margin, false};
  dBgS_CamSphChk sphere;
  sphere.mCallback = sph_chk_callback;
  sphere.SetR(margin);
  for (int pass = 0; pass < 5; ++pass) {
    sphere.SetC(work.point);
    work.moved = false;
    if (!dComIfG_Bgsp().SphChk(&sphere, &work)) {
      break;
    }
  }
  return work.point;
}

void dCamera_c::tooNearEscape(cXyz* eye) const {
  if (mpPlayer == nullptr) {
    return;
  }
  const cXyz& attention = mpPlayer->attention.position;
  const cXyz d = *eye - attention;
  const f32 distance = d.abs();
  if (distance < 40.0f && distance > 0.0f) {
    *eye = attention + d * (40.0f / distance);
  }
}

int dCamera_c::jutOutCheck(cXyz* point, f32 distance) const {
  if (mpPlayer == nullptr) {
    return 0;
  }
  const cXyz start = (mpPlayer->current.pos + mpPlayer->attention.position) * 0.5f;
  dBgS_CamLinChk probe;
  if (lineBGCheck(&start, point, &probe, 0x40B7)) {
    *point = probe.GetCross() + d_camera_bg::planeNormal(probe) * distance;
    return 1;
  }
  return 0;
}

s16 dCamera_c::forwardCheckAngle() {
  if (mpPlayer == nullptr) {
    return 0;
  }
  const f32* tune = mSetup.mBgTune.mVal;
  const f32 height = heightOf(mpPlayer);
  cXyz p = mpPlayer->current.pos;
  p.y += height;
  const cSAngle heading(mViewGlobe.longitude.Inv());
  cSAngle angles[2];
  for (int i = 0; i < 2; ++i) {
    const f32 dist = tune[1 + 4 * i];
    const f32 elevation = tune[2 + 4 * i];
    const f32 up = tune[3 + 4 * i];
    const f32 down = tune[4 + 4 * i];
    const cSGlobe probe(dist * height, cSAngle(elevation), heading);
    cXyz a = p + probe.Xyz();
    cXyz hit;
    if (lineBGCheck(&p, &a, &hit, 0x40B7)) {
      const cXyz d = a - p;
      a = d.abs() >= 1.0f ? hit - d.normZP() * tune[9] : hit;
    }
    cXyz q = a;
    q.y = groundHeight(a) + height;
    const cSAngle latitude = cSGlobe(q - p).latitude;
    angles[i] = latitude * (latitude.Val() < 0 ? down : up);
  }
  const s16 a1 = angles[0].Val();
  const s16 a2 = angles[1].Val();
  s16 choice;
  if ((a1 < 0 && a2 > 0) || (a1 > 0 && a2 < 0)) {
    choice = a1;
  } else if (a1 >= 0 && a2 >= 0) {
    choice = a1 > a2 ? a1 : a2;
  } else {
    choice = a1 < a2 ? a1 : a2;
  }
  cSAngle result(static_cast<s16>(-choice));
  if (result.Val() <= 0) {
    result = result * 0.75f;
  }
  return result.Val();
}

f32 dCamera_c::getWaterSurfaceHeight(const cXyz& pos) {
  dBgS_RoofChk roof;
  roof.SetUnderwaterRoof();
  roof.SetPos(pos);
  const f32 roofY = dComIfG_Bgsp().RoofChk(&roof);
  cXyz start = pos;
  start.y = pos.y > roofY ? pos.y : roofY;
  dBgS_CamGndChk_Wtr water;
  water.SetPos(start);
  const f32 w = dComIfG_Bgsp().GroundCross(&water);
  return pos.y < w ? w : d_camera_bg::kNone;
}

// ---- Ground under the player

void dCamera_c::checkGroundInfo() {
  mBg.mGrounded = 0;
  mBg.mGround[0].mFound = false;
  mBg.mGround[1].mFound = false;
  if (mpPlayer == nullptr) {
    mBg.mRoomCamId[0] = mBg.mRoomCamId[1] = 255;
    return;
  }
  const daPy_py_c* player = static_cast<const daPy_py_c*>(mpPlayer);
  const daVodoz_c* vodoz = mpPlayer->proc_name == fpcNm_VODOZ_e ? static_cast<const daVodoz_c*>(mpPlayer) : nullptr;
  cXyz p = mpPlayer->current.pos;
  if (dComIfGp_checkPlayerStatus0(0, 0x8000000)) {
    p = mpPlayer->eye_pos;
    p.y = mpPlayer->current.pos.y;
  }

  // Camera ground from under the roof above the player.
  dBgS_RoofChk roof;
  roof.SetUnderwaterRoof();
  cXyz raised = p;
  raised.y += 20.0f;
  roof.SetPos(raised);
  const f32 roofY = dComIfG_Bgsp().RoofChk(&roof);
  if (roofY > raised.y) {
    raised.y = roofY;
  }
  dBgS_CamGndChk objProbe;
  objProbe.ClrCam();
  objProbe.SetObj();
  objProbe.SetPos(raised);
  const f32 objY = dComIfG_Bgsp().GroundCross(&objProbe);
  dBgS_CamGndChk camProbe;
  camProbe.SetPos(raised);
  const f32 camY = dComIfG_Bgsp().GroundCross(&camProbe);
  const cBgS_PolyInfo& camPoly = objY > camY ? static_cast<const cBgS_PolyInfo&>(objProbe) : camProbe;
  const f32 camGround = objY > camY ? objY : camY;
  mBg.mGround[1].mPos = raised;
  mBg.mGround[1].mGroundY = camGround;
  mBg.mGround[1].mFound = camGround != d_camera_bg::kNone;

  // Game ground under the player.
  dBgS_GndChk gndProbe;
  gndProbe.SetPos(p);
  const f32 ground = dComIfG_Bgsp().GroundCross(&gndProbe);
  mBg.mGround[0].mPos = p;
  mBg.mGround[0].mGroundY = ground;
  mBg.mGround[0].mFound = ground != d_camera_bg::kNone;

  // Grounded.
  const bool swimming = dComIfGp_checkPlayerStatus0(0, 0x100000) != 0;
  if (swimming && ground < mpPlayer->attention.position.y + 40.0f) {
    dComIfGp_onCameraAttentionStatus(mCameraId, 0x800);
    mBg.mGrounded = 1;
  } else if (player->checkHorseRide() || player->checkBoarRide() || player->checkCanoeRide() ||
             player->checkBoardRide() || player->checkSpinnerRide() || (vodoz != nullptr && vodoz->mProcID == 139) ||
             player->checkWolfRope() || dComIfGp_checkPlayerStatus1(0, 0x2110000) ||
             (vodoz != nullptr && vodoz->mMagneBoots != 0 && player->getMagneBootsTopVec() != nullptr &&
              !cBgW_CheckBWall(player->getMagneBootsTopVec()->y))) {
    mBg.mGrounded = 1;
  } else {
    mBg.mGrounded = mpPlayer->current.pos.y - camGround <= mSetup.mBgTune.mVal[0] ? 1 : 0;
  }

  // Moving ground carries the camera.
  fopAc_ac_c* moving = nullptr;
  if (mBg.mGround[1].mFound && dComIfG_Bgsp().ChkMoveBG(camPoly)) {
    moving = dComIfG_Bgsp().GetActorPointer(camPoly.GetBgIndex());
  }
  mBg.mOnMoveBg = moving != nullptr ? 1 : 0;
  if (moving == nullptr) {
    mBg.mpMoveBgActor = nullptr;
    mBg.mMoveBgSteps = 0;
    mBg.mCarried = 0;
  } else {
    if (moving != mBg.mpMoveBgActor) {
      mBg.mpMoveBgActor = moving;
      mBg.mMoveBgSteps = 0;
    }
    if (mBg.mMoveBgSteps > 0) {
      mBg.mMoveBgPosDelta = moving->current.pos - mBg.mMoveBgPos;
      mBg.mMoveBgAngleDelta = static_cast<s16>(moving->shape_angle.y - mBg.mMoveBgAngle);
      if ((!d_camera_bg::cameraEventPlays(mFlags) && mBg.mGrounded != 0) || mBg.mCarried != 0) {
        mCenter = mCenter + mBg.mMoveBgPosDelta;
        mEye = mEye + mBg.mMoveBgPosDelta;
        mGlobe.Val(mEye - mCenter);
        mBg.mCarried = 1;
      }
    }
    ++mBg.mMoveBgSteps;
    mBg.mMoveBgPos = moving->current.pos;
    mBg.mMoveBgAngle = moving->shape_angle.y;
  }

  mBg.mCamMoveBg = mBg.mGround[1].mFound ? dComIfG_Bgsp().GetCamMoveBG(camPoly) : 0;
  mBg.mRoomCamId[0] = swimming && mBg.mGround[0].mFound ? dComIfG_Bgsp().GetRoomCamId(gndProbe) : 255;
  if (!swimming && mBg.mGrounded == 0 && mEngineSteps > 0) {
    mBg.mRoomCamId[1] = 511;
  } else {
    mBg.mRoomCamId[1] = mBg.mGround[1].mFound ? dComIfG_Bgsp().GetRoomCamId(camPoly) : 255;
  }
}


// ---- The step's avoidance

bool dCamera_c::bumpCheck(u32 flags) {
  const f32* tune = mSetup.mBgTune.mVal;
  cXyz c = mCenter;
  cXyz e = mEye;
  cSGlobe g = mGlobe;
  const cSGlobe prev = mViewGlobe;
  const cXyz prevEye = mViewEye;
  const f32 m = tune[12];
  f32 h = tune[15];
  u32 result = 0;
  bool changed = false;

  // Held actor.
  if (const daPy_py_c* player = static_cast<const daPy_py_c*>(mpPlayer)) {
    const u32 grab = player->getGrabActorID();
    fopAc_ac_c* held = nullptr;
    if (grab != 0xFFFFFFFF && fopAcM_SearchByID(grab, &held) != 0 && held != nullptr &&
        (held->grab_flags & 0x28) == 0) {
      h += (held->grab_flags & 0x4) != 0 ? 40.0f : 100.0f;
    }
  }
  if ((flags & 0x10) != 0) {
    const f32 rise = g.radius * g.latitude.Sin();
    h = rise > h ? rise : h;
  } else {
    mFlags &= ~0x4000u;
  }

  // Sight targets.
  f32& push = mBg.mSightPush;
  f32 r = 0.0f;
  if ((mFlags & 0x2002) != 0 && mpBumpActor[0] != nullptr && mpPlayer != nullptr) {
    r = mpBumpActor[1] != nullptr
            ? radiusActorInSight(mpPlayer, mpBumpActor[0], mpBumpActor[1])
            : radiusActorInSight(mpPlayer, mpBumpActor[0], c, e, mViewFovy, mViewBank.Val(), 0.05f);
  }
  if (r > 0.0f) {
    push += (r - push) * ((mFlags & 0x2) != 0 ? 0.33f : 0.08f);
    const f32 ramp = mModeSteps / 10.0f;
    g.radius += push * (ramp < 1.0f ? ramp : 1.0f);
    e = c + g.Xyz();
    result |= 0x40;
  } else if (push > 0.1f) {
    push *= 0.92f;
    g.radius += push;
    e = c + g.Xyz();
  }

  // Latitude offset.
  if ((flags & 0x80) != 0 && mBg.mLatOffsetOn != 0) {
    g.latitude += cSAngle(mBg.mLatOffset);
    e = c + g.Xyz();
    result |= 0x20;
  }

  const cXyz u = (e - c).normZP();
  const cXyz testEnd = e + u * (m + 0.5f);
  auto returnSteps = [&]() {
    if (mBg.mReturnSteps == 0) {
      const f32 d = (prevEye - mEye).abs();
      mBg.mReturnSteps = d > 60.0f ? 40 : (d < 6.0f ? 4 : static_cast<s32>(d / 1.5f));
      if (mBg.mReturnSteps < 1) {
        mBg.mReturnSteps = 1;
      }
    }
    return static_cast<f32>(mBg.mReturnSteps);
  };

  if ((flags & 0x2000) != 0 && vesk::getSettings().game.aimThirdPerson.getValue()) {
    f32 r0 = g.radius;
    const cXyz near = c + u * 20.0f;
    if (lineBGCheck(&c, &near, 0x40B7)) {
      mFlags |= 0x80;
      r0 = r0 < 70.0f ? r0 : 70.0f;
    }
    g.radius = prev.radius + (r0 - prev.radius) * 0.25f;
    e = c + g.Xyz();
    mBg.mWallState = 0;
  } else if ((flags & d_camera_bg::kWallStageFlags) != 0) {
    dBgS_CamLinChk probe;
    if (!lineBGCheck(&c, &testEnd, &probe, flags)) {
      if ((mFlags & 0x4000) != 0) {
        const f32 n = returnSteps();
        g.radius = prev.radius + (g.radius - prev.radius) / n;
        g.latitude = prev.latitude + (g.latitude - prev.latitude) * (1.0f / n);
        e = c + g.Xyz();
        dBgS_CamLinChk back;
        if (lineBGCheck(&c, &e, &back, flags)) {
          e = back.GetCross();
        }
        if (--mBg.mReturnSteps <= 0) {
          mBg.mReturnSteps = 0;
          mFlags &= ~0x4000u;
        }
      }
      e = compWallMargin(&e, &c, m + 0.5f);
      mBg.mWallState = 0;
      changed = true;
    } else {
      const cXyz hit = probe.GetCross();
      const cXyz n = d_camera_bg::planeNormal(probe);
      const s32 prevState = mBg.mWallState;
      s32 state;
      cXyz hit2{};
      cXyz n2{};
      if ((flags & 0x1) != 0 && n.y >= 0.75f) {
        state = 4;
      } else if ((flags & 0x4) != 0 && n.y < -0.5f) {
        state = 3;
      } else if ((flags & 0x12) == 0x12) {
        state = 2;
        if ((flags & 0x20) != 0) {
          dBgS_CamLinChk back;
          if (lineBGCheck(&testEnd, &c, &back, flags)) {
            hit2 = back.GetCross();
            n2 = d_camera_bg::planeNormal(back);
            const f32 dot = n.x * n2.x + n.y * n2.y + n.z * n2.z;
            const f32 crossY = n.z * n2.x - n.x * n2.z;
            if (std::fabs(dot) <= 0.5f && std::fabs(crossY) > 0.5f && cBgW_CheckBWall(n2.y)) {
              state = 5;
            } else {
              state = prevState == 5 || prevState == 6 ? 8 : 7;
            }
          } else if (prevState == 5 || prevState == 8) {
            state = 8;
          }
        }
      } else {
        state = (flags & 0x2) != 0 ? 1 : 0;
      }

      bool slide = state == 2 || state == 7 || state == 8;
      if (state == 5 || state == 6) {
        result |= 0x2;
        // The corner: the point of both planes nearest to the middle of the two hits.
        const f32 cosA = n.x * n2.x + n.y * n2.y + n.z * n2.z;
        const f32 det = 1.0f - cosA * cosA;
        bool escaped = false;
        if (det > 1e-4f) {
          const cXyz mid = (hit + hit2) * 0.5f;
          const f32 e1 = (mid - hit).x * n.x + (mid - hit).y * n.y + (mid - hit).z * n.z;
          const f32 e2 = (mid - hit2).x * n2.x + (mid - hit2).y * n2.y + (mid - hit2).z * n2.z;
          const f32 a = (-e1 + cosA * e2) / det;
          const f32 b = (-e2 + cosA * e1) / det;
          const cXyz corner = mid + n * a + n2 * b;
          mBg.mCornerNormal = n + n2;
          mBg.mCornerPos = corner;
          const cXyz q = corner + mBg.mCornerNormal * 2.0f;
          const cXyz h1 = hit + n;
          const cXyz h2 = hit2 + n2;
          dBgS_CamLinChk p1;
          dBgS_CamLinChk p2;
          if (!lineBGCheckBoth(&h1, &q, &p1, flags) && !lineBGCheckBoth(&h2, &q, &p2, flags)) {
            if ((mFlags & 0x4000) != 0) {
              const f32 steps = returnSteps();
              g.latitude = prev.latitude + (g.latitude - prev.latitude) * (1.0f / steps);
            }
            e = c + g.Xyz();
            dBgS_CamLinChk last;
            if (lineBGCheck(&h2, &e, &last, flags)) {
              e = last.GetCross();
            }
            e = compWallMargin(&e, &c, m + 0.5f);
            mFlags |= 0x80000;
            escaped = true;
          }
        }
        if (!escaped) {
          slide = true;
        }
      }
      if (state == 1 || state == 3 || state == 4 || (slide && (flags & 0x10) == 0)) {
        mFlags |= 0x80;
        mBg.mWallHit = hit;
        e = compWallMargin(&hit, &c, m + 0.5f);
        tooNearEscape(&e);
        result |= 0x4;
      } else if (slide) {
        result |= 0x1;
        mBg.mWallHit = hit;
        const cSGlobe normal(n);
        const cSAngle lat = normal.latitude + cSAngle(static_cast<s16>(0x4000));
        const f32 hy = hit.y - c.y;
        const f32 rise = h - hy > 10.0f ? h - hy : 10.0f;
        const cXyz s = hit + cSGlobe(rise * lat.Sin(), lat, normal.longitude).Xyz();
        if (d_camera_bg::cameraEventPlays(mFlags)) {
          mBg.mSlideFactor = 1.0f;
          mBg.mSlideRamp = 0.0f;
        } else if (prevState == 2 || prevState == 7 || prevState == 8) {
          mBg.mSlideRamp += (1.0f - mBg.mSlideRamp) * 0.1f;
          if (mMoveDist < 5.0f && std::fabs(mPad.mSubStick[0]) < 0.05f) {
            mBg.mSlideFactor = (mMoveDist / 5.0f) * mBg.mSlideFactor;
          } else {
            mBg.mSlideFactor = 0.2f;
          }
        } else {
          mBg.mSlideRamp = 0.0f;
          mBg.mSlideFactor = 0.2f;
        }
        const cXyz flat = cXyz(n.x, 0.0f, n.z).normZP();
        c = c + flat * (mBg.mSlideRamp * 30.0f * lat.Sin());
        cSGlobe toSlide(s - c);
        cSAngle latitude = prev.latitude + (toSlide.latitude - prev.latitude) * mBg.mSlideFactor;
        const cSAngle limit(80.0f);
        if (latitude.Val() > limit.Val()) {
          latitude = limit;
        }
        toSlide.latitude = latitude;
        toSlide.radius += m + 0.5f;
        e = c + toSlide.Xyz();
        dBgS_CamLinChk back;
        if (lineBGCheck(&c, &e, &back, flags)) {
          e = back.GetCross();
        }
        e = compWallMargin(&e, &c, m + 0.5f);
        tooNearEscape(&e);
        mFlags |= 0x4080;
      }
      mBg.mWallState = state;
      if (state != 0) {
        changed = true;
      }
    }
  }

  // Colliders.
  if ((flags & 0x4000) != 0 && (mSetup.mSwitchBits[3] & 0x04) != 0) {
    for (int i = 0; i < 3; ++i) {
      cCcD_ShapeAttr::Shape shape{};
      if (!dComIfG_Ccsp().chkCameraPoint(e, &shape, mpPlayer, nullptr)) {
        break;
      }
      f32 bottom = shape.mY;
      f32 top = shape.mY + shape.mHeight;
      if (shape.mKind == cCcD_ShapeAttr::SHAPE_SPH_e) {
        bottom = shape.mY - shape.mRadius;
        top = shape.mY + shape.mRadius;
      }
      const cXyz axis(shape.mX, 0.0f, shape.mZ);
      const f32 dx = e.x - axis.x;
      const f32 dz = e.z - axis.z;
      if (e.y >= bottom && e.y <= top && dx * dx + dz * dz <= shape.mRadius * shape.mRadius) {
        break;
      }
      // Where the segment from the centre enters the cylinder.
      const cXyz d = e - c;
      const f32 ox = c.x - axis.x;
      const f32 oz = c.z - axis.z;
      const f32 qa = d.x * d.x + d.z * d.z;
      const f32 qb = 2.0f * (ox * d.x + oz * d.z);
      const f32 qc = ox * ox + oz * oz - shape.mRadius * shape.mRadius;
      const f32 disc = qb * qb - 4.0f * qa * qc;
      if (qa <= 0.0f || disc < 0.0f) {
        break;
      }
      const f32 t = (-qb - std::sqrt(disc)) / (2.0f * qa);
      if (t < 0.0f || t > 1.0f) {
        break;
      }
      cXyz entry = c + d * t;
      if (entry.y < bottom || entry.y > top) {
        break;
      }
      const cXyz out = cXyz(entry.x - axis.x, 0.0f, entry.z - axis.z).normZP();
      e = entry + out * 2.0f;
      changed = true;
    }
  }

  if ((flags & 0x80) != 0) {
    dBgS_GndChk under;
    under.SetPos(e);
    const f32 ground = dComIfG_Bgsp().GroundCross(&under);
    const cXyz mid = (c + e) * 0.5f;
    const u32 bush = ground >= mBg.mGround[1].mGroundY + 40.0f ? lineCollisionCheckBush(&mid, &e)
                                                               : lineCollisionCheckBush(&e, &mid);
    if (mBg.mGrounded != 0 && (bush & 0x6) != 0) {
      cXyz top;
      dComIfG_Ccsp().mMass_Mng.GetCamTopPos(&top);
      if (top.y > e.y) {
        e.y = prevEye.y + (top.y - prevEye.y) * 0.2f;
        changed = true;
      }
    }
  } else if ((flags & d_camera_bg::kGapFlags) != 0 && mBg.mGround[0].mFound) {
    const f32 ground = mBg.mGround[0].mGroundY;
    const f32 dy = e.y - ground;
    if (dy >= 0.0f && dy < 3.0f) {
      e.y = ground + 3.0f;
    } else if (dy > -3.0f && dy < 0.0f) {
      e.y = ground - 3.0f;
    }
    changed = true;
  }

  mViewCenter = c;
  mViewEye = e;
  if (changed) {
    g.Val(e - c);
  }
  mViewGlobe = g;
  mBg.mResult = result;
  return (result & 0x67) != 0;
}
