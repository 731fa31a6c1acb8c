#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

void __GXFlushTextureState() {
  dadaza::gx::api::write_bp(__gx->indTexMask);
  __gx->lastCmdWasBp = 1;
}
