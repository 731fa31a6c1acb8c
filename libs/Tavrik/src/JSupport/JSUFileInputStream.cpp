#include "JSupport/JSUFileInputStream.h"

#include "JKernel/JKRFile.h"

JSUFileInputStream::JSUFileInputStream(JKRFile* file) : mFile(file), mPosition(0) {}

s32 JSUFileInputStream::readData(void* buffer, s32 length) {
  if (mFile == nullptr || !mFile->isAvailable()) {
    return 0;
  }
  const s32 size = mFile->getFileSize();
  if (static_cast<s64>(mPosition) + length > size) {
    length = size - mPosition;
  }
  if (length <= 0) {
    return 0;
  }
  const s32 result = mFile->readData(buffer, length, mPosition);
  if (result < 0) {
    return 0;
  }
  mPosition += result;
  return result;
}

s32 JSUFileInputStream::getLength() const { return mFile != nullptr ? mFile->getFileSize() : 0; }

s32 JSUFileInputStream::seekPos(s32 offset, JSUStreamSeekFrom from) {
  const s32 old = mPosition;
  const s32 length = getLength();
  s64 target;
  switch (from) {
    case JSUStreamSeekFrom_SET:
      target = offset;
      break;
    case JSUStreamSeekFrom_CUR:
      target = static_cast<s64>(mPosition) + offset;
      break;
    case JSUStreamSeekFrom_END:
      target = static_cast<s64>(length) - offset;
      break;
    default:
      target = mPosition;
      break;
  }
  if (target < 0) {
    target = 0;
  }
  if (target > length) {
    target = length;
  }
  mPosition = static_cast<s32>(target);
  return mPosition - old;
}
