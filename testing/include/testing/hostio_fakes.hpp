#pragma once
// Host I/O test doubles: a device over a channel window in memory, and comm buffers over byte queues with a
// scripted host tool that answers the frames the game sends. Header-only; include it only from test
// programs that link the host I/O library.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "JHostIO/JHICommonMem.h"
#include "JHostIO/JHIMccBuf.h"

namespace testing_support {

// The shared window: reads and writes inside it succeed unless failures are queued.
class MemoryChannel {
 public:
  static MemoryChannel& get() {
    static MemoryChannel channel;
    return channel;
  }
  void reset(uint32_t size) {
    bytes.assign(size, 0);
    failReads = failWrites = 0;
    reads = writes = 0;
    opened = false;
  }
  static JHIDeviceFuncs funcs() {
    return {[]() -> BOOL { return 1; },
            [](HIO2EnumCallback callback) -> BOOL {
              callback(2);
              return 1;
            },
            [](s32, HIO2ReceiveCallback, HIO2DisconnectCallback) -> s32 {
              get().opened = true;
              return 7;
            },
            [](s32) -> BOOL { return 1; },
            [](u32 address, void* buffer, s32 length) -> BOOL { return get().read(address, buffer, length); },
            [](u32 address, const void* buffer, s32 length) -> BOOL { return get().write(address, buffer, length); }};
  }
  BOOL read(uint32_t address, void* buffer, int32_t length) {
    ++reads;
    if (failReads > 0) {
      --failReads;
      return 0;
    }
    if (length < 0 || uint64_t{address} + static_cast<uint32_t>(length) > bytes.size()) return 0;
    std::memcpy(buffer, bytes.data() + address, static_cast<size_t>(length));
    return 1;
  }
  BOOL write(uint32_t address, const void* buffer, int32_t length) {
    ++writes;
    if (failWrites > 0) {
      --failWrites;
      return 0;
    }
    if (length < 0 || uint64_t{address} + static_cast<uint32_t>(length) > bytes.size()) return 0;
    std::memcpy(bytes.data() + address, buffer, static_cast<size_t>(length));
    return 1;
  }
  uint32_t be32(uint32_t address) const {
    return (uint32_t{bytes[address]} << 24) | (uint32_t{bytes[address + 1]} << 16) |
           (uint32_t{bytes[address + 2]} << 8) | bytes[address + 3];
  }

  std::vector<uint8_t> bytes;
  int failReads = 0;
  int failWrites = 0;
  int reads = 0;
  int writes = 0;
  bool opened = false;
};

// A comm reader over a byte queue.
class QueueCommReader : public JHICommBufReader {
 public:
  class QueueHeader : public JHICommBufReader::Header {
   public:
    explicit QueueHeader(QueueCommReader* owner) : mOwner(owner) { mBufferSize = 0x10000; }
    int load() override { return 0; }
    void init() override {
      mOwner->bytes.clear();
      ++inits;
    }
    int getReadableSize() const override { return static_cast<int>(mOwner->bytes.size()); }
    QueueCommReader* mOwner;
    int inits = 0;
  };

  QueueCommReader() : header(this) { mHeader = &header; }
  int readBegin() override { return 1; }
  int read(void* buffer, int length) override {
    const int n = std::min(length, static_cast<int>(bytes.size()));
    for (int i = 0; i < n; ++i) {
      static_cast<uint8_t*>(buffer)[i] = bytes.front();
      bytes.pop_front();
    }
    return n;
  }
  void readEnd() override {}
  void push(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }

  std::deque<uint8_t> bytes;
  QueueHeader header;
};

// A comm writer over a byte queue of limited room; `onWriteEnd` sees each finished write.
class QueueCommWriter : public JHICommBufWriter {
 public:
  int writeBegin() override { return static_cast<int>(capacity > bytes.size() ? capacity - bytes.size() : 0); }
  int write(const void* data, int length) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + length);
    return length;
  }
  void writeEnd() override {
    if (onWriteEnd) onWriteEnd();
  }

  std::vector<uint8_t> bytes;
  uint32_t capacity = 0x10000;
  std::function<void()> onWriteEnd;
};

// Big-endian frame and body builders.
class BodyWriter {
 public:
  BodyWriter& u16(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  BodyWriter& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  BodyWriter& text(const std::string& s) {
    u16(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  BodyWriter& raw(const std::vector<uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  // The body as a frame with the tag.
  std::vector<uint8_t> frame(uint32_t tag) const {
    BodyWriter out;
    out.u32(tag).u32(static_cast<uint32_t>(bytes.size())).raw(bytes);
    return out.bytes;
  }
  std::vector<uint8_t> bytes;
};

inline uint32_t read_be32(const std::vector<uint8_t>& data, size_t at) {
  return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) | data[at + 3];
}
inline uint16_t read_be16(const std::vector<uint8_t>& data, size_t at) {
  return static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
}

}  // namespace testing_support
