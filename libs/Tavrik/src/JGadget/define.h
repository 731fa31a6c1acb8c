#pragma once
// A message gathered piece by piece and handed to its callback when it goes out of scope.
#include "narwick/types.h"

class JGadget_outMessage {
 public:
  typedef void (*Callback)(const char* file, int line, const char* text);

  JGadget_outMessage(Callback callback, const char* file, int line);
  ~JGadget_outMessage();
  JGadget_outMessage(const JGadget_outMessage&) = delete;
  JGadget_outMessage& operator=(const JGadget_outMessage&) = delete;

  JGadget_outMessage& operator<<(const char* text);
  JGadget_outMessage& operator<<(char c);
  JGadget_outMessage& operator<<(int value);
  JGadget_outMessage& operator<<(unsigned int value);
  JGadget_outMessage& operator<<(const void* value);
  JGadget_outMessage& operator<<(unsigned short value);

  // Passes the text to the assertion warning route.
  static void warning(const char* file, int line, const char* text);

  Callback mCallback;
  char mBuffer[256];
  char* mCursor;
  const char* mSourceFile;
  int mSourceLine;
};
