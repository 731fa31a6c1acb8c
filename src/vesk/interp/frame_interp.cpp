// Frame interpolation as the model engine sees it, with interpolation off.
#include "J3DGraphBase/J3DFrameInterp.h"

namespace vesk::interp {

void record_final_mtx(const Mtx) {}

void forget_mtx(const void*) {}

bool lookup_replacement(const void*, Mtx) { return false; }

bool lookup_concat_replacement(const Mtx, const Mtx, Mtx) { return false; }

bool is_presentation_active() { return false; }

}  // namespace vesk::interp
