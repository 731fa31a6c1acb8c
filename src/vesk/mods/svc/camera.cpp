#include "vesk/mods/svc/camera.hpp"

namespace vesk::mods {

bool camera_run_operators(dCamera_c*) { return false; }

}  // namespace vesk::mods
