#pragma once
// The background-music manager: main, secondary (event) and streamed music and the fanfare, mixed
// through ten timed volume faders; cross-fades, delayed stops, ducking and the field music of the hour.
#include "JAudio2/JASGlobalInstance.h"
#include "JAudio2/JAISound.h"
#include "JAudio2/JAISoundID.h"
#include "narwick/types.h"

// A timed volume factor: moves linearly to a target over a number of game frames.
struct Q4MusicFader {
  void move(f32 target, u32 frames) {
    if (frames > 0) {
      count = frames;
      step = (target - value) / static_cast<f32>(frames);
      this->target = target;
    } else {
      set(target);
    }
  }
  void set(f32 v) {
    value = v;
    step = 0.0f;
    target = 0.0f;
    count = 0;
  }
  f32 goal() const { return count > 0 ? target : value; }
  void tick() {
    if (count > 1) {
      --count;
      value += step;
    } else if (count == 1) {
      count = 0;
      value = target;
    }
  }

  f32 value = 1.0f;
  f32 step = 0.0f;
  f32 target = 0.0f;
  u32 count = 0;
};

class Q4SeqMgr : public JASGlobalInstance<Q4SeqMgr> {
 public:
  // Flag bits.
  enum : u8 {
    FLAG_BATTLE_DIST_IGNORE = 0x01,
    FLAG_BATTLE_SEARCHED = 0x04,
    FLAG_BATTLE_BGM_OFF = 0x08,
    FLAG_RIDING = 0x10,
    FLAG_FIELD_BGM_ENABLED = 0x20,
    FLAG_HEIGHT_VOL_MOD = 0x40,
    FLAG_TIME_PROC_VOL_MOD = 0x80,
  };

  Q4SeqMgr();
  Q4SeqMgr(const Q4SeqMgr&) = delete;
  Q4SeqMgr& operator=(const Q4SeqMgr&) = delete;

  void bgmStart(u32 id, u32 fadeInFrames, int keepSub);
  void bgmStop(u32 fadeFrames, int keepSub);
  void bgmStreamPrepare(u32 id);
  void bgmStreamPlay();
  void bgmStreamStop(u32 fadeFrames);
  bool bgmStreamCheckReady();
  void subBgmStart(u32 id);
  void subBgmStop();
  void subBgmStopInner();
  bool checkBgmIDPlaying(u32 id);
  void fieldBgmStart();
  void fieldBgmFramework();
  void processBgmFramework();

  // Music status tables: statuses kept, nothing more yet.
  void changeBgmStatus(s32 status);
  void changeSubBgmStatus(s32 status);

  // Ducking for talks and menus.
  void talkInBgm();
  void talkOutBgm();
  void menuInBgm();
  void menuOutBgm();

  // Battle layer, fanfares and the riding mute: the state is kept, nothing more yet.
  void resetBattleBgmParams() {}
  void setBattleBgmOff(bool off) { setFlag(FLAG_BATTLE_BGM_OFF, off); }
  void fanfareFramework() {}
  void battleBgmFramework() {}
  void fieldRidingMute() {}
  void setFieldBgmEnabled(bool on) { setFlag(FLAG_FIELD_BGM_ENABLED, on); }
  void setTimeProcVolMod(bool on, u32) { setFlag(FLAG_TIME_PROC_VOL_MOD, on); }

  bool isBattleBgmOff() const { return (flags & FLAG_BATTLE_BGM_OFF) != 0; }
  // The id a handle plays; the invalid id when it holds no sound.
  static u32 getHandleId(const JAISoundHandle& handle);
  u32 getMainBgmID() const { return getHandleId(mainBgmHandle); }
  u32 getSubBgmID() const { return getHandleId(subBgmHandle); }
  u32 getStreamBgmID() const { return getHandleId(streamBgmHandle); }
  s32 getBgmStatus() const { return mainStatus; }

  JAISoundHandle mainBgmHandle;
  JAISoundHandle subBgmHandle;
  JAISoundHandle fanfareHandle;
  JAISoundHandle streamBgmHandle;
  u32 pendingFanfareId = 0xFFFFFFFF;
  Q4MusicFader subDuckFader;
  Q4MusicFader subVolumeFader;
  Q4MusicFader talkFader;
  Q4MusicFader statusFader;
  Q4MusicFader fanfareDuckFader;
  Q4MusicFader streamDuckFader;
  Q4MusicFader sceneFader;
  Q4MusicFader heightFader;
  Q4MusicFader howlDuckFader;
  Q4MusicFader dayTimeFader;
  f32 levelSeVolume = 1.0f;
  s16 subStopDelay = -1;
  u8 fanfareTimer = 0;
  u8 subFadeInTimer = 0;
  u8 mainStatus = 255;
  u8 subStatus = 255;
  u8 battleDistState = 0;
  u8 battleSeqState = 0;
  u8 battleStopTimer = 0;
  u8 endingBlowTimer = 0;
  u8 endingBlowLowerTime = 0;
  u8 ridingMuteTime = 0;
  u8 fieldSection = 0;
  f32 savedTrack5Volume = 1.0f;
  f32 savedTrack12Volume = 1.0f;
  u8 flags = FLAG_BATTLE_BGM_OFF;

 private:
  void setFlag(u8 bit, bool on) { flags = static_cast<u8>(on ? (flags | bit) : (flags & ~bit)); }
  bool startOn(u32 id, JAISoundHandle* handle);
  static void stopAt(JAISoundHandle& handle, u32 fadeFrames);
  static void stopAndRelease(JAISoundHandle& handle, u32 fadeFrames);
  void applyVolumes();
};
