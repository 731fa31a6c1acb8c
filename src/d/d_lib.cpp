#include "d/d_lib.h"

#include "narwick/os_time.h"

OSTime dLib_time_c::m_diffTime = 0;
OSTime dLib_time_c::m_stopTime = 0;
bool dLib_time_c::m_timeStopped = false;

OSTime dLib_time_c::getTime() {
  const OSTime now = OSGetTime();
  if (m_timeStopped) {
    // Count the stop so far as paused and restart it from now, so the answer stays put.
    m_diffTime += now - m_stopTime;
    m_stopTime = now;
  }
  return now - m_diffTime;
}

void dLib_time_c::stopTime() {
  if (!m_timeStopped) {
    m_stopTime = OSGetTime();
    m_timeStopped = true;
  }
}

void dLib_time_c::startTime() {
  if (m_timeStopped) {
    m_diffTime += OSGetTime() - m_stopTime;
    m_timeStopped = false;
  }
}
