#pragma once
// The control selects a message and drives a sequence processor (update, each step) and a rendering
// processor (render, each frame) over it.
#include "JMessage/processor.h"
#include "JMessage/resource.h"
#include "narwick/types.h"

namespace JMessage {

class TControl {
 public:
  TControl() {}
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  void reset();

  // False when the message cannot be found; on success the sequence processor starts on it.
  bool setMessageCode(u16 group, u16 index);
  bool setMessageCode(u32 code) { return setMessageCode(static_cast<u16>(code >> 16), static_cast<u16>(code)); }
  bool setMessageID(u32 id, u32 subId, bool* valid);

  // Advances the sequence; false once the text has ended.
  bool update();
  void render();

  // Selects a message for a processor: resource, entry, text, render start.
  bool setMessageCode_inSequence_(TProcessor* processor, u16 group, u16 index);

  TSequenceProcessor* getSequenceProcessor() const { return mSequenceProcessor; }
  void setSequenceProcessor(TSequenceProcessor* processor) { mSequenceProcessor = processor; }
  TRenderingProcessor* getRenderingProcessor() const { return mRenderingProcessor; }
  void setRenderingProcessor(TRenderingProcessor* processor) { mRenderingProcessor = processor; }
  u16 getMessageGroup() const { return mMessageGroup; }
  u16 getMessageIndex() const { return mMessageIndex; }
  TResource* getResource() const { return mResource; }
  const void* getMessageEntry() const { return mEntry; }
  const char* getMessageText() const { return mTextSequence; }
  const char* getRenderBegin() const { return mRenderBegin; }
  const char* getRenderEnd() const { return mRenderEnd; }

  TSequenceProcessor* mSequenceProcessor = nullptr;
  TRenderingProcessor* mRenderingProcessor = nullptr;
  u16 mMessageGroup = 0xFFFF;
  u16 mMessageIndex = 0xFFFF;
  TResource* mResource = nullptr;
  const void* mEntry = nullptr;
  const char* mTextSequence = nullptr;
  const char* mRenderEnd = nullptr;
  const char* mRenderBegin = nullptr;
  // The rendering processor's stack at the start of the page, loaded before it renders.
  u32 mSavedStackDepth = 0;
  const char* mSavedStack[TProcessor::kStackSize] = {};
};

}  // namespace JMessage
