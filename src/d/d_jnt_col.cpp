#include "d/d_jnt_col.h"

#include "f_op/f_op_actor.h"

int dJntCol_c::init(fopAc_ac_c* actor, const dJntColData_c* data, J3DModel* model, int count) {
  mData = data;
  mModel = model;
  mDataNum = count;
  mOffMask = 0;
  if (actor != nullptr) {
    actor->jnt_col = this;
  }
  return 1;
}

int dJntCol_c::getHitmarkPosAndAngle(const cXyz* pos, const csXyz* angle, cXyz* outPos, csXyz* outAngle,
                                     int shieldOnly) const {
  return -1;
}
