// THP audio: blocks of 4-bit ADPCM, one or two channels, decoded into 16-bit samples.
#include <cstddef>
#include <cstdint>

#include "narwick/thp.h"

namespace {

constexpr size_t kHeaderSize = 80;
constexpr size_t kFrameBytes = 8;
constexpr size_t kSamplesPerFrame = 14;

u32 be32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]}; }
s16 be16s(const u8* p) { return static_cast<s16>((p[0] << 8) | p[1]); }

// Bytes of channel data that n samples occupy, up to the byte holding the last nibble.
u64 channel_bytes(u64 samples) {
  if (samples == 0) return 0;
  u64 last = samples - 1;
  return (last / kSamplesPerFrame) * kFrameBytes + 1 + (last % kSamplesPerFrame) / 2 + 1;
}

struct Channel {
  const u8* data;
  const u8* coefs;  // 8 pairs of big-endian s16
  s16 yn1;
  s16 yn2;
};

// Writes `count` samples at out[0], out[stride], ...
void decode_channel(Channel ch, u32 count, s16* out, size_t stride) {
  s32 yn1 = ch.yn1;
  s32 yn2 = ch.yn2;
  s32 c1 = 0;
  s32 c2 = 0;
  u32 shift = 0;
  for (u32 i = 0; i < count; ++i) {
    size_t frame = i / kSamplesPerFrame;
    size_t within = i % kSamplesPerFrame;
    const u8* bytes = ch.data + frame * kFrameBytes;
    if (within == 0) {
      u8 header = bytes[0];
      u32 pair = (header >> 4) & 7;
      c1 = be16s(ch.coefs + pair * 4);
      c2 = be16s(ch.coefs + pair * 4 + 2);
      shift = header & 0x0F;
    }
    u8 packed = bytes[1 + within / 2];
    s32 nibble = (within % 2 == 0) ? (packed >> 4) : (packed & 0x0F);
    if (nibble >= 8) nibble -= 16;
    s64 acc = (static_cast<s64>(c1) * yn1 + static_cast<s64>(c2) * yn2) * 32 +
              static_cast<s64>(nibble) * (s64{1} << shift) * 65536;
    s32 sample;
    if (acc < -0x80008000LL) {
      sample = -32768;
    } else if (acc >= 0x7FFF8000LL) {
      sample = 32767;
    } else {
      sample = static_cast<s32>((acc + 0x8000) >> 16);
    }
    out[i * stride] = static_cast<s16>(sample);
    yn2 = yn1;
    yn1 = sample;
  }
}

void decode_block(s16* out, const u8* block, u32 count, s32 flag) {
  u32 secondOffset = be32(block);
  Channel first{block + kHeaderSize, block + 8, be16s(block + 72), be16s(block + 74)};
  Channel second{block + kHeaderSize + secondOffset, block + 40, be16s(block + 76), be16s(block + 78)};
  // flag 1: second channel then first channel; otherwise interleaved with the second channel first.
  s16* firstOut = flag == 1 ? out + count : out + 1;
  s16* secondOut = out;
  size_t stride = flag == 1 ? 1 : 2;
  decode_channel(first, count, firstOut, stride);
  if (secondOffset == 0) {
    for (u32 i = 0; i < count; ++i) secondOut[i * stride] = firstOut[i * stride];
  } else {
    decode_channel(second, count, secondOut, stride);
  }
}

}  // namespace

extern "C" {

u32 THPAudioDecode(s16* out, const u8* block, s32 flag) {
  if (out == nullptr || block == nullptr) return 0;
  u32 count = be32(block + 4);
  decode_block(out, block, count, flag);
  return count;
}

s32 THPAudioDecodeSized(s16* out, u32 outCapacity, const u8* block, u32 blockSize, s32 flag) {
  if (out == nullptr || block == nullptr || blockSize < kHeaderSize) return -1;
  u32 secondOffset = be32(block);
  u32 count = be32(block + 4);
  if (count > INT32_MAX || u64{count} * 2 > outCapacity) return -1;
  u64 data = channel_bytes(count);
  u64 available = blockSize - kHeaderSize;
  if (data > available) return -1;
  if (secondOffset != 0 && (secondOffset > available || data > available - secondOffset)) return -1;
  decode_block(out, block, count, flag);
  return static_cast<s32>(count);
}

}  // extern "C"
