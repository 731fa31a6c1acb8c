#pragma once
// Comm buffers of the host I/O voru. No debugging host is ever attached on this platform, so every
// operation answers "nothing to read, no room to write".
#include "narwick/types.h"

class JHICommBufHeader {
 public:
  void init();
  int load();
};

class JHICommBufReader {
 public:
  class Header : public JHICommBufHeader {
   public:
    int getReadableSize() const;
  };

  int readBegin();
  int read(void* buffer, int length);
  void readEnd();
};

class JHICommBufWriter {
 public:
  int writeBegin();
  int write(const void* data, int length);
  void writeEnd();
};
