#pragma once
// The screenshot helper of a display; only its bitmap sizes remain, the capture itself does nothing.
#include "narwick/types.h"

class JFWDisplay;

class CaptureScreen {
 public:
  explicit CaptureScreen(const JFWDisplay* display);

  // One row of a 24-bit bitmap, padded to four bytes.
  static s32 getAlignedWidthBytes(s32 width);
  // Pixel rows plus the file and information headers.
  static s32 getBmpBufferSize(s32 width, s32 height);

  void makeBmpFromEfb() {}
  void openBmp() {}
  void closeBmp() {}
  void saveBmp() {}

  const JFWDisplay* display() const { return mDisplay; }

 private:
  const JFWDisplay* mDisplay;
  u32 mField1;
};
