// Small effects of actors: smoke on the ground under a point and water ripples; unit vectors in double
// precision.
#include <cmath>

#include "JParticle/JPAEmitter.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor_mng.h"

void fopAcM_effSmokeSet1(u32* emitterId, u32* secondId, const cXyz* point, const csXyz* angle, f32 scale,
                         const dKy_tevstr_c* lighting, int foot) {
  const cXyz above(point->x, point->y + 100.0f, point->z);
  if (!fopAcM_gc_c::gndCheck(&above)) {
    return;
  }
  const cXyz ground(point->x, fopAcM_gc_c::getGroundY(), point->z);
  const cXyz size(scale, scale, scale);
  *emitterId = dComIfGp_particle_setSimpleFoot(*emitterId, secondId, fopAcM_gc_c::mGndCheck, &ground, lighting, foot,
                                               angle, &size, nullptr, 255, nullptr);
}

void fopAcM_effHamonSet(u32* emitterA, u32* emitterB, const cXyz* point, f32 scale, f32 rate) {
  const cXyz size(scale, scale, scale);
  *emitterA = dComIfGp_particle_set(*emitterA, 434, point, nullptr, nullptr, &size, 255);
  *emitterB = dComIfGp_particle_set(*emitterB, 435, point, nullptr, nullptr, &size, 255);
  for (u32 id : {*emitterA, *emitterB}) {
    if (JPABaseEmitter* emitter = dComIfGp_particle_getEmitter(id)) {
      emitter->mRate = rate;
    }
  }
}

void vectle_calc(const DOUBLE_POS* in, cXyz* out) {
  const f64 length = std::sqrt(in->x * in->x + in->y * in->y + in->z * in->z);
  if (length == 0.0) {
    out->set(0.0f, 0.0f, 0.0f);
    return;
  }
  out->set(static_cast<f32>(in->x / length), static_cast<f32>(in->y / length), static_cast<f32>(in->z / length));
}

void get_vectle_calc(const cXyz* from, const cXyz* to, cXyz* out) {
  const DOUBLE_POS d = {static_cast<f64>(to->x) - from->x, static_cast<f64>(to->y) - from->y,
                        static_cast<f64>(to->z) - from->z};
  vectle_calc(&d, out);
}
