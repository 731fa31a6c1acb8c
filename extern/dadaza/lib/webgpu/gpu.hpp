#pragma once
// The renderer's WebGPU device, window surface, scene targets and presentation objects.
#include <atomic>
#include <cstdint>

#include "dadaza/config.h"
#include "dadaza/dadaza.h"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::webgpu {

struct Viewport {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  float znear = 0;
  float zfar = 0;
};

struct TextureWithSampler {
  wgpu::Texture texture;
  wgpu::TextureView view;
  wgpu::Extent3D size{0, 1, 1};
  wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
  wgpu::Sampler sampler;
  wgpu::TextureView sampleView;
};

struct GraphicsConfig {
  wgpu::SurfaceConfiguration surfaceConfiguration;
  wgpu::TextureFormat depthFormat = wgpu::TextureFormat::Undefined;
  uint32_t msaaSamples = 1;
  uint16_t textureAnisotropy = 16;
  bool normalBufferEnabled = false;
  bool depthHasStencil = false;
};

extern wgpu::Instance g_instance;
extern wgpu::Adapter g_adapter;
// Vendor, architecture, device, description, backend and adapter type of `g_adapter`.
extern wgpu::AdapterInfo g_adapterInfo;
extern wgpu::Device g_device;
extern wgpu::Queue g_queue;
extern wgpu::Surface g_surface;
extern wgpu::BackendType g_backendType;
extern GraphicsConfig g_graphicsConfig;
extern TextureWithSampler g_frameBuffer;
extern TextureWithSampler g_frameBufferResolved;
extern TextureWithSampler g_depthBuffer;
extern TextureWithSampler g_normalBuffer;
extern std::atomic<bool> g_initialized;
extern std::atomic<bool> g_vsyncEnabled;
extern bool g_hasCoreFeatures;
extern bool g_bcTexturesSupported;
extern bool g_astcTexturesSupported;
extern bool g_dualSourceBlendingSupported;
extern bool g_textureComponentSwizzleSupported;

// Presentation.
extern wgpu::RenderPipeline g_CopyPipeline;
extern wgpu::RenderPipeline g_CopyPremultipliedAlphaPipeline;
extern wgpu::BindGroupLayout g_CopyBindGroupLayout;
extern wgpu::BindGroup g_CopyBindGroup;
extern float g_OutputGamma;

// The WebGPU backend type that a DadazaBackend asks for.
wgpu::BackendType to_wgpu_backend(DadazaBackend backend);

bool initialize(DadazaBackend backend, bool allowCpuAdapter);
// A CPU adapter is used only with the Null backend or when allowed.
bool accepts_adapter(wgpu::BackendType requested, bool allowCpuAdapter, wgpu::AdapterType type);
void shutdown();
bool create_surface();
bool refresh_surface(bool force);
void release_surface();
void release_surface_locked();
bool has_surface();
void resize_swapchain(uint32_t renderWidth, uint32_t renderHeight, uint32_t surfaceWidth, uint32_t surfaceHeight,
                      bool force);
void resize_swapchain_internal(uint32_t renderWidth, uint32_t renderHeight, uint32_t surfaceWidth,
                               uint32_t surfaceHeight, bool force);
TextureWithSampler create_render_texture(uint32_t width, uint32_t height, bool multisampled);
TextureWithSampler create_depth_texture(uint32_t width, uint32_t height);
TextureWithSampler create_normal_texture(uint32_t width, uint32_t height);
// Turns the scene normals target on when the device allows it (core features, no multisampling).
bool enable_normal_buffer();
bool vsync_enabled();
// The log level of a WebGPU message type.
DadazaLogLevel wgpu_log_level(WGPULoggingType type);

// Caches that hold objects made for the scene targets' size: cleared before targets of another size are made.
// The modules that own them (the renderer's caches, the GX copy textures) add themselves once.
using TargetCacheClear = void (*)();
void add_target_cache_clear(TargetCacheClear clear);
void remove_target_cache_clear(TargetCacheClear clear);

// The surface's format: its first linear 8-bit RGBA or BGRA format, else its first format.
wgpu::TextureFormat best_surface_format(const wgpu::SurfaceCapabilities& capabilities);
wgpu::PresentMode select_present_mode(const wgpu::SurfaceCapabilities& capabilities);
wgpu::PresentMode select_present_mode(const wgpu::PresentMode* modes, size_t count, bool vsync,
                                      wgpu::BackendType backend);

void create_copy_pipeline();
void create_resample_pipeline();
wgpu::BindGroup create_copy_bind_group(const TextureWithSampler& texture);
TextureWithSampler& present_source();
// The source's aspect kept, fitted and centred in the surface; all zero when any input is 0.
Viewport calculate_present_viewport(uint32_t surfaceWidth, uint32_t surfaceHeight, uint32_t sourceWidth,
                                    uint32_t sourceHeight);
// Render worker only: records the resample pass into the encoder and returns its target.
TextureWithSampler& resample_present_source(const wgpu::CommandEncoder& encoder, const Viewport& viewport);
void set_resampler(DadazaSampler sampler);
DadazaSampler get_resampler();
void set_output_gamma(float gamma);
float get_output_gamma();

// GPU timing of the present passes: not measured on this host.
namespace gpu_prof {
void initialize();
void shutdown();
void frame_begin();
void frame_end(const wgpu::CommandEncoder& encoder);
void after_submit();
const wgpu::PassTimestampWrites* pass_writes(const char* name);
// A named timing scope over an encoder's commands, open while the object lives.
class zone {
 public:
  zone(const wgpu::CommandEncoder&, const char*) {}
  zone(const zone&) = delete;
  zone& operator=(const zone&) = delete;
};
}  // namespace gpu_prof

}  // namespace dadaza::webgpu

extern "C" void dadaza_enable_vsync(bool enabled);
