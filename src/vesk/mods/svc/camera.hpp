#pragma once
// The camera operators of mods: offered camera 0's step before any camera engine runs.

class dCamera_c;

namespace vesk::mods {

// Offers the step to the registered operators in order; true when one took it (its view is then
// applied through the body's Reset). No mod registers an operator yet: false.
bool camera_run_operators(dCamera_c* camera);

}  // namespace vesk::mods
