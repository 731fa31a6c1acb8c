#pragma once
// The game's sound starter: starts a sound through the audio root and applies start parameters (echo,
// pitch, volume, pan, surround and a port value).
#include "JAudio2/JAISoundStarter.h"
#include "JAudio2/JASGlobalInstance.h"

class Q4SoundStarter : public JAISoundStarter, public JASGlobalInstance<Q4SoundStarter> {
 public:
  explicit Q4SoundStarter(bool setInstance);
  ~Q4SoundStarter() override = default;

  using JASGlobalInstance<Q4SoundStarter>::getInstance;

  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) override;
  // Pan and surround of -1.0 leave the sound's own.
  virtual bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos, u32 port, f32 fxMix, f32 pitch,
                          f32 volume, f32 pan, f32 dolby, u32 moveFrames);

  // The port of the sound's track, or of its child `child` (opened when missing); -1 is the track itself.
  static void setPortData(JAISoundHandle* handle, u32 port, u16 value, int child);
  static u16 getPortData(JAISoundHandle* handle, u32 port, int child);
};
