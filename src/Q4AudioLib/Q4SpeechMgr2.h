#pragma once
// The speaking characters' babble. It stands in for the full manager: it keeps the typed-character
// count, the speech record and the last one-shot voice it is given.
#include <algorithm>
#include <array>

#include "JAudio2/JASGlobalInstance.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4SpeechMgr2 : public JASGlobalInstance<Q4SpeechMgr2> {
 public:
  Q4SpeechMgr2() {}
  Q4SpeechMgr2(const Q4SpeechMgr2&) = delete;
  Q4SpeechMgr2& operator=(const Q4SpeechMgr2&) = delete;

  // The number of typed characters of the message (0 resets the babble).
  void setTextCount(s16 count) { mTextCount = count; }
  s16 getTextCount() const { return mTextCount; }
  // The speech's per-step work; nothing yet.
  void framework() {}
  // One word of babble at once (from the music's sequence data); counted here.
  void speakOneWord(bool) { ++mOneWordCount; }
  u32 getOneWordCount() const { return mOneWordCount; }

  // The message's speech record (codes as measured), its code count, the voice type and speech id.
  void setString(const u16* codes, u16 count, u8 voiceType, s16 speechId) {
    mStringCount = std::min<u16>(count, static_cast<u16>(mString.size()));
    std::copy(codes, codes + mStringCount, mString.begin());
    mVoiceType = voiceType;
    mSpeechId = speechId;
    ++mStringSetCount;
  }
  const u16* getString() const { return mString.data(); }
  u16 getStringCount() const { return mStringCount; }
  u8 getVoiceType() const { return mVoiceType; }
  s16 getSpeechId() const { return mSpeechId; }

  // One voice clip of a speaker kind; kind 0 plays nothing.
  void playOneShotVoice(u8 kind, u16 voice, const Vec* position, s8 reverb) {
    ++mOneShotCount;
    mOneShotKind = kind;
    mOneShotVoice = voice;
    mOneShotPositioned = position != nullptr;
    mOneShotReverb = reverb;
  }
  u32 mStringSetCount = 0;
  u32 mOneShotCount = 0;
  u8 mOneShotKind = 0;
  u16 mOneShotVoice = 0;
  bool mOneShotPositioned = false;
  s8 mOneShotReverb = 0;

 private:
  s16 mTextCount = 0;
  std::array<u16, 528> mString = {};
  u16 mStringCount = 0;
  u8 mVoiceType = 0;
  s16 mSpeechId = 0;
  u32 mOneWordCount = 0;
};
