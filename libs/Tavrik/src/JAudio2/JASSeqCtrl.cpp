#include "JAudio2/JASSeqCtrl.h"

#include "JAudio2/JASSeqParser.h"
#include "JAudio2/JASTrack.h"
#include "narwick/os.h"

JASSeqParser JASSeqCtrl::sDefaultParser;

void JASSeqCtrl::init() {
  mReader.init();
  mParser = &sDefaultParser;
  mWaitTime = 0;
  mIntrReturn = 0;
  mInIntr = false;
  mIntrTable = 0;
  mIntrPending = 0;
  mIntrMask = 0;
  mTimerRepeat = 0;
  mNoteStopWait = 0;
  mTimer = 0;
  mTimerReload = 0;
}

void JASSeqCtrl::start(const void* data, u32 offset) { start(data, JASSeqReader::kUnbounded, offset); }

void JASSeqCtrl::start(const void* data, u32 size, u32 offset) {
  mReader.init(data, size);
  mReader.jump(offset);
}

void JASSeqCtrl::interrupt(IntrType type) {
  const u16 bit = static_cast<u16>(1u << type);
  if ((mIntrMask & bit) != 0) {
    mIntrPending = static_cast<u16>(mIntrPending | bit);
  }
}

void JASSeqCtrl::timerProcess() {
  if (mTimer == 0) {
    return;
  }
  if (--mTimer != 0) {
    return;
  }
  interrupt(INTR_TIMER);
  if (mTimerRepeat != 0) {
    if (--mTimerRepeat == 0) {
      return;
    }
  }
  mTimer = mTimerReload;
}

void JASSeqCtrl::checkIntr() {
  if (mInIntr) {
    return;
  }
  const u16 ready = static_cast<u16>(mIntrPending & mIntrMask);
  if (ready == 0) {
    return;
  }
  u32 n = 0;
  while ((ready & (1u << n)) == 0) {
    ++n;
  }
  mIntrPending = static_cast<u16>(mIntrPending & ~(1u << n));
  mIntrReturn = mReader.getPosition();
  mInIntr = true;
  mReader.jump(mReader.get24(mIntrTable + 3 * n));
}

bool JASSeqCtrl::retIntr() {
  if (!mInIntr) {
    return false;
  }
  mReader.jump(mIntrReturn);
  mInIntr = false;
  mIntrReturn = 0;
  checkIntr();
  return true;
}

void JASSeqCtrl::clrIntr() {
  mInIntr = false;
  mIntrReturn = 0;
  checkIntr();
}

s32 JASSeqCtrl::tickProc(JASTrack* track) {
  if (mReader.getBase() == nullptr) {
    return 0;
  }
  interrupt(INTR_TICK);
  timerProcess();
  if (mNoteStopWait != 0) {
    if (!track->checkNoteStop(0)) {
      return 0;
    }
    mNoteStopWait = 0;
  }
  if (mWaitTime > 0) {
    --mWaitTime;
  }
  checkIntr();
  u32 commands = 0;
  while (!mReader.isBad() && (mInIntr || mWaitTime == 0) && mNoteStopWait == 0) {
    if (++commands > kMaxCommandsPerTick) {
      OSReport_Warning("JASSeqCtrl: sequence ended at 0x%06x: %u commands in one tick\n", mReader.getPosition(),
                       kMaxCommandsPerTick);
      return -1;
    }
    if (mParser->parse(track) < 0 && !mReader.isBad()) {
      return -1;
    }
  }
  if (mReader.isBad()) {
    OSReport_Warning("JASSeqCtrl: sequence ended near 0x%06x: a read outside its %u bytes\n", mReader.getPosition(),
                     mReader.getSize());
    return -1;
  }
  return 0;
}
