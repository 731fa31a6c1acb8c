// The SDK layer's C entry surface: start-up, the frame entry points, presentation and shutdown.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dadaza/dadaza.h"
#include "dadaza/input.hpp"
#include "dadaza/logging.hpp"
#include "dadaza/system_info.hpp"
#include "dadaza/thread.hpp"
#include "dadaza/time.hpp"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "gfx/texture_replacement.hpp"
#include "gx/fifo.hpp"
#include "gx/gpu_pipeline.hpp"
#include "gx/gx.hpp"
#include "gx/texture.hpp"
#include "imgui/imgui.hpp"
#include "rmlui/rmlui.hpp"
#include "webgpu/backends.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/webgpu_names.hpp"

namespace dadaza {
namespace {

const Module Log("dadaza");

bool g_firstUpdate = false;

DadazaBackend dadaza_backend_of(WGPUBackendType type) {
  switch (type) {
    case WGPUBackendType_D3D11: return DADAZA_BACKEND_D3D11;
    case WGPUBackendType_D3D12: return DADAZA_BACKEND_D3D12;
    case WGPUBackendType_Metal: return DADAZA_BACKEND_METAL;
    case WGPUBackendType_Vulkan: return DADAZA_BACKEND_VULKAN;
    case WGPUBackendType_OpenGL: return DADAZA_BACKEND_OPENGL;
    case WGPUBackendType_OpenGLES: return DADAZA_BACKEND_OPENGLES;
    case WGPUBackendType_WebGPU: return DADAZA_BACKEND_WEBGPU;
    default: return DADAZA_BACKEND_NULL;
  }
}

// The automatic order is what this build of the WebGPU layer offers, drawing backends before the null device.
const std::vector<DadazaBackend>& preferred_backend_order() {
  static const std::vector<DadazaBackend> order = [] {
    std::vector<DadazaBackend> out;
    webgpu::gl::register_backend();
    for (WGPUBackendType type : webgpu::compiled_backends()) {
      out.push_back(dadaza_backend_of(type));
    }
    return out;
  }();
  return order;
}

bool try_backend(DadazaBackend backend) {
  if (!window::create_window(backend)) {
    return false;
  }
  if (webgpu::initialize(backend, g_config.allowSoftwareAdapter != 0)) {
    return true;
  }
  window::destroy_window();
  return false;
}

uint32_t clamp_edge(float value, uint32_t limit, bool up) {
  if (!std::isfinite(value)) {
    return 0;
  }
  float edge = up ? std::ceil(value) : std::floor(value);
  return static_cast<uint32_t>(std::clamp(edge, 0.0f, static_cast<float>(limit)));
}

void act_on_status(wgpu::SurfaceGetCurrentTextureStatus status) {
  std::string_view name = wgpu_names::name(static_cast<WGPUSurfaceGetCurrentTextureStatus>(status));
  switch (status) {
    case wgpu::SurfaceGetCurrentTextureStatus::SuccessSuboptimal:
    case wgpu::SurfaceGetCurrentTextureStatus::Outdated:
      Log.report(DADAZA_LOG_INFO, "Surface texture is {}, reconfiguring swapchain", name);
      window::push_custom_event(window::CustomEvent::SurfaceRecreate);
      break;
    case wgpu::SurfaceGetCurrentTextureStatus::Timeout:
      Log.report(DADAZA_LOG_WARNING, "Surface texture acquisition timed out");
      break;
    case wgpu::SurfaceGetCurrentTextureStatus::Lost:
      Log.report(DADAZA_LOG_WARNING, "Surface texture is {}, releasing surface", name);
      webgpu::release_surface();
      break;
    case wgpu::SurfaceGetCurrentTextureStatus::Error: {
      Log.report(DADAZA_LOG_WARNING, "Surface texture is {}, dropping surface", name);
      window::SurfaceLock lock;
      webgpu::release_surface_locked();
      break;
    }
    default:
      if (!window::is_presentable()) {
        webgpu::release_surface();
      } else {
        Log.report(DADAZA_LOG_ERROR, "Failed to get surface texture: {}", name);
      }
      break;
  }
}

// Runs on the render worker at the end of each frame.
void present(const wgpu::CommandEncoder& encoder, std::vector<std::function<void()>>& callbacks,
             const rmlui::RecordedFrame& ui, const webgpu::Viewport& viewport,
             const imgui::DrawData& overlay) {
  wgpu::SurfaceTexture surfaceTexture;
  wgpu::TextureView view;
  auto status = wgpu::SurfaceGetCurrentTextureStatus::Error;
  {
    window::SurfaceLock lock;
    if (window::is_presentable() && webgpu::g_surface) {
      webgpu::g_surface.GetCurrentTexture(&surfaceTexture);
      status = surfaceTexture.status;
      if (status == wgpu::SurfaceGetCurrentTextureStatus::SuccessOptimal && surfaceTexture.texture) {
        view = surfaceTexture.texture.CreateView();
      } else {
        surfaceTexture.texture = nullptr;
      }
    }
  }
  bool drawn = false;
  if (!view) {
    Log.report(DADAZA_LOG_INFO, "Skipping present; window not presentable");
  } else {
    uint32_t surfaceWidth = surfaceTexture.texture.GetWidth();
    uint32_t surfaceHeight = surfaceTexture.texture.GetHeight();
    wgpu::BindGroup scene;
    if (!ui.bind_group || ui.blend_over_scene) {
      scene = webgpu::create_copy_bind_group(webgpu::resample_present_source(encoder, viewport));
    } else {
      scene = ui.bind_group;
    }
    wgpu::RenderPassColorAttachment color;
    color.view = view;
    color.loadOp = wgpu::LoadOp::Clear;
    color.storeOp = wgpu::StoreOp::Store;
    color.clearValue = {0, 0, 0, 0};
    wgpu::RenderPassDescriptor blitDesc;
    blitDesc.label = "Present blit";
    blitDesc.colorAttachmentCount = 1;
    blitDesc.colorAttachments = &color;
    blitDesc.timestampWrites = webgpu::gpu_prof::pass_writes("Present blit");
    wgpu::RenderPassEncoder blit = encoder.BeginRenderPass(&blitDesc);
    blit.SetPipeline(webgpu::g_CopyPipeline);
    blit.SetBindGroup(0, scene, 0, nullptr);
    blit.SetViewport(viewport.left, viewport.top, viewport.width, viewport.height, viewport.znear, viewport.zfar);
    uint32_t left = clamp_edge(viewport.left, surfaceWidth, false);
    uint32_t top = clamp_edge(viewport.top, surfaceHeight, false);
    uint32_t right = clamp_edge(viewport.left + viewport.width, surfaceWidth, true);
    uint32_t bottom = clamp_edge(viewport.top + viewport.height, surfaceHeight, true);
    blit.SetScissorRect(left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0);
    blit.Draw(3, 1, 0, 0);
    if (ui.bind_group && ui.blend_over_scene) {
      blit.SetPipeline(webgpu::g_CopyPremultipliedAlphaPipeline);
      blit.SetBindGroup(0, ui.bind_group, 0, nullptr);
      blit.Draw(3, 1, 0, 0);
    }
    blit.End();

    wgpu::RenderPassColorAttachment overlayColor;
    overlayColor.view = view;
    overlayColor.loadOp = wgpu::LoadOp::Load;
    overlayColor.storeOp = wgpu::StoreOp::Store;
    wgpu::RenderPassDescriptor overlayDesc;
    overlayDesc.label = "ImGui render pass";
    overlayDesc.colorAttachmentCount = 1;
    overlayDesc.colorAttachments = &overlayColor;
    overlayDesc.timestampWrites = webgpu::gpu_prof::pass_writes("ImGui");
    wgpu::RenderPassEncoder overlayPass = encoder.BeginRenderPass(&overlayDesc);
    overlayPass.SetViewport(0, 0, static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight), 0, 1);
    imgui::render(overlayPass, overlay);
    overlayPass.End();
    drawn = true;
  }

  webgpu::gpu_prof::frame_end(encoder);
  wgpu::CommandBufferDescriptor bufferDesc;
  bufferDesc.label = "Redraw command buffer";
  wgpu::CommandBuffer commands = encoder.Finish(&bufferDesc);
  webgpu::g_queue.Submit(1, &commands);
  webgpu::gpu_prof::after_submit();

  if (drawn && webgpu::has_surface()) {
    window::SurfaceLock lock;
    bool presented = window::is_presentable() && webgpu::g_surface.Present() == wgpu::Status::Success;
    if (presented) {
      gfx::after_present();
    } else {
      Log.report(DADAZA_LOG_WARNING, "Surface present failed");
      webgpu::release_surface_locked();
    }
  }
  if (!drawn && webgpu::has_surface()) {
    act_on_status(status);
  }
  for (auto& callback : callbacks) {
    callback();
  }
  gfx::after_submit();
}

}  // namespace
}  // namespace dadaza

using namespace dadaza;

extern "C" DadazaInfo dadaza_initialize(const DadazaConfig* config) {
  apply_config(config != nullptr ? *config : DadazaConfig{});
  Log.report(DADAZA_LOG_INFO, "Dadaza initializing");
  log_system_information();
  if (!window::initialize()) {
    Log.fatal("Error initializing window");
  }
  Uint32 events = SDL_RegisterEvents(2);
  if (events == static_cast<Uint32>(-1)) {
    Log.fatal("Failed to allocate user events: {}", SDL_GetError());
  }
  g_sdlCustomEventsStart = events;
  if (!window::initialize_event_watch()) {
    Log.fatal("Error initializing SDL event watch");
  }

  DadazaBackend requested = g_config.backend;
  DadazaBackend chosen = DADAZA_BACKEND_AUTO;
  if (requested != DADAZA_BACKEND_AUTO && try_backend(requested)) {
    chosen = requested;
  } else {
    for (DadazaBackend backend : preferred_backend_order()) {
      if (try_backend(backend)) {
        chosen = backend;
        break;
      }
    }
  }
  if (chosen == DADAZA_BACKEND_AUTO) {
    Log.fatal("Error creating window: {}", SDL_GetError());
  }
  if (webgpu::g_backendType == wgpu::BackendType::Null && !window::create_renderer()) {
    Log.fatal("Failed to initialize SDL renderer: {}", SDL_GetError());
  }
  window::show_window();
  thread::set_current({"Main thread", 1, 1});

  gfx::initialize();
  // The renderer sits below the GX layer, so the GX layer's GPU objects are made here, right after it.
  gx::initialize();
  // Replacement registrations make the GX layer resolve its textures again.
  texture::set_static_texture_cache_clear(gx::clear_static_texture_cache);
  texture::set_gx_texture_hooks(
      {gx::texture::invalidate_replacement, gx::texture::invalidate_bindings, gx::texture::get_loaded_tlut});
  // Copies of the scene made at the old size go before targets of another size are made.
  webgpu::add_target_cache_clear(gx::clear_copy_texture_cache);
  gx::fifo::init();
  imgui::create_context();
  DadazaWindowSize size = window::get_window_size();
  Log.report(DADAZA_LOG_INFO, "Using framebuffer size {}x{} scale {}", size.fbWidth, size.fbHeight, size.scale);
  if (g_config.imguiInitCallback != nullptr) {
    g_config.imguiInitCallback(&size);
  }
  imgui::initialize();
  rmlui::initialize(size);

  g_firstUpdate = true;
  g_config.backend = chosen;
  return DadazaInfo{chosen, g_config.configDir, g_config.cacheDir, window::get_sdl_window(), size};
}

extern "C" const DadazaEvent* dadaza_update(void) {
  if (g_firstUpdate) {
    g_firstUpdate = false;
    input::initialize();
  }
  gx::update();
  return window::poll_events();
}

extern "C" bool dadaza_begin_frame(void) {
  if (!window::is_presentable()) {
    webgpu::release_surface();
    return false;
  }
  if (window::is_paused()) {
    return false;
  }
  if (!webgpu::has_surface()) {
    webgpu::refresh_surface(true);
    if (!webgpu::has_surface()) {
      return false;
    }
  }
  imgui::new_frame(window::get_window_size());
  if (!gfx::begin_frame()) {
    return false;
  }
  gx::fifo::begin_frame();
  return true;
}

extern "C" void dadaza_end_frame(void) {
  gx::fifo::drain();
  gx::fifo::end_frame();
  gx::texture::end_frame();
  gfx::finish();
  imgui::DrawData overlay = imgui::freeze();
  const webgpu::TextureWithSampler& source = webgpu::present_source();
  const wgpu::SurfaceConfiguration& surface = webgpu::g_graphicsConfig.surfaceConfiguration;
  webgpu::Viewport viewport =
      webgpu::calculate_present_viewport(surface.width, surface.height, source.size.width, source.size.height);
  rmlui::RecordedFrame ui;
  if (rmlui::is_initialized()) {
    ui = rmlui::record_frame(viewport);
  }
  gfx::end_frame([ui, viewport, overlay](const wgpu::CommandEncoder& encoder,
                                         std::vector<std::function<void()>>& callbacks) {
    present(encoder, callbacks, ui, viewport, overlay);
  });
}

extern "C" void dadaza_shutdown(void) {
  gx::fifo::shutdown();
  gfx::render_worker::synchronize();
  rmlui::shutdown();
  imgui::shutdown();
  gx::shutdown();
  gx::release_gpu_objects();
  gfx::texture_replacement::shutdown();
  texture::set_static_texture_cache_clear(nullptr);
  texture::set_gx_texture_hooks({});
  gfx::shutdown();
  webgpu::remove_target_cache_clear(gx::clear_copy_texture_cache);
  webgpu::shutdown();
  input::shutdown();
  window::shutdown();
}

extern "C" DadazaBackend dadaza_get_backend(void) { return g_config.backend; }

extern "C" const DadazaBackend* dadaza_get_available_backends(size_t* count) {
  const std::vector<DadazaBackend>& order = preferred_backend_order();
  if (count != nullptr) {
    *count = order.size();
  }
  return order.data();
}

extern "C" void dadaza_set_log_level(DadazaLogLevel level) { g_config.logLevel = level; }

extern "C" void dadaza_set_pause_on_focus_lost(bool enabled) { g_config.pauseOnFocusLost = enabled ? 1 : 0; }

extern "C" void dadaza_set_background_input(bool enabled) {
  g_config.backgroundInput = enabled ? 1 : 0;
  window::set_background_input(enabled);
}

extern "C" void dadaza_set_resampler(uint32_t sampler) { webgpu::set_resampler(sampler >= 2 ? 0 : sampler); }

extern "C" void dadaza_set_timescale(float scale) { time::set_scale(scale); }

extern "C" float dadaza_get_timescale(void) { return time::scale(); }

extern "C" void dadaza_set_output_gamma(float gamma) { webgpu::set_output_gamma(gamma); }
