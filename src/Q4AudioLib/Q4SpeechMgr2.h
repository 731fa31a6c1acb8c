#pragma once
// The speaking characters' babble. It stands in for the full manager: it keeps the typed-character
// count it is given.
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/types.h"

class Q4SpeechMgr2 : public JASGlobalInstance<Q4SpeechMgr2> {
 public:
  Q4SpeechMgr2() {}
  Q4SpeechMgr2(const Q4SpeechMgr2&) = delete;
  Q4SpeechMgr2& operator=(const Q4SpeechMgr2&) = delete;

  // The number of typed characters of the message (0 resets the babble).
  void setTextCount(s16 count) { mTextCount = count; }
  s16 getTextCount() const { return mTextCount; }

 private:
  s16 mTextCount = 0;
};
