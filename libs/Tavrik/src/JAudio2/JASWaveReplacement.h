#pragma once
// Waves that mods replace, looked up by note-on before a bank's own wave. The mod service holds the table;
// the engine only reads it, under its mutex.
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "JAudio2/JASWaveBank.h"
#include "narwick/types.h"

namespace vesk::mods::svc::audio_res::wsys {

// The low byte of a wave bank's number.
using AudioWaveBank = u8;

struct AudioWaveKey {
  AudioWaveBank bank;
  u32 wave;
  bool operator==(const AudioWaveKey& other) const { return bank == other.bank && wave == other.wave; }
};

struct AudioWaveKeyHash {
  size_t operator()(const AudioWaveKey& key) const { return (size_t(key.bank) << 32) ^ key.wave; }
};

// Keeps a replacement's samples alive while a channel plays them.
class AudioWaveSampleReference : public JASSampleDataReference {
 public:
  explicit AudioWaveSampleReference(std::shared_ptr<const std::vector<u8>> samples) : mSamples(std::move(samples)) {}

 private:
  std::shared_ptr<const std::vector<u8>> mSamples;
};

// A replacement wave: its own description and samples in host memory.
class AudioWaveReplacementValue : public JASWaveHandle {
 public:
  AudioWaveReplacementValue(const JASWaveInfo& info, std::shared_ptr<const std::vector<u8>> samples)
      : mInfo(info), mSamples(std::move(samples)) {}
  const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
  s64 getWavePtr() const override { return 0; }
  const void* getAramBaseAddress() const override { return mSamples->data(); }
  std::unique_ptr<JASSampleDataReference> getSampleReference() const override {
    return std::make_unique<AudioWaveSampleReference>(mSamples);
  }

 private:
  JASWaveInfo mInfo;
  std::shared_ptr<const std::vector<u8>> mSamples;
};

extern std::unordered_map<AudioWaveKey, AudioWaveReplacementValue, AudioWaveKeyHash> s_replacements;
extern std::mutex s_replacements_mutex;

}  // namespace vesk::mods::svc::audio_res::wsys
