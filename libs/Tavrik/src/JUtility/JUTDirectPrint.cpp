#include "JUtility/JUTDirectPrint.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "JKernel/JKRHeap.h"
#include "narwick/os_memory.h"

JUTDirectPrint* JUTDirectPrint::sDirectPrint = nullptr;

namespace jut_direct_print {

constexpr u16 kCleared = 0x1080;

}  // namespace jut_direct_print

JUTDirectPrint::JUTDirectPrint() { setCharColor(255, 255, 255); }

JUTDirectPrint* JUTDirectPrint::start() {
  if (sDirectPrint == nullptr) {
    sDirectPrint = new (JKR_HEAP_TOKEN) JUTDirectPrint();
  }
  return sDirectPrint;
}

void JUTDirectPrint::changeFrameBuffer(void* buffer, u16 width, u16 height) {
  mFrameBuffer = buffer;
  mFrameWidth = width;
  mFrameHeight = height;
  mStride = static_cast<u16>((width + 15) & ~15);
  mFrameSize = static_cast<u32>(height) * mStride * 2;
}

void JUTDirectPrint::setCharColor(u8 r, u8 g, u8 b) {
  mCharColor = JUtility::TColor(r, g, b, 255);
  const int y = static_cast<int>(0.257 * r + 0.504 * g + 0.098 * b + 16.0);
  const int cb = static_cast<int>(-0.148 * r - 0.291 * g + 0.439 * b + 128.0);
  const int cr = static_cast<int>(0.439 * r - 0.368 * g - 0.071 * b + 128.0);
  mCharY = static_cast<u16>((y << 8) & 0xFF00);
  mCharCb = static_cast<u16>(cb);
  mCharCbHalf = static_cast<u16>(cb >> 1);
  mCharCbQuarter = static_cast<u16>(cb >> 2);
  mCharCr = static_cast<u16>(cr);
  mCharCrHalf = static_cast<u16>(cr >> 1);
  mCharCrQuarter = static_cast<u16>(cr >> 2);
}

void JUTDirectPrint::erase(int x, int y, int width, int height) {
  if (mFrameBuffer == nullptr) {
    return;
  }
  if (mFrameHeight > 300) {
    y *= 2;
    height *= 2;
  }
  if (mFrameWidth > 400) {
    x *= 2;
    width *= 2;
  }
  if (height <= 0 || width <= 0) {
    return;
  }
  u16* pixels = static_cast<u16*>(mFrameBuffer);
  for (int row = 0; row < height; ++row) {
    u16* line = pixels + (y + row) * mStride + x;
    for (int col = 0; col < width; ++col) {
      line[col] = jut_direct_print::kCleared;
    }
  }
}

void JUTDirectPrint::drawChar(int x, int y, int glyph) {
  const u32* words = glyph < 100 ? sFontData : sFontData2;
  const int g = glyph < 100 ? glyph : glyph - 100;
  const int shift = 31 - 6 * (g % 5);
  const bool tall = mFrameHeight >= 300;
  const bool wide = mFrameWidth >= 400;
  const int scaleX = wide ? 2 : 1;
  const int scaleY = tall ? 2 : 1;
  const int width = 6 * scaleX;
  u16* pixels = static_cast<u16*>(mFrameBuffer);
  for (int row = 0; row < 7; ++row) {
    const u32 word = words[(g / 5) * 7 + row];
    bool set[12];
    for (int px = 0; px < width; ++px) {
      const int bit = px / scaleX;
      set[px] = bit < 6 && ((word >> (shift - bit)) & 1) != 0;
    }
    for (int dy = 0; dy < scaleY; ++dy) {
      u16* line = pixels + (y * scaleY + row * scaleY + dy) * mStride + x * scaleX;
      for (int px = 0; px < width; ++px) {
        const bool odd = ((x * scaleX + px) & 1) != 0;
        const u16 half = odd ? mCharCrHalf : mCharCbHalf;
        const u16 quarter = odd ? mCharCrQuarter : mCharCbQuarter;
        const bool left = px > 0 && set[px - 1];
        const bool right = px + 1 < width && set[px + 1];
        const u16 chroma = static_cast<u16>((left ? quarter : 32) + (set[px] ? half : 64) + (right ? quarter : 32));
        line[px] = static_cast<u16>((set[px] ? mCharY : 0) | (chroma & 0xFF));
      }
    }
  }
}

void JUTDirectPrint::printSub(u16 x, u16 y, const char* text, bool clear) {
  const int length = static_cast<int>(std::strlen(text));
  if (clear) {
    erase(x - 6, y - 3, 6 * length + 12, 13);
  }
  const u16 startX = x;
  for (int i = 0; i < length; ++i) {
    const int code = sAsciiTable[static_cast<u8>(text[i]) & 0x7F];
    if (code == 253) {
      x = static_cast<u16>(x + 48 - ((x - startX + 47) % 48));
    } else if (code == 254) {
      y = static_cast<u16>(y + 7);
      x = startX;
    } else if (code == 255) {
      x = static_cast<u16>(x + 6);
    } else {
      drawChar(x, y, code);
      x = static_cast<u16>(x + 6);
    }
  }
  DCStoreRange(mFrameBuffer, mFrameSize);
}

void JUTDirectPrint::print(u16 x, u16 y, const char* format, ...) {
  if (mFrameBuffer == nullptr) {
    return;
  }
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  printSub(x, y, text, true);
}

void JUTDirectPrint::drawString(u16 x, u16 y, const char* text) { drawString_f(x, y, "%s", text); }

void JUTDirectPrint::drawString_f(u16 x, u16 y, const char* format, ...) {
  if (mFrameBuffer == nullptr) {
    return;
  }
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  printSub(x, y, text, false);
}
