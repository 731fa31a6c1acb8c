#pragma once
// The host's sound output: opens the audio device, steps the engine and the mixer a whole frame at a time
// on the device's callback, and carries the volume, reverb, pause and output-mode controls.
#include <cstddef>
#include <cstdint>

#include "vesk/audio/kernel/AudioLock.hpp"

namespace vesk::audio {

struct OutputSubframe;

// The host side of engine start: rate, output, mixer, channel records and the voice pool; then resumes
// the output. Without an output device a pump steps the engine at the frame rate instead.
void Initialize();
// Opens the output for the output-mode setting; false when an open device only changed its mono fold.
bool InitSDL3Output();
// After the output-mode setting changed: resumes a reopened output.
void Reinitialize();
void Shutdown();

// Linear gain of the output; the mixer ramps to it over the next sub-frame.
void SetMasterVolume(float gain);
void SetEnableReverb(bool enabled);
float GetMasterVolume();
bool GetEnableReverb();
void SetPaused(bool paused);
uint32_t GetResetCount(int channel);
// 6 for surround (mode 2), 2 otherwise.
int GetChannelCountForOutputMode(int mode);

// The device callback: renders whole frames into the carry-over and hands out exactly `bytes`.
void GetNewAudio(void* user, uint8_t* stream, int bytes);
// One frame under the audio lock; the bytes queued.
int RenderNewAudioFrame();
// One sub-frame (the audio lock held); the bytes queued.
int RenderAudioSubframe();
void InterleaveOutputData(OutputSubframe& out);

// The last rendered sub-frame, and the queued bytes not yet handed to the device.
const OutputSubframe& GetOutputSubframe();
size_t GetQueuedBytes();
bool IsOutputOpen();
// Stops the pump that steps the engine while there is no output device.
void StopPump();
bool IsPumpRunning();

}  // namespace vesk::audio
