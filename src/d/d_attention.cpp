// The attention's request records: hint, catch and look targets.
#include "d/d_attention.h"

#include <cmath>
#include <cstdlib>

#include "Morvex/SComponent/c_math.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"

namespace d_attention {
// The absolute difference of two angles, with the half turn read as 0x7fff.
s32 angleGap(s16 a, s16 b) {
  const s16 diff = static_cast<s16>(a - b);
  return diff == -0x8000 ? 0x7FFF : std::abs(static_cast<s32>(diff));
}

// Shared tests of catch and look: the height band, the horizontal reach, the angle and the ranking.
bool accepts(const cXyz& d, f32 distance, f32 upperY, f32 lowerY, s16 angle, s16 facing, int priority, s32 current,
             f32 currentDistance, f32* h) {
  if (priority > current) {
    return false;
  }
  if (d.y < lowerY || d.y > upperY) {
    return false;
  }
  *h = std::sqrt(d.x * d.x + d.z * d.z);
  if (*h > distance) {
    return false;
  }
  if (angle != 0 && angleGap(cM_atan2s(d.x, d.z), facing) > angle) {
    return false;
  }
  return !(priority >= current && *h >= currentDistance);
}
}  // namespace d_attention

u32 dAttHint_c::getPId(void* actor) { return actor != nullptr ? fopAcM_GetID(actor) : 0xFFFFFFFF; }

fopAc_ac_c* dAttHint_c::convPId(u32 id) {
  fopAc_ac_c* actor = nullptr;
  if (id != 0xFFFFFFFF) {
    fopAcM_SearchByID(id, &actor);
  }
  return actor;
}

int dAttHint_c::request(fopAc_ac_c* actor, int priority) {
  if (priority < 0) {
    priority = 511;
  }
  if (mPriority >= priority) {
    mCurrentId = getPId(actor);
    mPriority = priority;
  }
  return 1;
}

void dAttHint_c::proc() {
  mPublishedId = mCurrentId;
  mCurrentId = 0xFFFFFFFF;
  mPriority = 512;
}

bool dAttCatch_c::request(fopAc_ac_c* actor, u8 item, f32 distance, f32 upperY, f32 lowerY, s16 angle,
                          int priority) {
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (actor == nullptr || player == nullptr) {
    return false;
  }
  const cXyz d = actor->attention.position - player->attention.position;
  f32 h = 0.0f;
  if (!d_attention::accepts(d, distance, upperY, lowerY, angle, player->shape_angle.y, priority, mPriority,
                            mDistance, &h)) {
    return false;
  }
  mCurrentId = dAttHint_c::getPId(actor);
  mPriority = priority;
  mItem = item;
  mDistance = h;
  return true;
}

void dAttCatch_c::proc() {
  mPublishedId = mCurrentId;
  mPublishedItem = mItem;
  mCurrentId = 0xFFFFFFFF;
  mPriority = 3;
  mItem = 103;
}

bool dAttLook_c::request(fopAc_ac_c* actor, f32 distance, f32 upperY, f32 lowerY, s16 angle, int priority) {
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (actor == nullptr || player == nullptr) {
    return false;
  }
  const cXyz d = actor->eye_pos - player->eye_pos;
  if (priority > mPriority || d.y < lowerY || d.y > upperY) {
    return false;
  }
  const f32 h = std::sqrt(d.x * d.x + d.z * d.z);
  if (h > distance) {
    return false;
  }
  if (angle != 0) {
    const cXyz dir = actor->current.pos - player->current.pos;
    if (d_attention::angleGap(cM_atan2s(dir.x, dir.z), player->shape_angle.y) > angle) {
      return false;
    }
  }
  if (priority >= mPriority && h >= mDistance) {
    return false;
  }
  mCurrentId = dAttHint_c::getPId(actor);
  mPriority = priority;
  mDistance = h;
  return true;
}

void dAttLook_c::proc() {
  mPublishedId = mCurrentId;
  mCurrentId = 0xFFFFFFFF;
  mPriority = 3;
}

namespace d_attention {
namespace {
// A distance shrunk toward 0 as the angle leaves the facing: x (1 - |a / 32768|)^2.
f32 distace_angle_adjust(f32 x, s16 angle) {
  const f32 t = 1.0f - std::fabs(static_cast<f32>(angle) / 32768.0f);
  return x * t * t;
}
}  // namespace
}  // namespace d_attention

bool dAttention_c::checkDistance(const cXyz* from, s16 angle, const cXyz* to, f32 horizontal, f32 angleAdjust,
                                 f32 upperY, f32 lowerY) {
  const f32 dx = to->x - from->x;
  const f32 dy = to->y - from->y;
  const f32 dz = to->z - from->z;
  if (!(lowerY < dy && dy < upperY)) {
    return false;
  }
  return std::sqrt(dx * dx + dz * dz) <= horizontal + d_attention::distace_angle_adjust(angleAdjust, angle);
}
