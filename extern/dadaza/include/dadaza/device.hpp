#pragma once
// The host device itself: motion sensors and (on phones) its vibration motor. Main thread only.
#include <cstddef>
#include <cstdint>

namespace dadaza::device {

bool gyro_available();
bool accel_available();
// Up to `count` values of the sensor, the first two turned from the display's natural orientation into its
// current one. False without a sensor or with a count of 0.
bool gyro(float* values, size_t count);
bool accel(float* values, size_t count);

// The desktop has no motor of its own.
bool rumble_available();
void rumble(uint16_t low, uint16_t high, uint16_t durationMs);

// Closes both sensors.
void shutdown();

namespace detail {
void shutdown_rumble();
// Quarter turns of an SDL3 display orientation (1 landscape, 2 landscape flipped, 3 portrait, 4 portrait
// flipped); -1 for unknown.
int quarter_turns(int orientation);
// Turns (x, y) by the difference between two orientations; unknown orientations or fewer than two values
// leave them as they are.
void rotate_to_display(float* values, size_t count, int natural, int current);
}  // namespace detail

}  // namespace dadaza::device
