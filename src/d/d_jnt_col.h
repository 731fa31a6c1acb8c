#pragma once
// Joint collision: shapes on a model's joints that arrows and hit marks find along a flight line.
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

class J3DModel;
class fopAc_ac_c;

// One joint shape, constant data of its actor.
struct dJntColData_c {
  u8 mType;   // 0 sphere, 1 capsule, other values a disc
  u8 mKind;   // 0 nothing sticks, 1 arrows stick, 2 and 3 special (3 shield)
  s16 mJntNum;
  f32 mRadius;
  const Vec* mpOffsets;
};

class dJntCol_c {
 public:
  dJntCol_c() : mData(nullptr), mModel(nullptr), mDataNum(0), mOffMask(0) {}

  // Stores the description and, with an actor, makes it the actor's joint collision. Always 1.
  int init(fopAc_ac_c* actor, const dJntColData_c* data, J3DModel* model, int count);
  // The entry the flight line through the position meets, its point and surface angle; -1 for none.
  // Joint shapes are not searched here: no joint is ever found.
  int getHitmarkPosAndAngle(const cXyz* pos, const csXyz* angle, cXyz* outPos, csXyz* outAngle,
                            int shieldOnly) const;
  // The kind of entry i.
  u8 getKind(int i) const { return mData[i].mKind; }
  void onOffMask(int i) { mOffMask |= 1u << i; }
  void offOffMask(int i) { mOffMask &= ~(1u << i); }

  const dJntColData_c* mData;
  J3DModel* mModel;
  s32 mDataNum;
  u32 mOffMask;
};
