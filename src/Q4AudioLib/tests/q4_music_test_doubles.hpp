#pragma once
// Test doubles for the music and status managers: a sound manager whose starts attach a playing stand-in
// sound to the handle, and a record of the effect starts the effect manager reports.
#include <memory>
#include <vector>

#include "JAudio2/JAISound.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SoundMgr.h"

namespace q4_music_test {

// A sound that plays until stopped; it has no tracks.
class StandInSound : public JAISound {
 public:
  StandInSound(JAISoundID id) {
    start_JAISound_(id, nullptr, nullptr, nullptr);
    mStatus.mState = JAISoundStatus_::STATE_PLAYING;
  }
  s32 getNumChild() const override { return 0; }
  JAISoundChild* getChild(int) override { return nullptr; }
  void releaseChild(int) override {}
  JASTrack* getTrack() override { return nullptr; }
  JASTrack* getChildTrack(int) override { return nullptr; }
  JAITempoMgr* getTempoMgr() override { return nullptr; }
  bool JAISound_tryDie_() override { return true; }

  bool stopRequested() const { return mStatus.isStopRequested(); }
  // Frames of the fade-out asked for (0: none or at once).
  u32 fadeFrames() const { return mFader.mCount; }
  f32 volume() const { return mParams.mMove.mParams.mVolume; }
};

// Every start succeeds and is kept in order; the sounds live as long as the manager.
class StandInSoundMgr : public Q4SoundMgr {
 public:
  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec*) override {
    started.push_back(id.get());
    sounds.push_back(std::make_unique<StandInSound>(id));
    if (handle != nullptr) {
      sounds.back()->attachHandle(handle);
    }
    return true;
  }
  // The newest sound started with that id.
  StandInSound* last(u32 id) {
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) {
      if ((*it)->getID().get() == id) {
        return it->get();
      }
    }
    return nullptr;
  }
  u32 count(u32 id) const {
    u32 n = 0;
    for (u32 s : started) {
      n += s == id ? 1 : 0;
    }
    return n;
  }

  std::vector<u32> started;
  std::vector<std::unique_ptr<StandInSound>> sounds;
};

// The effect ids the effect manager was asked to start, through its start listener.
inline std::vector<u32>& effect_starts() {
  static std::vector<u32> starts;
  return starts;
}

inline void record_effect(JAISoundID id, const Vec*, u32, s8, f32, f32, f32, f32, u8) {
  effect_starts().push_back(id.get());
}

}  // namespace q4_music_test
