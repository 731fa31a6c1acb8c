#pragma once
// Actors for the hit-check tests: a kind published through the process framework's profile hook whose
// actors carry a status and one object of each shape, built and destroyed with the actor.
#include "d/d_cc_d.h"
#include "f_op/f_op_actor.h"

namespace cc_test {

constexpr s16 kCcActor = 985;  // above the built-in list: only the hook knows it

struct CcBody {
  dCcD_Stts stts;
  dCcD_Cyl cyl;
  dCcD_Sph sph;
  dCcD_Cps cps;
  dCcD_Tri tri;
};

struct CcActor : fopAc_ac_c {
  CcBody body;
};

// Starts the framework once and publishes the kind.
void start();
// Creates an actor of the kind at the point (it runs the create queue once); group 2 makes it an enemy.
CcActor* spawn(const cXyz& pos, u8 group = 2);
// Queues the actor's deletion and runs the deletion queue.
void destroy(CcActor* actor);
// Deletes every actor left.
void clear();

}  // namespace cc_test
