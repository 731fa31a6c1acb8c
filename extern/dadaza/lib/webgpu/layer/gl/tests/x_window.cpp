#include "webgpu/layer/gl/tests/x_window.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

namespace gl_test {

XWindow::~XWindow() {
  auto* display = static_cast<Display*>(m_display);
  if (display != nullptr) {
    if (m_window != 0) {
      XDestroyWindow(display, static_cast<Window>(m_window));
    }
    XCloseDisplay(display);
  }
}

bool XWindow::open(uint32_t width, uint32_t height) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  m_display = display;
  int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  m_window = window;
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);  // a loaded Xvfb can be slow to map
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, window, MapNotify, &event)) {
      return true;
    }
    XSync(display, False);
  }
  return false;
}

void XWindow::sync() { XSync(static_cast<Display*>(m_display), False); }

uint32_t XWindow::pixel(int x, int y) {
  XImage* image =
      XGetImage(static_cast<Display*>(m_display), static_cast<Window>(m_window), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return 0xDEADBEEF;
  }
  unsigned long value = XGetPixel(image, 0, 0);
  auto channel = [&](unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<uint32_t>((value >> shift) & 0xFF);
  };
  uint32_t rgb = channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
  XDestroyImage(image);
  return rgb;
}

}  // namespace gl_test
