#include "JAudio2/JASReport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "JKernel/JKRHeap.h"
#include "narwick/os_thread.h"

namespace jas_report {

constexpr int kLineBytes = 64;

OSMutex sMutex;
char* sBuffer = nullptr;
int sLineMax = 0;
int sWriteIndex = 0;
int sFilled = 0;
std::atomic<bool> sReady{false};

}  // namespace jas_report

void JASReportInit(JKRHeap* heap, int lineMax) {
  using namespace jas_report;
  OSInitMutex(&sMutex);
  sBuffer = static_cast<char*>(JKRHeap::alloc(static_cast<u32>(lineMax * kLineBytes), 0, heap));
  if (sBuffer == nullptr) {
    return;
  }
  std::memset(sBuffer, 0, static_cast<size_t>(lineMax) * kLineBytes);
  sLineMax = lineMax;
  sWriteIndex = 0;
  sFilled = 0;
  sReady.store(true, std::memory_order_release);
}

void JASReport(const char* format, ...) {
  using namespace jas_report;
  if (!sReady.load(std::memory_order_acquire)) {
    return;
  }
  OSLockMutex(&sMutex);
  va_list args;
  va_start(args, format);
  std::vsnprintf(sBuffer + sWriteIndex * kLineBytes, kLineBytes, format, args);
  va_end(args);
  if (++sWriteIndex >= sLineMax) {
    sWriteIndex = 0;
  }
  if (sFilled < sLineMax) {
    ++sFilled;
  }
  OSUnlockMutex(&sMutex);
}

int JASReportCopyBuffer(char* dst, int maxLines) {
  using namespace jas_report;
  if (!sReady.load(std::memory_order_acquire)) {
    return 0;
  }
  OSLockMutex(&sMutex);
  if (maxLines < 0) {
    maxLines = sLineMax;
  }
  const int count = sFilled < maxLines ? sFilled : maxLines;
  int line = sWriteIndex;
  for (int i = 0; i < count; ++i) {
    line = line == 0 ? sLineMax - 1 : line - 1;
    std::memcpy(dst + i * kLineBytes, sBuffer + line * kLineBytes, kLineBytes);
  }
  OSUnlockMutex(&sMutex);
  return count;
}

int JASReportGetLineMax() { return jas_report::sLineMax; }
