#pragma once
// Bounded string functions for every fixed-size name and text buffer. A text that does not fit, a
// buffer of size zero or a copy onto itself ends the program.
#include <cstdarg>
#include <cstddef>

void SafeStringCopy(char* dst, size_t size, const char* src);
// Copies what fits and always terminates.
void SafeStringCopyTruncate(char* dst, size_t size, const char* src);
void SafeStringCat(char* dst, size_t size, const char* src);
// vsnprintf into the buffer: the length the whole text needs, or -1 on a format error.
int SafeStringVPrintf(char* dst, size_t size, const char* format, va_list args);
int SafeStringPrintf(char* dst, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

template <size_t N>
void SafeStringCopy(char (&dst)[N], const char* src) {
  SafeStringCopy(dst, N, src);
}
template <size_t N>
void SafeStringCopyTruncate(char (&dst)[N], const char* src) {
  SafeStringCopyTruncate(dst, N, src);
}
template <size_t N>
void SafeStringCat(char (&dst)[N], const char* src) {
  SafeStringCat(dst, N, src);
}
template <size_t N>
__attribute__((format(printf, 2, 3))) int SafeStringPrintf(char (&dst)[N], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = SafeStringVPrintf(dst, N, format, args);
  va_end(args);
  return n;
}
