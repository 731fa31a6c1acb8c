#pragma once
// The stream manager: starts streams by id through a stream data manager, gives each a buffer of audio
// memory from the buffer manager, steps and mixes them out every frame and frees the dead ones.
#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundInfo.h"
#include "JAudio2/JAIStream.h"
#include "JAudio2/JASGlobalInstance.h"
#include "JSupport/JSUList.h"

class JAIStreamDataMgr;

// Hands out stream buffers in audio memory.
class JAIStreamAramMgr {
 public:
  // A buffer's address and its size; 0 when none is free.
  virtual u32 newStreamAram(u32* size) = 0;
  virtual bool deleteStreamAram(u32 address) = 0;
  virtual ~JAIStreamAramMgr() = default;
};

class JAIStreamMgr : public JASGlobalInstance<JAIStreamMgr> {
 public:
  explicit JAIStreamMgr(bool setInstance);
  ~JAIStreamMgr();
  JAIStreamMgr(const JAIStreamMgr&) = delete;
  JAIStreamMgr& operator=(const JAIStreamMgr&) = delete;

  // Always false: callers learn of the start through the handle.
  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos,
                  const JAIStreamReplacementSlot& slot = nullptr);
  JAIStream* newStream_();
  void calc();
  void mixOut();
  void stop();
  void stop(u32 fadeFrames);
  void stopSoundID(JAISoundID id);
  void freeDeadStream_();

  void setAudience(JAIAudience* audience) { mAudience = audience; }
  JAIAudience* getAudience() const { return mAudience; }
  void setStreamDataMgr(JAIStreamDataMgr* mgr) { mStreamDataMgr = mgr; }
  JAIStreamDataMgr* getStreamDataMgr() const { return mStreamDataMgr; }
  void setStreamAramMgr(JAIStreamAramMgr* mgr) { mStreamAramMgr = mgr; }
  JAIStreamAramMgr* getStreamAramMgr() const { return mStreamAramMgr; }
  JAISoundParamsMove& getParams() { return mParams; }
  JAISoundActivity& getActivity() { return mActivity; }
  JSUList<JAIStream>& getStreamList() { return mStreamList; }
  int getNumActiveStreams() const { return static_cast<int>(mStreamList.getNumVorus()); }

  JAISoundActivity mActivity;
  JAISoundParamsMove mParams;
  JSUList<JAIStream> mStreamList;
  JAIAudience* mAudience = nullptr;
  JAIStreamDataMgr* mStreamDataMgr = nullptr;
  JAIStreamAramMgr* mStreamAramMgr = nullptr;
};
