#include "JKernel/JKRYaz0Stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "JKernel/JKRByteOrder.h"

namespace {
// The most bytes one group can take: a code byte and eight three-byte back-references.
constexpr u32 kGroupBytes = 25;
// Back-references reach at most this far.
constexpr u32 kStreamHistory = 0x1000;
}  // namespace

JKRYaz0Window::JKRYaz0Window(u8* buffer, u32 size, u32 sourceOffset, u32 remaining, ReadFn read)
    : m_buffer(buffer), m_size(size), m_offset(sourceOffset), m_remaining(remaining), m_read(std::move(read)) {}

bool JKRYaz0Window::readAt(u32 at, u32 length) {
  const s32 got = m_read(m_buffer + at, length, m_offset);
  if (got < 0) {
    return false;
  }
  const u32 count = std::min(static_cast<u32>(got), length);
  m_offset += length;
  m_remaining -= length;
  m_valid = at + count;
  if (m_remaining == 0 || count < length) {
    // Nothing more will come: the limit becomes the end of the valid data.
    m_remaining = 0;
    m_limit = m_valid;
  } else {
    m_limit = m_size - kGroupBytes;
  }
  return true;
}

const u8* JKRYaz0Window::groupLimit() const {
  u32 end = m_valid >= kGroupBytes ? m_valid - kGroupBytes + 1 : 0;
  if (m_remaining > 0 && m_limit + 1 < end) {
    end = m_limit + 1;
  }
  return m_buffer + end;
}

bool JKRYaz0Window::fill() {
  m_pos = 0;
  return readAt(0, std::min(m_size, m_remaining));
}

bool JKRYaz0Window::refill() {
  const u32 tail = m_valid > m_pos ? m_valid - m_pos : 0;
  u32 start = 0;
  if (tail % 32 != 0) {
    start = 32 - tail % 32;
  }
  std::memmove(m_buffer + start, m_buffer + m_pos, tail);
  const u32 at = start + tail;
  m_pos = start;
  m_valid = at;
  const u32 room = m_size - at;
  return readAt(at, std::min(room, m_remaining));
}

JKRYaz0Output::JKRYaz0Output(u8* dst, u32 limit, u32 skip, u8* ring, u32 ringSize)
    : m_dst(dst), m_limit(limit), m_skip(skip), m_ring(ring), m_ringSize(ringSize) {}

JKRYaz0Output::JKRYaz0Output(u32 aramAddress, u32 limit, u32 skip, u8* ring, u32 ringSize, u8* staging,
                             u32 stagingSize, FlushFn flush)
    : m_limit(limit),
      m_skip(skip),
      m_ring(ring),
      m_ringSize(ringSize),
      m_staging(staging),
      m_stagingSize(stagingSize),
      m_aramAddress(aramAddress),
      m_flush(std::move(flush)) {}

void JKRYaz0Output::begin(u32 decompressedSize) {
  const u32 available = decompressedSize > m_skip ? decompressedSize - m_skip : 0;
  m_end = std::min(available, m_limit);
}

bool JKRYaz0Output::put(u8 byte) {
  if (m_ring != nullptr) {
    m_ring[m_ringPos] = byte;
    m_ringPos = m_ringPos + 1 == m_ringSize ? 0 : m_ringPos + 1;
  }
  const bool keep = m_produced >= m_skip;
  ++m_produced;
  if (!keep) {
    return true;
  }
  if (m_staging != nullptr) {
    m_staging[m_stagingPos++] = byte;
    ++m_written;
    if (m_stagingPos == m_stagingSize) {
      return finish();
    }
    return true;
  }
  m_dst[m_written++] = byte;
  return true;
}

bool JKRYaz0Output::copy(u32 distance, u32 length) {
  if (m_ring != nullptr) {
    if (distance > m_produced || distance > m_ringSize) {
      return false;
    }
  } else if (distance > m_written) {
    return false;
  }
  for (u32 i = 0; i < length && !done(); ++i) {
    u8 byte;
    if (m_ring != nullptr) {
      byte = m_ring[(m_ringPos + m_ringSize - distance) % m_ringSize];
    } else {
      byte = m_dst[m_written - distance];
    }
    if (!put(byte)) {
      return false;
    }
  }
  return true;
}

bool JKRYaz0Output::finish() {
  if (m_staging == nullptr || m_stagingPos == 0) {
    return true;
  }
  const u32 length = JKRRoundUp32(m_stagingPos);
  if (!m_flush(m_staging, length, m_aramAddress)) {
    return false;
  }
  m_aramAddress += length;
  m_stagingPos = 0;
  return true;
}

s32 JKRDecodeYaz0Stream(JKRYaz0Window& window, JKRYaz0Output& output) {
  if (!window.has(16)) {
    return -1;
  }
  const u8* header = window.data();
  if (header[0] != 'Y' || header[1] != 'a' || header[2] != 'z' || header[3] != '0') {
    return -1;
  }
  output.begin(JKRReadBE32(header + 4));
  window.setPos(16);
  while (!output.done()) {
    if (window.needsRefill() && !window.refill()) {
      return -1;
    }
    u32 room = 0;
    u8* out = output.direct(&room);
    if (out != nullptr && window.has(kGroupBytes)) {
      // Whole groups while the window holds them: local cursors, straight into the output. Once the
      // first 4 KiB are out, every distance reaches written bytes.
      const u8* in = window.cursor();
      const u8* const groupStart = in;
      const u8* const inLimit = window.groupLimit();
      u8* const outStart = out;
      u8* const end = out + room;
      const u32 before = output.written();
      u8* const checkedUntil = before >= kStreamHistory ? out : out + (kStreamHistory - before);
      bool bad = false;
      do {
        u32 code = *in++;
        if (code == 0xFF && end - out >= 8) {
          std::memcpy(out, in, 8);
          out += 8;
          in += 8;
          continue;
        }
        for (int bit = 0; bit < 8 && out < end; ++bit, code <<= 1) {
          if ((code & 0x80) != 0) {
            *out++ = *in++;
            continue;
          }
          const u32 b0 = in[0];
          const u32 b1 = in[1];
          in += 2;
          const u32 distance = (((b0 & 0x0F) << 8) | b1) + 1;
          u32 length = (b0 >> 4) != 0 ? (b0 >> 4) + 2 : static_cast<u32>(*in++) + 0x12;
          if (out < checkedUntil && distance > before + static_cast<u32>(out - outStart)) {
            bad = true;
            break;
          }
          if (length > static_cast<u32>(end - out)) {
            length = static_cast<u32>(end - out);
          }
          const u8* from = out - distance;
          if (distance == 1) {
            std::memset(out, *from, length);
            out += length;
            continue;
          }
          if (distance >= 8) {
            while (length >= 8) {
              std::memcpy(out, from, 8);
              out += 8;
              from += 8;
              length -= 8;
            }
          }
          while (length-- != 0) {
            *out++ = *from++;
          }
        }
      } while (!bad && in < inLimit && out < end);
      window.advance(static_cast<u32>(in - groupStart));
      output.advance(static_cast<u32>(out - outStart));
      if (bad) {
        return -1;
      }
      continue;
    }
    if (!window.has(1)) {
      return -1;
    }
    u8 code = window.next();
    for (int bit = 0; bit < 8 && !output.done(); ++bit, code <<= 1) {
      if ((code & 0x80) != 0) {
        if (!window.has(1) || !output.put(window.next())) {
          return -1;
        }
        continue;
      }
      if (!window.has(2)) {
        return -1;
      }
      const u8 b0 = window.next();
      const u8 b1 = window.next();
      const u32 distance = ((static_cast<u32>(b0 & 0x0F) << 8) | b1) + 1;
      u32 length;
      if ((b0 >> 4) != 0) {
        length = static_cast<u32>(b0 >> 4) + 2;
      } else {
        if (!window.has(1)) {
          return -1;
        }
        length = static_cast<u32>(window.next()) + 0x12;
      }
      if (!output.copy(distance, length)) {
        return -1;
      }
    }
  }
  return output.finish() ? 0 : -1;
}
