#include "JHostIO/JHIComm.h"

#include "JKernel/JKRHeap.h"
#include "narwick/os.h"

JHIComPortManager<JHICmnMem>* JHIComPortManager<JHICmnMem>::instance = nullptr;

JHIComPortManager<JHICmnMem>::JHIComPortManager(JHICommBufReader* reader, JHICommBufWriter* writer)
    : mReader(reader), mWriter(writer) {
  mMessageBuffer = static_cast<u8*>(operator new(kMessageBufferSize, JKR_HEAP_TOKEN, 4));
}

JHIComPortManager<JHICmnMem>::~JHIComPortManager() {
  operator delete(mMessageBuffer, JKR_HEAP_TOKEN);
  if (instance == this) {
    instance = nullptr;
  }
}

bool JHIComPortManager<JHICmnMem>::addTag(JHITag<JHICmnMem>* tag) {
  if (mTagCount >= kMaxTags) {
    return false;
  }
  mTags[mTagCount++] = tag;
  tag->setPortManager(this);
  return true;
}

JHITag<JHICmnMem>* JHIComPortManager<JHICmnMem>::find(u32 tag) const {
  for (u32 i = 0; i < mTagCount; ++i) {
    if (mTags[i]->getTag() == tag) {
      return mTags[i];
    }
  }
  return nullptr;
}

void JHIComPortManager<JHICmnMem>::readFully(void* buffer, u32 length) {
  mReader->readBegin();
  mReader->read(buffer, static_cast<int>(length));
  mReader->readEnd();
}

void JHIComPortManager<JHICmnMem>::dispatchMessage() {
  u32 readable = 0xFFFFFFFF;
  JHICommBufReader::Header* header = mReader->getHeader();
  if (header->load() == 0) {
    readable = static_cast<u32>(header->getReadableSize());
  }
  for (;;) {
    if (!mHeaderHeld) {
      if (readable < kFrameHeaderSize) {
        return;
      }
      u8 head[kFrameHeaderSize];
      readFully(head, kFrameHeaderSize);
      mCurrentTag = (static_cast<u32>(head[0]) << 24) | (static_cast<u32>(head[1]) << 16) |
                    (static_cast<u32>(head[2]) << 8) | head[3];
      mCurrentSize = (static_cast<u32>(head[4]) << 24) | (static_cast<u32>(head[5]) << 16) |
                     (static_cast<u32>(head[6]) << 8) | head[7];
      mHeaderHeld = true;
      readable -= kFrameHeaderSize;
      if (mCurrentSize > header->getBufferSize() || mCurrentSize > kMessageBufferSize) {
        // A frame that can never arrive whole: start both buffers again and drop it.
        header->init();
        mWriter->getHeader()->init();
        OSReport("JHostIO::ERROR: JHIComportManager: invalid datasize ( port.initialized )\n");
        mHeaderHeld = false;
        return;
      }
      if (find(mCurrentTag) == nullptr) {
        OSReport("JHostIO::ERROR: JHIComportManager: invalid tag message\n");
      }
    }
    if (readable < mCurrentSize) {
      return;  // the body comes on a later call
    }
    readFully(mMessageBuffer, mCurrentSize);
    readable -= mCurrentSize;
    mHeaderHeld = false;
    if (JHITag<JHICmnMem>* receiver = find(mCurrentTag)) {
      receiver->receive(reinterpret_cast<const char*>(mMessageBuffer), static_cast<s32>(mCurrentSize));
    }
  }
}
