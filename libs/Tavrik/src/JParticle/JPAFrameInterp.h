#pragma once
// What the particle engine asks of the host's frame interpolation, which records emitters and particles at
// the end of each game step and hands out blended state while an in-between frame is drawn. Defined by
// the host.
#include "narwick/mtx.h"
#include "narwick/types.h"

class JPABaseEmitter;
class JPABaseParticle;
struct JPAEmitterWorkData;

namespace vesk::interp {

bool is_enabled();
// Asks that the next presented frame is not blended with the previous game step (camera cuts).
void request_presentation_sync();

namespace particle {

// Forget the recorded history of an emitter or a particle ((re)initialised or born).
void reset(JPABaseEmitter* emitter);
void reset(JPABaseParticle* particle);
// A child's history seeded from its parent.
void reset_child(JPABaseParticle* child, JPABaseParticle* parent, JPAEmitterWorkData* work);
// The particles born from `particle` in this step.
void capture_birth(JPABaseParticle* particle, JPAEmitterWorkData* work);
// State at the end of a step.
void capture(JPABaseParticle* particle);
void capture(JPABaseEmitter* emitter);
// The particle to draw: itself, or `scratch` filled with blended state; `age` receives its age.
JPABaseParticle* present(JPABaseParticle* particle, JPABaseParticle* scratch, f32* age);
void position(Vec* out, const JPABaseParticle* particle);
void emitter_position(Vec* out, const JPABaseEmitter* emitter, const Vec& current);
void emitter_direction(Vec* out, const JPABaseEmitter* emitter, const Vec& current);
f32 emitter_age(const JPABaseEmitter* emitter);

// While it exists, the emitter's particle scale and colours hold blended values; the destructor puts the
// emitter's own back.
class EmitterDraw {
 public:
  explicit EmitterDraw(JPABaseEmitter* emitter);
  ~EmitterDraw();
  EmitterDraw(const EmitterDraw&) = delete;
  EmitterDraw& operator=(const EmitterDraw&) = delete;

 private:
  JPABaseEmitter* mEmitter;
};

}  // namespace particle
}  // namespace vesk::interp
