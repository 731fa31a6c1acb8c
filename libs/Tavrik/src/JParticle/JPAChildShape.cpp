#include "JParticle/JPAChildShape.h"

// The routines' bodies come with the particle appearance code; until then they change nothing.
void JPACalcChildAlphaOut(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcChildScaleOut(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPARegistChildPrmEnv(JPAEmitterWorkData*) {}
