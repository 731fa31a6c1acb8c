#include "deadline.hpp"

#include <algorithm>

namespace zuzuvavi::http::detail {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// 0 or a negative time-out means 1 ms, never an unlimited wait.
int64_t positive_timeout(int64_t ms) { return ms < 2 ? 1 : ms; }

TimePoint saturating_add(TimePoint start, int64_t ms) {
  const int64_t limit = (TimePoint::max() - start).count() / 1000000;
  if (ms >= limit) {
    return TimePoint::max();
  }
  return start + milliseconds(ms);
}

}  // namespace

TimePoint steady_now() { return std::chrono::steady_clock::now(); }

Deadline::Tracker::Tracker(Clock clock) : m_clock(clock) { reset(); }

void Deadline::Tracker::reset() {
  m_startedAt = m_clock();
  m_lastActivity.store(m_startedAt.time_since_epoch().count());
  m_responseStarted.store(false);
}

void Deadline::Tracker::touch() { m_lastActivity.store(m_clock().time_since_epoch().count()); }

void Deadline::Tracker::start_response() {
  touch();
  m_responseStarted.store(true);
}

Deadline::Deadline(const Request& request, Clock clock)
    : m_clock(clock),
      m_connect(positive_timeout(request.connect_timeout)),
      m_idle(positive_timeout(request.idle_timeout)) {
  if (request.total_timeout) {
    m_totalDeadline = saturating_add(m_clock(), positive_timeout(*request.total_timeout));
  }
}

std::optional<int64_t> Deadline::remaining_total() const {
  if (!m_totalDeadline) {
    return std::nullopt;
  }
  const int64_t left = std::chrono::duration_cast<nanoseconds>(*m_totalDeadline - m_clock()).count();
  if (left < 1) {
    return 0;
  }
  if (left < 1000000) {
    return 1;
  }
  return left / 1000000;
}

int64_t Deadline::bounded_timeout(int64_t timeout_ms) const {
  int64_t bounded = positive_timeout(timeout_ms);
  if (auto left = remaining_total()) {
    bounded = std::max<int64_t>(std::min(bounded, *left), 1);
  }
  return bounded;
}

bool Deadline::total_expired() const { return m_totalDeadline && m_clock() >= *m_totalDeadline; }

bool Deadline::expired(const Tracker& tracker) const {
  if (total_expired()) {
    return true;
  }
  const TimePoint now = m_clock();
  if (!tracker.response_started()) {
    return now - tracker.started_at() >= milliseconds(m_connect);
  }
  return now - tracker.last_activity() >= milliseconds(m_idle);
}

}  // namespace zuzuvavi::http::detail
