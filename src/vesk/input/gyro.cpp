#include "vesk/input/gyro.hpp"

#include <algorithm>
#include <cmath>

#include "JMath/JMATrigonometric.h"
#include "Morvex/SComponent/c_math.h"
#include "d/d_camera.h"
#include "vesk/input/host_input.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk::gyro {
namespace {

constexpr int kPort = 0;
constexpr int kAccelerometer = 1;
constexpr int kGyroscope = 2;
constexpr float kGravitySmoothing = 0.1f;
constexpr float kMinGravity = 0.2f;
constexpr int32_t kTiltLimit = 6500;

struct Module {
  bool gyroEnabled = false;
  bool accelEnabled = false;
  bool keepAlive = false;
  bool lastAim = false;
  float pitch = 0.0f;
  float yaw = 0.0f;
  float roll = 0.0f;
  float gravity[2] = {0.0f, 0.0f};
  float reference[2] = {0.0f, 0.0f};
  bool referenceTaken = false;
  float rollDelta = 0.0f;
  float pitchDelta = 0.0f;
  float yawDelta = 0.0f;
  int32_t tiltA = 0;
  int32_t tiltB = 0;
};

Module s;

GameSettings& game() { return getSettings().game; }

void clear_gravity() {
  s.gravity[0] = s.gravity[1] = 0.0f;
  s.reference[0] = s.reference[1] = 0.0f;
  s.referenceTaken = false;
}

void clear_filter_keep_context() {
  s.pitch = s.yaw = s.roll = 0.0f;
  clear_gravity();
  s.rollDelta = s.pitchDelta = s.yawDelta = 0.0f;
  s.tiltA = s.tiltB = 0;
}

void reset_filter_state() {
  clear_filter_keep_context();
  s.lastAim = false;
}

void disable_pad_sensors() {
  input::HostInput& h = input::host();
  if (s.gyroEnabled) {
    h.pad_set_sensor_enabled(kPort, kGyroscope, false);
    s.gyroEnabled = false;
  }
  if (s.accelEnabled) {
    h.pad_set_sensor_enabled(kPort, kAccelerometer, false);
    s.accelEnabled = false;
  }
}

float apply_deadband(float v, float d) { return (v > -d && v < d) ? 0.0f : v; }

float smoothing_alpha() { return 1.0f - 0.95f * game().gyroSmoothing.getValue(); }

void smooth(float& value, float sample, float alpha) { value = value + (sample - value) * alpha; }

int32_t clamp_tilt(int32_t v) { return std::clamp(v, -kTiltLimit, kTiltLimit); }

}  // namespace

bool queryGyroAimContext() {
  if (!game().enableGyroAim.getValue()) {
    return false;
  }
  dCamera_c* camera = dCam_getBody();
  return camera != nullptr && camera->isAimActive();
}

void read(float dt) {
  input::HostInput& h = input::host();
  const bool aim = queryGyroAimContext();
  const bool previous = s.lastAim;
  s.lastAim = aim;
  if (!aim && !s.keepAlive) {
    disable_pad_sensors();
    reset_filter_state();
    return;
  }
  if (aim != previous) {
    // Each aim takes its own gravity reference.
    clear_gravity();
  }
  if (!s.gyroEnabled) {
    if (h.pad_has_sensor(kPort, kGyroscope) && h.pad_set_sensor_enabled(kPort, kGyroscope, true)) {
      s.gyroEnabled = true;
    } else {
      return;
    }
  }
  if (!s.accelEnabled && h.pad_has_sensor(kPort, kAccelerometer) &&
      h.pad_set_sensor_enabled(kPort, kAccelerometer, true)) {
    s.accelEnabled = true;
  }
  float rates[3] = {0.0f, 0.0f, 0.0f};
  if (!h.pad_get_sensor_data(kPort, kGyroscope, rates, 3)) {
    // Enable again on the next step; the last deltas stay.
    s.gyroEnabled = false;
    s.accelEnabled = false;
    return;
  }
  const float alpha = smoothing_alpha();
  smooth(s.pitch, rates[0], alpha);
  smooth(s.yaw, rates[1], alpha);
  smooth(s.roll, rates[2], alpha);
  const float deadband = game().gyroDeadband.getValue();
  const float p = apply_deadband(s.pitch, deadband);
  const float y = apply_deadband(s.yaw, deadband);
  const float r = apply_deadband(s.roll, deadband);

  s.pitchDelta = -p * dt * game().gyroSensitivityY.getValue();
  s.rollDelta = r * dt * game().gyroSensitivityX.getValue();

  float w = y;
  float accel[3] = {0.0f, 0.0f, 0.0f};
  if (aim && s.accelEnabled && h.pad_get_sensor_data(kPort, kAccelerometer, accel, 3)) {
    float g[2] = {accel[2], accel[1]};
    if (s.referenceTaken) {
      g[0] = s.gravity[0] + (g[0] - s.gravity[0]) * kGravitySmoothing;
      g[1] = s.gravity[1] + (g[1] - s.gravity[1]) * kGravitySmoothing;
    }
    s.gravity[0] = g[0];
    s.gravity[1] = g[1];
    const float length = std::sqrt(g[0] * g[0] + g[1] * g[1]);
    if (length >= kMinGravity) {
      const float n[2] = {g[0] / length, g[1] / length};
      if (!s.referenceTaken) {
        s.reference[0] = n[0];
        s.reference[1] = n[1];
        s.referenceTaken = true;
      }
      // Turning the pad about the held gravity axis is yaw as the player holds it.
      const float d = n[0] * s.reference[0] + n[1] * s.reference[1];
      const float c = s.reference[1] * n[0] - n[1] * s.reference[0];
      w = y * d + (std::fabs(c) + 1.0f) * (r * c);
    }
  }
  s.yawDelta = w * dt * game().gyroSensitivityX.getValue();

  if (game().gyroInvertPitch.getValue()) s.pitchDelta = -s.pitchDelta;
  if (game().gyroInvertYaw.getValue()) s.yawDelta = -s.yawDelta;
  if (game().enableMirrorMode.getValue()) s.yawDelta = -s.yawDelta;
}

void getAimDeltas(float* x, float* y) {
  *x = s.yawDelta;
  *y = s.pitchDelta;
}

void recenter() { clear_filter_keep_context(); }

bool hasGyroHardware() { return input::host().pad_has_sensor(kPort, kGyroscope); }

bool get_sensor_keep_alive() { return s.keepAlive; }

void set_sensor_keep_alive(bool keepAlive) { s.keepAlive = keepAlive; }

bool rollgoal_gyro_enabled() { return game().enableGyroRollgoal.getValue(); }

void rollgoalTick(bool active, int16_t tableAngle) {
  if (!active) {
    reset_filter_state();
    return;
  }
  const float k = game().gyroSensitivityRollgoal.getValue();
  float x = s.rollDelta * k;
  if (game().enableMirrorMode.getValue()) x = -x;
  const float z = -s.pitchDelta * k;
  // Rotation about the vertical axis by minus the table angle.
  const int16_t angle = static_cast<int16_t>(-tableAngle);
  const float sn = JMath::sincosTable_.sinShort(angle);
  const float cs = JMath::sincosTable_.cosShort(angle);
  const float rx = cs * x + sn * z;
  const float rz = -sn * x + cs * z;
  s.tiltA = clamp_tilt(s.tiltA + cM_rad2s(rz));
  s.tiltB = clamp_tilt(s.tiltB + cM_rad2s(rx));
}

void rollgoalTableOffset(int16_t* tiltA, int16_t* tiltB) {
  *tiltA = static_cast<int16_t>(s.tiltA);
  *tiltB = static_cast<int16_t>(s.tiltB);
}

namespace internal {
void reset() { s = Module{}; }
}  // namespace internal

}  // namespace vesk::gyro
