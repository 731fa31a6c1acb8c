#include "JParticle/JPAKeyBlock.h"

#include <cmath>

namespace jpa_key_block {

f32 key_field(const u8* keys, u32 index, u32 field) {
  return jpa_bytes::f32_at(keys, index * JPAKeyBlock::kKeySize + field * 4);
}

}  // namespace jpa_key_block

f32 JPACalcKeyAnmValue(f32 frame, u16 keyCount, const u8* keys) {
  using jpa_key_block::key_field;
  if (keyCount == 0) {
    return 0.0f;
  }
  if (frame < key_field(keys, 0, 0)) {
    return key_field(keys, 0, 1);
  }
  const u32 last = keyCount - 1u;
  if (!(frame < key_field(keys, last, 0))) {
    return key_field(keys, last, 1);
  }
  // The key at or before the frame whose follower lies after it.
  u32 low = 0;
  u32 high = last;
  while (high - low > 1) {
    const u32 mid = (low + high) / 2;
    if (frame < key_field(keys, mid, 0)) {
      high = mid;
    } else {
      low = mid;
    }
  }
  const f32 k0 = key_field(keys, low, 0);
  const f32 d = key_field(keys, high, 0) - k0;
  const f32 t = frame - k0;
  const f32 u = t / d;
  const f32 e = u * u * (3.0f - 2.0f * u);
  return key_field(keys, low, 1) * (1.0f - e) + key_field(keys, high, 1) * e +
         (u - 1.0f) * (u - 1.0f) * t * key_field(keys, low, 3) + (u - 1.0f) * u * t * key_field(keys, high, 2);
}

f32 JPAKeyBlock::calc(f32 frame) const {
  const u16 count = getNum();
  if (isLoop() && count != 0) {
    const f32 lastFrame = jpa_bytes::f32_at(mKeys, (count - 1u) * kKeySize);
    const f32 whole = std::trunc(frame);
    // Frames out of any integer's range are left as they are.
    if (lastFrame >= 0.0f && lastFrame < 1.0e9f && whole >= 0.0f && whole < 1.0e15f) {
      const s64 period = static_cast<s64>(lastFrame) + 1;
      frame = static_cast<f32>(static_cast<s64>(whole) % period) + (frame - whole);
    }
  }
  return JPACalcKeyAnmValue(frame, count, mKeys);
}
