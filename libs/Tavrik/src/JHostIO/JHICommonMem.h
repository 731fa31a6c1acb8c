#pragma once
// Comm buffers of the host I/O voru: the in-process byte queues between the channel pump and the message
// layer. No debugging host is ever attached on this platform, so the host's own forms answer "nothing to
// read, no room to write"; a build with a real voru derives its queues from these.
#include "narwick/types.h"

class JHICommBufHeader {
 public:
  // Reloads the shared header; 0 when it loaded.
  virtual int load();
  virtual void init();
  virtual ~JHICommBufHeader() = default;

  // Bytes the queue holds at most.
  u32 getBufferSize() const { return mBufferSize; }

  u32 mBufferSize = 0;
};

class JHICommBufReader {
 public:
  class Header : public JHICommBufHeader {
   public:
    virtual int getReadableSize() const;
  };

  virtual int readBegin();
  virtual int read(void* buffer, int length);
  virtual void readEnd();
  virtual ~JHICommBufReader() = default;

  Header* getHeader() { return mHeader; }

  Header mOwnHeader;
  Header* mHeader = &mOwnHeader;
};

class JHICommBufWriter {
 public:
  // Free bytes.
  virtual int writeBegin();
  virtual int write(const void* data, int length);
  virtual void writeEnd();
  virtual ~JHICommBufWriter() = default;

  JHICommBufHeader* getHeader() { return mHeader; }

  JHICommBufHeader mOwnHeader;
  JHICommBufHeader* mHeader = &mOwnHeader;
};

// The comm reader and writer of one voru.
struct JHIContext {
  JHICommBufReader* mReader;
  JHICommBufWriter* mWriter;
};

// The message layer's memory kind.
struct JHICmnMem {};
