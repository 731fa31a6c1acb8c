#pragma once
// A streamed sound: one stream player reading a file of the game content into a buffer of audio memory,
// and a parameter block for each of its up to six channels. The stream manager makes and steps it.
#include <atomic>

#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundChild.h"
#include "JAudio2/JAISoundInfo.h"
#include "JAudio2/JASAramStream.h"
#include "JAudio2/JASMemPool.h"
#include "JSupport/JSUList.h"

class JAIStreamMgr;

class JAIStream final : public JAISound, public JASPoolAllocObject<JAIStream> {
 public:
  static constexpr int kChildren = 6;
  enum StreamStep : u32 {
    STEP_NO_BUFFER = 0,
    STEP_INITIALISED = 1,
    STEP_PREPARING = 2,
    STEP_PREPARED = 3,
    STEP_STARTED = 4,
    STEP_CANCELLED = 5,
    STEP_STOPPING = 6,
  };

  explicit JAIStream(JAIStreamMgr* mgr);
  ~JAIStream();

  void JAIStreamMgr_startID_(JAISoundID id, s32 entry, const Vec* pos, JAIAudience* audience, s32 category,
                             const JAIStreamReplacementSlot& slot);
  void JAIStreamMgr_calc_();
  void JAIStreamMgr_mixOut_(const JAISoundParamsMove& mgrParams, JAISoundActivity activity);
  void prepare_();
  bool prepare_prepareStream_();
  void prepare_startStream_();
  void die_JAIStream_();

  s32 getNumChild() const override { return kChildren; }
  JAISoundChild* getChild(int index) override;
  void releaseChild(int index) override;
  JAIStream* asStream() override { return this; }
  JASTrack* getTrack() override { return nullptr; }
  JASTrack* getChildTrack(int) override { return nullptr; }
  JAITempoMgr* getTempoMgr() override { return nullptr; }
  bool JAISound_tryDie_() override;

  u32 getStreamStep() const { return mStreamStep; }
  s32 getFileEntry() const { return mFileEntry; }
  s32 getCategory() const { return mCategory; }
  u32 getStreamAram() const { return mStreamAram; }
  JASAramStream& getPlayer() { return mPlayer; }
  bool isFinished() const { return mFinished.load(); }
  // What the player is told of a channel: set in the last mix-out.
  const JASSoundParams& getChannelOutput(int channel) const { return mChannelOutput[channel]; }

  JSUVoru<JAIStream> mVoru;
  JASAramStream mPlayer;
  u32 mStreamStep = STEP_NO_BUFFER;
  s32 mFileEntry = -1;
  s32 mCategory = -1;
  u32 mStreamAram = 0;
  JAISoundChild* mSoundChild[kChildren] = {};
  JAIStreamMgr* mMgr;
  bool mPaused = false;
  std::atomic<bool> mPrepared{false};
  std::atomic<bool> mFinished{false};
  JASSoundParams mChannelOutput[kChildren];

 private:
  static void streamCallback(u32 reason, JASAramStream* player, void* data);
};
