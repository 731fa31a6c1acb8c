#include "webgpu/layer/gl/egl_context.hpp"

#include <EGL/eglext.h>

#include <fmt/format.h>

#include <cstring>
#include <string_view>

#include "webgpu/layer/gl/gl.hpp"

namespace dadaza::wgpu_impl::gl {
namespace egl_context {

bool has_extension(const char* list, const char* name) {
  if (list == nullptr) {
    return false;
  }
  size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    bool starts = at == list || at[-1] == ' ';
    bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) {
      return true;
    }
  }
  return false;
}

std::string egl_error(const char* what) { return fmt::format("{} failed (EGL error 0x{:04X})", what, eglGetError()); }

}  // namespace egl_context

EglContext::~EglContext() {
  for (auto& [window, surface] : m_windows) {
    eglDestroySurface(m_display, surface);
  }
  if (m_context != EGL_NO_CONTEXT) {
    if (eglGetCurrentContext() == m_context) {
      eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(m_display, m_context);
  }
  // The display stays initialised: other devices of the process may share it.
}

bool EglContext::open_headless(std::string& why) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!egl_context::has_extension(client, "EGL_MESA_platform_surfaceless")) {
    why = "EGL has no surfaceless platform";
    return false;
  }
  m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (m_display == EGL_NO_DISPLAY || eglInitialize(m_display, &major, &minor) != EGL_TRUE) {
    why = egl_context::egl_error("eglInitialize");
    m_display = EGL_NO_DISPLAY;
    return false;
  }
  const char* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
  if (!egl_context::has_extension(extensions, "EGL_KHR_surfaceless_context") ||
      !egl_context::has_extension(extensions, "EGL_KHR_no_config_context")) {
    why = "EGL lacks surfaceless or configless contexts";
    return false;
  }
  return create_context(EGL_NO_CONFIG_KHR, why);
}

bool EglContext::create_context(EGLConfig config, std::string& why) {
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
    why = egl_context::egl_error("eglBindAPI");
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, attributes);
  if (m_context == EGL_NO_CONTEXT) {
    why = egl_context::egl_error("Creating an OpenGL 4.5 core context");
    return false;
  }
  return true;
}

bool EglContext::open_x11(void* xlibDisplay, std::string& why) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!egl_context::has_extension(client, "EGL_KHR_platform_x11") &&
      !egl_context::has_extension(client, "EGL_EXT_platform_x11")) {
    why = "EGL has no X11 platform";
    return false;
  }
  m_display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, xlibDisplay, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (m_display == EGL_NO_DISPLAY || eglInitialize(m_display, &major, &minor) != EGL_TRUE) {
    why = egl_context::egl_error("eglInitialize on the X11 display");
    m_display = EGL_NO_DISPLAY;
    return false;
  }
  if (!egl_context::has_extension(eglQueryString(m_display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    why = "EGL lacks surfaceless contexts";
    return false;
  }
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                           EGL_GREEN_SIZE,   8,             EGL_BLUE_SIZE,       8,              EGL_NONE};
  EGLint found = 0;
  if (eglChooseConfig(m_display, wanted, &m_config, 1, &found) != EGL_TRUE || found == 0) {
    why = "no EGL configuration draws OpenGL into windows";
    return false;
  }
  return create_context(m_config, why);
}

EGLSurface EglContext::window_surface(uint64_t window) {
  for (auto& [known, surface] : m_windows) {
    if (known == window) {
      return surface;
    }
  }
  if (m_config == nullptr) {
    return EGL_NO_SURFACE;
  }
  unsigned long native = static_cast<unsigned long>(window);
  EGLSurface surface = eglCreatePlatformWindowSurface(m_display, m_config, &native, nullptr);
  if (surface != EGL_NO_SURFACE) {
    m_windows.emplace_back(window, surface);
  }
  return surface;
}

CurrentContext::CurrentContext(const EglContext& context, EGLSurface surface) : m_context(context) {
  if (eglGetCurrentContext() == context.context() && eglGetCurrentSurface(EGL_DRAW) == surface) {
    m_ok = true;
    return;
  }
  m_ok = eglMakeCurrent(context.display(), surface, surface, context.context()) == EGL_TRUE;
  m_made = m_ok;
}

CurrentContext::~CurrentContext() {
  if (m_made) {
    eglMakeCurrent(m_context.display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

ContextInfo query_context_info() {
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s != nullptr ? s : "");
  };
  ContextInfo info;
  info.vendor = text(GL_VENDOR);
  info.renderer = text(GL_RENDERER);
  info.version = text(GL_VERSION);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (info.renderer.find(cpu) != std::string::npos) {
      info.software = true;
    }
  }
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name != nullptr && std::string_view(name) == "GL_EXT_texture_compression_s3tc") {
      info.s3tc = true;
    }
  }
  return info;
}

}  // namespace dadaza::wgpu_impl::gl
