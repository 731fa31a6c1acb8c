#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "d/d_bg_s_capt_poly.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_bg_s_lin_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_bg_s_spl_grp_chk.h"
#include "d/d_bg_s_wtr_chk.h"
#include "Morvex/SComponent/c_bg_s_shdw_draw.h"
#include "f_op/f_op_actor.h"

namespace {

// The pass flags of a probe in declaration order, as one bit each.
u32 passBits(const dBgS_PolyPassChk& p) {
  const bool flags[11] = {p.mObj,  p.mCam,           p.mVoru,  p.mArrow,  p.mBomb,    p.mBoomerang,
                          p.mRope, p.mUnderwaterRoof, p.mHorse, p.mStatue, p.mIronBall};
  u32 bits = 0;
  for (int i = 0; i < 11; i++) {
    bits |= flags[i] ? 1u << i : 0u;
  }
  return bits;
}

enum : u32 { OBJ = 1, CAM = 2, VORU = 4, ARROW = 8, BOMB = 16, BOOMERANG = 32, ROPE = 64, HORSE = 256 };

struct Probe {
  u32 pass;
  u32 grp;
  u32 pid;
  bool bound;  // the base's filter pointers are the probe's own parts
};

template <class T>
Probe inspect() {
  auto probe = std::make_unique<T>();
  const dBgS_Chk& own = *probe;
  const cBgS_Chk& base = *probe;
  return {passBits(own), own.mGrp, base.mActorPid,
          base.mPolyPassChk == static_cast<const cBgS_PolyPassChk*>(static_cast<const dBgS_PolyPassChk*>(&own)) &&
              base.mGrpPassChk == static_cast<const cBgS_GrpPassChk*>(static_cast<const dBgS_GrpPassChk*>(&own))};
}

}  // namespace

TEST(BgProbes, NamedVariantsTable) {
  struct Row {
    const char* name;
    Probe probe;
    u32 pass;
    u32 grp;
  };
  const Row rows[] = {
      {"dBgS_GndChk", inspect<dBgS_GndChk>(), 0, 1},
      {"dBgS_LinChk", inspect<dBgS_LinChk>(), 0, 1},
      {"dBgS_RoofChk", inspect<dBgS_RoofChk>(), 0, 1},
      {"dBgS_SplGrpChk", inspect<dBgS_SplGrpChk>(), 0, 0},
      {"dBgS_SphChk", inspect<dBgS_SphChk>(), 0, 1},
      {"dBgS_CaptPoly", inspect<dBgS_CaptPoly>(), 0, 1},
      {"dBgS_ObjGndChk", inspect<dBgS_ObjGndChk>(), OBJ, 1},
      {"dBgS_ObjGndChk_Wtr", inspect<dBgS_ObjGndChk_Wtr>(), OBJ, 2},
      {"dBgS_ObjGndChk_Spl", inspect<dBgS_ObjGndChk_Spl>(), OBJ, 2},
      {"dBgS_ObjGndChk_All", inspect<dBgS_ObjGndChk_All>(), OBJ, 3},
      {"dBgS_CamGndChk", inspect<dBgS_CamGndChk>(), CAM, 1},
      {"dBgS_CamGndChk_Wtr", inspect<dBgS_CamGndChk_Wtr>(), CAM, 2},
      {"dBgS_VoruGndChk", inspect<dBgS_VoruGndChk>(), VORU, 1},
      {"dBgS_CamLinChk", inspect<dBgS_CamLinChk>(), CAM, 1},
      {"dBgS_CamLinChk_NorWtr", inspect<dBgS_CamLinChk_NorWtr>(), CAM, 3},
      {"dBgS_ObjLinChk", inspect<dBgS_ObjLinChk>(), OBJ, 1},
      {"dBgS_VoruLinChk", inspect<dBgS_VoruLinChk>(), VORU, 1},
      {"dBgS_BombLinChk", inspect<dBgS_BombLinChk>(), BOMB, 1},
      {"dBgS_ArrowLinChk", inspect<dBgS_ArrowLinChk>(), ARROW, 1},
      {"dBgS_BoomerangLinChk", inspect<dBgS_BoomerangLinChk>(), BOOMERANG, 1},
      {"dBgS_RopeLinChk", inspect<dBgS_RopeLinChk>(), ROPE, 1},
      {"dBgS_HorseLinChk", inspect<dBgS_HorseLinChk>(), HORSE, 1},
      {"dBgS_VoruRoofChk", inspect<dBgS_VoruRoofChk>(), VORU, 1},
      {"dBgS_ObjRoofChk", inspect<dBgS_ObjRoofChk>(), OBJ, 1},
      {"dBgS_CamSphChk", inspect<dBgS_CamSphChk>(), CAM, 1},
      {"dBgS_WtrChk", inspect<dBgS_WtrChk>(), 0, 2},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.probe.pass, row.pass) << row.name;
    EXPECT_EQ(row.probe.grp, row.grp) << row.name;
    EXPECT_EQ(row.probe.pid, 0xFFFFFFFFu) << row.name;
    EXPECT_TRUE(row.probe.bound) << row.name;
  }
}

TEST(BgProbes, ConstructorStates) {
  dBgS_GndChk gnd;
  EXPECT_EQ(gnd.mFlag, cBgS_GndChk::GND_FLAG_WALL);
  EXPECT_EQ(gnd.mPos, cXyz(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(gnd.ChkSetInfo());
  EXPECT_TRUE(gnd.mSameActorChk);
  dBgS_LinChk lin;
  EXPECT_EQ(lin.mStts, 0u);
  EXPECT_TRUE(lin.mFrontFlag);
  EXPECT_FALSE(lin.mBackFlag);
  dBgS_SplGrpChk spl;
  EXPECT_EQ(spl.mRoof, 1e9f);
  EXPECT_EQ(spl.mHeight, 0.0f);
  EXPECT_EQ(spl.mFlags, 0);
}

TEST(BgProbes, SameActorRule) {
  cBgS_Chk chk;
  struct Row {
    u32 mine, theirs;
    bool same;
    bool expected;
  };
  const Row rows[] = {
      {5, 5, true, true},           {5, 6, true, false},
      {5, 5, false, false},         {0xFFFFFFFF, 0xFFFFFFFF, true, false},
      {0xFFFFFFFF, 5, true, false}, {5, 0xFFFFFFFF, true, false},
  };
  for (const Row& row : rows) {
    chk.mActorPid = row.mine;
    chk.mSameActorChk = row.same;
    EXPECT_EQ(chk.ChkSameActorPid(row.theirs), row.expected) << row.mine << " " << row.theirs;
  }
}

TEST(BgProbes, NoHorseRule) {
  struct Row {
    void (*set)(dBgS_PolyPassChk&);
    bool expected;
  };
  const Row rows[] = {
      {[](dBgS_PolyPassChk&) {}, true},
      {[](dBgS_PolyPassChk& p) { p.SetHorse(); }, false},
      {[](dBgS_PolyPassChk& p) { p.SetStatue(); }, true},
      {[](dBgS_PolyPassChk& p) { p.SetIronBall(); }, true},
      {[](dBgS_PolyPassChk& p) { p.SetHorse(); p.SetObj(); }, true},
      {[](dBgS_PolyPassChk& p) { p.SetHorse(); p.SetUnderwaterRoof(); }, true},
      {[](dBgS_PolyPassChk& p) { p.SetHorse(); p.SetStatue(); }, false},
  };
  for (const Row& row : rows) {
    dBgS_PolyPassChk p;
    row.set(p);
    EXPECT_EQ(p.ChkNoHorse(), row.expected) << passBits(p);
  }
  dBgS_PolyPassChk from, to;
  from.SetRope();
  from.SetIronBall();
  to.SetCam();
  to.SetPassChkInfo(from);
  EXPECT_EQ(passBits(to), passBits(from));
}

TEST(BgProbes, ExtChkSharesTheOtherProbesFilters) {
  dBgS_ObjGndChk first;
  first.mActorPid = 12;
  first.mSameActorChk = false;
  dBgS_GndChk second;
  second.SetExtChk(first);
  EXPECT_EQ(second.mPolyPassChk, first.mPolyPassChk);
  EXPECT_EQ(second.mGrpPassChk, first.mGrpPassChk);
  EXPECT_EQ(second.mActorPid, 12u);
  EXPECT_FALSE(second.mSameActorChk);
}

TEST(BgProbes, PreparationSteps) {
  dBgS_GndChk gnd;
  gnd.PreCheck();
  EXPECT_EQ(gnd.mWallPreChk, cBgS_GndChk::GND_FLAG_WALL);
  gnd.OffWall();
  gnd.PreCheck();
  EXPECT_EQ(gnd.mWallPreChk, 0u);

  dBgS_LinChk lin;
  lin.mStts = cBgS_LinChk::LIN_NONE_WALL | cBgS_LinChk::LIN_NONE_ROOF;
  lin.PreCalc();
  EXPECT_FALSE(lin.mPreWallChk);
  EXPECT_TRUE(lin.mPreGndChk);
  EXPECT_FALSE(lin.mPreRoofChk);

  fopAc_ac_c owner{};
  owner.id = 33;
  const cXyz s(1, 2, 3), e(4, 5, 6);
  lin.SetHit();
  lin.SetPolyIndex(4);
  lin.SetActorInfo(1, nullptr, 2);
  lin.Set(&s, &e, &owner);
  EXPECT_EQ(lin.mActorPid, 33u);
  EXPECT_EQ(lin.mEndOrg, e);
  EXPECT_EQ(lin.ChkHit(), 0u);
  EXPECT_FALSE(lin.ChkSetInfo());
  lin.Set(&s, &e, nullptr);
  EXPECT_EQ(lin.mActorPid, 0xFFFFFFFFu);

  dBgS_SplGrpChk spl;
  spl.Set(cXyz(0.0f, 7.0f, 0.0f), 50.0f);
  spl.mFlags = 0x7;
  spl.Init();
  EXPECT_EQ(spl.mFlags, dBgS_SplGrpChk::SPL_MOVE_BG_ONLY);
  EXPECT_EQ(spl.mHeight, 7.0f);

  cBgS_ShdwDraw shdw;
  shdw.Set(cXyz(-1, -1, -1), cXyz(1, 1, 1));
  EXPECT_EQ(shdw.GetBndP().max, cXyz(1, 1, 1));
}
