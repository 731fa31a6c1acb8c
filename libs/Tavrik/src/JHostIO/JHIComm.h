#pragma once
// The message layer on the comm buffers: frames of a big-endian tag and body size, delivered to the
// receiver registered for the tag.
#include "JHostIO/JHICommonMem.h"
#include "narwick/types.h"

template <typename T>
class JHIComPortManager;
template <typename T>
class JHITag;

template <>
class JHITag<JHICmnMem> {
 public:
  explicit JHITag(u32 tag) : mTag(tag) {}
  virtual ~JHITag() = default;
  virtual void receive(const char* data, s32 size) {}

  u32 getTag() const { return mTag; }
  JHIComPortManager<JHICmnMem>* getPortManager() const { return mPortManager; }
  void setPortManager(JHIComPortManager<JHICmnMem>* manager) { mPortManager = manager; }

  u32 mTag;
  JHIComPortManager<JHICmnMem>* mPortManager = nullptr;
};

template <>
class JHIComPortManager<JHICmnMem> {
 public:
  static constexpr u32 kMaxTags = 10;
  static constexpr u32 kMessageBufferSize = 0x10000;
  static constexpr u32 kFrameHeaderSize = 8;

  JHIComPortManager(JHICommBufReader* reader, JHICommBufWriter* writer);
  ~JHIComPortManager();
  JHIComPortManager(const JHIComPortManager&) = delete;
  JHIComPortManager& operator=(const JHIComPortManager&) = delete;

  // Registers a receiver; false when all slots are taken.
  bool addTag(JHITag<JHICmnMem>* tag);
  // Delivers every complete frame in the comm reader to its receiver.
  void dispatchMessage();

  JHICommBufReader* getReader() const { return mReader; }
  JHICommBufWriter* getWriter() const { return mWriter; }

  static JHIComPortManager* instance;

  JHICommBufReader* mReader;
  JHICommBufWriter* mWriter;
  JHITag<JHICmnMem>* mTags[kMaxTags] = {};
  u32 mTagCount = 0;
  u8* mMessageBuffer;
  u32 mCurrentTag = 0;
  u32 mCurrentSize = 0;
  bool mHeaderHeld = false;

 private:
  JHITag<JHICmnMem>* find(u32 tag) const;
  void readFully(void* buffer, u32 length);
};
