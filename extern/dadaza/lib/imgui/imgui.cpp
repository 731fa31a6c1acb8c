#include "imgui/imgui.hpp"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dadaza/imgui.h"
#include "dadaza/logging.hpp"
#include "dadaza/window.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "imgui/imgui_sdl_renderer.hpp"
#include "imgui/imgui_wgpu.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::imgui {

namespace imgui_glue {

// Lists released on the render worker are freed later on the main thread: ImGui's allocator counts into the
// context, which only the main thread touches.
std::mutex g_retiredMutex;
std::vector<ImDrawList*> g_retiredLists;

void retire(std::vector<ImDrawList*>& lists) {
  std::lock_guard lock(g_retiredMutex);
  g_retiredLists.insert(g_retiredLists.end(), lists.begin(), lists.end());
  lists.clear();
}

void free_retired() {
  std::vector<ImDrawList*> lists;
  {
    std::lock_guard lock(g_retiredMutex);
    lists.swap(g_retiredLists);
  }
  for (ImDrawList* list : lists) {
    IM_DELETE(list);
  }
}

}  // namespace imgui_glue

struct DrawData::Impl {
  ImDrawData data;
  std::vector<ImDrawList*> lists;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { imgui_glue::retire(lists); }
};

const ImDrawData* DrawData::get() const { return m_impl ? &m_impl->data : nullptr; }

namespace imgui_glue {

const Module Log("dadaza::imgui");

// Kept for the process: ImGui holds pointers into them.
std::string g_imguiSettings;
std::string g_imguiLog;
bool g_useSdlRenderer = false;
float g_scale = 0.0f;
std::vector<SDL_Texture*> g_sdlTextures;
std::vector<wgpu::Texture> g_wgpuTextures;
std::vector<wgpu::TextureView> g_wgpuViews;  // the identifiers handed out
bool g_frameStarted = false;
bool g_platformReady = false;
bool g_rendererReady = false;

// Settings larger than this are not ImGui's.
constexpr uint64_t kMaxSettingsBytes = 4u << 20;

void load_settings() {
  if (g_imguiSettings.empty()) {
    return;
  }
  ImFileHandle file = ImFileOpen(g_imguiSettings.c_str(), "rb");
  if (file == nullptr) {
    return;
  }
  uint64_t size = ImFileGetSize(file);
  if (size != static_cast<uint64_t>(-1) && size != 0 && size <= kMaxSettingsBytes) {
    std::vector<char> text(static_cast<size_t>(size));
    uint64_t got = ImFileRead(text.data(), 1, size, file);
    ImGui::LoadIniSettingsFromMemory(text.data(), static_cast<size_t>(got));
  }
  ImFileClose(file);
}

void save_settings() {
  ImGuiIO& io = ImGui::GetIO();
  if (!io.WantSaveIniSettings && ImGui::GetFrameCount() == 0) {
    return;
  }
  io.WantSaveIniSettings = false;
  if (g_imguiSettings.empty()) {
    return;
  }
  size_t size = 0;
  const char* text = ImGui::SaveIniSettingsToMemory(&size);
  ImFileHandle file = ImFileOpen(g_imguiSettings.c_str(), "wb");
  if (file == nullptr) {
    Log.report(DADAZA_LOG_WARNING, "Unable to save {}: {}", g_imguiSettings, SDL_GetError());
    return;
  }
  if (ImFileWrite(text, 1, size, file) != size) {
    Log.report(DADAZA_LOG_WARNING, "Unable to save {}: {}", g_imguiSettings, SDL_GetError());
  }
  ImFileClose(file);
}

std::string folder_file(const char* folder, const char* name) {
  if (folder == nullptr || folder[0] == '\0') {
    return {};  // no folder: no file, rather than one at the root
  }
  return std::string(folder) + name;
}

}  // namespace imgui_glue

namespace detail {

FrameSizes frame_sizes(const DadazaWindowSize& size) {
  FrameSizes out;
  out.displayWidth = static_cast<float>(size.width);
  out.displayHeight = static_cast<float>(size.height);
  out.scaleX = size.width == 0 ? 1.0f : static_cast<float>(size.nativeFbWidth) / static_cast<float>(size.width);
  out.scaleY = size.height == 0 ? 1.0f : static_cast<float>(size.nativeFbHeight) / static_cast<float>(size.height);
  return out;
}

const char* settings_path() { return imgui_glue::g_imguiSettings.c_str(); }
const char* log_path() { return imgui_glue::g_imguiLog.c_str(); }

}  // namespace detail

void create_context() {
  // The prebuilt library's version and layouts must be the ones we compile against.
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  imgui_glue::g_imguiSettings = imgui_glue::folder_file(g_config.configDir, "/imgui.ini");
  imgui_glue::g_imguiLog = imgui_glue::folder_file(g_config.cacheDir, "/imgui.log");
  // The settings go through our own file functions; ImGui's own would bypass them.
  io.IniFilename = nullptr;
  io.LogFilename = imgui_glue::g_imguiLog.empty() ? nullptr : imgui_glue::g_imguiLog.c_str();
  imgui_glue::load_settings();
  imgui_glue::Log.report(DADAZA_LOG_DEBUG, "Developer overlay context created");
}

void initialize() {
  if (ImGui::GetCurrentContext() == nullptr) {
    return;
  }
  SDL_Window* window = window::get_sdl_window();
  SDL_Renderer* renderer = window::get_sdl_renderer();
  if (renderer != nullptr) {
    imgui_glue::g_useSdlRenderer = true;
    imgui_glue::g_platformReady = ImGui_ImplSDL2_InitForSDLRenderer(window);
    imgui_glue::g_rendererReady = sdl_renderer_backend::init(renderer);
  } else {
    imgui_glue::g_useSdlRenderer = false;
    imgui_glue::g_platformReady = ImGui_ImplSDL2_InitForVulkan(window);
    wgpu_backend::InitInfo info;
    info.device = webgpu::g_device;
    info.framesInFlight = 3;
    info.renderTargetFormat = webgpu::g_graphicsConfig.surfaceConfiguration.format;
    info.depthStencilFormat = wgpu::TextureFormat::Undefined;
    info.multisample.count = 1;
    info.multisample.mask = 0xFFFFFFFF;
    info.multisample.alphaToCoverageEnabled = false;
    imgui_glue::g_rendererReady = wgpu_backend::init(info);
  }
  imgui_glue::Log.report(DADAZA_LOG_DEBUG, "Developer overlay initialized");
}

void shutdown() {
  if (ImGui::GetCurrentContext() != nullptr) {
    imgui_glue::save_settings();
    if (imgui_glue::g_rendererReady) {
      if (imgui_glue::g_useSdlRenderer) {
        sdl_renderer_backend::shutdown();
      } else {
        wgpu_backend::shutdown();
      }
    }
    if (imgui_glue::g_platformReady) {
      ImGui_ImplSDL2_Shutdown();
    }
    imgui_glue::free_retired();
    ImGui::DestroyContext();
  }
  imgui_glue::g_rendererReady = false;
  imgui_glue::g_platformReady = false;
  for (SDL_Texture* texture : imgui_glue::g_sdlTextures) {
    SDL_DestroyTexture(texture);
  }
  imgui_glue::g_sdlTextures.clear();
  imgui_glue::g_wgpuViews.clear();
  imgui_glue::g_wgpuTextures.clear();
  imgui_glue::g_frameStarted = false;
  imgui_glue::g_useSdlRenderer = false;
  imgui_glue::g_scale = 0.0f;
  imgui_glue::Log.report(DADAZA_LOG_DEBUG, "Developer overlay shut down");
}

void process_event(const SDL_Event& event) {
  if (ImGui::GetCurrentContext() == nullptr || !imgui_glue::g_platformReady) {
    return;
  }
  SDL_Event copy = event;
  SDL_Renderer* renderer = imgui_glue::g_useSdlRenderer ? window::get_sdl_renderer() : nullptr;
  if (renderer != nullptr) {
    float x = 0;
    float y = 0;
    switch (copy.type) {
      case SDL_MOUSEMOTION:
        SDL_RenderWindowToLogical(renderer, copy.motion.x, copy.motion.y, &x, &y);
        copy.motion.x = static_cast<Sint32>(x);
        copy.motion.y = static_cast<Sint32>(y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        SDL_RenderWindowToLogical(renderer, copy.button.x, copy.button.y, &x, &y);
        copy.button.x = static_cast<Sint32>(x);
        copy.button.y = static_cast<Sint32>(y);
        break;
      default: break;
    }
  }
  ImGui_ImplSDL2_ProcessEvent(&copy);
}

bool wants_capture_event(const sdl3::Event& event) {
  if (ImGui::GetCurrentContext() == nullptr) {
    return false;
  }
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case sdl3::EVENT_KEY_DOWN:
    case sdl3::EVENT_KEY_UP:
    case sdl3::EVENT_TEXT_INPUT: return io.WantCaptureKeyboard || io.WantTextInput;
    case sdl3::EVENT_MOUSE_MOTION:
    case sdl3::EVENT_MOUSE_BUTTON_DOWN:
    case sdl3::EVENT_MOUSE_BUTTON_UP:
    case sdl3::EVENT_MOUSE_WHEEL:
    case sdl3::EVENT_FINGER_DOWN:
    case sdl3::EVENT_FINGER_UP:
    case sdl3::EVENT_FINGER_MOTION:
    case sdl3::EVENT_FINGER_CANCELED: return io.WantCaptureMouse;
    default: return false;
  }
}

void new_frame(const DadazaWindowSize& size) {
  if (ImGui::GetCurrentContext() == nullptr || !imgui_glue::g_platformReady || !imgui_glue::g_rendererReady) {
    return;
  }
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantSaveIniSettings) {
    imgui_glue::save_settings();
  }
  detail::FrameSizes sizes = detail::frame_sizes(size);
  if (imgui_glue::g_useSdlRenderer) {
    SDL_Renderer* renderer = window::get_sdl_renderer();
    float sx = 1.0f;
    float sy = 1.0f;
    if (renderer != nullptr) {
      SDL_RenderGetScale(renderer, &sx, &sy);
    }
    if (sx > 0 && sy > 0 && (std::fabs(sx - 1.0f) > 0.0001f || std::fabs(sy - 1.0f) > 0.0001f)) {
      int outputWidth = static_cast<int>(size.nativeFbWidth);
      int outputHeight = static_cast<int>(size.nativeFbHeight);
      if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) {
        outputWidth = static_cast<int>(size.nativeFbWidth);
        outputHeight = static_cast<int>(size.nativeFbHeight);
      }
      sizes.scaleX = sx;
      sizes.scaleY = sy;
      sizes.displayWidth = static_cast<float>(outputWidth) / sx;
      sizes.displayHeight = static_cast<float>(outputHeight) / sy;
    }
    sdl_renderer_backend::new_frame();
    imgui_glue::g_scale = size.scale;
  } else {
    if (size.scale != imgui_glue::g_scale) {
      if (imgui_glue::g_scale > 0) {
        wgpu_backend::invalidate_device_objects();
      }
      imgui_glue::g_scale = size.scale;
    }
    if (io.Fonts->Fonts.empty() || !io.Fonts->IsBuilt()) {
      wgpu_backend::create_device_objects();
    }
    wgpu_backend::new_frame();
  }
  ImGui_ImplSDL2_NewFrame();
  io.DisplayFramebufferScale = ImVec2(sizes.scaleX, sizes.scaleY);
  io.DisplaySize = ImVec2(sizes.displayWidth, sizes.displayHeight);
  ImGui::NewFrame();
  imgui_glue::g_frameStarted = true;
}

DrawData freeze() {
  if (ImGui::GetCurrentContext() == nullptr || !imgui_glue::g_frameStarted) {
    return {};
  }
  imgui_glue::g_frameStarted = false;
  imgui_glue::free_retired();
  ImGui::Render();
  ImDrawData* drawn = ImGui::GetDrawData();
  if (drawn == nullptr) {
    return {};
  }
  drawn->FramebufferScale = ImGui::GetIO().DisplayFramebufferScale;
  auto impl = std::make_shared<DrawData::Impl>();
  impl->data.Valid = drawn->Valid;
  impl->data.CmdListsCount = drawn->CmdListsCount;
  impl->data.TotalIdxCount = drawn->TotalIdxCount;
  impl->data.TotalVtxCount = drawn->TotalVtxCount;
  impl->data.DisplayPos = drawn->DisplayPos;
  impl->data.DisplaySize = drawn->DisplaySize;
  impl->data.FramebufferScale = drawn->FramebufferScale;
  size_t count = static_cast<size_t>(std::max(drawn->CmdListsCount, 0));
  impl->lists.reserve(std::max<size_t>(count + count / 2, 8));
  for (size_t i = 0; i < count; ++i) {
    impl->lists.push_back(drawn->CmdLists[i]->CloneOutput());
  }
  impl->data.CmdLists = impl->lists.data();
  return DrawData(std::move(impl));
}

void render(const wgpu::RenderPassEncoder& pass, const DrawData& data) {
  const ImDrawData* drawn = data.get();
  if (drawn == nullptr || drawn->CmdListsCount == 0) {
    return;
  }
  if (imgui_glue::g_useSdlRenderer) {
    SDL_Renderer* renderer = window::get_sdl_renderer();
    if (renderer == nullptr) {
      return;
    }
    SDL_RenderClear(renderer);
    sdl_renderer_backend::render_draw_data(drawn);
    SDL_RenderPresent(renderer);
    return;
  }
  pass.PushDebugGroup("Dadaza: Dear Imgui");
  wgpu_backend::render_draw_data(drawn, pass);
  pass.PopDebugGroup();
}

uint64_t add_texture(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
  uint64_t rowBytes = uint64_t{width} * 4;
  if (width == 0 || height == 0 || rgba.size() < rowBytes * height) {
    imgui_glue::Log.report(DADAZA_LOG_WARNING, "Overlay texture {}x{} refused: {} bytes given", width, height,
                           rgba.size());
    return 0;
  }
  if (imgui_glue::g_useSdlRenderer) {
    SDL_Renderer* renderer = window::get_sdl_renderer();
    SDL_Texture* texture =
        renderer == nullptr ? nullptr
                            : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                static_cast<int>(width), static_cast<int>(height));
    if (texture == nullptr) {
      imgui_glue::Log.report(DADAZA_LOG_WARNING, "Overlay texture {}x{} not made: {}", width, height, SDL_GetError());
      return 0;
    }
    SDL_UpdateTexture(texture, nullptr, rgba.data(), static_cast<int>(rowBytes));
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    imgui_glue::g_sdlTextures.push_back(texture);
    return reinterpret_cast<uintptr_t>(texture);
  }
  const wgpu::Device& device = webgpu::g_device;
  if (!device) {
    return 0;
  }
  wgpu::TextureDescriptor textureDesc;
  textureDesc.label = "imgui texture";
  textureDesc.dimension = wgpu::TextureDimension::e2D;
  textureDesc.size = {width, height, 1};
  textureDesc.format = wgpu::TextureFormat::RGBA8Unorm;
  textureDesc.mipLevelCount = 1;
  textureDesc.sampleCount = 1;
  textureDesc.usage = wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::TextureBinding;
  wgpu::Texture texture = device.CreateTexture(&textureDesc);
  wgpu::TextureViewDescriptor viewDesc;
  viewDesc.label = "imgui texture view";
  viewDesc.format = wgpu::TextureFormat::RGBA8Unorm;
  viewDesc.dimension = wgpu::TextureViewDimension::e2D;
  viewDesc.mipLevelCount = wgpu::kMipLevelCountUndefined;
  viewDesc.arrayLayerCount = wgpu::kArrayLayerCountUndefined;
  viewDesc.aspect = wgpu::TextureAspect::All;
  wgpu::TextureView view = texture.CreateView(&viewDesc);

  uint64_t pitch = (rowBytes + 255) / 256 * 256;
  wgpu::BufferDescriptor bufferDesc;
  bufferDesc.label = "imgui texture upload buffer";
  bufferDesc.usage = wgpu::BufferUsage::CopySrc;
  bufferDesc.size = pitch * height;
  bufferDesc.mappedAtCreation = true;
  wgpu::Buffer buffer = device.CreateBuffer(&bufferDesc);
  auto* mapped = static_cast<uint8_t*>(buffer.GetMappedRange(0, static_cast<size_t>(bufferDesc.size)));
  if (mapped == nullptr) {
    return 0;
  }
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(mapped + pitch * y, rgba.data() + rowBytes * y, static_cast<size_t>(rowBytes));
  }
  // Queued before the work of any later frame, so the first frame that draws the texture finds it filled.
  gfx::render_worker::enqueue_work([buffer, texture, width, height, pitch] {
    buffer.Unmap();
    wgpu::CommandEncoderDescriptor encoderDesc;
    encoderDesc.label = "imgui texture upload encoder";
    wgpu::CommandEncoder encoder = webgpu::g_device.CreateCommandEncoder(&encoderDesc);
    wgpu::TexelCopyBufferInfo source;
    source.buffer = buffer;
    source.layout.offset = 0;
    source.layout.bytesPerRow = static_cast<uint32_t>(pitch);
    source.layout.rowsPerImage = height;
    wgpu::TexelCopyTextureInfo destination;
    destination.texture = texture;
    destination.mipLevel = 0;
    destination.origin = {0, 0, 0};
    destination.aspect = wgpu::TextureAspect::All;
    wgpu::Extent3D extent{width, height, 1};
    encoder.CopyBufferToTexture(&source, &destination, &extent);
    wgpu::CommandBuffer commands = encoder.Finish();
    webgpu::g_queue.Submit(1, &commands);
  });
  imgui_glue::g_wgpuTextures.push_back(texture);
  imgui_glue::g_wgpuViews.push_back(view);
  return reinterpret_cast<uintptr_t>(view.Get());
}

}  // namespace dadaza::imgui

extern "C" uint64_t dadaza_imgui_add_texture(uint32_t width, uint32_t height, const uint8_t* rgba) {
  if (rgba == nullptr) {
    return 0;
  }
  return dadaza::imgui::add_texture(width, height,
                                    std::span<const uint8_t>(rgba, uint64_t{width} * 4 * uint64_t{height}));
}
