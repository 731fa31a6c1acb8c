#include "vesk/audio/VeskAudioSystem.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "JAudio2/JASAudioThread.h"
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "vesk/audio/VeskDsp.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::audio {
namespace vesk_output {

const zuzuvavi::Log Log("vesk::audio");

constexpr size_t kFrameBytesMax = 10 * kMaxOutChannels * kSubframeSamples * sizeof(float);

SDL_AudioDeviceID sDevice = 0;
bool sSubsystemStarted = false;
OutputSubframe sSubframe;

// Rendered bytes not yet handed to the device: at most one frame.
uint8_t sQueue[kFrameBytesMax];
size_t sQueueStart = 0;
size_t sQueueEnd = 0;

// The movie player's audio, resampled from 32000 to 48000 Hz.
float sExtBuffer[480];
int sExtUnread = 0;
int sExtPhase[2] = {0, 0};
float sExtLast[2] = {0.0f, 0.0f};

std::thread sPump;
std::mutex sPumpMutex;
std::condition_variable sPumpWake;
bool sPumpStop = false;

void queue_bytes(const void* data, size_t bytes) {
  if (sQueueStart == sQueueEnd) {
    sQueueStart = sQueueEnd = 0;
  }
  if (sQueueEnd + bytes > sizeof(sQueue)) {
    // Frames rendered without a device to take them: keep the newest.
    const size_t keep = sQueueEnd - sQueueStart;
    std::memmove(sQueue, sQueue + sQueueStart, keep);
    sQueueStart = 0;
    sQueueEnd = keep;
    if (sQueueEnd + bytes > sizeof(sQueue)) {
      sQueueStart = sQueueEnd = 0;
    }
  }
  std::memcpy(sQueue + sQueueEnd, data, bytes);
  sQueueEnd += bytes;
}

void resample_side(const s16* block, int side) {
  int whole = -1;
  int phase = sExtPhase[side];
  for (int k = 0; k < 240; ++k) {
    const float x0 = whole < 0 ? sExtLast[side] : block[2 * whole + side] / 32768.0f;
    const float x1 = block[2 * (whole + 1) + side] / 32768.0f;
    sExtBuffer[2 * k + side] = x0 + (x1 - x0) * (static_cast<float>(phase) / 3.0f);
    if (phase == 0) {
      phase = 2;
    } else {
      ++whole;
      --phase;
    }
  }
  sExtPhase[side] = phase;
  sExtLast[side] = block[2 * 159 + side] / 32768.0f;
}

void mix_external(OutputSubframe& out) {
  if (JASDriver::extMixCallback == nullptr || JASDriver::sMixMode != MIX_MODE_INTERLEAVE) {
    return;
  }
  if (sExtUnread <= 0) {
    const s16* block = JASDriver::extMixCallback(160);
    if (block == nullptr) {
      return;
    }
    resample_side(block, 0);
    resample_side(block, 1);
    sExtUnread = 480;
  }
  const int first = 480 - sExtUnread;
  sExtUnread -= 160;
  const int channels = OutChannelCount;
  for (int j = 0; j < kSubframeSamples; ++j) {
    float left = sExtBuffer[first + 2 * j] * MasterVolume;
    float right = sExtBuffer[first + 2 * j + 1] * MasterVolume;
    if (channels == 2 && EnableMonoMix) {
      left = right = (left + right) * 0.5f;
    }
    out.interleaved[j * channels] += left;
    out.interleaved[j * channels + 1] += right;
  }
}

float soft_clip(float x) {
  const float magnitude = std::abs(x);
  if (magnitude <= 0.9f) {
    return x;
  }
  const float over = magnitude - 0.9f;
  const float clipped = 0.9f + 0.1f * over / (over + 0.1f);
  return x < 0.0f ? -clipped : clipped;
}

void pump_main() {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock lock(sPumpMutex);
  while (!sPumpStop) {
    next += std::chrono::microseconds(16667);
    if (sPumpWake.wait_until(lock, next, [] { return sPumpStop; })) {
      break;
    }
    lock.unlock();
    {
      JASCriticalSection section;
      RenderNewAudioFrame();
      sQueueStart = sQueueEnd = 0;
    }
    lock.lock();
  }
}

void start_pump() {
  if (sPump.joinable()) {
    return;
  }
  sPumpStop = false;
  sPump = std::thread(pump_main);
}

}  // namespace vesk_output

int GetChannelCountForOutputMode(int mode) { return mode == 2 ? 6 : 2; }

bool InitSDL3Output() {
  using namespace vesk_output;
  const int mode = JASHostOutputModeSetting();
  const int channels = GetChannelCountForOutputMode(mode);
  if (sDevice != 0 && channels == OutChannelCount) {
    JASCriticalSection section;
    EnableMonoMix = mode == 1;
    return false;
  }
  if (sDevice != 0) {
    SDL_PauseAudioDevice(sDevice, 1);
    SDL_CloseAudioDevice(sDevice);
    sDevice = 0;
  } else if (!sSubsystemStarted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log.warn("Audio output not available: {}", SDL_GetError());
    } else {
      sSubsystemStarted = true;
    }
  }
  SDL_AudioDeviceID device = 0;
  if (sSubsystemStarted) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 800;
    want.callback = &GetNewAudio;
    want.userdata = nullptr;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
      Log.warn("Audio device could not be opened: {}", SDL_GetError());
    }
  }
  JASCriticalSection section;
  EnableMonoMix = mode == 1;
  OutChannelCount = static_cast<uint8_t>(channels);
  sDevice = device;
  return true;
}

void Initialize() {
  JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
  InitSDL3Output();
  DspInit();
  JASDsp::initBuffer();
  JASDSPChannel::initAll();
  JASChannel::initBankDisposeMsgQueue();
  JASChannel::newMemPool(72);
  if (vesk_output::sDevice != 0) {
    SDL_PauseAudioDevice(vesk_output::sDevice, 0);
  } else {
    vesk_output::start_pump();
  }
}

void Reinitialize() {
  if (InitSDL3Output() && vesk_output::sDevice != 0) {
    SDL_PauseAudioDevice(vesk_output::sDevice, 0);
  }
}

void Shutdown() {
  using namespace vesk_output;
  StopPump();
  if (sDevice != 0) {
    SDL_CloseAudioDevice(sDevice);
    sDevice = 0;
  }
  if (sSubsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sSubsystemStarted = false;
  }
}

void StopPump() {
  using namespace vesk_output;
  {
    std::lock_guard lock(sPumpMutex);
    sPumpStop = true;
  }
  sPumpWake.notify_all();
  if (sPump.joinable()) {
    sPump.join();
  }
}

bool IsPumpRunning() { return vesk_output::sPump.joinable(); }

bool IsOutputOpen() { return vesk_output::sDevice != 0; }

void SetMasterVolume(float gain) {
  JASCriticalSection section;
  MasterVolume = gain;
}

void SetEnableReverb(bool enabled) {
  JASCriticalSection section;
  EnableReverb = enabled;
}

float GetMasterVolume() {
  JASCriticalSection section;
  return MasterVolume;
}

bool GetEnableReverb() {
  JASCriticalSection section;
  return EnableReverb;
}

void SetPaused(bool paused) {
  if (vesk_output::sDevice != 0) {
    SDL_PauseAudioDevice(vesk_output::sDevice, paused ? 1 : 0);
  }
}

uint32_t GetResetCount(int channel) {
  return channel >= 0 && channel < kDspChannels ? ChannelAux[channel].resetCount : 0;
}

void InterleaveOutputData(OutputSubframe& out) {
  const int channels = OutChannelCount;
  for (int j = 0; j < kSubframeSamples; ++j) {
    for (int c = 0; c < channels; ++c) {
      out.interleaved[j * channels + c] = out.planar[c * kSubframeSamples + j];
    }
  }
}

int RenderAudioSubframe() {
  using namespace vesk_output;
  std::memset(sSubframe.planar, 0, sizeof(sSubframe.planar));
  JASDriver::updateDSP();
  DspRender(sSubframe);
  InterleaveOutputData(sSubframe);
  mix_external(sSubframe);
  const int count = OutChannelCount * kSubframeSamples;
  for (int j = 0; j < count; ++j) {
    sSubframe.interleaved[j] = soft_clip(sSubframe.interleaved[j]);
  }
  const size_t bytes = static_cast<size_t>(count) * sizeof(float);
  queue_bytes(sSubframe.interleaved, bytes);
  return static_cast<int>(bytes);
}

int RenderNewAudioFrame() {
  JASCriticalSection section;
  const int subFrames = static_cast<int>(JASDriver::getSubFrames());
  JASAudioThread::snIntCount = subFrames;
  int bytes = 0;
  for (int i = 0; i < subFrames; ++i) {
    bytes += RenderAudioSubframe();
    JASAudioThread::snIntCount = JASAudioThread::snIntCount - 1;
  }
  return bytes;
}

void GetNewAudio(void*, uint8_t* stream, int bytes) {
  using namespace vesk_output;
  size_t wanted = bytes > 0 ? static_cast<size_t>(bytes) : 0;
  while (wanted > 0) {
    if (sQueueStart == sQueueEnd) {
      if (RenderNewAudioFrame() <= 0) {
        std::memset(stream, 0, wanted);
        return;
      }
    }
    const size_t take = std::min(wanted, sQueueEnd - sQueueStart);
    std::memcpy(stream, sQueue + sQueueStart, take);
    sQueueStart += take;
    stream += take;
    wanted -= take;
  }
}

const OutputSubframe& GetOutputSubframe() { return vesk_output::sSubframe; }

size_t GetQueuedBytes() { return vesk_output::sQueueEnd - vesk_output::sQueueStart; }

}  // namespace vesk::audio
