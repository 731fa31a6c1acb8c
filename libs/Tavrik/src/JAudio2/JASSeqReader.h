#pragma once
// The read position in a sequence's byte code, with the eight-level stack that calls and loops share.
// Every read is bounded by the data's size; a read outside it marks the reader bad.
#include "narwick/types.h"

class JASSeqReader {
 public:
  static constexpr u32 kStackDepth = 8;
  // The size of data handed over without one: reads are not bounded.
  static constexpr u32 kUnbounded = 0xFFFFFFFF;

  void init();
  void init(const void* data, u32 size);

  // Position = offset from the data base.
  void jump(u32 offset) { mPosition = offset; }
  bool call(u32 offset);
  bool ret();
  bool loopStart(u32 count);
  bool loopEnd();

  u8 readByte();
  u16 read16();
  u32 read24();
  // Up to four bytes of seven bits, most significant first; 0 when the fourth byte still continues.
  u32 readMidiValue();
  // Reads at an offset from the base, without moving.
  u8 get8(u32 offset);
  u16 get16(u32 offset);
  u32 get24(u32 offset);
  u32 get32(u32 offset);
  // Whether `length` bytes at `offset` lie inside the data.
  bool has(u32 offset, u32 length) const;

  const u8* getBase() const { return mBase; }
  u32 getSize() const { return mSize; }
  u32 getPosition() const { return mPosition; }
  u32 getStackDepth() const { return mStackDepth; }
  // The innermost level's loop counter; 0 with an empty stack.
  u16 getLoopCount() const { return mStackDepth == 0 ? 0 : mLoopCounter[mStackDepth - 1]; }
  bool isBad() const { return mBad; }
  // Marks a read outside the data that the caller found itself.
  void fail() { mBad = true; }

 private:
  const u8* mBase = nullptr;
  u32 mSize = 0;
  u32 mPosition = 0;
  u32 mStackDepth = 0;
  u32 mStack[kStackDepth] = {};
  u16 mLoopCounter[kStackDepth] = {};
  bool mBad = false;
};
