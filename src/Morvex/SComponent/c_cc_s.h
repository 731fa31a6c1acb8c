#pragma once
// The hit-check system's base: the lists of one step's registered objects, the cell grid over them, and
// the matching of attacks against targets and of push shapes against each other.
#include "Morvex/SComponent/c_cc_d.h"
#include "narwick/types.h"

class cCcS {
 public:
  static constexpr int OBJ_AT_MAX = 256;
  static constexpr int OBJ_TG_MAX = 768;
  static constexpr int OBJ_CO_MAX = 256;
  static constexpr int OBJ_MAX = 1280;

  cCcS() = default;

  virtual void CalcTgPlusDmg(cCcD_Obj* at, cCcD_Obj* tg, cCcD_Stts* atStts, cCcD_Stts* tgStts);
  virtual void SetPosCorrect(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap);
  virtual void SetCoGObjInf(bool aRecords, bool bRecords, cCcD_GObjInf* a, cCcD_GObjInf* b, cCcD_Stts* aStts,
                            cCcD_Stts* bStts, cCcD_GStts* aGStts, cCcD_GStts* bGStts) {}
  virtual void SetAtTgGObjInf(bool atRecords, bool tgRecords, cCcD_Obj* at, cCcD_Obj* tg, cCcD_GObjInf* gAt,
                              cCcD_GObjInf* gTg, cCcD_Stts* atStts, cCcD_Stts* tgStts, cCcD_GStts* atGStts,
                              cCcD_GStts* tgGStts, cXyz* pos) {}
  // True skips the pair.
  virtual bool ChkNoHitGAtTg(const cCcD_GObjInf* at, const cCcD_GObjInf* tg, cCcD_GStts* atGStts,
                             cCcD_GStts* tgGStts) {
    return false;
  }
  // True drops a found hit.
  virtual bool ChkAtTgHitAfterCross(bool atRecords, bool tgRecords, const cCcD_GObjInf* at, const cCcD_GObjInf* tg,
                                    cCcD_Stts* atStts, cCcD_Stts* tgStts, cCcD_GStts* atGStts,
                                    cCcD_GStts* tgGStts) {
    return false;
  }
  virtual bool ChkNoHitGCo(cCcD_Obj* a, cCcD_Obj* b) { return false; }
  virtual ~cCcS() {}
  virtual void MoveAfterCheck() {}
  virtual void SetCoGCorrectProc(cCcD_Obj* a, cCcD_Obj* b) {}

  void Ct();
  void Dt();
  // Registers the object for this step in the lists of its active roles; a full list drops it silently.
  void Set(cCcD_Obj* obj);
  // All checks of the step, then the counts are saved for the viewer and the live lists emptied.
  void Move();
  void DrawClear();
  // Push weight kind: 255 -> 0 (never moves), 254 -> 1, anything else -> 2.
  static int GetWt(u8 weight);

  void CalcArea();
  void ChkAtTg();
  void ChkCo();
  void ClrAtHitInf();
  void ClrTgHitInf();
  void ClrCoHitInf();
  bool ChkNoHitAtTg(cCcD_Obj* at, cCcD_Obj* tg);
  bool ChkNoHitCo(cCcD_Obj* a, cCcD_Obj* b);
  void SetAtTgCommonHitInf(cCcD_Obj* at, cCcD_Obj* tg, cXyz* pos);
  void SetCoCommonHitInf(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap);
  // Moves A by -shareA and B by shareB of the overlap along the line between the push centres (horizontal
  // unless both are 3-D pushes; along x when the centres meet), into the statuses and the centres.
  static void PushApart(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap, f32 shareA, f32 shareB,
                        bool fastSqrt);

  cCcD_Obj* mpObjAt[OBJ_AT_MAX] = {};
  cCcD_Obj* mpObjTg[OBJ_TG_MAX] = {};
  cCcD_Obj* mpObjCo[OBJ_CO_MAX] = {};
  cCcD_Obj* mpObj[OBJ_MAX] = {};
  u16 mObjAtCount = 0;
  u16 mObjTgCount = 0;
  u16 mObjCoCount = 0;
  u16 mObjCount = 0;
  // The counts at the end of the last check, for the viewer.
  u16 mObjAtCountSave = 0;
  u16 mObjTgCountSave = 0;
  u16 mObjCoCountSave = 0;
  u16 mObjCountSave = 0;
  cCcD_DivideArea mDivideArea;
};
