#include "vesk/mods/svc/gfx.hpp"

namespace vesk::mods {

// No mod registers a stage hook yet.
void gfx_run_stage(int stage, const view_class* view, const view_port_class* viewport) {
  (void)stage;
  (void)view;
  (void)viewport;
}

}  // namespace vesk::mods
