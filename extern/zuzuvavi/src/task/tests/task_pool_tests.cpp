#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "../task_pool.hpp"
#include "testing/log_capture.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/task.hpp"

using namespace std::chrono_literals;
using testing_support::Gate;
using testing_support::LogCapture;
using testing_support::wait_until;
using zuzuvavi::detail::submit_task;
using zuzuvavi::detail::task_pool_counts;
using zuzuvavi::detail::TaskSignals;

namespace {

// Each test starts and ends with no pool and the normal idle time.
class TaskPool : public ::testing::Test {
 protected:
  void SetUp() override {
    zuzuvavi::detail::shutdown_task_pool();
    zuzuvavi::detail::set_worker_idle_timeout(30s);
  }
  void TearDown() override {
    release.open();
    zuzuvavi::detail::shutdown_task_pool();
    zuzuvavi::detail::set_worker_idle_timeout(30s);
  }

  // Outlives the jobs that wait at it: the pool is stopped before the fixture goes.
  Gate release;
};

std::shared_ptr<TaskSignals> signals() { return std::make_shared<TaskSignals>(); }

}  // namespace

TEST_F(TaskPool, NineLongJobsStartEightWorkersAndTheNinthWaits) {
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(submit_task(
        [&](TaskSignals*) {
          ++started;
          release.wait();
          ++finished;
        },
        signals()));
  }
  ASSERT_TRUE(wait_until([&] { return started.load() == 8; }));
  auto counts = task_pool_counts();
  EXPECT_EQ(counts.workers, 8u);
  EXPECT_EQ(counts.threads, 8u);
  EXPECT_EQ(counts.queued, 1u);
  EXPECT_EQ(started.load(), 8);

  release.open();
  ASSERT_TRUE(wait_until([&] { return finished.load() == 9; }));
  EXPECT_LE(task_pool_counts().threads, 8u);
}

TEST_F(TaskPool, AnIdleWorkerTakesTheFirstJobAndTheSecondStartsANewWorker) {
  std::atomic<bool> ran{false};
  ASSERT_TRUE(submit_task([&](TaskSignals*) { ran = true; }, signals()));
  ASSERT_TRUE(wait_until([&] { return ran.load() && task_pool_counts().idle == 1; }));
  EXPECT_EQ(task_pool_counts().workers, 1u);

  std::atomic<int> running{0};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(submit_task(
        [&](TaskSignals*) {
          ++running;
          release.wait();
        },
        signals()));
  }
  ASSERT_TRUE(wait_until([&] { return running.load() == 2; }));
  EXPECT_EQ(task_pool_counts().workers, 2u);
  release.open();
}

TEST_F(TaskPool, AnIdleWorkerRetiresAndIsJoinedByTheNextSubmission) {
  zuzuvavi::detail::set_worker_idle_timeout(20ms);
  std::atomic<int> ran{0};
  ASSERT_TRUE(submit_task([&](TaskSignals*) { ++ran; }, signals()));
  ASSERT_TRUE(wait_until([&] { return task_pool_counts().workers == 0; }));
  EXPECT_EQ(ran.load(), 1);
  // Retired but not yet joined.
  EXPECT_EQ(task_pool_counts().threads, 1u);

  zuzuvavi::detail::set_worker_idle_timeout(30s);
  ASSERT_TRUE(submit_task([&](TaskSignals*) { release.wait(); }, signals()));
  auto counts = task_pool_counts();
  EXPECT_EQ(counts.threads, 1u);
  EXPECT_EQ(counts.workers, 1u);
  release.open();
}

TEST_F(TaskPool, StopRunsEveryQueuedJobWithCancellationRequested) {
  std::atomic<int> running{0};
  std::atomic<int> called{0};
  std::atomic<int> saw_cancel{0};
  auto job = [&](TaskSignals* s) {
    ++called;
    ++running;
    release.wait();
    if (s->cancel_requested.load()) {
      ++saw_cancel;
    }
  };
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(submit_task(job, signals()));
  }
  ASSERT_TRUE(wait_until([&] { return running.load() == 8; }));

  std::thread stopper([] { zuzuvavi::shutdown(); });
  // While the stop waits for the workers, submissions are refused.
  ASSERT_TRUE(wait_until([&] { return !submit_task([](TaskSignals*) {}, signals()); }));
  release.open();
  stopper.join();

  EXPECT_EQ(called.load(), 12);
  EXPECT_EQ(saw_cancel.load(), 12);
  EXPECT_EQ(task_pool_counts().workers, 0u);

  std::atomic<bool> ran{false};
  EXPECT_TRUE(submit_task([&](TaskSignals*) { ran = true; }, signals()));
  EXPECT_TRUE(wait_until([&] { return ran.load(); }));
}

TEST_F(TaskPool, AThrowingJobIsLoggedAndCostsOnlyItsWorker) {
  LogCapture log;
  std::atomic<bool> thrown{false};
  ASSERT_TRUE(submit_task(
      [&](TaskSignals*) {
        thrown = true;
        throw std::runtime_error("boom");
      },
      signals()));
  ASSERT_TRUE(wait_until([&] { return thrown.load() && task_pool_counts().workers == 0; }));
  ASSERT_TRUE(wait_until([&] { return log.count("ERROR|zuzuvavi::task|worker_main: boom") == 1; }));

  std::atomic<bool> ran{false};
  ASSERT_TRUE(submit_task([&](TaskSignals*) { ran = true; }, signals()));
  EXPECT_TRUE(wait_until([&] { return ran.load(); }));

  // An empty callable counts as a throwing job.
  ASSERT_TRUE(submit_task(nullptr, signals()));
  EXPECT_TRUE(wait_until([&] { return log.count("ERROR|zuzuvavi::task|worker_main:") == 2; }));
}

TEST_F(TaskPool, AJobWithoutSignalsRunsWithANullPointer) {
  std::atomic<int> seen{-1};
  ASSERT_TRUE(submit_task([&](TaskSignals* s) { seen = s == nullptr ? 1 : 0; }, nullptr));
  ASSERT_TRUE(wait_until([&] { return seen.load() != -1; }));
  EXPECT_EQ(seen.load(), 1);
  zuzuvavi::detail::shutdown_task_pool();
}

// Hooks are never removed, so they only act while their test runs.
struct HookRecord {
  std::atomic<bool> active{false};
  std::mutex mutex;
  std::vector<std::string> order;
  std::atomic<bool> hook_job_ran{false};
};
HookRecord g_hooks;

TEST_F(TaskPool, ShutdownRunsHooksInOrderBeforeThePoolStops) {
  LogCapture log;
  zuzuvavi::detail::register_shutdown_hook([] {
    if (!g_hooks.active) {
      return;
    }
    std::lock_guard lock(g_hooks.mutex);
    g_hooks.order.push_back("first");
    // The pool still takes work while the hooks run.
    g_hooks.hook_job_ran = false;
    EXPECT_TRUE(submit_task([](TaskSignals*) { g_hooks.hook_job_ran = true; }, signals()));
  });
  zuzuvavi::detail::register_shutdown_hook([] {
    if (g_hooks.active) {
      throw std::runtime_error("hook failed");
    }
  });
  zuzuvavi::detail::register_shutdown_hook([] {
    if (!g_hooks.active) {
      return;
    }
    std::lock_guard lock(g_hooks.mutex);
    g_hooks.order.push_back("last");
  });

  g_hooks.active = true;
  zuzuvavi::shutdown();
  g_hooks.active = false;
  std::lock_guard lock(g_hooks.mutex);
  EXPECT_EQ(g_hooks.order, (std::vector<std::string>{"first", "last"}));
  EXPECT_TRUE(g_hooks.hook_job_ran.load());
  EXPECT_EQ(log.count("ERROR|zuzuvavi::task|run_shutdown_hooks: hook failed"), 1u);
}

TEST_F(TaskPool, AnEmptyHookIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  static std::atomic<int> after{0};
  zuzuvavi::detail::run_shutdown_hooks();
  int before = after.load();
  zuzuvavi::detail::register_shutdown_hook(nullptr);
  zuzuvavi::detail::register_shutdown_hook([] { ++after; });
  zuzuvavi::detail::run_shutdown_hooks();
  EXPECT_EQ(after.load(), before + 1);
  EXPECT_TRUE(log.contains("ERROR|zuzuvavi::task|run_shutdown_hooks: bad_function_call"));
}

TEST(TaskPoolDeathTest, StoppingThePoolFromOneOfItsJobsIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Gate done;
        submit_task(
            [&](TaskSignals*) {
              zuzuvavi::detail::shutdown_task_pool();
              done.open();
            },
            nullptr);
        done.wait(std::chrono::milliseconds(5000));
      },
      "stop: Resource deadlock");
}
