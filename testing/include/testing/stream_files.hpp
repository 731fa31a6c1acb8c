#pragma once
// Writer of stream files (big-endian): a 64-byte header, then blocks of a 32-byte header (data bytes per
// channel, two history values per channel) and each channel's data. Helpers patch single fields for
// malformed variants.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct StreamFile {
  uint16_t format = 1;  // 0 four-bit ADPCM, otherwise 16-bit PCM
  bool loop = false;
  uint32_t sampleRate = 48000;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;  // 0: the channels' sample count
  uint8_t volume = 127;
  // 16-bit PCM: each channel's samples (all the same length).
  std::vector<std::vector<int16_t>> pcm;
  // ADPCM: each channel's encoded frames (9 bytes per 16 samples) and its sample count.
  std::vector<std::vector<uint8_t>> adpcm;
  uint32_t adpcmSamples = 0;
  // Histories written into every block header, per channel.
  std::vector<std::pair<int16_t, int16_t>> history;
};

// The file for a system block size of `blockSize` bytes per channel and block; each block's data size is
// rounded up to 32 bytes and padded with zeros.
std::string stream_file(const StreamFile& stream, uint32_t blockSize);
// Samples of one channel's block.
uint32_t stream_block_samples(uint16_t format, uint32_t blockSize);
// Where block `block` starts.
size_t stream_block_offset(uint16_t channels, uint32_t blockSize, uint32_t block);

void patch_be16(std::string& bytes, size_t offset, uint16_t value);
void patch_be32(std::string& bytes, size_t offset, uint32_t value);

// Header field offsets.
constexpr size_t kStreamFormatOffset = 0x08;
constexpr size_t kStreamChannelsOffset = 0x0C;
constexpr size_t kStreamLoopOffset = 0x0E;
constexpr size_t kStreamRateOffset = 0x10;
constexpr size_t kStreamLoopStartOffset = 0x18;
constexpr size_t kStreamLoopEndOffset = 0x1C;
constexpr size_t kStreamVolumeOffset = 0x28;
// Offset of the data size inside a block header.
constexpr size_t kStreamBlockDataSizeOffset = 0x04;

}  // namespace testing_support
