#include "d/d_msg_class.h"

#include <cstring>

#include "d/d_msg_object.h"

jmessage_tReference::jmessage_tReference() {}

jmessage_tReference::~jmessage_tReference() {}

void jmessage_tReference::resetCharCountBuffer() {
  mCharCnt = 0;
  mCharRendered = 0;
  std::memset(mCharCountHistory, 0, sizeof(mCharCountHistory));
}

void jmessage_tReference::shiftCharCountBuffer() {
  std::memmove(mCharCountHistory + 1, mCharCountHistory, sizeof(mCharCountHistory) - 1);
  mCharCountHistory[0] = mCharCnt;
}

void jmessage_tReference::addCharAllAlphaRate() {
  mCharAllAlphaRate += mPageFadeRate;
  if (mCharAllAlphaRate > 1.0f) {
    mCharAllAlphaRate = 1.0f;
  }
}

void jmessage_tReference::pageSend() {}

void jmessage_tReference::selectMessage() {}

void jmessage_tReference::inputNumber() {}

void jmessage_tReference::clearTextBuffers() {
  mText[0] = '\0';
  mTextCopy[0] = '\0';
  mRubyText[0] = '\0';
  for (int i = 0; i < 3; ++i) {
    mSelectText[i][0] = '\0';
    mSelectRubyText[i][0] = '\0';
  }
}

jmessage_tSequenceProcessor::jmessage_tSequenceProcessor(const jmessage_tReference* reference,
                                                         JMessage::TControl* control)
    : JMessage::TSequenceProcessor(reference, control) {}

jmessage_tSequenceProcessor::~jmessage_tSequenceProcessor() {}

void jmessage_tSequenceProcessor::do_begin(const void* entry, const char*) {
  jmessage_tReference* reference = getReference();
  // The message's window attributes, read only inside the entry's stated size.
  const JMessage::TResource* resource = getResourceCache();
  const u8* bytes = static_cast<const u8*>(entry);
  if (bytes != nullptr && resource != nullptr && resource->getMessageEntrySize() >= 14) {
    reference->mMessageNumber = static_cast<u16>((bytes[4] << 8) | bytes[5]);
    reference->mWindowKind = bytes[9];
    reference->mWindowPos = bytes[11];
    reference->mGlintMode = bytes[13];
  }
  reference->mPageFadeRate = 1.0f;
  reference->mCharAllAlphaRate = 1.0f;
  if (dMsgObject_c* object = reference->getObjectPtr()) {
    object->talkStartInit();
  }
}

bool jmessage_tSequenceProcessor::do_isReady() { return false; }

jmessage_tRenderingProcessor::jmessage_tRenderingProcessor(const jmessage_tReference* reference)
    : JMessage::TRenderingProcessor(reference) {}

jmessage_tRenderingProcessor::~jmessage_tRenderingProcessor() {}

jmessage_tControl::jmessage_tControl() {}

jmessage_tControl::~jmessage_tControl() {}
