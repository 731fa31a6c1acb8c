#pragma once
// The windowed Yaz0 decoder shared by the loaders that decompress while reading: from the disc into
// main memory or ARAM, and out of ARAM. The source is read through a small window that is refilled
// before each group; every read of the window and every back-reference is checked, so a truncated or
// malformed stream ends the decode with an error.
#include <functional>

#include "narwick/types.h"

class JKRYaz0Window {
 public:
  // Reads `length` bytes at `offset` of the source; the count read, or negative on failure.
  using ReadFn = std::function<s32(u8* dst, u32 length, u32 offset)>;

  // `buffer` holds `size` bytes (a multiple of 32, at least 64); `sourceOffset` is where the first
  // read starts and `remaining` how many source bytes may be read in all.
  JKRYaz0Window(u8* buffer, u32 size, u32 sourceOffset, u32 remaining, ReadFn read);

  // The first fill; false when the read failed.
  bool fill();
  // Moves the unread tail to the front (ending on a 32-byte boundary) and reads behind it.
  bool refill();
  bool needsRefill() const { return m_pos > m_limit && m_remaining > 0; }
  bool has(u32 count) const { return m_pos + count <= m_valid; }
  u8 next() { return m_buffer[m_pos++]; }
  // The unread bytes, for a reader that takes several at once and then `advance`s.
  const u8* cursor() const { return m_buffer + m_pos; }
  void advance(u32 count) { m_pos += count; }
  const u8* data() const { return m_buffer; }
  // Whole groups may start below this without a refill or a look past the valid bytes.
  const u8* groupLimit() const;
  u32 valid() const { return m_valid; }
  void setPos(u32 pos) { m_pos = pos; }

 private:
  bool readAt(u32 at, u32 length);

  u8* m_buffer;
  u32 m_size;
  u32 m_offset;
  u32 m_remaining;
  ReadFn m_read;
  u32 m_pos = 0;
  u32 m_valid = 0;
  u32 m_limit = 0;
};

class JKRYaz0Output {
 public:
  // Flushes `length` staged bytes (rounded up to 32) to the ARAM address; false on failure.
  using FlushFn = std::function<bool(const u8* staging, u32 length, u32 aramAddress)>;

  // Into main memory. With a ring, back-references read the ring (needed while bytes are skipped);
  // without, they read the output already written.
  JKRYaz0Output(u8* dst, u32 limit, u32 skip, u8* ring, u32 ringSize);
  // Into ARAM through a staging buffer of `stagingSize` bytes; the ring is required.
  JKRYaz0Output(u32 aramAddress, u32 limit, u32 skip, u8* ring, u32 ringSize, u8* staging, u32 stagingSize,
                FlushFn flush);

  // Fixes the end from the stream's decompressed size.
  void begin(u32 decompressedSize);
  bool done() const { return m_written >= m_end; }
  bool put(u8 byte);
  // False when the distance reaches before the history, or a flush failed.
  bool copy(u32 distance, u32 length);
  bool finish();
  u32 written() const { return m_written; }
  // Into main memory with nothing skipped, bytes can be written in place: where the next one goes and
  // how many fit (null when every byte must go through `put`). `advance` counts what was written there.
  u8* direct(u32* room) {
    if (m_ring != nullptr || m_staging != nullptr || m_skip != 0 || m_dst == nullptr) {
      return nullptr;
    }
    *room = m_end - m_written;
    return m_dst + m_written;
  }
  void advance(u32 count) {
    m_written += count;
    m_produced += count;
  }

 private:
  u8* m_dst = nullptr;
  u32 m_limit;
  u32 m_skip;
  u8* m_ring;
  u32 m_ringSize;
  u32 m_ringPos = 0;
  u32 m_end = 0;
  u32 m_written = 0;
  u32 m_produced = 0;
  u8* m_staging = nullptr;
  u32 m_stagingSize = 0;
  u32 m_stagingPos = 0;
  u32 m_aramAddress = 0;
  FlushFn m_flush;
};

// Runs the decode; 0 on success, -1 when the stream is not Yaz0, malformed, truncated, or a read or
// flush failed.
s32 JKRDecodeYaz0Stream(JKRYaz0Window& window, JKRYaz0Output& output);
