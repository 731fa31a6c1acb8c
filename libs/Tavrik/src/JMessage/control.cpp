#include "JMessage/control.h"

#include "JMessage/mod-flow.h"

namespace JMessage {

TControl::~TControl() { vesk::flow::release_message_control(this); }

void TControl::reset() {
  vesk::flow::release_message_control(this);
  mEntry = nullptr;
  mTextSequence = nullptr;
  mRenderEnd = nullptr;
  mRenderBegin = nullptr;
  mSavedStackDepth = 0;
  for (const char*& position : mSavedStack) {
    position = nullptr;
  }
  if (mSequenceProcessor != nullptr) {
    mSequenceProcessor->reset();
  }
  if (mRenderingProcessor != nullptr) {
    mRenderingProcessor->reset();
  }
}

bool TControl::setMessageCode_inSequence_(TProcessor* processor, u16 group, u16 index) {
  TResource* resource = nullptr;
  const void* entry = nullptr;
  const char* text = nullptr;
  if ((index & 0x8000) != 0) {
    if (!vesk::flow::custom_message_for_processor(this, processor, index, &resource, &entry, &text)) {
      return false;
    }
    processor->setResourceCache(resource);
  } else {
    resource = processor->getResource_groupID(group);
    if (resource == nullptr) {
      return false;
    }
    entry = resource->getMessageEntry_messageIndex(index);
    text = resource->getMessageText_messageEntry(entry);
    if (entry != nullptr && text != nullptr) {
      vesk::flow::resolve_message_for_control(this, resource->getHeader(), index, entry, text, &entry, &text);
    }
  }
  if (resource == nullptr || entry == nullptr || text == nullptr) {
    return false;
  }
  mMessageGroup = resource->getGroupID();
  mMessageIndex = index;
  mResource = resource;
  mEntry = entry;
  mTextSequence = text;
  mRenderBegin = text;
  mSavedStackDepth = 0;
  return true;
}

bool TControl::setMessageCode(u16 group, u16 index) {
  TProcessor* processor = mSequenceProcessor;
  if (processor == nullptr) {
    processor = mRenderingProcessor;
  }
  if (processor == nullptr || !setMessageCode_inSequence_(processor, group, index)) {
    return false;
  }
  if (mSequenceProcessor != nullptr) {
    mSequenceProcessor->setBegin_messageEntryText(mResource, mEntry, mTextSequence);
  }
  return true;
}

bool TControl::setMessageID(u32 id, u32 subId, bool* valid) {
  TProcessor* processor = mSequenceProcessor;
  if (processor == nullptr) {
    processor = mRenderingProcessor;
  }
  if (processor == nullptr) {
    return false;
  }
  const u32 code = processor->toMessageCode_messageID(id, subId, valid);
  if (code == 0xFFFFFFFF) {
    return false;
  }
  return setMessageCode(code);
}

bool TControl::update() {
  if (mSequenceProcessor == nullptr || mTextSequence == nullptr) {
    return false;
  }
  mRenderEnd = mSequenceProcessor->process(nullptr);
  if (mRenderEnd == nullptr) {
    mTextSequence = nullptr;
    return false;
  }
  return true;
}

void TControl::render() {
  if (mRenderingProcessor == nullptr || mRenderBegin == nullptr) {
    return;
  }
  mRenderingProcessor->setBegin_messageEntryText(mResource, mEntry, mRenderBegin);
  mRenderingProcessor->setStack(mSavedStackDepth, mSavedStack);
  mRenderingProcessor->process(mRenderEnd);
}

}  // namespace JMessage
