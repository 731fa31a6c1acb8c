#include "dadaza/device.hpp"

#include <SDL.h>

#include <algorithm>

namespace dadaza::device {
namespace {

SDL_Sensor* g_gyro = nullptr;
SDL_Sensor* g_accel = nullptr;
bool g_gyroTried = false;
bool g_accelTried = false;

SDL_Sensor* open_first(SDL_SensorType type) {
  int count = SDL_NumSensors();
  for (int i = 0; i < count; ++i) {
    if (SDL_SensorGetDeviceType(i) == type) {
      return SDL_SensorOpen(i);
    }
  }
  return nullptr;
}

SDL_Sensor* ensure(SDL_SensorType type, SDL_Sensor*& slot, bool& tried) {
  if (slot == nullptr && !tried) {
    tried = true;
    slot = open_first(type);
  }
  return slot;
}

bool read_sensor_data(SDL_SensorType type, SDL_Sensor*& slot, bool& tried, float* values, size_t count) {
  if (count < 1 || ensure(type, slot, tried) == nullptr) {
    return false;
  }
  SDL_SensorUpdate();
  if (SDL_SensorGetData(slot, values, static_cast<int>(std::min<size_t>(count, 16))) != 0) {
    return false;
  }
  // A desktop display's natural orientation is landscape; SDL2 cannot tell otherwise.
  int current = static_cast<int>(SDL_GetDisplayOrientation(0));
  detail::rotate_to_display(values, count, 1, current);
  return true;
}

}  // namespace

bool gyro_available() { return ensure(SDL_SENSOR_GYRO, g_gyro, g_gyroTried) != nullptr; }
bool accel_available() { return ensure(SDL_SENSOR_ACCEL, g_accel, g_accelTried) != nullptr; }

bool gyro(float* values, size_t count) { return read_sensor_data(SDL_SENSOR_GYRO, g_gyro, g_gyroTried, values, count); }

bool accel(float* values, size_t count) {
  return read_sensor_data(SDL_SENSOR_ACCEL, g_accel, g_accelTried, values, count);
}

bool rumble_available() { return false; }
void rumble(uint16_t, uint16_t, uint16_t) {}

void shutdown() {
  if (g_gyro != nullptr) {
    SDL_SensorClose(g_gyro);
  }
  if (g_accel != nullptr) {
    SDL_SensorClose(g_accel);
  }
  g_gyro = nullptr;
  g_accel = nullptr;
  g_gyroTried = false;
  g_accelTried = false;
  detail::shutdown_rumble();
}

namespace detail {

void shutdown_rumble() {}

int quarter_turns(int orientation) {
  switch (orientation) {
    case 1: return 1;  // landscape
    case 2: return 3;  // landscape flipped
    case 3: return 0;  // portrait
    case 4: return 2;  // portrait flipped
    default: return -1;
  }
}

void rotate_to_display(float* values, size_t count, int natural, int current) {
  int from = quarter_turns(natural);
  int to = quarter_turns(current);
  if (values == nullptr || count < 2 || from < 0 || to < 0) {
    return;
  }
  float x = values[0];
  float y = values[1];
  switch (((to - from) % 4 + 4) % 4) {
    case 1: values[0] = -y; values[1] = x; break;
    case 2: values[0] = -x; values[1] = -y; break;
    case 3: values[0] = y; values[1] = -x; break;
    default: break;
  }
}

}  // namespace detail
}  // namespace dadaza::device
