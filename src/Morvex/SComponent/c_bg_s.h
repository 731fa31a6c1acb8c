#pragma once
// The background registry's base: 256 slots of registered backgrounds and the generic queries.
#include "narwick/types.h"

class cBgS_GndChk;
class cBgS_LinChk;
class cBgS_PolyInfo;
class cBgS_ShdwDraw;
class cM3dGPla;
class dBgW_Base;
class fopAc_ac_c;
struct cXyz;

// One registry slot: the registered background and the actor that owns it.
class cBgS_ChkElm {
 public:
  cBgS_ChkElm() { Init(); }
  virtual ~cBgS_ChkElm() {}

  void Init() {
    mpBgW = nullptr;
    mUsed = 0;
    mActorId = 0xFFFFFFFF;
    mpActor = nullptr;
  }
  void Release() { Init(); }
  virtual void Regist2(dBgW_Base* bgW, u32 actorId, fopAc_ac_c* actor) {
    mUsed = 1;
    mpBgW = bgW;
    mActorId = actorId;
    mpActor = actor;
  }
  bool ChkUsed() const { return mUsed != 0; }

  dBgW_Base* mpBgW;
  u8 mUsed;
  u32 mActorId;
  fopAc_ac_c* mpActor;
};

class cBgS {
 public:
  static constexpr int BG_MAX = 256;

  cBgS() {}
  virtual ~cBgS() {}
  virtual void Ct();
  virtual void Dt();

  // True on failure: a null, already registered or broken background, or no free slot.
  bool Regist(dBgW_Base* bgW, u32 actorId, fopAc_ac_c* actor);
  // True on failure.
  bool Release(dBgW_Base* bgW);

  bool LineCross(cBgS_LinChk* chk);
  f32 GroundCross(cBgS_GndChk* chk);
  void ShdwDraw(cBgS_ShdwDraw* chk);
  void Draw() {}

  fopAc_ac_c* GetActorPointer(int slot) const;
  dBgW_Base* GetBgWBasePointer(const cBgS_PolyInfo& poly) const;
  bool ChkPolySafe(const cBgS_PolyInfo& poly) const;
  bool GetTriPla(const cBgS_PolyInfo& poly, cM3dGPla* plane) const;
  bool GetTriPnt(const cBgS_PolyInfo& poly, cXyz* p0, cXyz* p1, cXyz* p2) const;
  u32 GetGrpInf(const cBgS_PolyInfo& poly) const;
  u32 ChkGrpInf(const cBgS_PolyInfo& poly, u32 mask) const { return GetGrpInf(poly) & mask; }
  s32 GetGrpRoomId(const cBgS_PolyInfo& poly) const;

  // The used slot of a polygon reference, or null.
  const cBgS_ChkElm* usedElm(const cBgS_PolyInfo& poly) const;
  // The next registration's search starts here.
  static int nextSlot();
  // Converts a loaded polygon collision image in place once; a converted image is left alone.
  static void ConvDzb(void* bgd);
  // The same for a resource of `size` bytes, checked whole first: false, the image untouched and one
  // log line naming the resource, when it is refused.
  static bool ConvDzb(void* bgd, u32 size, const char* name);

  cBgS_ChkElm mChkElm[BG_MAX];
};
