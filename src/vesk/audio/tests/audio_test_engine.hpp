#pragma once
// The engine's memory, channel records and auxiliary memory for a mixer or output test, and hand-made
// channel records playing waves written into auxiliary memory.
#include <cstring>
#include <vector>

#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASKernel.h"
#include "JKernel/JKRSolidHeap.h"
#include "dadaza/config.h"
#include "narwick/ar.h"
#include "testing/heap_arena.hpp"
#include "vesk/audio/VeskDsp.hpp"

namespace audio_test {

constexpr u32 kAramBytes = 0x40000;
constexpr u32 kWaveAddress = 0x8000;

inline void set_up_engine() {
  testing_support::root_heap();
  testing_support::reset_heaps();
  JKRSolidHeap* dram = JKRSolidHeap::create(0x100000, testing_support::root_heap(), false);
  JASKernel::setupRootHeap(dram, 0x20000);
  JASDsp::initBuffer();
  JASDSPChannel::initAll();
  JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
  JASDsp::setDSPMixerLevel(1.0f);
  if (!ARCheckInit()) {
    dadaza::g_config.mem2Size = kAramBytes;
    static u32 stack[4];
    ARInit(stack, 4);
  }
  std::memset(ARGetStorageAddress(), 0, kAramBytes);
  vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 1.0f;
  vesk::audio::EnableReverb = false;
  vesk::audio::EnableMonoMix = false;
  vesk::audio::OutChannelCount = 2;
  vesk::audio::DumpAudio = false;
}

inline void tear_down_engine() {
  JASDSPChannel::sDspChannels = nullptr;
  JASDsp::CH_BUF = nullptr;
  JASDsp::FX_BUF = nullptr;
  JASKernel::sCommandHeap = nullptr;
  JASKernel::sSystemHeap = nullptr;
  JASDram = nullptr;
  testing_support::reset_heaps();
}

// Writes big-endian 16-bit samples into auxiliary memory.
inline void write_pcm16(u32 address, const std::vector<s16>& samples) {
  auto* aram = static_cast<u8*>(ARGetStorageAddress());
  for (size_t i = 0; i < samples.size(); ++i) {
    aram[address + 2 * i] = static_cast<u8>(static_cast<u16>(samples[i]) >> 8);
    aram[address + 2 * i + 1] = static_cast<u8>(samples[i] & 0xFF);
  }
}

// A record playing a 16-bit wave at `address` on the auto mixer: full volume, pan 0 (all left).
inline JASDsp::TChannel& play_pcm16(int index, u32 address, u32 samples, u16 pitch = 4096) {
  JASDsp::TChannel& record = *JASDsp::getDSPHandle(index);
  record.init();
  record.mWaveAddress = address;
  record.mBlockSamples = 1;
  record.mBlockBytes = 16;
  record.mPosition = 0;
  record.mEnd = samples;
  record.mSampleCount = samples;
  record.mLoop = 0;
  record.mPitch = pitch;
  record.setAutoMixer(12000, 0, 0, 0, 0);
  record.mAutoStartVolume = 12000;
  record.playStart();
  return record;
}

inline std::vector<s16> ramp(int count, int scale = 1) {
  std::vector<s16> samples(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    samples[static_cast<size_t>(i)] = static_cast<s16>((i + 1) * scale);
  }
  return samples;
}

}  // namespace audio_test
