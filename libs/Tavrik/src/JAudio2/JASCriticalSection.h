#pragma once
// Holds the one recursive audio lock for a scope; the same thread may nest sections. The host layer
// supplies the lock.
class JASCriticalSection {
 public:
  JASCriticalSection();
  ~JASCriticalSection();
  JASCriticalSection(const JASCriticalSection&) = delete;
  JASCriticalSection& operator=(const JASCriticalSection&) = delete;
};
