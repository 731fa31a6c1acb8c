#pragma once
// Inspection and tuning of the worker pool, for tests.
#include <chrono>
#include <cstddef>

namespace zuzuvavi::detail {

struct TaskPoolCounts {
  size_t workers = 0;  // started and not yet retired
  size_t idle = 0;     // looking for work
  size_t threads = 0;  // worker records not yet joined
  size_t queued = 0;
};

// Counts of the current pool; all zero when there is none.
TaskPoolCounts task_pool_counts();
// How long a worker waits for work before it retires (30 s unless a test says otherwise).
void set_worker_idle_timeout(std::chrono::milliseconds timeout);

}  // namespace zuzuvavi::detail
