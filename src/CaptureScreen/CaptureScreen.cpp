#include "CaptureScreen/CaptureScreen.h"

CaptureScreen::CaptureScreen(const JFWDisplay* display) : mDisplay(display), mField1(0) { (void)mField1; }

s32 CaptureScreen::getAlignedWidthBytes(s32 width) { return (3 * width + 3) & ~3; }

s32 CaptureScreen::getBmpBufferSize(s32 width, s32 height) { return height * getAlignedWidthBytes(width) + 54; }
