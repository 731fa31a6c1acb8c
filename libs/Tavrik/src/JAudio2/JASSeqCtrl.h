#pragma once
// A track's interpreter state: the reader, waits, interrupts and the timer; once per tick it runs the
// commands that are due.
#include "JAudio2/JASSeqReader.h"
#include "narwick/types.h"

class JASSeqParser;
class JASTrack;

class JASSeqCtrl {
 public:
  enum IntrType {
    INTR_PAUSE = 0,
    INTR_RESUME = 1,
    INTR_PORT0 = 2,
    INTR_PORT1 = 3,
    INTR_TIMER = 5,
    INTR_TICK = 6,
  };
  // Commands one tick may run before the sequence is taken for a runaway loop and ended.
  static constexpr u32 kMaxCommandsPerTick = 4096;

  JASSeqCtrl() { init(); }
  void init();
  // The specified form: reads are not bounded.
  void start(const void* data, u32 offset);
  // Data of `size` bytes; any read outside them ends the sequence.
  void start(const void* data, u32 size, u32 offset);
  // 0, or -1 when the sequence has ended.
  s32 tickProc(JASTrack* track);

  // Records the interrupt when its mask bit is set.
  void interrupt(IntrType type);
  void setIntrMask(u16 bits) { mIntrMask = static_cast<u16>(mIntrMask | bits); }
  void clrIntrMask(u16 bits) { mIntrMask = static_cast<u16>(mIntrMask & ~bits); }
  void setIntrTable(u32 offset) { mIntrTable = offset; }
  // Back from the handler (or, for clrIntr, leaving it without going back), then the next pending one.
  bool retIntr();
  void clrIntr();
  void setIntrTimer(u32 repeat, u32 interval) {
    mTimerRepeat = static_cast<u8>(repeat);
    mTimer = interval;
    mTimerReload = interval;
  }
  void wait(s32 ticks) { mWaitTime = ticks; }
  void waitNoteFinish() { mNoteStopWait = 1; }

  JASSeqReader* getReader() { return &mReader; }
  const JASSeqReader* getReader() const { return &mReader; }
  const u8* getBase() const { return mReader.getBase(); }
  s32 getWaitTime() const { return mWaitTime; }
  bool isInIntr() const { return mInIntr; }
  u16 getPendingIntr() const { return mIntrPending; }
  u16 getIntrMask() const { return mIntrMask; }

  static JASSeqParser sDefaultParser;

  JASSeqReader mReader;
  JASSeqParser* mParser = nullptr;
  s32 mWaitTime = 0;
  // The position to return to from the interrupt handler, valid while mInIntr is set.
  u32 mIntrReturn = 0;
  bool mInIntr = false;
  u32 mIntrTable = 0;
  u16 mIntrPending = 0;
  u16 mIntrMask = 0;
  u8 mTimerRepeat = 0;
  u8 mNoteStopWait = 0;
  u32 mTimer = 0;
  u32 mTimerReload = 0;

 private:
  void timerProcess();
  // Enters the lowest pending enabled interrupt's handler when not inside one.
  void checkIntr();
};
