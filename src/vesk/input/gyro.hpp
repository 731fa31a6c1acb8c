#pragma once
// Motion aiming with the gyroscope of the pad on port 0, and the table tilt of the rolling-goal
// minigame. Main thread only.
#include <cstdint>

namespace vesk::gyro {

// Once per game step with the step's length in seconds.
void read(float dt);
void getAimDeltas(float* x, float* y);
bool queryGyroAimContext();
void recenter();
bool hasGyroHardware();
bool get_sensor_keep_alive();
void set_sensor_keep_alive(bool keepAlive);
bool rollgoal_gyro_enabled();
void rollgoalTick(bool active, int16_t tableAngle);
void rollgoalTableOffset(int16_t* tiltA, int16_t* tiltB);

namespace internal {
// Back to the state of a fresh process (tests); the sensors are forgotten, not switched off.
void reset();
}  // namespace internal

}  // namespace vesk::gyro
