#pragma once
// Background tasks: the worker pool, typed task handles, continuations and the shutdown hooks.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zuzuvavi {

namespace detail {

// Progress and cancellation of one background job, shared by its task handles and the pool.
struct TaskSignals {
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> total{0};
  std::atomic<bool> total_known{false};
  std::atomic<bool> cancel_requested{false};
};

// Queues a job on the worker pool. True: it runs exactly once on a worker with the raw signals pointer.
// False: it never runs and the caller completes its task on its own.
bool submit_task(std::function<void(TaskSignals*)> run, std::shared_ptr<TaskSignals> signals);
void register_shutdown_hook(std::function<void()> hook);
void run_shutdown_hooks();
// Stops and destroys the pool; the next submission makes a fresh one.
void shutdown_task_pool();

enum class TaskStatus : int { pending = 0, completed = 1, consumed = 2 };

template <typename T>
struct TaskState {
  using Continuation = std::function<void(std::optional<T>, std::exception_ptr)>;

  std::atomic<TaskStatus> status{TaskStatus::pending};
  std::mutex mutex;
  std::optional<T> value;
  std::exception_ptr exception;
  Continuation continuation;
};

}  // namespace detail

template <typename T>
class Task;

// What a job reports while it runs.
struct TaskProgress {
  uint64_t done = 0;
  std::optional<uint64_t> total;
};

// Handed to a spawned function: the cancel flag to watch and the progress to report.
struct TaskContext {
  detail::TaskSignals* signals = nullptr;

  bool cancel_requested() const {
    return signals != nullptr && signals->cancel_requested.load(std::memory_order_relaxed);
  }
  void set_done(uint64_t done) const {
    if (signals != nullptr) {
      signals->done.store(done);
    }
  }
  void set_total(std::optional<uint64_t> total) const {
    if (signals != nullptr) {
      signals->total.store(total.value_or(0));
      signals->total_known.store(total.has_value());
    }
  }
};

namespace detail {

// The producing side of a task.
template <typename T>
class TaskSource {
 public:
  TaskSource()
      : m_state(std::make_shared<TaskState<T>>()), m_signals(std::make_shared<TaskSignals>()) {}
  TaskSource(std::shared_ptr<TaskState<T>> state, std::shared_ptr<TaskSignals> signals)
      : m_state(std::move(state)), m_signals(std::move(signals)) {}

  Task<T> task() const { return Task<T>(m_state, m_signals); }
  const std::shared_ptr<TaskSignals>& signals() const { return m_signals; }

  void set_value(T value) const { complete(std::optional<T>(std::move(value)), nullptr); }
  void set_exception(std::exception_ptr error) const { complete(std::nullopt, std::move(error)); }

 private:
  void complete(std::optional<T> value, std::exception_ptr error) const {
    std::unique_lock lock(m_state->mutex);
    if (m_state->status.load() != TaskStatus::pending) {
      return;
    }
    if (m_state->continuation) {
      auto continuation = std::move(m_state->continuation);
      m_state->continuation = nullptr;
      m_state->status.store(TaskStatus::consumed);
      lock.unlock();
      continuation(std::move(value), std::move(error));
      return;
    }
    m_state->value = std::move(value);
    m_state->exception = std::move(error);
    m_state->status.store(TaskStatus::completed);
  }

  std::shared_ptr<TaskState<T>> m_state;
  std::shared_ptr<TaskSignals> m_signals;
};

template <typename T>
Task<T> make_ready_task(T value) {
  TaskSource<T> source;
  source.set_value(std::move(value));
  return source.task();
}

}  // namespace detail

// Handle of a background result. Dropping a pending task asks its work to stop.
template <typename T>
class Task {
 public:
  Task() = default;
  Task(std::shared_ptr<detail::TaskState<T>> state, std::shared_ptr<detail::TaskSignals> signals)
      : m_state(std::move(state)), m_signals(std::move(signals)) {}
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  Task(Task&& other) noexcept = default;
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      cancel_if_pending();
      m_state = std::move(other.m_state);
      m_signals = std::move(other.m_signals);
    }
    return *this;
  }
  ~Task() { cancel_if_pending(); }

  bool valid() const { return m_state != nullptr; }
  bool ready() const { return m_state && m_state->status.load() != detail::TaskStatus::pending; }

  // Yields the value once; rethrows the job's exception instead when it failed.
  std::optional<T> try_take() {
    if (!m_state) {
      return std::nullopt;
    }
    std::optional<T> value;
    std::exception_ptr error;
    {
      std::lock_guard lock(m_state->mutex);
      if (m_state->status.load() != detail::TaskStatus::completed) {
        return std::nullopt;
      }
      value = std::move(m_state->value);
      m_state->value.reset();
      error = std::move(m_state->exception);
      m_state->exception = nullptr;
      m_state->status.store(detail::TaskStatus::consumed);
    }
    if (error) {
      std::rethrow_exception(error);
    }
    return value;
  }

  void cancel() const {
    if (m_signals) {
      m_signals->cancel_requested.store(true);
    }
  }

  TaskProgress progress() const {
    TaskProgress progress;
    if (m_signals) {
      progress.done = m_signals->done.load();
      if (m_signals->total_known.load()) {
        progress.total = m_signals->total.load();
      }
    }
    return progress;
  }

  // Derives a task whose value is fn(value of this task); consumes this handle.
  template <typename Fn>
  auto map(Fn fn) -> Task<std::invoke_result_t<Fn&, T>> {
    using U = std::invoke_result_t<Fn&, T>;
    if (!m_state) {
      return Task<U>();
    }
    auto state = std::move(m_state);
    auto signals = std::move(m_signals);
    detail::TaskSource<U> derived(std::make_shared<detail::TaskState<U>>(), signals);
    Task<U> result = derived.task();
    auto holder = std::make_shared<Fn>(std::move(fn));
    auto continuation = [derived, holder](std::optional<T> value, std::exception_ptr error) {
      if (error) {
        derived.set_exception(std::move(error));
        return;
      }
      try {
        derived.set_value((*holder)(std::move(*value)));
      } catch (...) {
        derived.set_exception(std::current_exception());
      }
    };

    std::unique_lock lock(state->mutex);
    switch (state->status.load()) {
      case detail::TaskStatus::pending:
        state->continuation = std::move(continuation);
        return result;
      case detail::TaskStatus::completed: {
        auto value = std::move(state->value);
        state->value.reset();
        auto error = std::move(state->exception);
        state->exception = nullptr;
        state->status.store(detail::TaskStatus::consumed);
        lock.unlock();
        continuation(std::move(value), std::move(error));
        return result;
      }
      case detail::TaskStatus::consumed:
      default:
        lock.unlock();
        continuation(std::nullopt, std::make_exception_ptr(std::logic_error("Cannot map a consumed task")));
        return result;
    }
  }

 private:
  void cancel_if_pending() {
    if (m_state && m_state->status.load() == detail::TaskStatus::pending) {
      cancel();
    }
  }

  std::shared_ptr<detail::TaskState<T>> m_state;
  std::shared_ptr<detail::TaskSignals> m_signals;
};

// Runs fn(TaskContext&) on the worker pool and completes a task with its result or exception.
template <typename Fn>
auto spawn(Fn fn) -> Task<std::invoke_result_t<Fn&, TaskContext&>> {
  using R = std::invoke_result_t<Fn&, TaskContext&>;
  detail::TaskSource<R> source;
  Task<R> task = source.task();
  auto job = [source, fn = std::move(fn)](detail::TaskSignals* signals) mutable {
    try {
      TaskContext context{signals};
      source.set_value(fn(context));
    } catch (...) {
      source.set_exception(std::current_exception());
    }
  };
  if (!detail::submit_task(std::move(job), source.signals())) {
    source.set_exception(
        std::make_exception_ptr(std::runtime_error("Background worker pool could not accept the task")));
  }
  return task;
}

// Runs the registered shutdown hooks (network, WebSocket), then stops the worker pool.
// Waits for every worker, so never call it from a pool job.
void shutdown();

}  // namespace zuzuvavi
