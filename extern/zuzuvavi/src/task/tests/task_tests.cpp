#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "testing/wait.hpp"
#include "zuzuvavi/task.hpp"

using namespace std::chrono_literals;
using testing_support::Gate;
using testing_support::wait_until;
using zuzuvavi::Task;
using zuzuvavi::TaskContext;
using zuzuvavi::detail::TaskSource;

namespace {

template <typename T>
std::string take_error(Task<T>& task) {
  try {
    task.try_take();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Task_Handle, ReadyTaskYieldsItsValueOnce) {
  auto task = zuzuvavi::detail::make_ready_task(std::string("value"));
  EXPECT_TRUE(task.ready());
  EXPECT_EQ(task.try_take(), "value");
  EXPECT_FALSE(task.try_take().has_value());
  EXPECT_TRUE(task.ready());
}

TEST(Task_Handle, DroppingAPendingTaskRequestsCancellation) {
  TaskSource<int> source;
  auto signals = source.signals();
  {
    Task<int> task = source.task();
    EXPECT_FALSE(task.ready());
  }
  EXPECT_TRUE(signals->cancel_requested.load());

  TaskSource<int> done_source;
  {
    Task<int> task = done_source.task();
    done_source.set_value(1);
  }
  EXPECT_FALSE(done_source.signals()->cancel_requested.load());
}

TEST(Task_Handle, MoveAssigningOverAPendingTaskCancelsIt) {
  TaskSource<int> first;
  Task<int> task = first.task();
  task = zuzuvavi::detail::make_ready_task(5);
  EXPECT_TRUE(first.signals()->cancel_requested.load());
  EXPECT_EQ(task.try_take(), 5);
}

TEST(Task_Handle, ProgressReadsTheSignals) {
  TaskSource<int> source;
  Task<int> task = source.task();
  EXPECT_EQ(task.progress().done, 0u);
  EXPECT_FALSE(task.progress().total.has_value());
  source.signals()->done = 40;
  source.signals()->total = 100;
  source.signals()->total_known = true;
  EXPECT_EQ(task.progress().done, 40u);
  EXPECT_EQ(task.progress().total, 100u);
  EXPECT_EQ(Task<int>().progress().done, 0u);
  source.set_value(0);
}

TEST(Task_Map, MappingACompletedTaskRunsOnTheCallingThreadBeforeMapReturns) {
  auto task = zuzuvavi::detail::make_ready_task(20);
  std::thread::id ran_on;
  auto derived = task.map([&](int v) {
    ran_on = std::this_thread::get_id();
    return std::to_string(v + 1);
  });
  EXPECT_FALSE(task.valid());
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  ASSERT_TRUE(derived.ready());
  EXPECT_EQ(derived.try_take(), "21");
}

TEST(Task_Map, APendingTaskRunsTheContinuationOnTheCompletingThread) {
  TaskSource<int> source;
  std::atomic<bool> called{false};
  auto derived = source.task().map([&](int v) {
    called = true;
    return v * 2;
  });
  EXPECT_FALSE(called.load());
  EXPECT_FALSE(derived.ready());
  std::thread completer([&] { source.set_value(21); });
  completer.join();
  EXPECT_TRUE(called.load());
  EXPECT_EQ(derived.try_take(), 42);
}

TEST(Task_Map, MappingAnEmptyTaskGivesAnEmptyTask) {
  Task<int> empty;
  bool called = false;
  auto derived = empty.map([&](int v) {
    called = true;
    return v;
  });
  EXPECT_FALSE(derived.valid());
  EXPECT_FALSE(derived.ready());
  EXPECT_FALSE(called);
}

TEST(Task_Map, MappingATakenTaskFailsWithConsumed) {
  auto task = zuzuvavi::detail::make_ready_task(1);
  task.try_take();
  auto derived = task.map([](int v) { return v; });
  ASSERT_TRUE(derived.ready());
  EXPECT_EQ(take_error(derived), "Cannot map a consumed task");
}

TEST(Task_Map, AThrowingFunctionFailsTheDerivedTaskAndErrorsPassThrough) {
  auto task = zuzuvavi::detail::make_ready_task(1);
  auto derived = task.map([](int) -> int { throw std::runtime_error("parse failed"); });
  EXPECT_EQ(take_error(derived), "parse failed");

  TaskSource<int> failing;
  bool called = false;
  auto chained = failing.task().map([&](int v) {
    called = true;
    return v;
  });
  failing.set_exception(std::make_exception_ptr(std::runtime_error("first failed")));
  EXPECT_FALSE(called);
  EXPECT_EQ(take_error(chained), "first failed");
}

TEST(Task_Map, DerivedTasksShareTheCancelFlagAndProgress) {
  TaskSource<int> source;
  auto derived = source.task().map([](int v) { return v; }).map([](int v) { return v + 1; });
  source.signals()->done = 7;
  EXPECT_EQ(derived.progress().done, 7u);
  derived.cancel();
  EXPECT_TRUE(source.signals()->cancel_requested.load());
  // The canceled work still completes and its value is mapped like any other.
  source.set_value(1);
  EXPECT_EQ(derived.try_take(), 2);
}

TEST(Task_Spawn, RunsOnAWorkerAndReportsThroughTheContext) {
  auto task = zuzuvavi::spawn([](TaskContext& context) {
    context.set_total(10);
    context.set_done(10);
    return std::this_thread::get_id();
  });
  ASSERT_TRUE(wait_until([&] { return task.ready(); }));
  EXPECT_EQ(task.progress().done, 10u);
  EXPECT_EQ(task.progress().total, 10u);
  auto id = task.try_take();
  ASSERT_TRUE(id.has_value());
  EXPECT_NE(*id, std::this_thread::get_id());
}

TEST(Task_Spawn, AThrowingFunctionFailsTheTask) {
  auto task = zuzuvavi::spawn([](TaskContext&) -> int { throw std::runtime_error("verify failed"); });
  ASSERT_TRUE(wait_until([&] { return task.ready(); }));
  EXPECT_EQ(take_error(task), "verify failed");
}

TEST(Task_Spawn, ASpawnedFunctionSeesTheCancelOfItsTask) {
  Gate started;
  auto task = zuzuvavi::spawn([&](TaskContext& context) {
    started.open();
    return wait_until([&] { return context.cancel_requested(); });
  });
  ASSERT_TRUE(started.wait());
  task.cancel();
  ASSERT_TRUE(wait_until([&] { return task.ready(); }));
  EXPECT_EQ(task.try_take(), true);
}

TEST(Task_Spawn, ARefusedSpawnHoldsThePoolError) {
  // A stop in progress refuses new work: hold one job so the stop has to wait.
  Gate release;
  Gate running;
  auto blocker = zuzuvavi::spawn([&](TaskContext&) {
    running.open();
    release.wait();
    return 0;
  });
  ASSERT_TRUE(running.wait());
  std::thread stopper([] { zuzuvavi::detail::shutdown_task_pool(); });

  Task<int> refused;
  ASSERT_TRUE(wait_until([&] {
    refused = zuzuvavi::spawn([](TaskContext&) { return 1; });
    return refused.ready() && !take_error(refused).empty();
  }));
  refused = zuzuvavi::spawn([](TaskContext&) { return 1; });
  ASSERT_TRUE(refused.ready());
  EXPECT_EQ(take_error(refused), "Background worker pool could not accept the task");
  release.open();
  stopper.join();
  EXPECT_EQ(blocker.try_take(), 0);
}
