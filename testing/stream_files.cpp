#include "testing/stream_files.hpp"

#include <algorithm>

namespace testing_support {

namespace stream_files {

void put_be16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void put_be32(std::string& out, uint32_t value) {
  put_be16(out, static_cast<uint16_t>(value >> 16));
  put_be16(out, static_cast<uint16_t>(value & 0xFFFF));
}

}  // namespace stream_files

uint32_t stream_block_samples(uint16_t format, uint32_t blockSize) {
  return format == 0 ? blockSize * 16 / 9 : blockSize / 2;
}

size_t stream_block_offset(uint16_t channels, uint32_t blockSize, uint32_t block) {
  return 0x40 + static_cast<size_t>(block) * (static_cast<size_t>(channels) * blockSize + 0x20);
}

void patch_be16(std::string& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<char>(value >> 8);
  bytes.at(offset + 1) = static_cast<char>(value & 0xFF);
}

void patch_be32(std::string& bytes, size_t offset, uint32_t value) {
  patch_be16(bytes, offset, static_cast<uint16_t>(value >> 16));
  patch_be16(bytes, offset + 2, static_cast<uint16_t>(value & 0xFFFF));
}

std::string stream_file(const StreamFile& stream, uint32_t blockSize) {
  const bool adpcm = stream.format == 0;
  const uint16_t channels = static_cast<uint16_t>(adpcm ? stream.adpcm.size() : stream.pcm.size());
  const uint32_t samples =
      adpcm ? stream.adpcmSamples : (stream.pcm.empty() ? 0 : static_cast<uint32_t>(stream.pcm[0].size()));
  const uint32_t blockSamples = stream_block_samples(stream.format, blockSize);
  std::string out;
  out.append(8, '\0');
  stream_files::put_be16(out, stream.format);
  stream_files::put_be16(out, 0);
  stream_files::put_be16(out, channels);
  stream_files::put_be16(out, stream.loop ? 1 : 0);
  stream_files::put_be32(out, stream.sampleRate);
  stream_files::put_be32(out, samples);
  stream_files::put_be32(out, stream.loopStart);
  stream_files::put_be32(out, stream.loopEnd != 0 ? stream.loopEnd : samples);
  out.append(8, '\0');
  out.push_back(static_cast<char>(stream.volume));
  out.append(0x40 - out.size(), '\0');
  const uint32_t blocks = blockSamples == 0 ? 0 : (samples + blockSamples - 1) / blockSamples;
  for (uint32_t k = 0; k < blocks; ++k) {
    const uint32_t first = k * blockSamples;
    const uint32_t count = std::min(blockSamples, samples - first);
    const uint32_t used = adpcm ? (count + 15) / 16 * 9 : count * 2;
    const uint32_t dataSize = std::min(blockSize, (used + 31) / 32 * 32);
    const size_t start = out.size();
    stream_files::put_be32(out, 0);
    stream_files::put_be32(out, dataSize);
    for (uint16_t c = 0; c < 6; ++c) {
      const auto pair = c < stream.history.size() ? stream.history[c] : std::pair<int16_t, int16_t>{0, 0};
      stream_files::put_be16(out, static_cast<uint16_t>(pair.first));
      stream_files::put_be16(out, static_cast<uint16_t>(pair.second));
    }
    out.resize(start + 0x20, '\0');
    for (uint16_t c = 0; c < channels; ++c) {
      const size_t data = out.size();
      if (adpcm) {
        const std::vector<uint8_t>& frames = stream.adpcm[c];
        const size_t from = static_cast<size_t>(first) / 16 * 9;
        for (size_t i = from; i < from + used && i < frames.size(); ++i) {
          out.push_back(static_cast<char>(frames[i]));
        }
      } else {
        for (uint32_t i = first; i < first + count; ++i) {
          stream_files::put_be16(out, static_cast<uint16_t>(stream.pcm[c][i]));
        }
      }
      out.resize(data + dataSize, '\0');
    }
  }
  return out;
}

}  // namespace testing_support
