#include "JGadget/define.h"

#include <cctype>
#include <cstdio>

#include "JUtility/JUTAssert.h"

JGadget_outMessage::JGadget_outMessage(Callback callback, const char* file, int line)
    : mCallback(callback), mCursor(mBuffer), mSourceFile(file), mSourceLine(line) {
  mBuffer[0] = '\0';
}

JGadget_outMessage::~JGadget_outMessage() {
  for (char* c = mBuffer; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (!std::isprint(u) && !std::isspace(u)) {
      *c = '_';
    }
  }
  if (mCallback != nullptr) {
    mCallback(mSourceFile, mSourceLine, mBuffer);
  }
}

JGadget_outMessage& JGadget_outMessage::operator<<(const char* text) {
  if (text == nullptr) {
    return *this;
  }
  while (*text != '\0' && mCursor - mBuffer < 255) {
    *mCursor++ = *text++;
  }
  *mCursor = '\0';
  return *this;
}

JGadget_outMessage& JGadget_outMessage::operator<<(char c) {
  const char text[2] = {c, '\0'};
  return *this << text;
}

JGadget_outMessage& JGadget_outMessage::operator<<(int value) {
  char scratch[64];
  std::snprintf(scratch, sizeof(scratch), "%d", value);
  return *this << static_cast<const char*>(scratch);
}

JGadget_outMessage& JGadget_outMessage::operator<<(unsigned int value) {
  char scratch[64];
  std::snprintf(scratch, sizeof(scratch), "%u", value);
  return *this << static_cast<const char*>(scratch);
}

JGadget_outMessage& JGadget_outMessage::operator<<(const void* value) {
  char scratch[64];
  std::snprintf(scratch, sizeof(scratch), "%p", value);
  return *this << static_cast<const char*>(scratch);
}

JGadget_outMessage& JGadget_outMessage::operator<<(unsigned short value) {
  char scratch[64];
  std::snprintf(scratch, sizeof(scratch), "%uh", static_cast<unsigned>(value));
  return *this << static_cast<const char*>(scratch);
}

void JGadget_outMessage::warning(const char* file, int line, const char* text) {
  JUTAssertion::setWarningMessage_f(3, file, line, "%s", text);
}
