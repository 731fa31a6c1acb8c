#pragma once
// A write cursor over a character buffer: the next free byte and how many remain.
#include <cstddef>

struct TextSpan {
  char* mPtr;
  size_t mSize;

  TextSpan() : mPtr(nullptr), mSize(0) {}
  TextSpan(char* ptr, size_t size) : mPtr(ptr), mSize(size) {}
  template <size_t N>
  TextSpan(char (&buffer)[N]) : mPtr(buffer), mSize(N) {}

  char* data() const { return mPtr; }
  size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }

  // Stores the character and advances; writing into an empty span ends the program.
  void put(char c);
  TextSpan& operator<<(char c) {
    put(c);
    return *this;
  }

  [[noreturn]] static void CrashSpawnEmpty();
};
