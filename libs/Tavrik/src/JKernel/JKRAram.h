#pragma once
// ARAM: the audio, graphics and user areas, the graphics heap, and transfers between main memory
// and ARAM with optional decompression on the way.
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRThread.h"
#include "JSupport/JSUList.h"
#include "narwick/os_message.h"
#include "narwick/types.h"

class JKRAMCommand;
class JKRAramBlock;
class JKRAramHeap;
class JKRHeap;

class JKRAram : public JKRThread {
 public:
  static JKRAram* create(u32 audioSize, u32 graphSize, s32 streamPriority, s32 decompPriority, s32 piecePriority);
  static void destroy();
  static JKRAram* getManager() { return sAramObject; }
  static JKRAramHeap* getAramHeap() { return sAramObject != nullptr ? sAramObject->mAramHeap : nullptr; }

  // Returns the new block, or the all-ones value when the caller gave the ARAM address; null on failure.
  static JKRAramBlock* mainRamToAram(u8* src, u32 aramAddress, u32 size, JKRExpandSwitch expand, u32 expandSize,
                                     JKRHeap* heap, int groupId, u32* written);
  static u8* aramToMainRam(u32 aramAddress, u8* dst, u32 size, JKRExpandSwitch expand, u32 maxExpandSize,
                           JKRHeap* heap, int groupId, u32* read);

  ~JKRAram() override;
  void* run() override;

  u32 getAudioMemory() const { return mAudioAddress; }
  u32 getAudioMemSize() const { return mAudioSize; }
  u32 getGraphMemory() const { return mGraphAddress; }
  u32 getGraphMemSize() const { return mGraphSize; }
  u32 getUserMemory() const { return mUserAddress; }
  u32 getUserMemSize() const { return mUserSize; }

  u32 mAudioAddress;
  u32 mAudioSize;
  u32 mGraphAddress;
  u32 mGraphSize;
  u32 mUserAddress;
  u32 mUserSize;
  JKRAramHeap* mAramHeap;
  u32 mStackArray[3];

  static JKRAram* sAramObject;
  static OSMessageQueue sMessageQueue;
  static OSMessage sMessageBuffer[4];
  static u32 sSZSBufferSize;
  // Kept as the engine names it; no transfer joins it on this host.
  static JSUList<JKRAMCommand> sAramCommandList;

 private:
  JKRAram(u32 audioSize, u32 graphSize, s32 priority);
};

// The all-ones block pointer that a transfer to a caller's ARAM address returns on success.
inline JKRAramBlock* JKRAramGivenAddress() { return reinterpret_cast<JKRAramBlock*>(~uintptr_t{0}); }

inline JKRAramBlock* JKRMainRamToAram(u8* src, u32 aramAddress, u32 size, JKRExpandSwitch expand, u32 expandSize,
                                      JKRHeap* heap, int groupId, u32* written) {
  return JKRAram::mainRamToAram(src, aramAddress, size, expand, expandSize, heap, groupId, written);
}

inline u8* JKRAramToMainRam(u32 aramAddress, u8* dst, u32 size, JKRExpandSwitch expand, u32 maxExpandSize,
                            JKRHeap* heap, int groupId, u32* read) {
  return JKRAram::aramToMainRam(aramAddress, dst, size, expand, maxExpandSize, heap, groupId, read);
}
