#include "vesk/audio/VeskDsp.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "freeverb/revmodel.h"
#include "narwick/ar.h"
#include "narwick/os.h"
#include "vesk/audio/Adpcm.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::audio {

float MasterVolume = 1.0f;
float PrevMasterVolume = 1.0f;
bool EnableReverb = true;
bool EnableMonoMix = false;
uint8_t OutChannelCount = 2;
bool DumpAudio = false;
ChannelAuxData ChannelAux[kDspChannels];

namespace vesk_dsp {

const zuzuvavi::Log Log("vesk::audio");

constexpr float kPi = 3.14159265358979323846f;
constexpr int kFrontLeft = 0;
constexpr int kFrontRight = 1;
constexpr int kCentre = 2;
constexpr int kLowFrequency = 3;
constexpr int kRearLeft = 4;
constexpr int kRearRight = 5;

revmodel& reverb() {
  static revmodel model;
  return model;
}

float sReverbIn[2][kSubframeSamples];
bool sReverbTail = false;
float sLowPass1 = 0.0f;
float sLowPass2 = 0.0f;
int16_t sWaveTable[64];
bool sWaveTableStarted = false;
std::FILE* sDumpFiles[kDspChannels];
bool sDumpOpen = false;

struct DynamicReverb {
  uint16_t enabled = 0xFFFF;
  uint16_t bufferCount = 0xFFFF;
  uint16_t sendVolume = 0;
  int16_t filter0 = 0;
  int16_t filter1 = 0;
  float sendGain = 1.0f;
  bool noEffectLine = false;
};
DynamicReverb sDynamic;

void update_dump_files() {
  if (DumpAudio == sDumpOpen) {
    return;
  }
  sDumpOpen = DumpAudio;
  for (int i = 0; i < kDspChannels; ++i) {
    if (DumpAudio) {
      char name[32];
      std::snprintf(name, sizeof(name), "channel_%02d.raw", i);
      sDumpFiles[i] = std::fopen(name, "wb");
    } else if (sDumpFiles[i] != nullptr) {
      std::fclose(sDumpFiles[i]);
      sDumpFiles[i] = nullptr;
    }
  }
}

void advance_wave_table() {
  if (!sWaveTableStarted) {
    sWaveTableStarted = true;
    sWaveTable[62] = 0x1FFF;
    sWaveTable[63] = 0x3FFF;
  }
  uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(sWaveTable[62]));
  uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(sWaveTable[63]));
  for (int k = 0; k < 32; ++k) {
    const uint32_t e = static_cast<uint32_t>(static_cast<int32_t>(sWaveTable[2 * k]));
    const uint32_t o = static_cast<uint32_t>(static_cast<int32_t>(sWaveTable[2 * k + 1]));
    sWaveTable[2 * k] = static_cast<int16_t>(static_cast<uint16_t>((a * b - e * 65536u) >> 16));
    sWaveTable[2 * k + 1] = static_cast<int16_t>(static_cast<uint16_t>((o * 131072u + 2u * b * e) >> 16));
    a = e;
    b = o;
  }
}

void update_dynamic_reverb() {
  if (JASDsp::FX_BUF == nullptr) {
    return;
  }
  const JASDsp::FxBuf& line = JASDsp::FX_BUF[0];
  if (line.mEnabled == sDynamic.enabled && line.mBufferCount == sDynamic.bufferCount &&
      line.mSendVolume0 == sDynamic.sendVolume && line.mFilter[0] == sDynamic.filter0 &&
      line.mFilter[1] == sDynamic.filter1) {
    return;
  }
  sDynamic.enabled = line.mEnabled;
  sDynamic.bufferCount = line.mBufferCount;
  sDynamic.sendVolume = line.mSendVolume0;
  sDynamic.filter0 = line.mFilter[0];
  sDynamic.filter1 = line.mFilter[1];
  if (line.mEnabled == 0) {
    sDynamic.noEffectLine = true;
    sDynamic.sendGain = 0.0f;
    return;
  }
  sDynamic.noEffectLine = false;
  const float v = std::min(std::abs(static_cast<float>(static_cast<int16_t>(line.mSendVolume0))) / 24576.0f, 1.0f);
  const float t = std::min(static_cast<float>(line.mBufferCount) / 110.0f, 1.0f);
  float sum = 0.0f;
  float steps = 0.0f;
  for (int i = 0; i < 8; ++i) {
    sum += std::abs(static_cast<float>(line.mFilter[i]));
    if (i > 0) {
      steps += std::abs(static_cast<float>(line.mFilter[i] - line.mFilter[i - 1]));
    }
  }
  const float spread = sum > 1.0f ? std::clamp(steps / (2.0f * sum), 0.0f, 1.0f) : 0.4f;
  reverb().setroomsize(std::clamp(0.24f * v + 0.34f * t + 0.32f, 0.25f, 0.9f));
  reverb().setdamp(std::clamp(0.88f - 0.52f * spread, 0.25f, 0.92f));
  reverb().setwidth(0.85f + 0.15f * t);
  sDynamic.sendGain = std::clamp(0.55f + 0.65f * v, 0.35f, 1.25f);
}

void restart_voice(JASDsp::TChannel& record, ChannelAuxData& aux) {
  ++aux.resetCount;
  record.mRemaining = record.mEnd > record.mPosition ? record.mEnd - record.mPosition : 0;
  aux.hist1 = 0;
  aux.hist2 = 0;
  for (float& volume : aux.lastVolume) {
    volume = std::numeric_limits<float>::quiet_NaN();
  }
  aux.decodedCount = 0;
  aux.fraction = 0.0f;
  aux.prevSample = 0;
  aux.oscPhase = 0;
  aux.x1 = aux.x2 = aux.y1 = aux.y2 = 0.0f;
  aux.cut = false;
  record.mResetRequest = 0;
}

bool is_adpcm(const JASDsp::TChannel& record) { return record.mBlockSamples == 16 && record.mBlockBytes == 9; }

uint64_t byte_length(const JASDsp::TChannel& record, uint64_t samples) {
  if (is_adpcm(record)) {
    return (samples + 15) / 16 * 9;
  }
  if (record.mBlockBytes == 16) {
    return 2 * samples;
  }
  if (record.mBlockBytes == 8) {
    return samples;
  }
  OSPanic(__FILE__, __LINE__, "Unknown format");
}

// One read: whole blocks from the block that holds the position; delivers at most `room` samples.
int read_samples(JASDsp::TChannel& record, ChannelAuxData& aux, int requested, int room, int16_t* dst) {
  const uint8_t* base = record.mHostData;
  uint64_t limit = std::numeric_limits<uint64_t>::max();
  if (base == nullptr) {
    base = static_cast<const uint8_t*>(ARGetStorageAddress());
    limit = ARGetSize();
    if (base == nullptr) {
      aux.cut = true;
      return 0;
    }
  }
  const uint32_t blockSamples = std::max<uint32_t>(record.mBlockSamples, 1);
  const uint32_t e = record.mPosition % blockSamples;
  record.mRemaining += e;
  record.mPosition -= e;
  const uint32_t want = static_cast<uint32_t>(requested) + e;
  const uint32_t rounded = (want + blockSamples - 1) / blockSamples * blockSamples;
  uint32_t n = std::min(record.mRemaining, rounded);
  const uint64_t start = static_cast<uint64_t>(record.mWaveAddress) + byte_length(record, record.mPosition);
  // Data that would run past the end of the auxiliary memory is played up to that end, never beyond it.
  if (start + byte_length(record, n) > limit) {
    const uint64_t bytes = start < limit ? limit - start : 0;
    n = static_cast<uint32_t>(is_adpcm(record) ? bytes / 9 * 16 : bytes / 2);
    aux.cut = true;
  }
  int16_t decoded[kDecodeSamples + 32];
  n = std::min<uint32_t>(n, kDecodeSamples + 32);
  const uint8_t* src = base + start;
  if (is_adpcm(record)) {
    n = static_cast<uint32_t>(Adpcm4ToPcm16(src, byte_length(record, n), decoded, n, aux.hist2, aux.hist1));
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      decoded[i] = static_cast<int16_t>(static_cast<uint16_t>(src[2 * i] << 8 | src[2 * i + 1]));
    }
  }
  record.mRemaining -= n;
  record.mPosition += n;
  if (aux.cut) {
    record.mRemaining = 0;
  }
  const int delivered = std::max(0, std::min(static_cast<int>(n) - static_cast<int>(e), room));
  if (delivered > 0) {
    std::memcpy(dst, decoded + e, static_cast<size_t>(delivered) * sizeof(int16_t));
  }
  return delivered;
}

// Fills the decode buffer to `need` samples; false when the wave ran out first.
bool fill_decode_buffer(JASDsp::TChannel& record, ChannelAuxData& aux, int need) {
  // Each pass reads or restarts the loop; a loop shorter than a block still ends in a few passes.
  for (int pass = 0; pass < 4 * kDecodeSamples && aux.decodedCount < need; ++pass) {
    if (record.mRemaining == 0) {
      if (record.mLoop == 0 || aux.cut || record.mEnd <= record.mLoopStart) {
        break;
      }
      record.mPosition = record.mLoopStart;
      record.mRemaining = record.mEnd - record.mLoopStart;
      aux.hist1 = record.mLoopHistory1;
      aux.hist2 = record.mLoopHistory2;
    }
    if (aux.decodedCount >= kDecodeSamples) {
      break;
    }
    const int requested = std::min(need - aux.decodedCount, kDecodeSamples - aux.decodedCount);
    aux.decodedCount += read_samples(record, aux, requested, kDecodeSamples - aux.decodedCount,
                                     aux.decoded + aux.decodedCount);
  }
  record.mReadAddress = record.mWaveAddress + static_cast<uint32_t>(byte_length(record, record.mPosition));
  return aux.decodedCount >= need;
}

void apply_iir(const JASDsp::TChannel& record, ChannelAuxData& aux, float* samples) {
  if (std::memcmp(aux.iirCoefficients, record.mIir, sizeof(aux.iirCoefficients)) != 0) {
    std::memcpy(aux.iirCoefficients, record.mIir, sizeof(aux.iirCoefficients));
    RemapBiquad32to48(aux.iirCoefficients, aux.iirDerived);
  }
  const float* c = aux.iirDerived;
  for (int i = 0; i < kSubframeSamples; ++i) {
    const float x = samples[i];
    const float y = std::clamp(c[0] * aux.x1 + c[1] * aux.x2 + c[2] * aux.y1 + c[3] * aux.y2, -1.0f, 1.0f);
    aux.x2 = aux.x1;
    aux.x1 = x;
    aux.y2 = aux.y1;
    aux.y1 = y;
    samples[i] = y;
  }
}

void render_samples(JASDsp::TChannel& record, ChannelAuxData& aux, float* out) {
  const float step = static_cast<float>(record.mPitch) / 4096.0f;
  const int need = static_cast<int>(kSubframeSamples * step + aux.fraction) + 2;
  if (!fill_decode_buffer(record, aux, need)) {
    record.mFinished = 1;
  }
  float cur = aux.prevSample;
  float next = aux.decodedCount > 0 ? aux.decoded[0] : cur;
  int consumed = 0;
  float fraction = aux.fraction;
  for (int i = 0; i < kSubframeSamples; ++i) {
    out[i] = (cur + (next - cur) * fraction) / 32768.0f;
    fraction += step;
    while (fraction >= 1.0f) {
      fraction -= 1.0f;
      cur = next;
      if (consumed + 1 < aux.decodedCount) {
        next = aux.decoded[consumed + 1];
      }
      ++consumed;
    }
  }
  aux.fraction = fraction;
  aux.prevSample = static_cast<int16_t>(cur);
  if ((record.mFilterMode & 0x20) != 0) {
    apply_iir(record, aux, out);
  }
  const int left = std::max(aux.decodedCount - consumed, 0);
  if (left > 0 && consumed > 0) {
    std::memmove(aux.decoded, aux.decoded + consumed, static_cast<size_t>(left) * sizeof(int16_t));
  }
  aux.decodedCount = left;
}

void render_oscillator(JASDsp::TChannel& record, ChannelAuxData& aux, float* out) {
  const uint16_t step = static_cast<uint16_t>(record.mPitch / 2);
  const uint16_t type = record.mBlockBytes;
  uint16_t phase = static_cast<uint16_t>(aux.oscPhase);
  for (int i = 0; i < kSubframeSamples; ++i) {
    const int16_t signedPhase = static_cast<int16_t>(phase);
    float value = 0.0f;
    switch (type) {
      case 0:
        value = signedPhase < 0 ? -0.5f : 0.5f;
        break;
      case 1:
      case 12:
        value = signedPhase / 32768.0f;
        break;
      case 3:
        value = phase < 0x4000 ? 0.5f : -0.5f;
        break;
      case 4:
        value = 0.5f - std::abs(signedPhase / 32768.0f);
        break;
      case 7:
      case 10:
        value = 0.5f * std::sin(phase * 9.58738e-5f);
        break;
      case 11:
        value = sWaveTable[phase / 1024] / 32768.0f;
        break;
      default:
        Log.error("RenderOscChannel: unimplemented oscillator type {}", type);
        std::fill(out, out + kSubframeSamples, 0.0f);
        return;
    }
    out[i] = value;
    phase = static_cast<uint16_t>(phase + step);
  }
  aux.oscPhase = static_cast<int16_t>(phase);
}

void check_format(const JASDsp::TChannel& record) {
  if ((record.mBlockSamples == 16 && record.mBlockBytes == 9) || (record.mBlockSamples == 1 && record.mBlockBytes == 16)) {
    return;
  }
  OSPanic(__FILE__, __LINE__, "Unable to handle channel format: %02x, %02x\n", record.mBlockSamples,
          record.mBlockBytes);
}

// Multiplies n samples by a ramp from `from` towards `to` (the last sample one step short of it).
void apply_volume(const float* in, float* out, float from, float to) {
  if (from == to) {
    for (int j = 0; j < kSubframeSamples; ++j) {
      out[j] = in[j] * from;
    }
    return;
  }
  const float delta = (to - from) / kSubframeSamples;
  for (int j = 0; j < kSubframeSamples; ++j) {
    out[j] = in[j] * (from + j * delta);
  }
}

struct VolumePair {
  float target = 0.0f;
  float start = 0.0f;
};

void collect_volumes(const JASDsp::TChannel& record, int channels, VolumePair* pairs) {
  if (record.mAutoMixerOn != 0) {
    const float target = VolumeFromU16(record.mAutoTargetVolume);
    const float start = VolumeFromU16(record.mAutoStartVolume);
    const float t = std::min((record.mPanDolby >> 8) / 127.0f, 1.0f);
    const float p = t * kPi / 2.0f;
    const float left = std::cos(p);
    const float right = std::sin(p);
    float gains[kMaxOutChannels] = {};
    if (channels == 2) {
      gains[kFrontLeft] = left;
      gains[kFrontRight] = right;
    } else {
      const int dolby = record.mPanDolby & 0xFF;
      gains[kFrontLeft] = left;
      gains[kFrontRight] = right;
      if (dolby > 0) {
        const float r = std::min(dolby / 127.0f, 1.0f) * kPi / 2.0f;
        const float w = (1.0f - std::abs(2.0f * t - 1.0f)) * 0.5f;
        const float front = std::cos(r) * std::sqrt(std::max(1.0f - w, 0.0f));
        gains[kFrontLeft] = left * front;
        gains[kFrontRight] = right * front;
        gains[kCentre] = std::cos(r) * std::sqrt(w);
        gains[kRearLeft] = left * std::sin(r);
        gains[kRearRight] = right * std::sin(r);
      }
    }
    for (int c = 0; c < channels; ++c) {
      pairs[c] = {gains[c] * target, gains[c] * start};
    }
    return;
  }
  const bool surround = channels == 6;
  for (const JASDsp::MixerEntry& entry : record.mMixer) {
    int c = -1;
    switch (entry.mBusId) {
      case 0x0D00:
        c = kFrontLeft;
        break;
      case 0x0D60:
        c = kFrontRight;
        break;
      case 0x0DC8:
        c = surround ? kRearLeft : kFrontLeft;
        break;
      case 0x0E28:
        c = surround ? kRearRight : kFrontRight;
        break;
      case 0x0E88:
        c = surround ? kCentre : kFrontLeft;
        break;
      default:
        break;
    }
    if (c >= 0) {
      pairs[c].target += VolumeFromU16(entry.mTargetVolume);
      pairs[c].start += VolumeFromU16(entry.mStartVolume);
    }
  }
}

void pan_voice(const JASDsp::TChannel& record, ChannelAuxData& aux, const float* mono, int channels,
               float* buffer) {
  VolumePair pairs[kMaxOutChannels];
  collect_volumes(record, channels, pairs);
  for (int c = 0; c < channels; ++c) {
    float last = aux.lastVolume[c];
    if (std::isnan(last)) {
      last = pairs[c].start;
    }
    if (last == 0.0f && pairs[c].target == 0.0f) {
      aux.lastVolume[c] = 0.0f;
      continue;
    }
    apply_volume(mono, buffer + c * kSubframeSamples, last, pairs[c].target);
    aux.lastVolume[c] = pairs[c].target;
  }
}

}  // namespace vesk_dsp

float VolumeFromU16(uint16_t value) {
  return static_cast<float>(value) / static_cast<float>(JASDriver::getChannelLevel_dsp());
}

void DspInit() {
  revmodel& reverb = vesk_dsp::reverb();
  reverb.setwet(1.0f);
  reverb.setdry(0.0f);
  reverb.setroomsize(0.5f);
  reverb.setdamp(0.7f);
  reverb.setwidth(1.0f);
  reverb.setmode(0.0f);
  reverb.mute();
}

void DspRender(OutputSubframe& out) {
  using namespace vesk_dsp;
  update_dump_files();
  advance_wave_table();
  std::memset(sReverbIn, 0, sizeof(sReverbIn));
  update_dynamic_reverb();
  const int channels = OutChannelCount == 6 ? 6 : 2;
  bool reverbInput = false;
  if (JASDsp::CH_BUF != nullptr) {
    for (int i = 0; i < kDspChannels; ++i) {
      JASDsp::TChannel& record = JASDsp::CH_BUF[i];
      ChannelAuxData& aux = ChannelAux[i];
      if (!record.isActive() || record.mPaused != 0) {
        continue;
      }
      if (record.mForceStop != 0) {
        record.mFinished = 1;
        continue;
      }
      if (record.mResetRequest != 0) {
        restart_voice(record, aux);
      }
      float mono[kSubframeSamples];
      if (record.mWaveAddress == 0 && record.mHostData == nullptr) {
        render_oscillator(record, aux, mono);
      } else {
        check_format(record);
        render_samples(record, aux, mono);
      }
      float buffer[kMaxOutChannels * kSubframeSamples] = {};
      pan_voice(record, aux, mono, channels, buffer);
      if (EnableReverb && JASDsp::FX_BUF != nullptr && !sDynamic.noEffectLine) {
        const float send = static_cast<float>(record.mEffect >> 8) / 600.0f * sDynamic.sendGain;
        if (send > 0.0f) {
          const float* fl = buffer + kFrontLeft * kSubframeSamples;
          const float* fr = buffer + kFrontRight * kSubframeSamples;
          for (int j = 0; j < kSubframeSamples; ++j) {
            float left = fl[j];
            float right = fr[j];
            if (channels == 6) {
              const float centre = buffer[kCentre * kSubframeSamples + j];
              left = (fl[j] + 0.7071f * centre + buffer[kRearLeft * kSubframeSamples + j]) / 2.5f;
              right = (fr[j] + 0.7071f * centre + buffer[kRearRight * kSubframeSamples + j]) / 2.5f;
            }
            sReverbIn[0][j] += send * left;
            sReverbIn[1][j] += send * right;
          }
          reverbInput = true;
        }
      }
      if (DumpAudio && sDumpFiles[i] != nullptr) {
        float pairs[2 * kSubframeSamples];
        for (int j = 0; j < kSubframeSamples; ++j) {
          pairs[2 * j] = buffer[j];
          pairs[2 * j + 1] = buffer[kSubframeSamples + j];
        }
        std::fwrite(pairs, sizeof(float), 2 * kSubframeSamples, sDumpFiles[i]);
      }
      for (int j = 0; j < channels * kSubframeSamples; ++j) {
        out.planar[j] += buffer[j];
      }
    }
  }
  if (EnableReverb && (reverbInput || sReverbTail)) {
    float energy = 0.0f;
    if (channels == 2) {
      energy = reverb().processmix(sReverbIn[0], sReverbIn[1], out.planar, out.planar + kSubframeSamples,
                                   kSubframeSamples, 1, 1.0f);
    } else {
      float wetL[kSubframeSamples];
      float wetR[kSubframeSamples];
      energy = reverb().processreplace(sReverbIn[0], sReverbIn[1], wetL, wetR, kSubframeSamples, 1, 1.0f);
      for (int j = 0; j < kSubframeSamples; ++j) {
        const float fl = (1.125f * wetL[j] - 0.125f * wetR[j]) * 0.7071f;
        const float fr = (1.125f * wetR[j] - 0.125f * wetL[j]) * 0.7071f;
        out.planar[kFrontLeft * kSubframeSamples + j] += fl;
        out.planar[kFrontRight * kSubframeSamples + j] += fr;
        out.planar[kCentre * kSubframeSamples + j] += (wetL[j] + wetR[j]) * 0.3535f * 0.5f;
        out.planar[kRearLeft * kSubframeSamples + j] += fl;
        out.planar[kRearRight * kSubframeSamples + j] += fr;
      }
    }
    sReverbTail = energy >= 1.6e-6f;
  }
  if (channels == 6) {
    for (int j = 0; j < kSubframeSamples; ++j) {
      const float sum = out.planar[kFrontLeft * kSubframeSamples + j] + out.planar[kFrontRight * kSubframeSamples + j] +
                        0.7071f * out.planar[kCentre * kSubframeSamples + j];
      sLowPass1 += (sum * 0.316f - sLowPass1) * 0.010471975f;
      sLowPass2 += (sLowPass1 - sLowPass2) * 0.010471975f;
      out.planar[kLowFrequency * kSubframeSamples + j] = sLowPass2;
    }
  }
  const float level = JASDsp::getDSPMixerLevel();
  const float g = level > 0.01f ? std::clamp(level, 0.5f, 1.35f) : 1.0f;
  for (int c = 0; c < channels; ++c) {
    float* samples = out.planar + c * kSubframeSamples;
    apply_volume(samples, samples, PrevMasterVolume * g, MasterVolume * g);
  }
  if (channels == 2 && EnableMonoMix) {
    for (int j = 0; j < kSubframeSamples; ++j) {
      const float mixed = (out.planar[j] + out.planar[kSubframeSamples + j]) * 0.5f;
      out.planar[j] = mixed;
      out.planar[kSubframeSamples + j] = mixed;
    }
  }
  PrevMasterVolume = MasterVolume;
}

}  // namespace vesk::audio
