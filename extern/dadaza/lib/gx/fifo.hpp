#pragma once
// The CPU FIFO: the growable buffer into which the GX API writes the command stream on the game thread, and
// the hand-off of published bytes to the worker thread "Dadaza FIFO processor", which executes them. While a
// display list is recorded, writes go to the caller's buffer instead.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace dadaza::gx::fifo {

namespace detail {
// Read and written by the inline write path of every GX writer (game thread only).
extern uint8_t* sBufferData;
extern uint32_t sBufferSize;
extern uint32_t sBufferCapacity;
extern bool sInDisplayList;
extern uint8_t* sDlBuffer;
extern uint32_t sDlSize;
extern uint32_t sDlWritePos;
extern bool sDlOverflow;  // an append did not fit the list being recorded
}  // namespace detail

enum class ProcessingMode : uint32_t {
  WorkerThread = 2,  // commands run on the FIFO worker
};

using DrawDoneCallback = void (*)();

void init();
void shutdown();
void begin_frame();
void end_frame();

// Grows the buffer and appends `n` bytes.
void write_data_grow(const void* data, uint32_t n);

// Appends bytes to the display list being recorded (dropped when they do not fit) or to the FIFO buffer.
inline void write_data(const void* data, uint32_t n) {
  using namespace detail;
  if (sInDisplayList) {
    if (sDlSize - sDlWritePos >= n) {
      std::memcpy(sDlBuffer + sDlWritePos, data, n);
      sDlWritePos += n;
    } else {
      sDlOverflow = true;
    }
    return;
  }
  if (sBufferCapacity - sBufferSize >= n) {
    std::memcpy(sBufferData + sBufferSize, data, n);
    sBufferSize += n;
  } else {
    write_data_grow(data, n);
  }
}

// One big-endian field.
template <typename T>
inline void write(T value) {
  static_assert(std::is_arithmetic_v<T>);
  using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t,
                                                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  auto raw = std::bit_cast<U>(value);
  uint8_t bytes[sizeof(U)];
  for (size_t i = 0; i < sizeof(U); ++i) {
    bytes[i] = static_cast<uint8_t>(raw >> (8 * (sizeof(U) - 1 - i)));
  }
  write_data(bytes, sizeof(U));
}

// Hands the bytes written so far to the worker (inside a frame and outside display-list recording).
void publish();
// After each immediate draw.
void finish_draw();
// Overwrites 4 unpublished bytes of the FIFO buffer, big-endian.
void patch_u32(uint32_t offset, uint32_t value);
void begin_display_list(uint8_t* buffer, uint32_t size);
// Pads the list with NOPs to a multiple of 32 bytes and returns its size.
uint32_t end_display_list();
bool in_display_list();
// Some append did not fit the list recorded last (or being recorded); cleared when the next recording begins.
bool display_list_overflowed();
// Publishes everything written and waits until the worker has executed it; the buffer then starts over.
void drain();
const uint8_t* get_buffer_data();
uint32_t get_buffer_size();
// Discards the bytes written since the last publish.
void clear_buffer();
DrawDoneCallback set_draw_done_callback(DrawDoneCallback callback);
ProcessingMode processing_mode();

// The worker is running.
bool initialized();
bool frame_active();

namespace detail {
uint64_t stream_base();
uint64_t published_position();
uint64_t processed_position();
}  // namespace detail

}  // namespace dadaza::gx::fifo
