// PADClamp and PADClampCircle: the console's stick and trigger shaping.
#include <cmath>

#include "narwick/pad.h"

namespace {

int sign_of(int value) { return value < 0 ? -1 : 1; }

// Octagon gate: full deflection on one axis gives `max`, a full diagonal (xy, xy).
void clamp_stick(s8& sx, s8& sy, int max, int xy, int min) {
  int x = sx < 0 ? -sx : sx;
  int y = sy < 0 ? -sy : sy;
  x = x > min ? x - min : 0;
  y = y > min ? y - min : 0;
  if (x == 0 && y == 0) {
    sx = 0;
    sy = 0;
    return;
  }
  x = x * max / (127 - min);
  y = y * max / (127 - min);
  int d = (xy * y <= xy * x) ? xy * x + (max - xy) * y : xy * y + (max - xy) * x;
  if (xy * max < d) {
    x = xy * max * x / d;
    y = xy * max * y / d;
  }
  sx = static_cast<s8>(sign_of(sx) * x);
  sy = static_cast<s8>(sign_of(sy) * y);
}

void clamp_trigger(u8& t, int low, int high) {
  if (t <= low) {
    t = 0;
  } else {
    t = static_cast<u8>((t < high ? t : high) - low);
  }
}

int dead_zone(int v, int min) {
  if (v > -min && v < min) return 0;
  return v > 0 ? v - min : v + min;
}

void clamp_circle(s8& sx, s8& sy, int radius, int min) {
  int x = dead_zone(sx, min);
  int y = dead_zone(sy, min);
  int squared = x * x + y * y;
  if (squared > radius * radius) {
    int length = static_cast<int>(std::sqrt(static_cast<double>(squared)));
    x = x * radius / length;
    y = y * radius / length;
  }
  sx = static_cast<s8>(x);
  sy = static_cast<s8>(y);
}

}  // namespace

extern "C" {

void PADClamp(PADStatus status[PAD_MAX_CONTROLLERS]) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    PADStatus& s = status[port];
    if (s.err != PAD_ERR_NONE) continue;
    clamp_stick(s.stickX, s.stickY, 72, 40, 15);
    clamp_stick(s.substickX, s.substickY, 59, 31, 15);
    clamp_trigger(s.triggerL, 30, 180);
    clamp_trigger(s.triggerR, 30, 180);
  }
}

void PADClampCircle(PADStatus status[PAD_MAX_CONTROLLERS]) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    PADStatus& s = status[port];
    if (s.err != PAD_ERR_NONE) continue;
    clamp_circle(s.stickX, s.stickY, 56, 15);
    clamp_circle(s.substickX, s.substickY, 44, 15);
    clamp_trigger(s.triggerL, 30, 180);
    clamp_trigger(s.triggerR, 30, 180);
  }
}

}  // extern "C"
