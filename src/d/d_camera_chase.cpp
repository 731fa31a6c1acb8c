// The chase camera: the engine of ordinary play, which follows the player on foot, in wolf form,
// swimming, climbing and hanging.
#include <cmath>

#include "JMath/JMath.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_name.h"

namespace d_camera_chase {
namespace {
constexpr u32 kTag = 0x43484153;  // "CHAS"
constexpr f32 kDegToRad = 0.017453292f;

f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A share of the way from `value` toward `goal`.
f32 follow(f32 value, f32 goal, f32 share) { return value + (goal - value) * share; }

cSAngle followAngle(cSAngle value, cSAngle goal, f32 share) { return value + (goal - value) * share; }

// The turn-behind speed's stick curve: 0 for a stick pushed straight, 2b for one pushed fully sideways.
f32 stickCurve(f32 x, f32 weight, f32 blend) {
  const f32 k = dCamMath::rationalBezierRatio(x, weight);
  return 1.0f - (blend * std::cos(180.0f * kDegToRad * k) + 1.0f - blend);
}
}  // namespace
}  // namespace d_camera_chase

bool dCamera_c::chaseCamera(s32 style) {
  (void)style;
  using d_camera_chase::clampf;
  using d_camera_chase::follow;
  using d_camera_chase::followAngle;
  ChaseWork& w = mChase;
  if (mpPlayer == nullptr) {
    return true;
  }
  const daPy_py_c* player = static_cast<const daPy_py_c*>(mpPlayer);
  const bool first = mEngineSteps == 0;

  // 1. Parameters.
  f32 v[28];
  for (int i = 0; i < 28; ++i) {
    v[i] = mParam.Val(i);
  }
  const u16 styleFlags = mParam.Flag();
  if ((styleFlags & 0x0001) != 0) {
    mFlags |= 0x20000;
  }
  const bool farView = mPad.mLookArm == 1;
  f32 offX = v[0];
  f32 offZ = v[1];
  f32 heightFar = v[2];
  f32 heightNear = v[3];
  f32 vShare = v[5];
  f32 hShare = v[6];
  f32 radiusFar = v[7];
  f32 radiusNear = v[8];
  f32 latFar = v[12];
  f32 latNear = v[13];
  f32 latShare = v[16];
  f32 fovyFar = v[17];
  f32 fovyNear = v[18];
  f32 turnSpeed = v[22];
  f32 radiusShareGoal = v[10];
  f32 fovyShareGoal = v[21];
  f32 turnShareFreeze = -1.0f;  // the spin hold freezes every share
  if (farView) {
    radiusFar = v[9];
    radiusNear = 0.8f * v[9];
    latFar = latNear = v[14];
    fovyFar = fovyNear = v[19];
    heightFar = heightNear = v[4];
  }
  f32 latMin = -75.0f;
  f32 latMax = 75.0f;
  f32 stickX = mPad.mMainStick[0];
  f32 stickY = mPad.mMainStick[1];
  f32 stickMag = mPad.mMainStickValue;
  if (mType != 255 && mType == d_camera::specialType[39]) {
    stickX = stickY = stickMag = 0.0f;
  }

  // 2. First step.
  if (first) {
    if ((mFlags & 0x200) != 0 && mEvRecovery.mTag < 1) {
      mCenter = mViewCenter;
      mEye = mViewEye;
      mGlobe = mViewGlobe;
      mFovy = mViewFovy;
    }
    w = ChaseWork();
    w.mTag = d_camera_chase::kTag;
    w.mEntryLongitude = cSAngle(static_cast<s16>(mpPlayer->shape_angle.y + 0x8000));
    w.mEntryFacing = cSAngle(mpPlayer->shape_angle.y);
    w.mLastFarView = farView ? 1 : 0;
    if ((mFlags & 0x100000) != 0) {
      setUSOAngle();
    }
  }

  // 3. Situations.
  const bool grounded = mBg.mGrounded != 0;
  const bool swimBit = dComIfGp_checkPlayerStatus0(0, 0x100000) != 0;
  const bool swimming = swimBit && !grounded;
  const bool crawling = dComIfGp_checkPlayerStatus0(0, 0x8000000) != 0;
  const bool hanging = dComIfGp_checkPlayerStatus0(0, 0x100) != 0;
  const bool climbing = dComIfGp_checkPlayerStatus0(0, 0x2000208) != 0;
  const bool wolf = mForm == 1;
  const cSAngle facing(mpPlayer->shape_angle.y);
  const cSAngle facingDiff = facing - mGlobe.longitude;
  const bool facesCamera = facingDiff.Abs() < 0x4000;
  bool spinHold = false;
  if (wolf) {
    if (dComIfGp_checkPlayerStatus1(0, 0x1000000)) {
      w.mSpinHold = 1;
      w.mSpinCount = 20;
    } else if (w.mSpinCount > 0) {
      --w.mSpinCount;
    } else {
      w.mSpinHold = 0;
    }
    spinHold = w.mSpinHold != 0;
    const bool dome = dComIfGp_checkPlayerStatus1(0, 0x800000);
    if ((dome || spinHold) && (mFlags & 0x100000) == 0) {
      const f32 s = 1.5f;  // the dome's scale is 1 until the wolf's search ball answers
      radiusFar = 1.1f * s > radiusFar ? 1.1f * s : radiusFar;
      if (spinHold) {
        radiusNear = 0.75f * radiusFar;
        latFar = 30.0f;
        latNear = 1.0f;
        latShare = 1.0f;
        turnShareFreeze = 0.0001f;
      } else {
        radiusNear = s > radiusNear ? s : radiusNear;
        latFar = latNear = 40.0f;
        radiusShareGoal = 1.0f;
      }
      fovyFar = fovyNear = 90.0f / (mWindowAspect > 0.0f ? mWindowAspect : 1.0f);
      offZ = -70.0f;
      heightFar = heightNear = -70.0f;
    }
    if (mMode == 1 && radiusNear < 300.0f && radiusFar > 300.0f) {
      radiusNear = 300.0f;
    }
  } else if (mKeepSteps > 0 && (mFlags & 0x100000) == 0) {
    latFar = latFar > 25.0f ? latFar : 25.0f;
    latNear = latNear > 25.0f ? latNear : 25.0f;
    heightFar += 10.0f;
    heightNear += 10.0f;
    vShare = 0.05f;
    mForwardAngle = cSAngle(static_cast<s16>(0));
    w.mKeep = 1;
  } else if (swimBit) {
    const f32 scale = mMoveDistAvg / 22.0f;
    offZ *= scale < 1.0f ? scale : 1.0f;
  }
  if (w.mKeep != 0 && mPadInput != 0) {
    w.mKeep = 0;
  }
  if (farView && (styleFlags & 0x0020) == 0) {
    mForwardAngle = cSAngle(static_cast<s16>(0));
  }
  if (hanging) {
    radiusFar -= 50.0f;
    radiusNear -= 50.0f;
    offZ = wolf ? 1.0f : -30.0f;
    latMin = -80.0f;
    latMax = 80.0f;
    latShare = 0.15f;
    if (facesCamera) {
      latFar = latNear = 30.0f;
    } else {
      latFar = latFar > 10.0f ? latFar : 10.0f;
      latNear = latNear > 10.0f ? latNear : 10.0f;
    }
    heightFar = 40.0f;
    heightNear = 30.0f;
    hShare = 0.05f;
  } else if (climbing) {
    radiusFar -= 50.0f;
    radiusNear -= 50.0f;
    offZ -= 50.0f;
    latMin = -60.0f;
    latMax = 60.0f;
    mForwardAngle = cSAngle(static_cast<s16>(0));
    latShare = 0.15f;
    heightFar = heightFar < 30.0f ? heightFar : 30.0f;
    heightNear = heightNear < 30.0f ? heightNear : 30.0f;
    hShare = 0.25f;
  } else if (mMode == 1) {
    latShare = 0.25f;
  }
  if (wolf || crawling) {
    heightFar = heightFar > -30.0f ? heightFar : -30.0f;
    heightNear = heightNear > -30.0f ? heightNear : -30.0f;
  }

  // 4. Centre offset x.
  w.mOffset[0] = first ? offX : follow(w.mOffset[0], offX, 0.06f);
  w.mOffset[2] = offZ;

  // 5. Near ratio and centre height.
  const f32 distance = mGlobe.radius;
  if (farView || radiusNear >= radiusFar) {
    w.mNearRatio = 0.0f;
  } else if ((styleFlags & 0x0400) == 0) {
    const f32 clamped = clampf(distance, radiusNear, radiusFar);
    const f32 ratio = (radiusFar - clamped) / (radiusFar - radiusNear);
    w.mNearRatio = first ? ratio : follow(w.mNearRatio, ratio, 0.75f);
  }
  const f32 r = w.mNearRatio;
  const f32 heightGoal = heightFar + (heightNear - heightFar) * r;
  w.mOffset[1] = first ? heightGoal : follow(w.mOffset[1], heightGoal, 0.08f);

  // 7. The target centre.
  cXyz target = relationalPos(mpPlayer, cXyz(w.mOffset[0], w.mOffset[1], w.mOffset[2]));
  if (player->checkHorseRide()) {
    target.y -= 100.0f;
  }
  jutOutCheck(&target, 5.0f);
  const cXyz ahead = mpPlayer->attention.position + dCamMath::xyzRotateY(cXyz(0.0f, 0.0f, 10.0f * mMoveDist), facing);
  if (lineBGCheck(&mEye, &ahead, 0x40B7)) {
    turnSpeed *= 3.0f;
  }

  // 6. Entry.
  const f32 fovyGoal = fovyFar + (fovyNear - fovyFar) * r;
  const f32 latRange = latFar + (latNear - latFar) * r;
  if (first) {
    w.mRangeNear = radiusNear;
    w.mRangeFar = radiusFar;
    w.mRadiusShare = w.mLatShare = w.mFovyShare = 0.01f;
    w.mHShare = hShare;
    w.mVShare = vShare;
    w.mAirCount = 30;
    w.mAirShare = !grounded || dComIfGp_checkPlayerStatus0(0, 0x200) ? 1.0f : 0.0f;
    w.mLastPlayerY = mpPlayer->current.pos.y;
    w.mTargetLat = mGlobe.latitude.Degree();
    if ((mFlags & 0x200) != 0) {
      w.mRangeNear = w.mRangeFar = mGlobe.radius;
    }
    s32 n;
    if (dComIfGp_evmng_cameraPlay() != 0) {
      n = 20;
      w.mEventTimer = 1;
    } else {
      // The target centre on the line of sight moves the centre there.
      const cXyz dir = mViewGlobe.Norm();
      const f32 t = (target.x - mViewEye.x) * -dir.x + (target.y - mViewEye.y) * -dir.y +
                    (target.z - mViewEye.z) * -dir.z;
      if (t >= 0.0f && t <= 100000.0f) {
        mCenter = mViewEye - dir * t;
        mGlobe.Val(mEye - mCenter);
        if (mEvRecovery.mTag < 1) {
          mViewCenter = mCenter;
          mViewGlobe.Val(mViewEye - mViewCenter);
        }
      }
      const bool behind = ((mFlags & 0x100000) != 0 || swimming || crawling) && std::fabs(mPad.mSubStick[0]) < 0.05f;
      const cSAngle longitude = behind ? w.mEntryLongitude : mGlobe.longitude;
      const cXyz targetEye =
          target + cSGlobe((radiusNear + radiusFar) * 0.5f, cSAngle((latNear + latFar) * 0.5f), longitude).Xyz();
      cXyz raised = target;
      raised.y += heightNear + (heightFar - heightNear) * r;
      const f32 fovyEstimate = fovyNear + (fovyFar - fovyNear) * r;
      const f32 dEye = (mViewEye - targetEye).abs();
      const f32 dCenter = (mViewCenter - raised).abs();
      const f32 dFovy = std::fabs(mViewFovy - fovyEstimate);
      const f32 f = mViewFovy > fovyEstimate ? mViewFovy : fovyEstimate;
      const f32 sinF = std::sin(f * d_camera_chase::kDegToRad);
      f32 d = 2.5f * dEye;
      d = 8.0f * dCenter > d ? 8.0f * dCenter : d;
      d = 100.0f * sinF * sinF * dFovy > d ? 100.0f * sinF * sinF * dFovy : d;
      n = static_cast<s32>(2.2f * JMAFastSqrt(0.0075f * d));
      n = n < 4 ? 5 : n + 1;
      if (mType != 255 && mType == d_camera::specialType[37]) {
        n = 45;
      }
      if ((mFlags & 0x20) != 0) {
        s32 extra = n / 6;
        extra = extra < 5 ? 5 : (extra > 15 ? 15 : extra);
        n += extra;
      }
      if (mMode == 0 && (mFlags & 0x50000) == 0 && n <= 9 && ((mFlags & 0x8000) != 0 || mModeBlend == 0)) {
        w.mSettled = 1;
      }
    }
    w.mEntryLength = n;
    w.mEntrySum = n * (n + 1) / 2;
    w.mEntryRemaining = n;
    if (w.mSettled != 0) {
      mSettled = 1;
    }
  }

  if (w.mSettled == 0) {
    // 13. Entry glide.
    const f32 u = w.mEventTimer != 0 ? 0.75f
                                     : (w.mEntrySum > 0 ? static_cast<f32>(w.mEntryRemaining) / w.mEntrySum : 1.0f);
    w.mEntrySum -= w.mEntryRemaining;
    if (w.mEntryRemaining > 1) {
      --w.mEntryRemaining;
    }
    w.mEntryLongitude = cSAngle(static_cast<s16>(mpPlayer->shape_angle.y + 0x8000));
    mCenter = mCenter + (target - mCenter) * u;
    cXyz from = mpPlayer->attention.position;
    from.y -= 15.0f;
    cXyz hit;
    if (lineBGCheck(&from, &mCenter, &hit, 0x40B7)) {
      mCenter = hit;
    }
    cSGlobe g(mEye - mCenter);
    const f32 radiusGoal = clampf(g.radius, radiusNear, radiusFar);
    f32 latGoal = latRange;
    if (w.mEventTimer == 0) {
      latGoal += mForwardAngle.Degree();
    }
    g.radius = follow(g.radius, radiusGoal, u);
    g.latitude = followAngle(g.latitude, cSAngle(latGoal), u);
    if ((mFlags & 0x100000) != 0 || swimming || crawling) {
      g.longitude = followAngle(g.longitude, w.mEntryLongitude, u);
    }
    mGlobe = g;
    mEye = mCenter + mGlobe.Xyz();
    w.mRangeNear = w.mRangeFar = mGlobe.radius;
    mFovy = follow(mFovy, fovyGoal, u);
    const bool timerEnd = w.mEventTimer != 0 && mEngineSteps > 20 && mMoveDist < 0.1f && mPadInput != 0;
    if (mEngineSteps >= w.mEntryLength - 1 || timerEnd) {
      w.mSettled = 1;
      mSettled = 1;
    }
    freeCamera();
    return true;
  }

  // 8. Follow.
  const bool inAir = !grounded || dComIfGp_checkPlayerStatus0(0, 0x200) != 0;
  if (inAir) {
    if (w.mAirCount < 30) {
      ++w.mAirCount;
      w.mAirShare = follow(w.mAirShare, 0.9f, dCamMath::rationalBezierRatio(w.mAirCount / 30.0f, 1.25f));
      w.mLongAir = 0;
    } else {
      if (!climbing) {
        w.mAirShare = follow(w.mAirShare, 1.0f, 0.1f);
      }
      w.mLongAir = 1;
    }
  } else {
    w.mAirShare = 0.0f;
    w.mAirCount = 0;
    w.mLongAir = 0;
  }
  const f32 a = w.mAirShare;
  if ((hanging || climbing) && !facesCamera) {
    w.mHShare = 0.1f;
  } else {
    w.mHShare = follow(w.mHShare, hShare, 0.4f);
  }
  if (inAir) {
    w.mVShare = 0.1f * vShare + (0.9f - 0.1f * vShare) * a;
    if ((mFlags & 0x100000) != 0 && w.mHShare > 0.25f) {
      w.mHShare = 0.25f + 0.75f * a;
    }
  } else {
    w.mVShare = follow(w.mVShare, vShare, swimming ? (mPad.mButtonTrig[3] != 0 ? 0.01f : 0.1f) : 0.4f);
  }
  const bool hold = (mFlags & 0x80) != 0 && mViewGlobe.radius < radiusNear && mMoveDist < 0.1f &&
                    (mFlags & 0x100000) == 0 && !dComIfGp_checkPlayerStatus0(0, 0x2800108) &&
                    !dComIfGp_checkPlayerStatus1(0, 0x2110000);
  f32 hs = w.mHShare;
  f32 vs = w.mVShare;
  if (turnShareFreeze > 0.0f) {
    hs = vs = turnShareFreeze;
  }
  mCenter.x += (target.x - mCenter.x) * hs;
  mCenter.z += (target.z - mCenter.z) * hs;
  mCenter.y += (target.y - mCenter.y) * vs;
  cSGlobe g(mEye - mCenter);

  // 9. Longitude.
  f32 s;
  if (swimming) {
    const f32 turn = mPad.mButtonHold[3] != 0 ? 1.0f : d_camera_chase::stickCurve(stickX, v[23], v[24]) * stickMag;
    w.mSwimTurn = follow(w.mSwimTurn, turn, 0.4f);
    w.mTurnSpeed = follow(first ? 0.05f : w.mTurnSpeed, v[24] * w.mSwimTurn, 0.2f);
    s = w.mTurnSpeed;
  } else if ((mFlags & 0x100000) != 0 || crawling) {
    w.mTurnSpeed = follow(w.mTurnSpeed < 0.05f ? 0.05f : w.mTurnSpeed, 1.0f, 0.2f);
    s = w.mTurnSpeed;
  } else {
    const f32 weight = stickY < 0.0f ? 2.0f * v[23] : v[23];
    s = turnSpeed * d_camera_chase::stickCurve(stickX, weight, v[24]) * stickMag;
    if (mUsoHeld != 0) {
      s = 0.0f;
    }
  }
  cSAngle heading;
  bool corner = false;
  if ((mFlags & 0x80000) != 0) {
    heading = cSGlobe(mBg.mCornerPos - mCenter).longitude;
    s = 0.35f + 0.3f * std::cos(std::atan2(mBg.mCornerNormal.y, mBg.mCornerNormal.z));
    corner = true;
  } else if (hold) {
    heading = g.longitude;
  } else if (((mFlags & 0x100000) != 0 || swimming) && ((wolf && mMode == 1) || (styleFlags & 0x0100) != 0)) {
    heading = w.mEntryLongitude;
  } else {
    heading = cSAngle(static_cast<s16>(mpPlayer->shape_angle.y + 0x8000));
  }
  if (!corner) {
    s *= g.latitude.Cos();
  }
  const f32 subX = mPad.mSubStick[0];
  if ((styleFlags & 0x0040) == 0 && std::fabs(subX) > 0.05f) {
    w.mManualTurn = follow(w.mManualTurn, dCamMath::rationalBezierRatio(subX, 0.5f) * 8.0f, 1.0f);
    heading = g.longitude + cSAngle(w.mManualTurn);
    if ((mSetup.mSwitchBits[1] & 0x10) != 0 && mUsoHeld == 0) {
      setUSOAngle();
    }
    if ((mSetup.mSwitchBits[2] & 0x40) != 0 || (mFlags & 0x100000) != 0) {
      w.mFixedLongitude = heading;
      w.mFixed = 1;
    }
    mFlags &= ~0x20000u;
    s = std::fabs(subX) - 0.05f;
  } else {
    w.mManualTurn = 0.0f;
    if (spinHold) {
      w.mFixedLongitude = mViewGlobe.longitude;
      w.mFixed = 1;
    }
  }
  if (turnShareFreeze > 0.0f) {
    s = turnShareFreeze;
  }
  g.longitude = w.mFixed != 0 ? w.mFixedLongitude : followAngle(g.longitude, heading, s);
  w.mTurnShare = s;

  // 10. Latitude.
  f32 latGoal;
  f32 q;
  if (spinHold) {
    q = 0.75f;
    latGoal = latFar;
  } else if (mMode == 1) {
    q = 0.5f;
    w.mTargetLat = follow(w.mTargetLat, latRange, s);
    latGoal = w.mTargetLat;
  } else if (hold || (mFlags & 0x80000) != 0) {
    q = 0.0f;
    latGoal = g.latitude.Degree();
  } else if (inAir && !hanging && !climbing) {
    latGoal = g.latitude.Degree();
    if (player->checkPlayerFly() == 0 || player->checkBootsOrArmorHeavy()) {
      q = dCamMath::rationalBezierRatio(a, v[15]);
    } else {
      w.mLatQ = follow(w.mLatQ, 0.75f, 0.15f);
      q = w.mLatQ;
    }
  } else {
    w.mTargetLat = follow(w.mTargetLat, latRange + mForwardAngle.Degree(), latShare);
    latGoal = w.mTargetLat;
    w.mLatQ = follow(w.mLatQ, 0.9f, 0.05f);
    q = w.mLatQ;
  }
  latGoal = clampf(latGoal, latMin, latMax);
  if (turnShareFreeze > 0.0f) {
    q = turnShareFreeze;
  }
  g.latitude = followAngle(g.latitude, cSAngle(latGoal), q);

  // 11. Radius.
  w.mRangeNear = follow(w.mRangeNear, radiusNear, v[11]);
  w.mRangeFar = follow(w.mRangeFar, radiusFar, v[11]);
  const f32 current = g.radius;
  f32 goal;
  if (w.mLongAir != 0 && !swimBit) {
    goal = follow(mGlobe.radius, current, 0.4f);
    goal = goal < 1.5f * radiusFar ? goal : 1.5f * radiusFar;
  } else {
    goal = clampf(current, w.mRangeNear, w.mRangeFar);
  }
  const bool outside = current < w.mRangeNear || current > w.mRangeFar;
  if (inAir) {
    w.mRadiusShare = follow(w.mRadiusShare, a, 0.01f);
  } else if (outside) {
    w.mRadiusShare = follow(w.mRadiusShare, radiusShareGoal, 0.01f);
  } else {
    w.mRadiusShare = 1.0f;
  }
  const f32 radiusShare = turnShareFreeze > 0.0f ? turnShareFreeze : w.mRadiusShare;
  g.radius = follow(current, goal, radiusShare);
  mGlobe = g;
  mEye = mCenter + mGlobe.Xyz();

  // 12. Fovy.
  w.mFovyShare = follow(w.mFovyShare, fovyShareGoal, 0.01f);
  mFovy = follow(mFovy, fovyGoal, turnShareFreeze > 0.0f ? turnShareFreeze : w.mFovyShare);
  w.mLastPlayerY = mpPlayer->current.pos.y;

  freeCamera();
  return true;
}
