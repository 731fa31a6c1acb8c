#pragma once
// A random-access input stream over an engine file.
#include "JSupport/JSUStream.h"

class JKRFile;

class JSUFileInputStream : public JSURandomInputStream {
 public:
  explicit JSUFileInputStream(JKRFile* file);
  ~JSUFileInputStream() override = default;

  s32 readData(void* buffer, s32 length) override;
  s32 getLength() const override;
  s32 getPosition() const override { return mPosition; }
  s32 seekPos(s32 offset, JSUStreamSeekFrom from) override;

  JKRFile* mFile;
  s32 mPosition;
};
