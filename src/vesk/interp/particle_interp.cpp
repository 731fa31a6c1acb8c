// Frame interpolation as the particle engine sees it, with interpolation off: nothing is recorded and
// every answer is the current state.
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAParticle.h"

namespace vesk::interp {

void request_presentation_sync() {}

namespace particle {

void reset(JPABaseEmitter*) {}
void reset(JPABaseParticle*) {}
void reset_child(JPABaseParticle*, JPABaseParticle*, JPAEmitterWorkData*) {}
void capture_birth(JPABaseParticle*, JPAEmitterWorkData*) {}
void capture(JPABaseParticle*) {}
void capture(JPABaseEmitter*) {}

JPABaseParticle* present(JPABaseParticle* particle, JPABaseParticle*, f32* age) {
  if (age != nullptr) {
    *age = particle->mAge;
  }
  return particle;
}

void position(Vec* out, const JPABaseParticle* particle) { *out = particle->mPosition; }
void emitter_position(Vec* out, const JPABaseEmitter*, const Vec& current) { *out = current; }
void emitter_direction(Vec* out, const JPABaseEmitter*, const Vec& current) { *out = current; }
f32 emitter_age(const JPABaseEmitter* emitter) { return static_cast<f32>(emitter->mTick); }

EmitterDraw::EmitterDraw(JPABaseEmitter* emitter) : mEmitter(emitter) {}
EmitterDraw::~EmitterDraw() = default;

}  // namespace particle
}  // namespace vesk::interp
