#include "gfx/render_worker/render_worker.hpp"

#include <atomic>
#include <chrono>

#include "dadaza/thread.hpp"

namespace dadaza::gfx::render_worker {
namespace {

constexpr uint64_t kQueueCapacity = 256;

BoundedQueue& queue() {
  static auto& instance = *new BoundedQueue(kQueueCapacity);
  return instance;
}

thread::Thread g_thread;
std::atomic<std::thread::id> g_workerThreadId{};
std::atomic<bool> g_running{false};
std::atomic<int64_t> g_pendingItems{0};

void run_item(QueueItem& item) {
  if (item.work) {
    item.work();
  }
  if (item.sync) {
    item.sync->complete();
  }
}

void enqueue(QueueItem item) {
  if (is_worker_thread()) {
    // Work the worker queues for itself never waits behind the queue.
    run_item(item);
    return;
  }
  if (g_running.load()) {
    g_pendingItems.fetch_add(1);
    std::shared_ptr<SyncState> sync = item.sync;
    if (!queue().push(std::move(item))) {
      // Dropped unrun; whoever waits for it is not kept waiting.
      g_pendingItems.fetch_sub(1);
      if (sync) {
        sync->complete();
      }
    }
    return;
  }
  // Without a worker the renderer works on the calling thread.
  run_item(item);
}

void worker_loop(std::stop_token stop) {
  g_workerThreadId.store(std::this_thread::get_id());
  for (;;) {
    bool closedAndEmpty = false;
    std::optional<QueueItem> item = queue().pop_for(1, closedAndEmpty);
    if (item) {
      bool last = item->kind == QueueItem::Shutdown;
      run_item(*item);
      g_pendingItems.fetch_sub(1);
      if (last) {
        break;
      }
      continue;
    }
    if (closedAndEmpty || stop.stop_requested()) {
      break;
    }
  }
  g_workerThreadId.store(std::thread::id{});
}

}  // namespace

void SyncState::complete() {
  std::lock_guard guard(mutex);
  done = true;
  cv.notify_all();
}

void SyncState::wait() {
  std::unique_lock lock(mutex);
  cv.wait(lock, [this] { return done; });
}

bool BoundedQueue::push(QueueItem item) {
  std::unique_lock lock(m_mutex);
  m_notFull.wait(lock, [this] { return m_closed || m_items.size() < m_capacity; });
  if (m_closed) {
    return false;
  }
  m_items.push_back(std::move(item));
  m_notEmpty.notify_one();
  return true;
}

std::optional<QueueItem> BoundedQueue::pop_for(uint32_t timeoutMs, bool& closedAndEmpty) {
  std::unique_lock lock(m_mutex);
  m_notEmpty.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_closed || !m_items.empty(); });
  closedAndEmpty = m_closed && m_items.empty();
  if (m_items.empty()) {
    return std::nullopt;
  }
  QueueItem item = std::move(m_items.front());
  m_items.pop_front();
  closedAndEmpty = false;
  m_notFull.notify_one();
  return item;
}

void BoundedQueue::close() {
  std::lock_guard guard(m_mutex);
  m_closed = true;
  m_notEmpty.notify_all();
  m_notFull.notify_all();
}

void BoundedQueue::reset() {
  std::deque<QueueItem> old;
  {
    std::lock_guard guard(m_mutex);
    old.swap(m_items);
    m_closed = false;
    m_notFull.notify_all();
  }
}

uint64_t BoundedQueue::size() {
  std::lock_guard guard(m_mutex);
  return m_items.size();
}

void initialize() {
  if (g_running.exchange(true)) {
    return;
  }
  queue().reset();
  g_pendingItems.store(0);
  if (g_thread.joinable()) {
    g_thread.request_stop();
    g_thread.join();
  }
  g_thread = thread::Thread({"Dadaza render worker", 1, 1}, worker_loop);
}

void shutdown() {
  if (!g_running.load()) {
    return;
  }
  QueueItem stop;
  stop.kind = QueueItem::Shutdown;
  g_pendingItems.fetch_add(1);
  if (!queue().push(std::move(stop))) {
    g_pendingItems.fetch_sub(1);
  }
  if (g_thread.joinable()) {
    g_thread.join();
  }
  g_running.store(false);
  queue().close();
  queue().reset();
  g_pendingItems.store(0);
}

void enqueue_begin_frame(uint64_t frameId, std::function<void()> work) {
  enqueue(QueueItem{QueueItem::BeginFrame, frameId, 0, std::move(work), nullptr});
}

void enqueue_encode_pass(uint64_t frameId, uint32_t passIndex, std::function<void()> work) {
  enqueue(QueueItem{QueueItem::EncodePass, frameId, passIndex, std::move(work), nullptr});
}

void enqueue_end_frame(uint64_t frameId, std::function<void()> work) {
  enqueue(QueueItem{QueueItem::EndFrame, frameId, 0, std::move(work), nullptr});
}

void enqueue_work(std::function<void()> work) { enqueue(QueueItem{QueueItem::Work, 0, 0, std::move(work), nullptr}); }

void synchronize() {
  if (is_worker_thread()) {
    return;
  }
  auto sync = std::make_shared<SyncState>();
  enqueue(QueueItem{QueueItem::Work, 0, 0, nullptr, sync});
  sync->wait();
}

bool is_worker_thread() {
  std::thread::id worker = g_workerThreadId.load();
  return worker != std::thread::id{} && worker == std::this_thread::get_id();
}

bool is_idle() { return g_pendingItems.load() == 0; }

bool is_running() { return g_running.load(); }

}  // namespace dadaza::gfx::render_worker

namespace dadaza::gfx {

std::optional<size_t> FrameSlotPool::try_acquire() {
  std::lock_guard guard(m_mutex);
  for (size_t i = 0; i < m_free.size(); ++i) {
    if (m_free[i]) {
      m_free[i] = false;
      return i;
    }
  }
  return std::nullopt;
}

size_t FrameSlotPool::acquire() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    for (size_t i = 0; i < m_free.size(); ++i) {
      if (m_free[i]) {
        m_free[i] = false;
        return i;
      }
    }
    m_cv.wait(lock);
  }
}

void FrameSlotPool::release(size_t slot) {
  std::lock_guard guard(m_mutex);
  if (slot < m_free.size()) {
    m_free[slot] = true;
    m_cv.notify_one();
  }
}

void FrameSlotPool::reset() {
  std::lock_guard guard(m_mutex);
  std::fill(m_free.begin(), m_free.end(), true);
  m_cv.notify_all();
}

uint64_t FrameSlotPool::free_count() {
  std::lock_guard guard(m_mutex);
  return static_cast<uint64_t>(std::count(m_free.begin(), m_free.end(), true));
}

}  // namespace dadaza::gfx
