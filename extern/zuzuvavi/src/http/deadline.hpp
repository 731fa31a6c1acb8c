#pragma once
// Connect, idle and total time limits of one HTTP request.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "zuzuvavi/http.hpp"

namespace zuzuvavi::http::detail {

using TimePoint = std::chrono::steady_clock::time_point;
// Where the time comes from; tests hand in a clock of their own.
using Clock = TimePoint (*)();
TimePoint steady_now();

class Deadline {
 public:
  // When one transfer attempt began, when data last moved and whether the response has begun.
  class Tracker {
   public:
    explicit Tracker(Clock clock = &steady_now);
    void reset();
    void touch();
    void start_response();

    TimePoint started_at() const { return m_startedAt; }
    TimePoint last_activity() const { return TimePoint(TimePoint::duration(m_lastActivity.load())); }
    bool response_started() const { return m_responseStarted.load(); }

   private:
    Clock m_clock;
    TimePoint m_startedAt{};
    std::atomic<TimePoint::rep> m_lastActivity{0};
    std::atomic<bool> m_responseStarted{false};
  };

  explicit Deadline(const Request& request, Clock clock = &steady_now);

  int64_t connect_timeout() const { return m_connect; }
  int64_t idle_timeout() const { return m_idle; }
  std::optional<int64_t> remaining_total() const;
  // The time-out for one operating-system wait: at least 1 ms, cut to what is left of the total.
  int64_t bounded_timeout(int64_t timeout_ms) const;
  bool total_expired() const;
  bool expired(const Tracker& tracker) const;

 private:
  Clock m_clock;
  int64_t m_connect;
  int64_t m_idle;
  std::optional<TimePoint> m_totalDeadline;
};

}  // namespace zuzuvavi::http::detail
