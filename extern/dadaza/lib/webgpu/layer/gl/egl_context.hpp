#pragma once
// One EGL display and OpenGL 4.5 core context. Work runs on whichever thread holds the device's lock; the
// context is made current for the span of that work only, so any thread can be next.
#include <EGL/egl.h>

#include <string>

namespace dadaza::wgpu_impl::gl {

struct ContextInfo {
  std::string vendor;
  std::string renderer;
  std::string version;
  bool software = false;  // llvmpipe, softpipe and other CPU rasterisers
};

class EglContext {
 public:
  EglContext() = default;
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // A context on the surfaceless platform; false with `why` set when there is none.
  bool open_headless(std::string& why);
  EGLDisplay display() const { return m_display; }
  EGLContext context() const { return m_context; }

 private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
};

// Makes the context current on this thread (without a surface) unless it already is, and releases it again.
class CurrentContext {
 public:
  explicit CurrentContext(const EglContext& context);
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
