#pragma once
// A plain X11 window for the presentation smoke test. Xlib's headers stay in x_window.cpp: their macros
// (Status, None, Bool, ...) would clash with the WebGPU wrapper.
#include <cstdint>

namespace gl_test {

class XWindow {
 public:
  XWindow() = default;
  ~XWindow();
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  // Opens the display named by DISPLAY and maps a window; waits at most 500 ms for the server to map it.
  bool open(uint32_t width, uint32_t height);
  void* display() const { return m_display; }
  uint64_t window() const { return m_window; }
  void sync();
  // The window's pixel at (x, y) as 0xRRGGBB.
  uint32_t pixel(int x, int y);

 private:
  void* m_display = nullptr;
  uint64_t m_window = 0;
};

}  // namespace gl_test
