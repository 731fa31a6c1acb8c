#include "JKernel/JKRFile.h"

#include "JUtility/JUTConsole.h"
#include "narwick/sdk_stubs.h"

s32 JKRFile::read(void* buffer, s32 length, s32 offset) {
  s32 expected = length;
  const s32 size = getFileSize();
  if (static_cast<s64>(offset) + length > size) {
    expected = size > offset ? size - offset : 0;
  }
  for (int attempt = 0; attempt < JKRMaxReadAttempts; ++attempt) {
    if (attempt != 0) {
      VIWaitForRetrace();
    }
    const s32 result = readData(buffer, length, offset);
    if (result == length || result == expected) {
      return result;
    }
  }
  JUTWarningConsole_f("JKRFile: read of %d bytes at %d keeps failing\n", length, offset);
  return -1;
}
