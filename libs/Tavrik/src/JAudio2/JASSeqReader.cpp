#include "JAudio2/JASSeqReader.h"

void JASSeqReader::init() { init(nullptr, 0); }

void JASSeqReader::init(const void* data, u32 size) {
  mBase = static_cast<const u8*>(data);
  mSize = size;
  mPosition = 0;
  mStackDepth = 0;
  for (u32 i = 0; i < kStackDepth; ++i) {
    mStack[i] = 0;
    mLoopCounter[i] = 0;
  }
  mBad = false;
}

bool JASSeqReader::has(u32 offset, u32 length) const {
  return mBase != nullptr && offset <= mSize && length <= mSize - offset;
}

bool JASSeqReader::call(u32 offset) {
  if (mStackDepth >= kStackDepth) {
    return false;
  }
  mStack[mStackDepth++] = mPosition;
  mPosition = offset;
  return true;
}

bool JASSeqReader::ret() {
  if (mStackDepth == 0) {
    return false;
  }
  mPosition = mStack[--mStackDepth];
  return true;
}

bool JASSeqReader::loopStart(u32 count) {
  if (mStackDepth >= kStackDepth) {
    return false;
  }
  mStack[mStackDepth] = mPosition;
  mLoopCounter[mStackDepth] = static_cast<u16>(count);
  ++mStackDepth;
  return true;
}

bool JASSeqReader::loopEnd() {
  if (mStackDepth == 0) {
    return false;
  }
  u16& counter = mLoopCounter[mStackDepth - 1];
  if (counter > 1) {
    --counter;
    mPosition = mStack[mStackDepth - 1];
  } else {
    --mStackDepth;
  }
  return true;
}

u8 JASSeqReader::get8(u32 offset) {
  if (!has(offset, 1)) {
    mBad = true;
    return 0;
  }
  return mBase[offset];
}

u16 JASSeqReader::get16(u32 offset) {
  if (!has(offset, 2)) {
    mBad = true;
    return 0;
  }
  return static_cast<u16>((mBase[offset] << 8) | mBase[offset + 1]);
}

u32 JASSeqReader::get24(u32 offset) {
  if (!has(offset, 3)) {
    mBad = true;
    return 0;
  }
  return (u32(mBase[offset]) << 16) | (u32(mBase[offset + 1]) << 8) | u32(mBase[offset + 2]);
}

u32 JASSeqReader::get32(u32 offset) {
  if (!has(offset, 4)) {
    mBad = true;
    return 0;
  }
  return (u32(mBase[offset]) << 24) | (u32(mBase[offset + 1]) << 16) | (u32(mBase[offset + 2]) << 8) |
         u32(mBase[offset + 3]);
}

u8 JASSeqReader::readByte() {
  const u8 value = get8(mPosition);
  mPosition += 1;
  return value;
}

u16 JASSeqReader::read16() {
  const u16 value = get16(mPosition);
  mPosition += 2;
  return value;
}

u32 JASSeqReader::read24() {
  const u32 value = get24(mPosition);
  mPosition += 3;
  return value;
}

u32 JASSeqReader::readMidiValue() {
  u32 value = 0;
  for (int i = 0; i < 4; ++i) {
    const u8 byte = readByte();
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) {
      return value;
    }
  }
  return 0;
}
