#include "JUtility/JUTDbPrint.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "J2DGraph/J2DGrafContext.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTFont.h"
#include "JUtility/JUTVideo.h"

JUTDbPrint* JUTDbPrint::sDebugPrint = nullptr;

JUTDbPrint::JUTDbPrint(JUTFont* font, JKRHeap* heap)
    : mFont(font), mHeap(heap != nullptr ? heap : JKRHeap::getCurrentHeap()) {}

JUTDbPrint* JUTDbPrint::start(JUTFont* font, JKRHeap* heap) {
  if (sDebugPrint == nullptr) {
    sDebugPrint = new (JKR_HEAP_TOKEN) JUTDbPrint(font, heap);
  }
  return sDebugPrint;
}

JUTFont* JUTDbPrint::changeFont(JUTFont* font) {
  JUTFont* previous = mFont;
  if (font != nullptr) {
    mFont = font;
  }
  return previous;
}

void JUTDbPrint::enter(int x, int y, int life, const char* text, int length) {
  if (length <= 0) {
    return;
  }
  // From the heap's tail, so that short-lived messages do not split its free space.
  void* block = operator new(offsetof(Message, mText) + static_cast<size_t>(length) + 1, JKR_HEAP_TOKEN, mHeap, -4);
  if (block == nullptr) {
    return;
  }
  Message* message = static_cast<Message*>(block);
  message->mX = static_cast<s16>(x);
  message->mY = static_cast<s16>(y);
  message->mLife = static_cast<s16>(life);
  message->mLength = static_cast<s16>(length);
  std::memcpy(message->mText, text, static_cast<size_t>(length));
  message->mText[length] = '\0';
  message->mNext = mFirst;
  mFirst = message;
}

void JUTDbPrint::flush() {
  const JUTVideo* video = JUTVideo::getManager();
  const int width = video != nullptr ? video->getFbWidth() : 640;
  const int height = video != nullptr ? video->getEfbHeight() : 480;
  flush(0, 0, width, height);
}

void JUTDbPrint::flush(int x, int y, int width, int height) {
  if (mFont == nullptr || mFirst == nullptr) {
    return;
  }
  J2DOrthoGraph ortho(static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(width), static_cast<f32>(height),
                      -1.0f, 1.0f);
  ortho.setPort();
  mFont->setGX();
  mFont->setCharColor(mCharColor);
  Message** link = &mFirst;
  while (Message* message = *link) {
    if (mVisible) {
      drawString(message->mX, message->mY, message->mLength, reinterpret_cast<const u8*>(message->mText));
    }
    message->mLife = static_cast<s16>(message->mLife - 1);
    if (message->mLife <= 0) {
      *link = message->mNext;
      operator delete(message, JKR_HEAP_TOKEN);
    } else {
      link = &message->mNext;
    }
  }
}

void JUTDbPrint::drawString(int x, int y, int length, const u8* text) {
  mFont->drawString_size_scale(static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(mFont->getWidth()),
                               static_cast<f32>(mFont->getHeight()), reinterpret_cast<const char*>(text),
                               static_cast<u32>(length), true);
}

u32 JUTDbPrint::getMessageCount() const {
  u32 count = 0;
  for (const Message* message = mFirst; message != nullptr; message = message->mNext) {
    ++count;
  }
  return count;
}

namespace jut_db_print {

void report_va(int x, int y, int life, const char* format, va_list args) {
  char text[256];
  const int length = std::vsnprintf(text, sizeof(text), format, args);
  if (length < 0 || JUTDbPrint::getManager() == nullptr) {
    return;
  }
  JUTDbPrint::getManager()->enter(x, y, life, text, length < 255 ? length : 255);
}

}  // namespace jut_db_print

void JUTReport(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  jut_db_print::report_va(x, y, 1, format, args);
  va_end(args);
}

void JUTReport(int x, int y, int life, const char* format, ...) {
  va_list args;
  va_start(args, format);
  jut_db_print::report_va(x, y, life, format, args);
  va_end(args);
}
