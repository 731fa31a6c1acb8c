#pragma once
// One EGL display and OpenGL 4.5 core context. Work runs on whichever thread holds the device's lock; the
// context is made current for the span of that work only, so any thread can be next.
#include <EGL/egl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dadaza::wgpu_impl::gl {

struct ContextInfo {
  std::string vendor;
  std::string renderer;
  std::string version;
  bool software = false;  // llvmpipe, softpipe and other CPU rasterisers
  bool s3tc = false;      // EXT_texture_compression_s3tc: with the core RGTC and BPTC formats, every BC format
};

class EglContext {
 public:
  EglContext() = default;
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // A context on the surfaceless platform; false with `why` set when there is none.
  bool open_headless(std::string& why);
  // A context on the X11 platform display `xlibDisplay` (a `Display*`), the one that makes window surfaces.
  bool open_x11(void* xlibDisplay, std::string& why);
  // A window surface for an X11 window, made once per window; EGL_NO_SURFACE on failure.
  EGLSurface window_surface(uint64_t window);
  EGLDisplay display() const { return m_display; }
  EGLContext context() const { return m_context; }

 private:
  bool create_context(EGLConfig config, std::string& why);

  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  EGLConfig m_config = nullptr;
  std::vector<std::pair<uint64_t, EGLSurface>> m_windows;
};

// Makes the context current on this thread (without a surface, or with `surface`) unless it already is, and
// releases it again.
class CurrentContext {
 public:
  explicit CurrentContext(const EglContext& context, EGLSurface surface = EGL_NO_SURFACE);
  ~CurrentContext();
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;
  bool ok() const { return m_ok; }

 private:
  const EglContext& m_context;
  bool m_made = false;
  bool m_ok = false;
};

// What the current context reports about itself.
ContextInfo query_context_info();

}  // namespace dadaza::wgpu_impl::gl
