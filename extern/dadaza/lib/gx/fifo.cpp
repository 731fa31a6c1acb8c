#include "gx/fifo.hpp"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stop_token>

#include "dadaza/logging.hpp"
#include "dadaza/thread.hpp"
#include "gfx/recording.hpp"
#include "gx/command_processor.hpp"

namespace dadaza::gx::fifo {

namespace detail {
uint8_t* sBufferData = nullptr;
uint32_t sBufferSize = 0;
uint32_t sBufferCapacity = 0;
bool sInDisplayList = false;
uint8_t* sDlBuffer = nullptr;
uint32_t sDlSize = 0;
uint32_t sDlWritePos = 0;
bool sDlOverflow = false;
}  // namespace detail

namespace {

using namespace detail;

const Module FifoLog("dadaza::gx::fifo");

constexpr uint32_t kInitialCapacity = 65536;

bool sFrameActive = false;
uint64_t sStreamBase = 0;
std::atomic<uint64_t> sPublished{0};
std::atomic<uint64_t> sProcessed{0};
std::atomic<uint32_t> sWorkerWake{0};
std::atomic<DrawDoneCallback> sDrawDoneCallback{nullptr};
std::mutex sBufferMutex;
std::optional<thread::Thread> sWorkerThread;

void wake_worker() {
  sWorkerWake.fetch_add(1);
  sWorkerWake.notify_all();
}

void process_up_to(uint64_t target) {
  uint64_t done = sProcessed.load(std::memory_order_acquire);
  if (done < target) {
    gfx::detail::take_recording_ownership();  // until the next drain hands it back
  }
  while (done < target) {
    ProcessResult result;
    {
      std::lock_guard guard(sBufferMutex);
      uint64_t base = sStreamBase;
      uint64_t end = base + sBufferSize;
      if (done < base || target > end) {
        FifoLog.fatal("FIFO processing range [{}, {}) is outside buffered range [{}, {})", done, target, base, end);
      }
      result = process(sBufferData + (done - base), static_cast<uint32_t>(target - done));
    }
    if (result.consumed == 0 || result.consumed > target - done) {
      FifoLog.fatal("FIFO processor made invalid progress: processed {} of {} remaining bytes", result.consumed,
                target - done);
    }
    if (result.drawDone) {
      if (DrawDoneCallback callback = sDrawDoneCallback.load()) {
        callback();
      }
    }
    done += result.consumed;
    sProcessed.store(done, std::memory_order_release);
    sProcessed.notify_all();
  }
}

void worker_loop(std::stop_token token) {
  std::stop_callback onStop(token, [] { wake_worker(); });
  while (true) {
    uint32_t wake = sWorkerWake.load(std::memory_order_acquire);
    uint64_t published = sPublished.load(std::memory_order_acquire);
    uint64_t processed = sProcessed.load(std::memory_order_acquire);
    if (published != processed) {
      process_up_to(published);
      continue;
    }
    if (token.stop_requested()) {
      break;
    }
    sWorkerWake.wait(wake, std::memory_order_acquire);
  }
}

void start_worker() {
  if (sWorkerThread) {
    return;
  }
  sWorkerThread.emplace(thread::Options{"Dadaza FIFO processor", 1, 1}, worker_loop);
}

void stop_worker() {
  if (!sWorkerThread) {
    return;
  }
  sWorkerThread->request_stop();
  sWorkerThread->join();
  sWorkerThread.reset();
}

}  // namespace

void init() {
  stop_worker();
  std::free(sBufferData);
  sBufferData = static_cast<uint8_t*>(std::malloc(kInitialCapacity));
  if (sBufferData == nullptr) {
    FifoLog.fatal("fifo::init: failed to allocate {} bytes", kInitialCapacity);
  }
  sBufferSize = 0;
  sBufferCapacity = kInitialCapacity;
  sInDisplayList = false;
  sDlBuffer = nullptr;
  sDlSize = 0;
  sDlWritePos = 0;
  sFrameActive = false;
  sStreamBase = 0;
  sPublished.store(0);
  sProcessed.store(0);
  sWorkerWake.store(0);
  start_worker();
}

void shutdown() { stop_worker(); }

void begin_frame() { sFrameActive = true; }

void end_frame() {
  sFrameActive = false;
  clear_draw_cache();
}

void write_data_grow(const void* data, uint32_t n) {
  uint64_t needed = static_cast<uint64_t>(sBufferSize) + n;
  if (needed > 0xFFFFFFFFull) {
    FifoLog.fatal("fifo::write_data: buffer size overflow");
  }
  uint64_t capacity = std::max<uint64_t>(needed, static_cast<uint64_t>(sBufferCapacity) * 2);
  capacity = std::min<uint64_t>(capacity, 0xFFFFFFFFull);
  auto grow = [&] {
    auto* grown = static_cast<uint8_t*>(std::realloc(sBufferData, capacity));
    if (grown == nullptr) {
      FifoLog.fatal("fifo::write_data: failed to allocate {} bytes", capacity);
    }
    sBufferData = grown;
  };
  if (sWorkerThread) {
    std::lock_guard guard(sBufferMutex);
    grow();
  } else {
    grow();
  }
  if (n != 0) {
    std::memcpy(sBufferData + sBufferSize, data, n);
  }
  sBufferSize = static_cast<uint32_t>(needed);
  sBufferCapacity = static_cast<uint32_t>(capacity);
}

void publish() {
  if (!sFrameActive || sInDisplayList) {
    return;
  }
  uint64_t target = sStreamBase + sBufferSize;
  if (target <= sPublished.load(std::memory_order_relaxed)) {
    return;
  }
  sPublished.store(target, std::memory_order_release);
  wake_worker();
}

void finish_draw() {
  if (sFrameActive && !sInDisplayList) {
    publish();
  }
}

void patch_u32(uint32_t offset, uint32_t value) {
  if (sInDisplayList || static_cast<uint64_t>(offset) + 4 > sBufferSize) {
    FifoLog.fatal("fifo::patch_u32: invalid patch offset {} (buffer size {})", offset, sBufferSize);
  }
  if (sStreamBase + offset < sPublished.load(std::memory_order_acquire)) {
    FifoLog.fatal("fifo::patch_u32: offset {} is below the published watermark", offset);
  }
  uint8_t* p = sBufferData + offset;
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

void begin_display_list(uint8_t* buffer, uint32_t size) {
  sInDisplayList = true;
  sDlBuffer = buffer;
  sDlSize = size;
  sDlWritePos = 0;
  sDlOverflow = false;
}

uint32_t end_display_list() {
  sInDisplayList = false;
  uint32_t end = (sDlWritePos + 31u) & ~31u;
  while (sDlWritePos < end && sDlWritePos < sDlSize) {
    sDlBuffer[sDlWritePos++] = 0;
  }
  sDlBuffer = nullptr;
  sDlSize = 0;
  sDlWritePos = 0;
  return end;
}

bool in_display_list() { return sInDisplayList; }

bool display_list_overflowed() { return sDlOverflow; }

void drain() {
  if (sBufferSize == 0) {
    return;
  }
  uint64_t target = sStreamBase + sBufferSize;
  sPublished.store(target, std::memory_order_release);
  wake_worker();
  uint64_t processed = sProcessed.load(std::memory_order_acquire);
  while (processed < target) {
    sProcessed.wait(processed, std::memory_order_acquire);
    processed = sProcessed.load(std::memory_order_acquire);
  }
  gfx::detail::take_recording_ownership();
  std::lock_guard guard(sBufferMutex);
  sStreamBase = target;
  sBufferSize = 0;
}

const uint8_t* get_buffer_data() { return sBufferData; }
uint32_t get_buffer_size() { return sBufferSize; }

void clear_buffer() {
  if (sProcessed.load(std::memory_order_acquire) != sPublished.load(std::memory_order_acquire)) {
    FifoLog.fatal("fifo::clear_buffer: published commands are still pending");
  }
  std::lock_guard guard(sBufferMutex);
  sStreamBase = sProcessed.load(std::memory_order_acquire);
  sBufferSize = 0;
}

DrawDoneCallback set_draw_done_callback(DrawDoneCallback callback) { return sDrawDoneCallback.exchange(callback); }

ProcessingMode processing_mode() { return ProcessingMode::WorkerThread; }

bool initialized() { return sWorkerThread.has_value(); }
bool frame_active() { return sFrameActive; }

namespace detail {
uint64_t stream_base() { return sStreamBase; }
uint64_t published_position() { return sPublished.load(); }
uint64_t processed_position() { return sProcessed.load(); }
}  // namespace detail

}  // namespace dadaza::gx::fifo
