#pragma once
// The host's software mixer: turns the 64 DSP channel records into 80 output samples per sub-frame.
#include <cstdint>

namespace vesk::audio {

constexpr int kSubframeSamples = 80;
constexpr int kMaxOutChannels = 6;
constexpr int kDspChannels = 64;
constexpr int kDecodeSamples = 2048;

// One sub-frame of output: planar channels (channel c at floats 80c to 80c + 79), then the interleaved
// samples the host output queues.
struct OutputSubframe {
  float planar[kMaxOutChannels * kSubframeSamples];
  float interleaved[kMaxOutChannels * kSubframeSamples];
};

// What the mixer keeps per voice between sub-frames.
struct ChannelAuxData {
  int16_t hist2;
  int16_t hist1;
  uint32_t resetCount;
  float lastVolume[kMaxOutChannels];
  int16_t decoded[kDecodeSamples];
  int decodedCount;
  float fraction;
  int16_t prevSample;
  int16_t oscPhase;
  int16_t iirCoefficients[4];
  float iirDerived[4];
  float x1, x2, y1, y2;
  // The voice's data ended at the edge of the auxiliary memory.
  bool cut;
};

extern float MasterVolume;
extern float PrevMasterVolume;
extern bool EnableReverb;
extern bool EnableMonoMix;
extern uint8_t OutChannelCount;
extern bool DumpAudio;
extern ChannelAuxData ChannelAux[kDspChannels];

// Tunes and mutes the reverb.
void DspInit();
// Renders one sub-frame into out's planar area, which the caller has zeroed; the audio lock is held.
void DspRender(OutputSubframe& out);
// A channel level as a gain: full level (12000) is 1.0.
float VolumeFromU16(uint16_t value);

}  // namespace vesk::audio
