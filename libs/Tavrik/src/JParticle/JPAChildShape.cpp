#include "JParticle/JPAChildShape.h"

#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"

namespace jpa_child_shape {

u8 times(u8 multiplier, u8 channel) { return static_cast<u8>(((multiplier + 1u) * channel) >> 8); }

}  // namespace jpa_child_shape

void JPACalcChildAlphaOut(JPAEmitterWorkData*, JPABaseParticle* particle) {
  const f32 v = (1.0f - particle->mTime) * 255.0f;
  particle->mPrmColorAlphaAnm = v > 0.0f ? (v < 255.0f ? static_cast<u8>(v) : 255) : 0;
}

// A child keeps its base scales in the base-scale and flicker fields.
void JPACalcChildScaleOut(JPAEmitterWorkData*, JPABaseParticle* particle) {
  particle->mScaleX = (1.0f - particle->mTime) * particle->mBaseScale;
  particle->mScaleY = (1.0f - particle->mTime) * particle->mAlphaWaveRandom;
}

void JPARegistChildPrmEnv(JPAEmitterWorkData* work) {
  using jpa_child_shape::times;
  const JPAChildShape* csp = work->mpRes->getCsp();
  const JPABaseEmitter* emitter = work->mpEmtr;
  const GXColor p = csp->getPrmClr();
  const GXColor e = csp->getEnvClr();
  const GXColor& g = emitter->mGlobalPrmClr;
  const GXColor& h = emitter->mGlobalEnvClr;
  GXSetTevColor(GX_TEVREG0, GXColor{times(g.r, p.r), times(g.g, p.g), times(g.b, p.b), times(g.a, p.a)});
  GXSetTevColor(GX_TEVREG1, GXColor{times(h.r, e.r), times(h.g, e.g), times(h.b, e.b), e.a});
}
