#pragma once
// The render worker: one thread that runs the renderer's queued WebGPU work in submission order, and the slot
// pools of the frame lifecycle.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dadaza::gfx::render_worker {

struct SyncState {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  void complete();
  void wait();
};

struct QueueItem {
  enum Kind : uint8_t { BeginFrame = 0, EncodePass = 1, EndFrame = 2, Work = 3, Shutdown = 4 };
  Kind kind = Work;
  uint64_t frameId = 0;
  uint32_t passIndex = 0;
  std::function<void()> work;
  std::shared_ptr<SyncState> sync;
};

class BoundedQueue {
 public:
  explicit BoundedQueue(uint64_t capacity) : m_capacity(capacity) {}
  // Blocks while full; false (item dropped) when the queue is or becomes closed.
  bool push(QueueItem item);
  // The oldest item, waiting up to `timeoutMs`; items are still handed out after closing.
  std::optional<QueueItem> pop_for(uint32_t timeoutMs, bool& closedAndEmpty);
  void close();
  void reset();
  uint64_t size();

 private:
  uint64_t m_capacity;
  std::mutex m_mutex;
  std::condition_variable m_notEmpty;
  std::condition_variable m_notFull;
  std::deque<QueueItem> m_items;
  bool m_closed = false;
};

}  // namespace dadaza::gfx::render_worker

namespace dadaza::gfx {

// Numbered slots (frame slots, staging slots); the lowest free slot is always taken first.
class FrameSlotPool {
 public:
  explicit FrameSlotPool(size_t count) : m_free(count, true) {}
  std::optional<size_t> try_acquire();
  size_t acquire();
  void release(size_t slot);
  void reset();
  uint64_t free_count();

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<bool> m_free;
};

}  // namespace dadaza::gfx

namespace dadaza::gfx::render_worker {

void initialize();
void shutdown();
void enqueue_begin_frame(uint64_t frameId, std::function<void()> work);
void enqueue_encode_pass(uint64_t frameId, uint32_t passIndex, std::function<void()> work);
void enqueue_end_frame(uint64_t frameId, std::function<void()> work);
void enqueue_work(std::function<void()> work);
// Returns when every item queued before the call has run.
void synchronize();
bool is_worker_thread();
bool is_idle();
bool is_running();

}  // namespace dadaza::gfx::render_worker
