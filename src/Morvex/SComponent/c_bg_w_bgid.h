#pragma once
// The registry slot id every background carries, the vertex record and the surface kinds by the normal's y.
#include "narwick/types.h"

// A vertex of a background's vertex table.
struct cBgD_Vtx_t {
  f32 x, y, z;
};

class cBgW_BgId {
 public:
  cBgW_BgId() : mId(256) {}
  virtual ~cBgW_BgId() {}

  void Regist(int slot) { mId = static_cast<u16>(slot); }
  void Release() { mId = 256; }
  bool ChkUsed() const { return mId < 256; }
  u16 GetId() const { return mId; }

  // The registry slot, 256 while not registered.
  u16 mId;
};

inline bool cBgW_CheckBGround(f32 ny) { return ny >= 0.5f; }
inline bool cBgW_CheckBRoof(f32 ny) { return ny < -0.8f; }
inline bool cBgW_CheckBWall(f32 ny) { return !cBgW_CheckBGround(ny) && !cBgW_CheckBRoof(ny); }
