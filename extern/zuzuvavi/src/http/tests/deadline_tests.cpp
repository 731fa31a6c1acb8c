#include <gtest/gtest.h>

#include "../deadline.hpp"

using namespace std::chrono_literals;
using zuzuvavi::http::Request;
using zuzuvavi::http::detail::Deadline;
using zuzuvavi::http::detail::TimePoint;

namespace {

// A clock that only moves when the test says so.
TimePoint g_now = TimePoint(1000s);
TimePoint fake_now() { return g_now; }

Request request(int64_t connect, int64_t idle, std::optional<int64_t> total = std::nullopt) {
  Request r;
  r.connect_timeout = connect;
  r.idle_timeout = idle;
  r.total_timeout = total;
  return r;
}

}  // namespace

TEST(HttpDeadline, TimeoutsBelowTwoMillisecondsBecomeOne) {
  struct Case {
    int64_t given;
    int64_t expected;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {10000, 10000}};
  for (const auto& c : cases) {
    Deadline deadline(request(c.given, c.given), &fake_now);
    EXPECT_EQ(deadline.connect_timeout(), c.expected) << c.given;
    EXPECT_EQ(deadline.idle_timeout(), c.expected) << c.given;
    EXPECT_FALSE(deadline.remaining_total().has_value());
    EXPECT_FALSE(deadline.total_expired());
  }
}

TEST(HttpDeadline, RemainingTotalRoundsTowardsWholeMilliseconds) {
  struct Case {
    std::chrono::nanoseconds elapsed;
    int64_t remaining;
  } cases[] = {
      {9999600us, 1},  // 0.4 ms left
      {10s, 0},        // exactly at the deadline
      {11s, 0},        // past it
      {9997100us, 2},  // 2.9 ms left
      {0s, 10000},
  };
  for (const auto& c : cases) {
    g_now = TimePoint(1000s);
    Deadline deadline(request(100, 100, 10000), &fake_now);
    g_now += c.elapsed;
    EXPECT_EQ(deadline.remaining_total(), c.remaining) << c.elapsed.count();
    EXPECT_EQ(deadline.total_expired(), c.remaining == 0) << c.elapsed.count();
  }
}

TEST(HttpDeadline, BoundedTimeoutIsCutToTheTimeLeft) {
  g_now = TimePoint(1000s);
  Deadline unbounded(request(100, 100), &fake_now);
  EXPECT_EQ(unbounded.bounded_timeout(10000), 10000);
  EXPECT_EQ(unbounded.bounded_timeout(0), 1);

  Deadline total(request(100, 100, 5000), &fake_now);
  g_now += 1500ms;
  EXPECT_EQ(total.bounded_timeout(10000), 3500);
  EXPECT_EQ(total.bounded_timeout(20), 20);
  g_now += 10s;
  EXPECT_EQ(total.bounded_timeout(10000), 1);
}

TEST(HttpDeadline, BeforeTheResponseOnlyTheConnectTimeoutCounts) {
  g_now = TimePoint(1000s);
  Deadline deadline(request(10000, 5000), &fake_now);
  Deadline::Tracker tracker(&fake_now);
  g_now += 9999ms;
  tracker.touch();
  EXPECT_FALSE(deadline.expired(tracker));
  g_now += 1ms;
  EXPECT_TRUE(deadline.expired(tracker));
}

TEST(HttpDeadline, AfterTheResponseOnlyTheIdleTimeCounts) {
  g_now = TimePoint(1000s);
  Deadline deadline(request(10000, 5000), &fake_now);
  Deadline::Tracker tracker(&fake_now);
  g_now += 8s;
  tracker.start_response();
  g_now += 4999ms;
  EXPECT_FALSE(deadline.expired(tracker));
  tracker.touch();
  g_now += 4999ms;  // the attempt is 18 s old
  EXPECT_FALSE(deadline.expired(tracker));
  g_now += 1ms;
  EXPECT_TRUE(deadline.expired(tracker));

  tracker.reset();
  EXPECT_FALSE(tracker.response_started());
  EXPECT_FALSE(deadline.expired(tracker));
}

TEST(HttpDeadline, ThePassedTotalWinsOverAnActiveTransfer) {
  g_now = TimePoint(1000s);
  Deadline deadline(request(10000, 5000, 3000), &fake_now);
  Deadline::Tracker tracker(&fake_now);
  tracker.start_response();
  g_now += 2999ms;
  tracker.touch();
  EXPECT_FALSE(deadline.expired(tracker));
  g_now += 1ms;
  EXPECT_TRUE(deadline.expired(tracker));
}
