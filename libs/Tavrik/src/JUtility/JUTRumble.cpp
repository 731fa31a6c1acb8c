// Rumble patterns of the engine pad: one bit per game step, advanced by the pad's update.
#include "JUtility/JUTGamePad.h"
#include "narwick/pad.h"

const u32 JUTGamePad::CRumble::sChannelMask[4] = {0x80000000, 0x40000000, 0x20000000, 0x10000000};
u32 JUTGamePad::CRumble::mEnabled = 0;
u8 JUTGamePad::CRumble::mStatus[4];

void JUTGamePad::CRumble::startMotor(int port) {
  if (isEnabledPort(port)) {
    PADControlMotor(port, PAD_MOTOR_RUMBLE);
    mStatus[port] = 1;
  }
}

void JUTGamePad::CRumble::stopMotor(int port, bool hard) {
  if (isEnabledPort(port)) {
    PADControlMotor(port, hard ? PAD_MOTOR_STOP_HARD : PAD_MOTOR_STOP);
    mStatus[port] = 0;
  }
}

void JUTGamePad::CRumble::clear() {
  mFrame = 0;
  mLength = 0;
  mPattern = nullptr;
  mPatternFrames = 0;
  mEnabled = 0xF0000000;
}

void JUTGamePad::CRumble::clear(JUTGamePad* pad) {
  if (pad->mPortNum >= 0 && pad->mPortNum < 4) {
    mStatus[pad->mPortNum] = 0;
    stopMotor(pad->mPortNum, true);
  }
  clear();
}

void JUTGamePad::CRumble::startPatternedRumble(const void* data, ERumble mode, u32 length) {
  const u8* bytes = static_cast<const u8*>(data);
  mPatternFrames = (static_cast<u32>(bytes[0]) << 8) | bytes[1];
  mPattern = bytes + 2;
  switch (mode) {
    case VIBMODE_ONCE:
      triggerPatternedRumble(mPatternFrames);
      break;
    case VIBMODE_ENDLESS:
      triggerPatternedRumble(0xFFFFFFFF);
      break;
    case VIBMODE_LENGTH:
      triggerPatternedRumble(length);
      break;
  }
}

void JUTGamePad::CRumble::triggerPatternedRumble(u32 length) {
  if (mPattern != nullptr && mPatternFrames != 0) {
    mLength = length;
    mFrame = 0;
  }
}

void JUTGamePad::CRumble::stopPatternedRumble(s16 port) {
  mLength = 0;
  stopMotor(port, true);
}

void JUTGamePad::CRumble::stopPatternedRumbleAtThePeriod() {
  if (mPatternFrames == 0) {
    mLength = 0;
    return;
  }
  mLength = (mFrame + mPatternFrames - 1) % mPatternFrames;
}

void JUTGamePad::CRumble::update(s16 port) {
  if (!isEnabledPort(port)) {
    mFrame = 0;
    mLength = 0;
    mPatternFrames = 0;
    mPattern = nullptr;
    return;
  }
  if (mLength == 0) {
    return;
  }
  if (mFrame >= mLength) {
    stopMotor(port, true);
    mLength = 0;
    ++mFrame;
    return;
  }
  if (mPatternFrames == 0) {
    if (mStatus[port] == 0) {
      startMotor(port);
    }
    return;
  }
  const u32 step = mFrame % mPatternFrames;
  const bool on = (mPattern[step / 8] & (0x80 >> (step % 8))) != 0;
  if (on && mStatus[port] == 0) {
    startMotor(port);
  } else if (!on && mStatus[port] != 0) {
    stopMotor(port, false);
  }
  ++mFrame;
}

void JUTGamePad::CRumble::setEnabled(u32 mask) {
  for (int port = 0; port < 4; ++port) {
    if (!isEnabledPort(port)) {
      continue;
    }
    if (mStatus[port] == 1) {
      stopMotor(port, false);
    }
    if (JUTGamePad* pad = getGamePad(port)) {
      pad->mRumble.stopPatternedRumble(static_cast<s16>(port));
    }
  }
  mEnabled = mask & 0xF0000000;
}
