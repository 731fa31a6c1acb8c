#include "Morvex/SComponent/c_lib.h"

#include <cmath>
#include <cstring>

#include "JMath/JMATrigonometric.h"

namespace c_lib {
namespace {

constexpr f32 kSnap = 8e-11f;  // 0x2EAFEBFF
Mtx mtx[10];

f32 length_of(const Vec& v) { return std::sqrt(PSVECSquareMag(&v)); }
f32 length_xz(const Vec& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace
}  // namespace c_lib

Mtx* calc_mtx = &c_lib::mtx[0];

f32 cLib_addCalc(f32* value, f32 target, f32 scale, f32 maxStep, f32 minStep) {
  if (*value != target) {
    f32 step = (target - *value) * scale;
    if (step >= minStep || step <= -minStep) {
      if (step > maxStep) {
        step = maxStep;
      }
      if (step < -maxStep) {
        step = -maxStep;
      }
      *value += step;
    } else if (step > 0.0f) {
      *value += minStep;
      if (*value > target) {
        *value = target;
      }
    } else {
      *value -= minStep;
      if (*value < target) {
        *value = target;
      }
    }
  }
  return std::fabs(target - *value);
}

void cLib_addCalc2(f32* value, f32 target, f32 scale, f32 maxStep) {
  if (*value != target) {
    f32 step = (target - *value) * scale;
    if (step > maxStep) {
      step = maxStep;
    } else if (step < -maxStep) {
      step = -maxStep;
    }
    *value += step;
  }
}

void cLib_addCalc0(f32* value, f32 scale, f32 maxStep) {
  f32 step = *value * scale;
  if (step > maxStep) {
    step = maxStep;
  } else if (step < -maxStep) {
    step = -maxStep;
  }
  *value -= step;
}

s16 cLib_addCalcAngleS(s16* value, s16 target, s16 scale, s16 maxStep, s16 minStep) {
  if (*value == target) {
    return 0;
  }
  const s16 diff = static_cast<s16>(target - *value);
  s16 step = static_cast<s16>(diff / scale);
  s16 result = *value;
  if (step > minStep || step < -minStep) {
    if (step > maxStep) {
      step = maxStep;
    }
    if (step < -maxStep) {
      step = static_cast<s16>(-maxStep);
    }
    result = static_cast<s16>(result + step);
  } else if (diff >= 0) {
    result = static_cast<s16>(result + minStep);
    if (static_cast<s16>(target - result) <= 0) {
      result = target;
    }
  } else {
    result = static_cast<s16>(result - minStep);
    if (static_cast<s16>(target - result) >= 0) {
      result = target;
    }
  }
  *value = result;
  return static_cast<s16>(target - result);
}

void cLib_addCalcAngleS2(s16* value, s16 target, s16 scale, s16 maxStep) {
  const s16 step = static_cast<s16>(static_cast<s16>(target - *value) / scale);
  if (step > maxStep) {
    *value = static_cast<s16>(*value + maxStep);
  } else if (step < -maxStep) {
    *value = static_cast<s16>(*value - maxStep);
  } else {
    *value = static_cast<s16>(*value + step);
  }
}

f32 cLib_addCalcPos(cXyz* value, const cXyz& target, f32 scale, f32 maxStep, f32 minStep) {
  if (*value != target) {
    cXyz d = *value - target;
    f32 len = c_lib::length_of(d);
    if (minStep > len) {
      *value = target;
    } else {
      d = d * scale;
      len *= scale;
      if (std::fabs(len) < c_lib::kSnap) {
        *value = target;
      } else {
        if (len > maxStep) {
          d = d * (maxStep / len);
        } else if (len < minStep) {
          d = d * (minStep / len);
        }
        *value = *value - d;
      }
    }
  }
  return c_lib::length_of(*value - target);
}

f32 cLib_addCalcPosXZ(cXyz* value, const cXyz& target, f32 scale, f32 maxStep, f32 minStep) {
  if (value->x != target.x || value->z != target.z) {
    cXyz d(value->x - target.x, 0.0f, value->z - target.z);
    f32 len = c_lib::length_xz(d);
    if (minStep > len) {
      value->x = target.x;
      value->z = target.z;
    } else {
      d.x *= scale;
      d.z *= scale;
      len *= scale;
      if (std::fabs(len) < c_lib::kSnap) {
        value->x = target.x;
        value->z = target.z;
      } else {
        if (len > maxStep) {
          d.x *= maxStep / len;
          d.z *= maxStep / len;
        } else if (len < minStep) {
          d.x *= minStep / len;
          d.z *= minStep / len;
        }
        value->x -= d.x;
        value->z -= d.z;
      }
    }
  }
  return c_lib::length_xz(cXyz(value->x - target.x, 0.0f, value->z - target.z));
}

void cLib_addCalcPos2(cXyz* value, const cXyz& target, f32 scale, f32 maxStep) {
  if (*value != target) {
    cXyz d = (*value - target) * scale;
    if (c_lib::length_of(d) > maxStep) {
      d = d.normZP() * maxStep;
    }
    *value = *value - d;
  }
}

void cLib_addCalcPosXZ2(cXyz* value, const cXyz& target, f32 scale, f32 maxStep) {
  if (value->x != target.x || value->z != target.z) {
    cXyz d = (*value - target) * scale;
    const f32 len = c_lib::length_xz(d);
    if (len < c_lib::kSnap) {
      return;
    }
    if (len > maxStep) {
      d = d * (maxStep / len);
    }
    value->x -= d.x;
    value->z -= d.z;
  }
}

bool cLib_chaseUC(u8* value, u8 target, u8 step) {
  if (step == 0) {
    return *value == target;
  }
  const int s = *value <= target ? step : -static_cast<int>(step);
  const int n = *value + s;
  if ((n - target) * s >= 0) {
    *value = target;
    return true;
  }
  *value = static_cast<u8>(n);
  return false;
}

bool cLib_chaseS(s16* value, s16 target, s16 step) {
  if (step == 0) {
    return *value == target;
  }
  const int s = *value <= target ? step : -static_cast<int>(step);
  const int n = *value + s;
  if ((n - target) * s >= 0) {
    *value = target;
    return true;
  }
  *value = static_cast<s16>(n);
  return false;
}

bool cLib_chaseF(f32* value, f32 target, f32 step) {
  if (step == 0.0f) {
    return *value == target;
  }
  const f32 s = target < *value ? -step : step;
  *value += s;
  if ((*value - target) * s >= 0.0f) {
    *value = target;
    return true;
  }
  return false;
}

bool cLib_chaseAngleS(s16* value, s16 target, s16 step) {
  if (step == 0) {
    return *value == target;
  }
  const s16 s = static_cast<s16>(*value - target) <= 0 ? step : static_cast<s16>(-step);
  *value = static_cast<s16>(*value + s);
  if (s * static_cast<s16>(*value - target) >= 0) {
    *value = target;
    return true;
  }
  return false;
}

bool cLib_chasePos(cXyz* value, const cXyz& target, f32 step) {
  if (step == 0.0f) {
    return *value == target;
  }
  const cXyz d = *value - target;
  const f32 len = c_lib::length_of(d);
  if (step >= len || len < c_lib::kSnap) {
    *value = target;
    return true;
  }
  *value = *value - d * (step / len);
  return false;
}

bool cLib_chasePosXZ(cXyz* value, const cXyz& target, f32 step) {
  const cXyz d(value->x - target.x, 0.0f, value->z - target.z);
  const f32 len = c_lib::length_of(d);
  if (step == 0.0f) {
    return len < c_lib::kSnap;
  }
  if (step >= len || len < c_lib::kSnap) {
    *value = target;
    return true;
  }
  value->x -= d.x * (step / len);
  value->z -= d.z * (step / len);
  return false;
}

int cLib_distanceAngleS(s16 a, s16 b) {
  const int d = static_cast<s16>(a - b);
  return d < 0 ? -d : d;
}

s16 cLib_targetAngleY(const Vec* from, const Vec* to) { return cM_atan2s(to->x - from->x, to->z - from->z); }

s16 cLib_targetAngleY(const Vec& from, const Vec& to) { return cLib_targetAngleY(&from, &to); }

s16 cLib_targetAngleX(const cXyz* from, const cXyz* to) {
  return cM_atan2s(to->y - from->y, from->absXZ(*to));
}

void cLib_offsetPos(cXyz* out, const cXyz* base, s16 angle, const cXyz* offset) {
  const f32 s = JMath::sincosTable_.sinShort(angle);
  const f32 c = JMath::sincosTable_.cosShort(angle);
  out->x = base->x + (offset->x * c + offset->z * s);
  out->y = base->y + offset->y;
  out->z = base->z + (offset->z * c - offset->x * s);
}

void cLib_memCpy(void* destination, const void* source, u32 length) { std::memcpy(destination, source, length); }

void cLib_memSet(void* buffer, int fill, u32 length) { std::memset(buffer, fill, length); }

void MtxInit() { calc_mtx = &c_lib::mtx[0]; }

void MtxTrans(f32 x, f32 y, f32 z, u8 multiply) {
  if (multiply == 0) {
    C_MTXTrans(*calc_mtx, x, y, z);
  } else {
    Mtx t;
    C_MTXTrans(t, x, y, z);
    C_MTXConcat(*calc_mtx, t, *calc_mtx);
  }
}

void MtxScale(f32 x, f32 y, f32 z, u8 multiply) {
  if (multiply == 0) {
    C_MTXScale(*calc_mtx, x, y, z);
  } else {
    Mtx s;
    C_MTXScale(s, x, y, z);
    C_MTXConcat(*calc_mtx, s, *calc_mtx);
  }
}

void MtxPosition(const cXyz* in, cXyz* out) { C_MTXMultVec(*calc_mtx, in, out); }

bool MtxPush() {
  if (calc_mtx + 1 >= c_lib::mtx + 10) {
    return false;
  }
  C_MTXCopy(*calc_mtx, *(calc_mtx + 1));
  ++calc_mtx;
  return true;
}

bool MtxPull() {
  if (calc_mtx <= c_lib::mtx) {
    return false;
  }
  --calc_mtx;
  return true;
}
