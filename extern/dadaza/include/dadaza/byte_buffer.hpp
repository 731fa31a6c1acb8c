#pragma once
// A growable byte container that either owns its memory or wraps memory that someone else owns (a mapped
// staging region). A wrapping buffer cannot grow: running out of room there is a fault of the caller.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace dadaza {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  // Wraps memory owned elsewhere.
  ByteBuffer(uint8_t* data, size_t capacity) : m_data(data), m_capacity(capacity), m_owned(false) {}
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept { swap(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    ByteBuffer(std::move(other)).swap(*this);
    return *this;
  }
  ~ByteBuffer() {
    if (m_owned) {
      std::free(m_data);
    }
  }

  uint8_t* data() { return m_data; }
  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }
  size_t capacity() const { return m_capacity; }
  bool owned() const { return m_owned; }

  // Empties the buffer; the memory stays.
  void clear() { m_size = 0; }

  // Makes room for `extra` more bytes; new capacity is zero-filled.
  void reserve_extra(size_t extra) { grow(m_size + extra); }

  void append(const void* data, size_t length) {
    grow(m_size + length);
    if (length != 0) {
      std::memcpy(m_data + m_size, data, length);
    }
    m_size += length;
  }

  template <typename T>
  void append(const T& value) {
    append(&value, sizeof(T));
  }

  // Appends `length` zero bytes.
  void append_zeroes(size_t length) {
    grow(m_size + length);
    if (length != 0) {
      std::memset(m_data + m_size, 0, length);
    }
    m_size += length;
  }

  void swap(ByteBuffer& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_owned, other.m_owned);
  }

 private:
  void grow(size_t needed) {
    if (needed <= m_capacity) {
      return;
    }
    if (m_data != nullptr && !m_owned) {
      std::abort();
    }
    size_t capacity = m_capacity * 2 > needed ? m_capacity * 2 : needed;
    auto* data = static_cast<uint8_t*>(std::realloc(m_data, capacity));
    if (data == nullptr) {
      std::abort();
    }
    std::memset(data + m_capacity, 0, capacity - m_capacity);
    m_data = data;
    m_capacity = capacity;
    m_owned = true;
  }

  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
  bool m_owned = true;
};

}  // namespace dadaza
