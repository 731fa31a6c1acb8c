#include <cmath>

#include "input_test_support.hpp"

namespace gyro = vesk::gyro;

namespace {

constexpr float kStep = 1.0f / 30.0f;

class Gyro : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    m_host.sensors[1] = m_host.sensors[2] = true;
    m_camera.mAimActive = true;
    game().gyroSmoothing.setValue(0.0f);
    game().gyroDeadband.setValue(0.0f);
  }
  vesk::GameSettings& game() { return vesk::getSettings().game; }
  std::pair<float, float> deltas() {
    float x = 0, y = 0;
    gyro::getAimDeltas(&x, &y);
    return {x, y};
  }
  void rates(float pitch, float yaw, float roll) { m_host.gyroSample = {pitch, yaw, roll}; }
};

TEST_F(Gyro, WithoutSmoothingPitchDeltaIsMinusRateTimesStep) {
  game().gyroSensitivityY.setValue(2.0f);
  for (float rate : {0.5f, -1.0f, 3.0f}) {
    rates(rate, 0, 0);
    gyro::read(kStep);
    EXPECT_FLOAT_EQ(deltas().second, -rate * kStep * 2.0f);
  }
  EXPECT_TRUE(m_host.sensorOn[2]);
  EXPECT_TRUE(m_host.sensorOn[1]);
}

TEST_F(Gyro, SmoothingMovesAFractionOfTheWayEachStep) {
  game().gyroSmoothing.setValue(0.65f);
  rates(1.0f, 0, 0);
  const float alpha = 1.0f - 0.95f * 0.65f;
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().second, -alpha);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().second, -(alpha + (1.0f - alpha) * alpha));
}

TEST_F(Gyro, DeadBandPassesItsEdgeAndZeroesInside) {
  game().gyroDeadband.setValue(0.5f);
  struct Case {
    float rate;
    float delta;
  };
  for (Case c : {Case{0.5f, -0.5f}, Case{0.49f, 0.0f}, Case{-0.5f, 0.5f}, Case{2.0f, -2.0f}}) {
    SCOPED_TRACE(c.rate);
    gyro::internal::reset();
    rates(c.rate, 0, 0);
    gyro::read(1.0f);
    EXPECT_FLOAT_EQ(deltas().second, c.delta);
  }
}

TEST_F(Gyro, NoGyroscopeLeavesDeltasAtZeroAndRetriesEveryStep) {
  m_host.sensors[2] = false;
  rates(1, 1, 1);
  gyro::read(kStep);
  gyro::read(kStep);
  EXPECT_EQ(deltas(), std::make_pair(0.0f, 0.0f));
  EXPECT_FALSE(gyro::hasGyroHardware());
  m_host.sensors[2] = true;
  gyro::read(kStep);
  EXPECT_NE(deltas().second, 0.0f);
  EXPECT_TRUE(gyro::hasGyroHardware());
}

TEST_F(Gyro, FailedReadKeepsTheLastDeltasAndEnablesAgain) {
  rates(1, 0, 0);
  gyro::read(1.0f);
  m_host.sensorFails = true;
  rates(5, 0, 0);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().second, -1.0f);
  m_host.sensorFails = false;
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().second, -5.0f);
}

TEST_F(Gyro, LeavingAimSwitchesSensorsOffAndClearsEverything) {
  rates(1, 1, 1);
  gyro::read(1.0f);
  gyro::rollgoalTick(true, 0);
  m_camera.mAimActive = false;
  gyro::read(1.0f);
  EXPECT_FALSE(m_host.sensorOn[1]);
  EXPECT_FALSE(m_host.sensorOn[2]);
  EXPECT_EQ(deltas(), std::make_pair(0.0f, 0.0f));
  int16_t a = 1, b = 1;
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

TEST_F(Gyro, KeepAliveSamplesWithoutAim) {
  m_camera.mAimActive = false;
  gyro::set_sensor_keep_alive(true);
  EXPECT_TRUE(gyro::get_sensor_keep_alive());
  rates(1, 0, 0);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().second, -1.0f);
  EXPECT_TRUE(m_host.sensorOn[2]);
}

TEST_F(Gyro, FirstGravitySampleOfAnAimIsTheReferenceAndYawIsPure) {
  m_host.accelSample = {0.0f, 9.8f, 0.0f};  // axes 2 and 1: g = (0, 9.8)
  rates(0, 0.3f, 0.7f);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().first, 0.3f);
}

TEST_F(Gyro, TurnedGravityMixesRollIntoYaw) {
  m_host.accelSample = {0.0f, 9.8f, 0.0f};
  rates(0, 0.3f, 0.7f);
  gyro::read(1.0f);
  // A quarter turn of the pad about its long axis: the smoothed gravity moves a tenth of the way.
  m_host.accelSample = {0.0f, 0.0f, 9.8f};
  gyro::read(1.0f);
  const float gx = 0.98f, gy = 9.8f * 0.9f;
  const float len = std::sqrt(gx * gx + gy * gy);
  const float n0 = gx / len, n1 = gy / len;
  const float d = n1;                  // ref = (0, 1)
  const float c = 1.0f * n0 - n1 * 0;  // ref[1] n[0] - n[1] ref[0]
  const float expected = 0.3f * d + (std::fabs(c) + 1.0f) * (0.7f * c);
  EXPECT_NEAR(deltas().first, expected, 1e-6f);
}

TEST_F(Gyro, WeakGravityLeavesPureYaw) {
  m_host.accelSample = {0.0f, 0.1f, 0.1f};
  rates(0, 0.3f, 0.7f);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().first, 0.3f);
}

TEST_F(Gyro, InvertAndMirrorFlipTheirAxes) {
  rates(1.0f, 2.0f, 0);
  m_host.sensors[1] = false;
  game().enableMirrorMode.setValue(true);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().first, -2.0f);
  EXPECT_FLOAT_EQ(deltas().second, -1.0f);  // mirror leaves pitch alone
  game().gyroInvertYaw.setValue(true);
  game().gyroInvertPitch.setValue(true);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().first, 2.0f);
  EXPECT_FLOAT_EQ(deltas().second, 1.0f);
}

TEST_F(Gyro, RecenterClearsFilterButKeepsSensors) {
  game().gyroSmoothing.setValue(0.5f);
  rates(1, 0, 0);
  gyro::read(1.0f);
  gyro::recenter();
  EXPECT_EQ(deltas(), std::make_pair(0.0f, 0.0f));
  EXPECT_TRUE(m_host.sensorOn[2]);
  gyro::read(1.0f);
  EXPECT_FLOAT_EQ(deltas().second, -(1.0f - 0.95f * 0.5f));
}

TEST_F(Gyro, RollgoalTiltSaturatesUntilReset) {
  m_host.sensors[1] = false;
  rates(-3.0f, 0, 3.0f);
  gyro::read(1.0f);
  for (int i = 0; i < 10; ++i) gyro::rollgoalTick(true, 0);
  int16_t a = 0, b = 0;
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_EQ(a, -6500);  // z = -(pitch delta) = -3 rad
  EXPECT_EQ(b, 6500);   // x = roll delta = 3 rad
  gyro::rollgoalTick(true, 0);
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_EQ(a, -6500);
  gyro::recenter();
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

TEST_F(Gyro, RollgoalTurnsWithTheTableAndMirrorsRoll) {
  m_host.sensors[1] = false;
  rates(0, 0, 0.1f);  // roll only: x = 0.1 rad
  gyro::read(1.0f);
  gyro::rollgoalTick(true, 0);
  int16_t a = 0, b = 0;
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_NEAR(b, 1043, 1);
  // A table turned a quarter: the roll lands on the other tilt.
  gyro::rollgoalTick(false, 0);
  gyro::read(1.0f);
  gyro::rollgoalTick(true, 0x4000);
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_NEAR(std::abs(a), 1043, 1);
  EXPECT_NEAR(b, 0, 1);
  gyro::rollgoalTick(false, 0);
  game().enableMirrorMode.setValue(true);
  gyro::read(1.0f);
  gyro::rollgoalTick(true, 0);
  gyro::rollgoalTableOffset(&a, &b);
  EXPECT_NEAR(b, -1043, 1);
}

}  // namespace
