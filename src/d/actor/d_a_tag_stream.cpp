#include "d/actor/d_a_tag_stream.h"

#include "f_op/f_op_actor_mng.h"

daTagStream_c* daTagStream_c::m_top = nullptr;

bool daTagStream_c::checkArea(const cXyz* pos) const {
  cXyz local;
  fpoAcM_relativePos(this, pos, &local);
  return local.y >= 0.0f && local.y <= scale.y && local.x >= -scale.x && local.x <= scale.x &&
         local.z >= -scale.z && local.z <= scale.z;
}

void daTagStream_c::link() {
  daTagStream_c* prev = nullptr;
  daTagStream_c* at = m_top;
  while (at != nullptr && at->mPriority <= mPriority) {
    prev = at;
    at = at->mNext;
  }
  mPrev = prev;
  mNext = at;
  if (at != nullptr) {
    at->mPrev = this;
  }
  if (prev != nullptr) {
    prev->mNext = this;
  } else {
    m_top = this;
  }
}

void daTagStream_c::unlink() {
  if (mPrev != nullptr) {
    mPrev->mNext = mNext;
  } else if (m_top == this) {
    m_top = mNext;
  }
  if (mNext != nullptr) {
    mNext->mPrev = mPrev;
  }
  mPrev = nullptr;
  mNext = nullptr;
}
