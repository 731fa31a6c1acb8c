#include "helpers/safe_string.h"

#include <cstdio>
#include <cstring>

#include "narwick/os.h"

namespace safe_string_detail {

void checkSize(size_t size) {
  if (size == 0) {
    OSPanic(__FILE__, __LINE__, "Target buffer cannot be size zero");
  }
}

void checkDistinct(const char* dst, const char* src) {
  if (dst == src) {
    OSPanic(__FILE__, __LINE__, "Cannot copy string to same buffer");
  }
}

}  // namespace safe_string_detail

void SafeStringCopy(char* dst, size_t size, const char* src) {
  safe_string_detail::checkSize(size);
  safe_string_detail::checkDistinct(dst, src);
  const size_t len = std::strlen(src);
  if (len > size - 1) {
    OSPanic(__FILE__, __LINE__, "Destination buffer too small! Need %zu, have %zu", len + 1, size);
  }
  std::memcpy(dst, src, len);
  std::memset(dst + len, 0, size - len);
}

void SafeStringCopyTruncate(char* dst, size_t size, const char* src) {
  safe_string_detail::checkDistinct(dst, src);
  safe_string_detail::checkSize(size);
  const size_t len = strnlen(src, size - 1);
  std::memcpy(dst, src, len);
  std::memset(dst + len, 0, size - len);
}

void SafeStringCat(char* dst, size_t size, const char* src) {
  safe_string_detail::checkSize(size);
  safe_string_detail::checkDistinct(dst, src);
  const size_t len = strnlen(dst, size);
  const size_t n = std::strlen(src);
  if (len + n + 1 > size) {
    OSPanic(__FILE__, __LINE__, "Destination buffer too small!");
  }
  std::memcpy(dst + len, src, n + 1);
}

int SafeStringVPrintf(char* dst, size_t size, const char* format, va_list args) {
  safe_string_detail::checkSize(size);
  return std::vsnprintf(dst, size, format, args);
}

int SafeStringPrintf(char* dst, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = SafeStringVPrintf(dst, size, format, args);
  va_end(args);
  return n;
}
