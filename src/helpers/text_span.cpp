#include "helpers/text_span.h"

#include "narwick/os.h"

void TextSpan::put(char c) {
  if (mSize == 0) {
    CrashSpawnEmpty();
  }
  *mPtr++ = c;
  mSize--;
}

void TextSpan::CrashSpawnEmpty() { OSPanic(__FILE__, __LINE__, "Span is empty!"); }
