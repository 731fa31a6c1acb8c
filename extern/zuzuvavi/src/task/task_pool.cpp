#include "task_pool.hpp"

#include <condition_variable>
#include <deque>
#include <list>
#include <system_error>
#include <thread>
#include <vector>

#include "zuzuvavi/log.hpp"
#include "zuzuvavi/task.hpp"

namespace zuzuvavi::detail {
namespace {

const Log Log("zuzuvavi::task");

constexpr size_t kMaxWorkers = 8;
std::atomic<int64_t> g_idleTimeoutMs{30000};

struct WorkItem {
  std::function<void(TaskSignals*)> run;
  std::shared_ptr<TaskSignals> signals;
};

class WorkerPool;
// Set on pool workers, so that a job that tries to stop its own pool is caught instead of hanging.
thread_local const WorkerPool* t_workerOf = nullptr;

class WorkerPool {
 public:
  WorkerPool() = default;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() { stop(); }

  bool submit(std::function<void(TaskSignals*)> run, std::shared_ptr<TaskSignals> signals) {
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
      return false;
    }
    reap_locked();
    std::erase_if(m_liveSignals, [](const std::weak_ptr<TaskSignals>& weak) { return weak.expired(); });
    m_liveSignals.push_back(signals);
    m_queue.push_back(WorkItem{std::move(run), std::move(signals)});

    if (m_queue.size() > m_idleCount && m_workerCount < kMaxWorkers) {
      m_workers.push_back(std::make_unique<Worker>());
      ++m_workerCount;
      Worker* worker = m_workers.back().get();
      try {
        worker->thread = std::thread([this, worker] { worker_main(worker); });
      } catch (const std::exception& e) {
        Log.error("Could not start task worker: {}", e.what());
        worker_start_failed_locked(worker);
      } catch (...) {
        Log.error("Could not start task worker: unknown exception");
        worker_start_failed_locked(worker);
      }
      if (m_workerCount == 0) {
        m_queue.pop_back();
        return false;
      }
    }
    m_workAvailable.notify_one();
    return true;
  }

  void stop() {
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
      return;
    }
    if (t_workerOf == this) {
      // Waiting for every worker from inside one of them would never end.
      Log.fatal("{}: {}", "stop", std::make_error_code(std::errc::resource_deadlock_would_occur).message());
    }
    m_stopping = true;
    for (const auto& weak : m_liveSignals) {
      if (auto signals = weak.lock()) {
        signals->cancel_requested.store(true);
      }
    }
    m_workAvailable.notify_all();
    m_workersChanged.wait(lock, [this] { return m_workerCount == 0; });
    lock.unlock();

    for (auto& worker : m_workers) {
      if (!worker->thread.joinable()) {
        continue;
      }
      try {
        worker->thread.join();
      } catch (const std::exception& e) {
        Log.fatal("{}: {}", "stop", e.what());
      } catch (...) {
        Log.fatal("{}: unknown exception", "stop");
      }
    }
    m_workers.clear();
  }

  TaskPoolCounts counts() {
    std::lock_guard lock(m_mutex);
    return TaskPoolCounts{m_workerCount, m_idleCount, m_workers.size(), m_queue.size()};
  }

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void reap_locked() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
      if ((*it)->finished.load()) {
        if ((*it)->thread.joinable()) {
          (*it)->thread.join();
        }
        it = m_workers.erase(it);
      } else {
        ++it;
      }
    }
  }

  void worker_start_failed_locked(Worker* worker) {
    --m_workerCount;
    m_workers.remove_if([worker](const std::unique_ptr<Worker>& w) { return w.get() == worker; });
  }

  void retire_locked(Worker* worker) {
    --m_workerCount;
    worker->finished.store(true);
    m_workersChanged.notify_all();
  }

  static std::chrono::steady_clock::time_point idle_deadline() {
    auto now = std::chrono::steady_clock::now();
    auto timeout = std::chrono::milliseconds(g_idleTimeoutMs.load());
    if (std::chrono::steady_clock::time_point::max() - now < timeout) {
      return std::chrono::steady_clock::time_point::max();
    }
    return now + timeout;
  }

  void worker_main(Worker* worker) {
    t_workerOf = this;
    std::unique_lock lock(m_mutex);
    for (;;) {
      ++m_idleCount;
      const auto deadline = idle_deadline();
      bool timedOut = false;
      while (m_queue.empty() && !m_stopping) {
        if (m_workAvailable.wait_until(lock, deadline) == std::cv_status::timeout && m_queue.empty() &&
            !m_stopping) {
          timedOut = true;
          break;
        }
      }
      --m_idleCount;
      if (timedOut || (m_stopping && m_queue.empty())) {
        retire_locked(worker);
        return;
      }
      WorkItem item = std::move(m_queue.front());
      m_queue.pop_front();
      lock.unlock();
      bool failed = true;
      try {
        item.run(item.signals.get());
        failed = false;
      } catch (const std::exception& e) {
        Log.error("{}: {}", "worker_main", e.what());
      } catch (...) {
        Log.error("{}: unknown exception", "worker_main");
      }
      item = WorkItem{};
      lock.lock();
      if (failed) {
        retire_locked(worker);
        return;
      }
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_workAvailable;
  std::condition_variable m_workersChanged;
  std::deque<WorkItem> m_queue;
  std::vector<std::weak_ptr<TaskSignals>> m_liveSignals;
  std::list<std::unique_ptr<Worker>> m_workers;
  size_t m_workerCount = 0;
  size_t m_idleCount = 0;
  bool m_stopping = false;
};

// Declared in this order so that the pool goes before the mutexes at exit.
std::mutex g_hooksMutex;
std::mutex g_shutdownMutex;
std::mutex g_poolMutex;
bool g_poolShuttingDown = false;
std::vector<std::function<void()>> g_shutdownHooks;
std::unique_ptr<WorkerPool> g_pool;

}  // namespace

bool submit_task(std::function<void(TaskSignals*)> run, std::shared_ptr<TaskSignals> signals) {
  std::lock_guard lock(g_poolMutex);
  if (g_poolShuttingDown) {
    return false;
  }
  try {
    if (!g_pool) {
      g_pool = std::make_unique<WorkerPool>();
    }
    return g_pool->submit(std::move(run), std::move(signals));
  } catch (const std::exception& e) {
    Log.error("{}: {}", "submit_task", e.what());
  } catch (...) {
    Log.error("{}: unknown exception", "submit_task");
  }
  return false;
}

void register_shutdown_hook(std::function<void()> hook) {
  std::lock_guard lock(g_hooksMutex);
  g_shutdownHooks.push_back(std::move(hook));
}

void run_shutdown_hooks() {
  std::vector<std::function<void()>> hooks;
  try {
    std::lock_guard lock(g_hooksMutex);
    hooks = g_shutdownHooks;
  } catch (const std::exception& e) {
    Log.error("{}: {}", "run_shutdown_hooks", e.what());
    return;
  } catch (...) {
    Log.error("{}: unknown exception", "run_shutdown_hooks");
    return;
  }
  for (auto& hook : hooks) {
    try {
      hook();
    } catch (const std::exception& e) {
      Log.error("{}: {}", "run_shutdown_hooks", e.what());
    } catch (...) {
      Log.error("{}: unknown exception", "run_shutdown_hooks");
    }
  }
}

void shutdown_task_pool() {
  std::unique_ptr<WorkerPool> pool;
  {
    std::lock_guard lock(g_poolMutex);
    if (g_poolShuttingDown) {
      return;
    }
    g_poolShuttingDown = true;
    pool = std::move(g_pool);
  }
  if (pool) {
    pool->stop();
  }
  {
    std::lock_guard lock(g_poolMutex);
    g_poolShuttingDown = false;
  }
  pool.reset();
}

TaskPoolCounts task_pool_counts() {
  std::lock_guard lock(g_poolMutex);
  if (!g_pool) {
    return {};
  }
  return g_pool->counts();
}

void set_worker_idle_timeout(std::chrono::milliseconds timeout) { g_idleTimeoutMs.store(timeout.count()); }

}  // namespace zuzuvavi::detail

namespace zuzuvavi {

void shutdown() {
  std::lock_guard lock(detail::g_shutdownMutex);
  detail::run_shutdown_hooks();
  detail::shutdown_task_pool();
}

}  // namespace zuzuvavi
