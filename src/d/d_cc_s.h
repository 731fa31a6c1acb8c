#pragma once
// The game's hit-check system: the base matching with the game's rules (materials, once-only hits,
// shields, push-out by weight rank, hit marks), the camera's push-shape queries, the collider viewer and
// the mass-check manager.
#include "Morvex/SComponent/c_cc_s.h"
#include "d/d_cc_d.h"
#include "d/d_cc_mass_s.h"
#include "narwick/types.h"

class fopAc_ac_c;

class dCcS_HIO {
 public:
  virtual ~dCcS_HIO() {}
  void genMessage(void* ctrl) {}
};

class dCcS : public cCcS {
 public:
  dCcS() { Ct(); }
  ~dCcS() override {}

  void CalcTgPlusDmg(cCcD_Obj* at, cCcD_Obj* tg, cCcD_Stts* atStts, cCcD_Stts* tgStts) override {}
  void SetPosCorrect(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap) override;
  void SetCoGObjInf(bool aRecords, bool bRecords, cCcD_GObjInf* a, cCcD_GObjInf* b, cCcD_Stts* aStts,
                    cCcD_Stts* bStts, cCcD_GStts* aGStts, cCcD_GStts* bGStts) override;
  void SetAtTgGObjInf(bool atRecords, bool tgRecords, cCcD_Obj* at, cCcD_Obj* tg, cCcD_GObjInf* gAt,
                      cCcD_GObjInf* gTg, cCcD_Stts* atStts, cCcD_Stts* tgStts, cCcD_GStts* atGStts,
                      cCcD_GStts* tgGStts, cXyz* pos) override;
  bool ChkNoHitGAtTg(const cCcD_GObjInf* at, const cCcD_GObjInf* tg, cCcD_GStts* atGStts,
                     cCcD_GStts* tgGStts) override;
  bool ChkAtTgHitAfterCross(bool atRecords, bool tgRecords, const cCcD_GObjInf* at, const cCcD_GObjInf* tg,
                            cCcD_Stts* atStts, cCcD_Stts* tgStts, cCcD_GStts* atGStts,
                            cCcD_GStts* tgGStts) override;
  // The angles that turn +Z onto the attack's motion (or the line between the actors, or straight down).
  virtual csXyz CalcParticleAngle(dCcD_GObjInf* at, cCcD_Stts* atStts, cCcD_Stts* tgStts);

  void Ct();
  void Dt();
  // All checks of the step.
  void Move();
  // The collider viewer, then the lists and the mass-check manager are cleared.
  void Draw();
  void MassClear() { mMass_Mng.Clear(); }
  void DrawAfter() {}

  static int GetRank(u8 weight);
  // Whether an attack of that material may hit a target of that material; materials past the table never hit.
  static bool ChkAtTgMtrlHit(u8 atMtrl, u8 tgMtrl);
  bool ChkShield(cCcD_Obj* at, cCcD_Obj* tg, dCcD_GObjInf* gAt, dCcD_GObjInf* gTg, const cXyz* pos);
  bool ChkShieldFrontRange(cCcD_Obj* at, cCcD_Obj* tg, int jointTest, const cXyz* pos);
  void ProcAtTgHitmark(dCcD_GObjInf* gAt, dCcD_GObjInf* gTg, cCcD_Stts* atStts, cCcD_Stts* tgStts,
                       dCcD_GStts* tgGStts, const cXyz* pos, bool shield);
  // Whether a capsule meets a push shape registered so far this step (cells of the last check), leaving out
  // shapes of the given actors and those marked to be ignored by the camera.
  bool ChkCamera(const cXyz& start, const cXyz& end, f32 radius, fopAc_ac_c* ignore1, fopAc_ac_c* ignore2,
                 fopAc_ac_c* ignore3);
  // Whether a point (a sphere of radius 1) lies in a push cylinder or sphere; its shape record is written.
  bool chkCameraPoint(const cXyz& pos, cCcD_ShapeAttr::Shape* shape, fopAc_ac_c* ignore1, fopAc_ac_c* ignore2);

  dCcMassS_Mng mMass_Mng;

  // Row: target material, column: attack material.
  static const u8 m_mtrl_hit_tbl[8][8];
  // Row: rank of A, column: rank of B; the percent of the overlap that A moves.
  static const u8 rank_tbl[11][11];
};
