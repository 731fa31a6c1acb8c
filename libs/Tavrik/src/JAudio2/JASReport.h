#pragma once
// The engine's report ring: the last lines reported, 64 bytes each, for the developer overlay.
#include "narwick/types.h"

class JKRHeap;

void JASReportInit(JKRHeap* heap, int lineMax);
void JASReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies up to maxLines lines (all when negative), newest first; the count copied.
int JASReportCopyBuffer(char* dst, int maxLines);
int JASReportGetLineMax();
