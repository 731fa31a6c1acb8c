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
  mPosition = JSUStreamSeekTarget(mPosition, getLength(), offset, from);
  return mPosition - old;
}
