// libFuzzer entry point: the bytes as a stream file; the header and every block header up to the loop
// end are checked, and every block the checks pass is read only inside the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JAudio2/JASAramStream.h"

namespace aram_stream_fuzz {

constexpr size_t kMaxInput = 0x20000;
constexpr u32 kBlockSize = 96;
constexpr u32 kRingBlocks = 24;

void walk(const std::vector<u8>& bytes) {
  JASAramStream::sBlockSize = kBlockSize;
  JASAramStream::sChannelMax = 6;
  const u32 size = static_cast<u32>(bytes.size());
  JASAramStream::Header header;
  if (!JASAramStream::readHeader(bytes.data(), size, size, kRingBlocks * kBlockSize, &header)) {
    return;
  }
  const u32 blockSamples = JASAramStream::blockSamplesOf(header.mFormat);
  const u32 lastBlock = (header.mLoopEnd - 1) / blockSamples;
  const u32 ringBlocks = kRingBlocks * kBlockSize / kBlockSize / header.mChannels;
  if (header.mLoopStart > header.mLoopEnd || ringBlocks < 3 || header.mChannels == 0) {
    __builtin_trap();
  }
  const u32 full = header.mChannels * kBlockSize + JASAramStream::kBlockHeaderSize;
  volatile u32 sink = 0;
  for (u32 block = 0; block <= lastBlock; ++block) {
    const u32 offset = JASAramStream::blockOffset(header, block);
    if (offset + JASAramStream::kBlockHeaderSize > size) {
      __builtin_trap();
    }
    const u32 length = std::min(full, size - offset);
    const s32 dataSize = JASAramStream::readBlockDataSize(bytes.data() + offset, length, header, block);
    if (dataSize < 0) {
      return;
    }
    for (u32 channel = 0; channel < header.mChannels; ++channel) {
      const u8* data = bytes.data() + offset + JASAramStream::kBlockHeaderSize + channel * static_cast<u32>(dataSize);
      for (s32 i = 0; i < dataSize; ++i) {
        sink = sink + data[i];
      }
    }
  }
}

}  // namespace aram_stream_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > aram_stream_fuzz::kMaxInput) {
    return 0;
  }
  // An exact-size copy: a read past the end leaves the block.
  const std::vector<u8> bytes(data, data + size);
  aram_stream_fuzz::walk(bytes);
  return 0;
}
