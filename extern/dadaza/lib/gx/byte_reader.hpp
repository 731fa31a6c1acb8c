#pragma once
// A bounds-checked big-endian cursor over a span of command bytes. Running past the end throws StreamError;
// the command processor catches it and drops the rest of the span.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <fmt/format.h>

namespace dadaza {

// A malformed command stream.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline uint16_t byte_swap(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t byte_swap(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t byte_swap(uint64_t v) { return __builtin_bswap64(v); }

// A value from its big-endian bytes (floats from their bit pattern).
template <typename T>
inline T load_be(const uint8_t* p) {
  static_assert(std::is_arithmetic_v<T>);
  if constexpr (sizeof(T) == 1) {
    return static_cast<T>(p[0]);
  } else {
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    U raw;
    std::memcpy(&raw, p, sizeof(U));
    if constexpr (std::endian::native == std::endian::little) {
      raw = byte_swap(raw);
    }
    return std::bit_cast<T>(raw);
  }
}

class ByteReader {
 public:
  ByteReader(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}

  template <typename T>
  T read() {
    check(sizeof(T));
    T value = load_be<T>(m_data + m_pos);
    m_pos += sizeof(T);
    return value;
  }

  std::span<const uint8_t> take(uint64_t n) {
    check(n);
    std::span<const uint8_t> out(m_data + m_pos, n);
    m_pos += n;
    return out;
  }

  void skip(uint64_t n) {
    check(n);
    m_pos += n;
  }

  std::string read_string() {
    uint16_t length = read<uint16_t>();
    std::span<const uint8_t> text = take(length);
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
  }

  // Throws StreamError unless n more bytes are available.
  void check(uint64_t n) const {
    if (m_pos > m_size || m_size - m_pos < n) {
      throw StreamError(fmt::format("Reader overrun: need {} bytes at offset {}, have {}", n, m_pos,
                                    m_pos > m_size ? 0 : m_size - m_pos));
    }
  }

  const uint8_t* data() const { return m_data; }
  uint64_t size() const { return m_size; }
  uint64_t pos() const { return m_pos; }
  uint64_t remaining() const { return m_pos > m_size ? 0 : m_size - m_pos; }

 private:
  const uint8_t* m_data;
  uint64_t m_size;
  uint64_t m_pos = 0;
};

}  // namespace dadaza
