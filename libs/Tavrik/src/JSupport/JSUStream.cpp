#include "JSupport/JSUStream.h"

#include <cstring>

s32 JSUStreamSeekTarget(s32 position, s32 length, s32 offset, JSUStreamSeekFrom from) {
  s64 target;
  switch (from) {
    case JSUStreamSeekFrom_SET:
      target = offset;
      break;
    case JSUStreamSeekFrom_CUR:
      target = static_cast<s64>(position) + offset;
      break;
    case JSUStreamSeekFrom_END:
      target = static_cast<s64>(length) - offset;
      break;
    default:
      target = position;
      break;
  }
  if (target < 0) {
    target = 0;
  }
  if (target > length) {
    target = length;
  }
  return static_cast<s32>(target);
}

namespace {

// The part of a transfer of n bytes that fits between position and length.
s32 fitting(s32 position, s32 length, s32 n) {
  if (static_cast<s64>(position) + n > length) {
    return length - position;
  }
  return n;
}

}  // namespace

s32 JSUInputStream::skip(s32 count) {
  s32 skipped = 0;
  u8 byte;
  while (skipped < count) {
    if (readData(&byte, 1) != 1) {
      setState();
      break;
    }
    ++skipped;
  }
  return skipped;
}

s32 JSUInputStream::read(void* buffer, s32 length) {
  const s32 result = readData(buffer, length);
  if (result != length) {
    setState();
  }
  return result;
}

char* JSUInputStream::read(char* text, u32 capacity) {
  u8 prefix[2];
  if (capacity == 0) {
    setState();
    return nullptr;
  }
  if (readData(prefix, 2) != 2) {
    text[0] = '\0';
    setState();
    return nullptr;
  }
  const s32 announced = (prefix[0] << 8) | prefix[1];
  const s32 room = static_cast<s32>(capacity - 1 < 0xFFFF ? capacity - 1 : 0xFFFF);
  const s32 wanted = announced < room ? announced : room;
  const s32 got = readData(text, wanted);
  const s32 stored = got > 0 ? got : 0;
  text[stored] = '\0';
  if (got != wanted) {
    setState();
  } else if (announced > wanted) {
    skip(announced - wanted);
    setState();
  }
  return text;
}

s32 JSURandomInputStream::skip(s32 count) {
  const s32 moved = seekPos(count, JSUStreamSeekFrom_CUR);
  if (moved != count) {
    setState();
  }
  return moved;
}

s32 JSURandomInputStream::seek(s32 offset, JSUStreamSeekFrom from) {
  const s32 moved = seekPos(offset, from);
  clrState();
  return moved;
}

s32 JSURandomInputStream::align(s32 alignment) {
  if (alignment <= 0) {
    return 0;
  }
  const s32 position = getPosition();
  const s32 target = static_cast<s32>((static_cast<s64>(position) + alignment - 1) / alignment * alignment);
  const s32 gap = target - position;
  if (gap != 0) {
    if (seekPos(target, JSUStreamSeekFrom_SET) != gap) {
      setState();
    }
  }
  return gap;
}

s32 JSURandomInputStream::peek(void* buffer, s32 length) {
  const s32 position = getPosition();
  const s32 result = read(buffer, length);
  if (result != 0) {
    seekPos(position, JSUStreamSeekFrom_SET);
  }
  return result;
}

s32 JSUOutputStream::skip(s32 count, s8 fill) {
  s32 written = 0;
  while (written < count) {
    if (writeData(&fill, 1) != 1) {
      setState();
      break;
    }
    ++written;
  }
  return written;
}

s32 JSUOutputStream::write(const void* buffer, s32 length) {
  const s32 result = writeData(buffer, length);
  if (result != length) {
    setState();
  }
  return result;
}

void JSUOutputStream::write(const char* text) {
  if (text == nullptr) {
    const u16 zero = 0;
    if (writeData(&zero, sizeof(zero)) != sizeof(zero)) {
      setState();
    }
    return;
  }
  const size_t length = std::strlen(text);
  if (length >= 0x10000) {
    return;
  }
  const u16 prefix = static_cast<u16>(length);
  if (writeData(&prefix, sizeof(prefix)) != sizeof(prefix)) {
    setState();
  }
  if (writeData(text, static_cast<s32>(length)) != static_cast<s32>(length)) {
    setState();
  }
}

s32 JSURandomOutputStream::seek(s32 offset, JSUStreamSeekFrom from) {
  const s32 moved = seekPos(offset, from);
  clrState();
  return moved;
}

s32 JSURandomOutputStream::getAvailable() const { return getLength() - getPosition(); }

void JSUMemoryInputStream::setBuffer(const void* buffer, s32 length) {
  mBuffer = buffer;
  mLength = length;
  mPosition = 0;
}

s32 JSUMemoryInputStream::readData(void* buffer, s32 length) {
  const s32 n = fitting(mPosition, mLength, length);
  if (n > 0) {
    std::memcpy(buffer, static_cast<const u8*>(mBuffer) + mPosition, static_cast<size_t>(n));
    mPosition += n;
  }
  return n;
}

s32 JSUMemoryInputStream::seekPos(s32 offset, JSUStreamSeekFrom from) {
  const s32 old = mPosition;
  mPosition = JSUStreamSeekTarget(mPosition, mLength, offset, from);
  return mPosition - old;
}

void JSUMemoryOutputStream::setBuffer(void* buffer, s32 length) {
  mBuffer = buffer;
  mLength = length;
  mPosition = 0;
}

s32 JSUMemoryOutputStream::writeData(const void* buffer, s32 length) {
  const s32 n = fitting(mPosition, mLength, length);
  if (n > 0) {
    std::memcpy(static_cast<u8*>(mBuffer) + mPosition, buffer, static_cast<size_t>(n));
    mPosition += n;
  }
  return n;
}

s32 JSUMemoryOutputStream::seek(s32 offset, JSUStreamSeekFrom from) {
  return JSURandomOutputStream::seek(offset, from);
}

s32 JSUMemoryOutputStream::getAvailable() const { return mLength - mPosition; }

s32 JSUMemoryOutputStream::seekPos(s32 offset, JSUStreamSeekFrom from) {
  const s32 old = mPosition;
  mPosition = JSUStreamSeekTarget(mPosition, mLength, offset, from);
  return mPosition - old;
}
