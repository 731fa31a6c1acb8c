#include "d/d_bg_s_acch.h"

#include <cmath>

#include "JMath/JMath.h"
#include "Morvex/SComponent/c_bg_s_lin_chk.h"
#include "d/actor/d_a_player.h"
#include "d/d_bg_s.h"
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_name.h"

namespace d_bg_s_acch {

constexpr f32 kAbsMin = 1.0f / 262144.0f;

// The ceiling clip of every ground check: one probe without pass flags.
dBgS_RoofChk& tmpRoofChk() {
  static dBgS_RoofChk chk;
  return chk;
}

}  // namespace d_bg_s_acch

dBgS_Acch::dBgS_Acch()
    : mFlags(ACCH_ROOF_NONE),
      mpPos(nullptr),
      mpOldPos(nullptr),
      mpSpeed(nullptr),
      mpAngle(nullptr),
      mpShapeAngle(nullptr),
      mNowBgIndex(256),
      mpNowBgActor(nullptr),
      mNowBgPid(0xFFFFFFFF),
      mpActor(nullptr),
      mWallCirNum(0),
      mpWallCir(nullptr),
      mGroundUpY(0.0f),
      mGroundUpYDelta(0.0f),
      mGroundH(-1e9f),
      mGndChkUpH(60.0f),
      mWasOnGround(false),
      mPrePosY(0.0f),
      mGroundY(0.0f),
      mRideCbDone(false),
      mRoofY(1e9f),
      mRoofCrrH(0.0f),
      mRoofLimitY(0.0f),
      mWtrChkH(1000.0f),
      mpOutPolyInfo(nullptr),
      mWtrChkMode(1) {
  Bind(this);
}

void dBgS_Acch::Set(cXyz* pos, cXyz* oldPos, fopAc_ac_c* actor, int cirNum, dBgS_AcchCir* cir, cXyz* speed,
                    csXyz* angle, csXyz* shapeAngle) {
  mpPos = pos;
  mpOldPos = oldPos;
  mpActor = actor;
  mWallCirNum = cirNum;
  mpWallCir = cir;
  mpSpeed = speed;
  mpAngle = angle;
  mpShapeAngle = shapeAngle;
  SetActorPid(actor != nullptr ? actor->id : 0xFFFFFFFF);
}

void dBgS_Acch::Set(fopAc_ac_c* actor, int cirNum, dBgS_AcchCir* cir) {
  Set(&actor->current.pos, &actor->old.pos, actor, cirNum, cir, &actor->speed, &actor->current.angle,
      &actor->shape_angle);
}

f32 dBgS_Acch::GetSpeedY() const { return mpSpeed != nullptr ? mpSpeed->y : 0.0f; }

f32 dBgS_Acch::GetWallAllR() const {
  f32 r = 0.0f;
  for (int i = 0; i < mWallCirNum; ++i) {
    if (mpWallCir[i].mWallR > r) {
      r = mpWallCir[i].mWallR;
    }
  }
  return r;
}

f32 dBgS_Acch::GetWallAllLowH() const {
  if (mWallCirNum <= 0) {
    return 0.0f;
  }
  f32 h = mpWallCir[0].mWallH;
  for (int i = 1; i < mWallCirNum; ++i) {
    if (mpWallCir[i].mWallH < h) {
      h = mpWallCir[i].mWallH;
    }
  }
  return h;
}

f32 dBgS_Acch::GetWallAllLowH_R() const {
  if (mWallCirNum <= 0) {
    return 0.0f;
  }
  int low = 0;
  for (int i = 1; i < mWallCirNum; ++i) {
    if (mpWallCir[i].mWallH < mpWallCir[low].mWallH) {
      low = i;
    }
  }
  return mpWallCir[low].mWallR;
}

void dBgS_Acch::SetWallCir() {
  for (int i = 0; i < mWallCirNum; ++i) {
    dBgS_AcchCir& cir = mpWallCir[i];
    cir.mCir.Set(mpPos->x, mpPos->z, mpPos->y + cir.mWallH, cir.mWallR);
  }
}

void dBgS_Acch::CalcWallRR() {
  for (int i = 0; i < mWallCirNum; ++i) {
    mpWallCir[i].CalcWallRR();
  }
}

void dBgS_Acch::CalcWallBmdCyl() {
  if (mpPos == nullptr) {
    return;
  }
  if (mWallCirNum <= 0) {
    mWallBmdCyl.Set(*mpPos, 0.0f, 0.0f);
    return;
  }
  f32 low = mpWallCir[0].mWallH;
  f32 high = low;
  for (int i = 1; i < mWallCirNum; ++i) {
    low = std::fmin(low, mpWallCir[i].mWallH);
    high = std::fmax(high, mpWallCir[i].mWallH);
  }
  mWallBmdCyl.Set(cXyz(mpPos->x, mpPos->y + low, mpPos->z), GetWallAllR(), high - low);
}

void dBgS_Acch::CalcMovePosWork() {
  if (mpPos == nullptr) {
    return;
  }
  SetWallCir();
  if (mpOldPos != nullptr) {
    mLin.SetStartEnd(*mpOldPos, *mpPos);
  }
  CalcWallBmdCyl();
}

void dBgS_Acch::SetWallPolyIndex(int cirIndex, int polyIndex) {
  if (cirIndex < 0 || cirIndex >= mWallCirNum) {
    return;
  }
  dBgS_AcchCir& cir = mpWallCir[cirIndex];
  cir.SetActorInfo(mNowBgIndex, static_cast<dBgW_Base*>(mpNowBgActor), mNowBgPid);
  cir.SetPolyIndex(polyIndex);
}

f32 dBgS_Acch::GetWallAddY(const Vec& offset) const {
  if ((mFlags & ACCH_GROUND_PLANE) == 0 || mGroundPla.normal.y < 0.5f) {
    return 0.0f;
  }
  cM3dGPla relative(&mGroundPla.normal, 0.0f);
  f32 y;
  if (!relative.getCrossY(cXyz(offset.x, offset.y, offset.z), &y)) {
    return 0.0f;
  }
  return y < 0.0f ? -y : 0.0f;
}

void dBgS_Acch::GroundCheckInit(dBgS&) {
  if ((mFlags & ACCH_GROUND_NONE) != 0) {
    return;
  }
  mGroundH = -1e9f;
  mGndChk.SetExtChk(*this);
  mWasOnGround = (mFlags & ACCH_GROUND_HIT) != 0;
  mFlags &= ~static_cast<u32>(ACCH_GROUND_HIT | ACCH_GROUND_LANDING | ACCH_GROUND_AWAY);
}

void dBgS_Acch::Init() {
  mFlags &= ~static_cast<u32>(ACCH_WALL_HIT);
  for (int i = 0; i < mWallCirNum; ++i) {
    mpWallCir[i].ClrWallHit();
    mpWallCir[i].ClrWallHDirect();
  }
}

void dBgS_Acch::GroundCheck(dBgS& bgs) {
  if ((mFlags & ACCH_GROUND_NONE) != 0) {
    return;
  }
  cXyz start = *mpPos;
  start.y = mpPos->y + mGndChkUpH - mGroundUpY + mGroundUpYDelta;
  if (!ChkGndThinCellingOff()) {
    dBgS_RoofChk& roof = d_bg_s_acch::tmpRoofChk();
    roof.SetActorPid(mGndChk.GetActorPid());
    roof.SetPos(*mpPos);
    const f32 roofY = bgs.RoofChk(&roof);
    if (start.y > roofY) {
      start.y = roofY;
    }
  }
  mGroundUpYDelta = 0.0f;
  mGndChk.SetPos(start);
  mGroundH = bgs.GroundCross(&mGndChk);
  if (mGroundH != -1e9f) {
    mGroundY = mGroundH + mGroundUpY;
    if (mGroundY > mPrePosY) {
      mpPos->y = mGroundY;
      if ((mFlags & ACCH_SPEED_Y_KEEP) == 0 && mpSpeed != nullptr) {
        mpSpeed->y = 0.0f;
      }
      bgs.GetTriPla(mGndChk, &mGroundPla);
      mFlags |= ACCH_GROUND_HIT | ACCH_GROUND_PLANE;
      if (!mRideCbDone) {
        mRideCbDone = true;
        bgs.RideCallBack(mGndChk, mpActor);
      }
      if (!mWasOnGround) {
        mFlags |= ACCH_GROUND_LANDING;
      }
    }
  }
  if (mWasOnGround && (mFlags & ACCH_GROUND_HIT) == 0) {
    mFlags |= ACCH_GROUND_AWAY;
  }
}

void dBgS_Acch::GroundRoofProc(dBgS& bgs) {
  if (mGroundH == -1e9f) {
    return;
  }
  if (mRoofLimitY > mGroundY && mpPos->y > mRoofLimitY) {
    mpPos->y = mRoofLimitY;
  }
  if ((mFlags & ACCH_ROOF_NONE) == 0 && mGroundH >= mRoofY) {
    mRoofChk.SetExtChk(*this);
    mFlags &= ~static_cast<u32>(ACCH_ROOF_HIT);
    mRoofChk.SetPos(*mpPos);
    mRoofY = bgs.RoofChk(&mRoofChk);
  }
}

void dBgS_Acch::LineCheck(dBgS& bgs) {
  dBgS_RoofChk roof;
  roof.SetActorPid(mGndChk.GetActorPid());
  roof.SetPos(*mpOldPos);
  const f32 roofY = bgs.RoofChk(&roof);
  bool clipped = false;
  bool groundHit = false;
  bool tested = false;
  f32 minH = 1e9f;
  for (int i = 0; i < mWallCirNum; ++i) {
    dBgS_AcchCir& cir = mpWallCir[i];
    f32 h = cir.mWallH;
    if (mpOldPos->y + h > roofY) {
      if (clipped) {
        continue;
      }
      h = roofY - mpOldPos->y - 1.0f;
      clipped = true;
    }
    cXyz start(mpOldPos->x, mpOldPos->y + h, mpOldPos->z);
    cXyz end(mpPos->x, mpPos->y + h, mpPos->z);
    if (GetSpeedY() < 0.0f && mpActor != nullptr && mpActor->proc_name == fpcNm_VODOZ_e && mVoru &&
        !static_cast<daPy_py_c*>(mpActor)->checkPlayerFly()) {
      end.y -= GetSpeedY();
    }
    cBgS_LinChk lin;
    lin.Set2(&start, &end, GetActorPid());
    lin.SetExtChk(*this);
    minH = std::fmin(minH, h);
    tested = true;
    if (!bgs.LineCross(&lin)) {
      continue;
    }
    *mpPos = lin.GetCross();
    mFlags |= ACCH_LINE_HIT;
    if (mpOutPolyInfo != nullptr) {
      mpOutPolyInfo->SetPolyInfo(lin);
    }
    cM3dGPla plane;
    bgs.GetTriPla(lin, &plane);
    if (plane.normal.y >= 0.5f) {
      mpPos->y -= 1.0f;
      GroundCheck(bgs);
      groundHit = true;
    } else {
      *mpPos = *mpPos + plane.normal;
      if (JMAFastSqrt(plane.normal.x * plane.normal.x + plane.normal.z * plane.normal.z) >= d_bg_s_acch::kAbsMin) {
        cir.SetWallHDirect(mpPos->y);
      }
      mpPos->y -= cir.mWallH;
    }
  }
  if (ChkLineDown() && !groundHit && tested && std::fabs(mpOldPos->y - mpPos->y) >= d_bg_s_acch::kAbsMin) {
    cXyz start(mpPos->x, mpPos->y + minH, mpPos->z);
    cXyz end = *mpPos;
    cBgS_LinChk lin;
    lin.Set2(&start, &end, GetActorPid());
    lin.SetExtChk(*this);
    if (bgs.LineCross(&lin)) {
      *mpPos = lin.GetCross();
      mFlags |= ACCH_LINE_HIT;
      if (mpOutPolyInfo != nullptr) {
        mpOutPolyInfo->SetPolyInfo(lin);
      }
      mpPos->y -= 1.0f;
      GroundCheck(bgs);
    }
  }
}

void dBgS_Acch::CrrPos(dBgS& bgs) {
  if ((mFlags & ACCH_POS_NO_CRR) != 0 || mpPos == nullptr || mpOldPos == nullptr) {
    return;
  }
  bgs.MoveBgCrrPos(mGndChk, (mFlags & ACCH_GROUND_HIT) != 0, mpPos, mpAngle, mpShapeAngle, false, false);
  if ((mFlags & ACCH_GROUND_HIT) == 0) {
    const dBgS_AcchCir* wallCir = nullptr;
    if ((mFlags & ACCH_WALL_HIT) != 0) {
      for (int i = 0; i < mWallCirNum && wallCir == nullptr; ++i) {
        if (mpWallCir[i].ChkWallHit()) {
          wallCir = &mpWallCir[i];
        }
      }
    }
    if (wallCir != nullptr) {
      bgs.MoveBgCrrPos(*wallCir, true, mpPos, mpAngle, mpShapeAngle, true, false);
    } else if ((mFlags & ACCH_ROOF_HIT) != 0) {
      bgs.MoveBgCrrPos(mRoofChk, true, mpPos, mpAngle, mpShapeAngle, false, true);
    }
  }
  GroundCheckInit(bgs);
  Init();
  const f32 lowR = GetWallAllLowH_R();
  const f32 lowH = GetWallAllLowH();
  const f32 dx = mpPos->x - mpOldPos->x;
  const f32 dz = mpPos->z - mpOldPos->z;
  const f32 d2 = dx * dx + dz * dz;
  mPrePosY = mpPos->y;
  mRideCbDone = false;
  mFlags &= ~static_cast<u32>(ACCH_LINE_HIT);

  bool lineChecked = false;
  if ((mFlags & ACCH_LINE_CHECK_NONE) == 0 && std::fabs(lowR) >= d_bg_s_acch::kAbsMin &&
      ((mFlags & ACCH_LINE_CHECK) != 0 || d2 > lowR * lowR || mpOldPos->y + lowH > mpPos->y + mGndChkUpH ||
       mpOldPos->y - mpPos->y > mGndChkUpH)) {
    LineCheck(bgs);
    lineChecked = true;
  }
  if ((mFlags & ACCH_WALL_NONE) == 0) {
    if (ChkWallSort()) {
      bgs.WallCorrectSort(this);
    } else {
      bgs.WallCorrect(this);
    }
  }
  if (lineChecked && (mFlags & ACCH_WALL_HIT) != 0) {
    LineCheck(bgs);
  }

  mRoofLimitY = 1e9f;
  if ((mFlags & ACCH_ROOF_NONE) == 0) {
    mRoofChk.SetExtChk(*this);
    mFlags &= ~static_cast<u32>(ACCH_ROOF_HIT);
    mRoofChk.SetPos(*mpPos);
    mRoofY = bgs.RoofChk(&mRoofChk);
    if (mRoofY != 1e9f && mpPos->y + mRoofCrrH > mRoofY) {
      mRoofLimitY = mRoofY - mRoofCrrH;
      mFlags |= ACCH_ROOF_HIT;
    }
  }

  if ((mFlags & ACCH_GROUND_NONE) != 0) {
    mpPos->y = std::fmin(mpPos->y, mRoofLimitY);
  } else {
    mFlags &= ~static_cast<u32>(ACCH_GROUND_PLANE);
    GroundCheck(bgs);
    GroundRoofProc(bgs);
  }

  if ((mFlags & ACCH_WATER_NONE) == 0) {
    mFlags &= ~static_cast<u32>(ACCH_WATER_HIT | ACCH_WATER_IN);
    const f32 base = mGroundH != -1e9f ? mGroundH : mpPos->y - 50.0f;
    f32 top;
    if (mWtrChkMode == 1) {
      top = base + mWtrChkH;
    } else {
      dBgS_RoofChk underwater;
      underwater.SetUnderwaterRoof();
      underwater.SetPos(*mpPos);
      top = bgs.RoofChk(&underwater);
      if (top == 1e9f) {
        top = mpPos->y + 1000000.0f;
      }
    }
    mWtrChk.Set(cXyz(mpPos->x, base, mpPos->z), top);
    mWtrChk.SetPassChkInfo(*this);
    if (bgs.SplGrpChk(&mWtrChk)) {
      mFlags |= ACCH_WATER_HIT;
      if (mWtrChk.GetHeight() > mpPos->y) {
        mFlags |= ACCH_WATER_IN;
      }
    }
  }
}
