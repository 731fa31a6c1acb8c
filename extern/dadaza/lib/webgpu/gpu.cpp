#include "webgpu/gpu.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dadaza/logging.hpp"
#include "dadaza/window.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "webgpu/gpu_cache.hpp"
#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/surface.hpp"
#include "webgpu/webgpu_names.hpp"

namespace dadaza::webgpu {

wgpu::Instance g_instance;
wgpu::Adapter g_adapter;
wgpu::AdapterInfo g_adapterInfo;
wgpu::Device g_device;
wgpu::Queue g_queue;
wgpu::Surface g_surface;
wgpu::BackendType g_backendType = wgpu::BackendType::Undefined;
GraphicsConfig g_graphicsConfig;
TextureWithSampler g_frameBuffer;
TextureWithSampler g_frameBufferResolved;
TextureWithSampler g_depthBuffer;
TextureWithSampler g_normalBuffer;
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_vsyncEnabled{true};
bool g_hasCoreFeatures = false;
bool g_bcTexturesSupported = false;
bool g_astcTexturesSupported = false;
bool g_dualSourceBlendingSupported = false;
bool g_textureComponentSwizzleSupported = false;

wgpu::RenderPipeline g_CopyPipeline;
wgpu::RenderPipeline g_CopyPremultipliedAlphaPipeline;
wgpu::BindGroupLayout g_CopyBindGroupLayout;
wgpu::BindGroup g_CopyBindGroup;
float g_OutputGamma = 1.0f;

namespace {

const Module Log("dadaza::gpu");

constexpr uint64_t kRequestTimeoutNs = 5'000'000'000ull;

wgpu::SurfaceCapabilities g_surfaceCapabilities;
DadazaSampler g_Resampler = DADAZA_SAMPLER_FILTERED;
wgpu::BindGroupLayout g_ResampleBindGroupLayout;
wgpu::RenderPipeline g_ResamplePipeline;
wgpu::Buffer g_ResampleUniformBuffer;
TextureWithSampler g_resampledFrameBuffer;

std::string_view backend_name(wgpu::BackendType type) {
  return dadaza::wgpu_names::name(static_cast<WGPUBackendType>(type));
}

std::string text(wgpu::StringView view) { return std::string(std::string_view(view)); }

std::vector<TargetCacheClear> g_targetCacheClears;

void wgpu_log(WGPULoggingType type, WGPUStringView message, void*, void*) {
  // Logged at fatal level for an unknown type, but the process goes on.
  Log.report(wgpu_log_level(type), "WebGPU message: {}", text(wgpu::StringView{message.data, message.length}));
}

// The blob-cache callbacks; an exception escaping them ends the process.
size_t load_cached_blob(void const* key, size_t keySize, void* value, size_t valueSize, void* userdata) noexcept {
  return load_from_cache(key, keySize, value, valueSize, userdata);
}

void store_cached_blob(void const* key, size_t keySize, void const* value, size_t valueSize, void* userdata) noexcept {
  store_to_cache(key, keySize, value, valueSize, userdata);
}

void on_uncaptured_error(WGPUDevice const*, WGPUErrorType type, WGPUStringView message, void*, void*) {
  std::string body = text(wgpu::StringView{message.data, message.length});
  if (g_initialized.load()) {
    Log.fatal("WebGPU error {}: {}", static_cast<uint32_t>(type), body);
  }
  Log.report(DADAZA_LOG_WARNING, "WebGPU error {}: {}", static_cast<uint32_t>(type), body);
}

void on_device_lost(WGPUDevice const*, WGPUDeviceLostReason reason, WGPUStringView message, void*, void*) {
  std::string body = text(wgpu::StringView{message.data, message.length});
  // Losing the device because we destroyed or released it is not a failure.
  if (reason == WGPUDeviceLostReason_Destroyed || reason == WGPUDeviceLostReason_CallbackCancelled) {
    return;
  }
  if (g_initialized.load()) {
    Log.fatal("Device lost: {}", body);
  }
  Log.report(DADAZA_LOG_WARNING, "Device lost: {}", body);
}

void release_target(TextureWithSampler& target) { target = TextureWithSampler{}; }

wgpu::TextureFormat to_linear(wgpu::TextureFormat format) {
  switch (format) {
    case wgpu::TextureFormat::RGBA8UnormSrgb: return wgpu::TextureFormat::RGBA8Unorm;
    case wgpu::TextureFormat::BGRA8UnormSrgb: return wgpu::TextureFormat::BGRA8Unorm;
    default: return format;
  }
}

wgpu::Sampler render_sampler(const char* label) {
  wgpu::SamplerDescriptor desc;
  desc.label = label;
  desc.addressModeU = desc.addressModeV = desc.addressModeW = wgpu::AddressMode::ClampToEdge;
  desc.magFilter = desc.minFilter = wgpu::FilterMode::Linear;
  desc.mipmapFilter = wgpu::MipmapFilterMode::Linear;
  desc.lodMinClamp = 0.0f;
  desc.lodMaxClamp = 1000.0f;
  desc.maxAnisotropy = 1;
  return g_device.CreateSampler(&desc);
}

wgpu::ShaderModule wgsl_module(const char* label, const char* code) {
  wgpu::ShaderSourceWGSL source;
  source.code = code;
  wgpu::ShaderModuleDescriptor desc;
  desc.nextInChain = &source;
  desc.label = label;
  return g_device.CreateShaderModule(&desc);
}

constexpr const char* kFullScreenTriangle = R"(
struct VertexOutput {
  @builtin(position) pos: vec4<f32>,
  @location(0) uv: vec2<f32>,
};

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> VertexOutput {
  var positions = array<vec2<f32>, 3>(vec2<f32>(-1.0, 1.0), vec2<f32>(-1.0, -3.0), vec2<f32>(3.0, 1.0));
  var uvs = array<vec2<f32>, 3>(vec2<f32>(0.0, 0.0), vec2<f32>(0.0, 2.0), vec2<f32>(2.0, 0.0));
  var out: VertexOutput;
  out.pos = vec4<f32>(positions[index], 0.0, 1.0);
  out.uv = uvs[index];
  return out;
}
)";

constexpr const char* kCopyShader = R"(
@group(0) @binding(0) var efb_sampler: sampler;
@group(0) @binding(1) var efb_texture: texture_2d<f32>;

@fragment
fn fs_opaque(in: VertexOutput) -> @location(0) vec4<f32> {
  return vec4<f32>(textureSample(efb_texture, efb_sampler, in.uv).rgb, 1.0);
}

@fragment
fn fs_premultiplied_alpha(in: VertexOutput) -> @location(0) vec4<f32> {
  return textureSample(efb_texture, efb_sampler, in.uv);
}
)";

constexpr const char* kResampleShader = R"(
struct Uniforms {
  sampler_mode: u32,
  frame_width: f32,
  frame_height: f32,
  gamma: f32,
};

@group(0) @binding(0) var<uniform> uniforms: Uniforms;
@group(0) @binding(1) var s: sampler;
@group(0) @binding(2) var t: texture_2d<f32>;

fn area_sample(p: vec2<f32>) -> vec4<f32> {
  let source = vec2<f32>(textureDimensions(t, 0));
  let target = max(vec2<f32>(uniforms.frame_width, uniforms.frame_height), vec2<f32>(1.0, 1.0));
  let smin = clamp((p - 0.5) / target, vec2<f32>(0.0), vec2<f32>(1.0)) * source;
  let smax = clamp((p + 0.5) / target, vec2<f32>(0.0), vec2<f32>(1.0)) * source;
  let first = vec2<i32>(floor(smin));
  let last = vec2<i32>(ceil(smax));
  let limit = vec2<i32>(source) - vec2<i32>(1);
  var sum = vec4<f32>(0.0);
  var total = 0.0;
  for (var iy = 0; iy < 16; iy++) {
    let y = first.y + iy;
    if (y >= last.y) { break; }
    let wy = max(min(smax.y, f32(y + 1)) - max(smin.y, f32(y)), 0.0);
    for (var ix = 0; ix < 16; ix++) {
      let x = first.x + ix;
      if (x >= last.x) { break; }
      let wx = max(min(smax.x, f32(x + 1)) - max(smin.x, f32(x)), 0.0);
      let w = wx * wy;
      sum += w * textureLoad(t, clamp(vec2<i32>(x, y), vec2<i32>(0), limit), 0);
      total += w;
    }
  }
  return sum / max(total, 0.000001);
}

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
  var color = textureSample(t, s, in.uv);
  if (uniforms.sampler_mode == 1u) {
    color = area_sample(in.pos.xy);
  }
  var rgb = color.rgb;
  if (uniforms.gamma != 1.0) {
    rgb = pow(max(rgb, vec3<f32>(0.0)), vec3<f32>(1.0 / uniforms.gamma));
  }
  return vec4<f32>(rgb, 1.0);
}
)";

wgpu::RenderPipeline full_screen_pipeline(const char* label, const wgpu::ShaderModule& module,
                                          const wgpu::BindGroupLayout& layout, const char* fragmentEntry,
                                          const wgpu::BlendState* blend) {
  wgpu::PipelineLayoutDescriptor layoutDesc;
  layoutDesc.bindGroupLayoutCount = 1;
  layoutDesc.bindGroupLayouts = &layout;
  wgpu::PipelineLayout pipelineLayout = g_device.CreatePipelineLayout(&layoutDesc);
  wgpu::ColorTargetState target;
  target.format = g_graphicsConfig.surfaceConfiguration.format;
  target.blend = blend;
  target.writeMask = wgpu::ColorWriteMask::All;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = fragmentEntry;
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::RenderPipelineDescriptor desc;
  desc.label = label;
  desc.layout = pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = "vs_main";
  desc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
  desc.primitive.cullMode = wgpu::CullMode::None;
  desc.multisample.count = 1;
  desc.multisample.mask = 0xFFFFFFFF;
  desc.fragment = &fragment;
  return g_device.CreateRenderPipeline(&desc);
}

bool request_adapter(wgpu::BackendType backend) {
  wgpu::RequestAdapterOptions options;
  options.featureLevel = wgpu::FeatureLevel::Compatibility;
  options.powerPreference = wgpu::PowerPreference::HighPerformance;
  options.forceFallbackAdapter = false;
  options.backendType = backend;
  options.compatibleSurface = g_surface;
  Log.report(DADAZA_LOG_INFO,
             "Requesting adapter\n  Feature level: {}\n  Power preference: {}\n  Backend: {}\n  Compatible surface: {}",
             dadaza::wgpu_names::name(static_cast<WGPUFeatureLevel>(options.featureLevel)),
             dadaza::wgpu_names::name(static_cast<WGPUPowerPreference>(options.powerPreference)), backend_name(backend),
             static_cast<bool>(g_surface));
  bool completed = false;
  wgpu::RequestAdapterStatus status{};
  std::string message;
  wgpu::Adapter adapter;
  wgpu::Future future = g_instance.RequestAdapter(
      &options, wgpu::CallbackMode::WaitAnyOnly,
      [&](wgpu::RequestAdapterStatus s, wgpu::Adapter a, wgpu::StringView m) {
        completed = true;
        status = s;
        message = text(m);
        if (s == wgpu::RequestAdapterStatus::Success) {
          adapter = std::move(a);
        } else {
          Log.report(DADAZA_LOG_WARNING, "Adapter request failed: {}: {}",
                     dadaza::wgpu_names::name(static_cast<WGPURequestAdapterStatus>(s)), message);
        }
      });
  wgpu::FutureWaitInfo wait{future};
  wgpu::WaitStatus waited = g_instance.WaitAny(1, &wait, kRequestTimeoutNs);
  std::string_view statusName = dadaza::wgpu_names::name(static_cast<WGPURequestAdapterStatus>(status));
  std::string_view waitName = dadaza::wgpu_names::name(static_cast<WGPUWaitStatus>(waited));
  if (waited != wgpu::WaitStatus::Success) {
    if (completed) {
      Log.report(DADAZA_LOG_ERROR, "Failed to create adapter: wait status {}, request status {}, message: {}",
                 waitName, statusName, message);
    } else {
      Log.report(DADAZA_LOG_ERROR, "Failed to create adapter: wait status {}, request callback did not complete",
                 waitName);
    }
    return false;
  }
  if (!adapter) {
    if (completed) {
      Log.report(DADAZA_LOG_ERROR, "Failed to create adapter: request status {}, message: {}", statusName, message);
    } else {
      Log.report(DADAZA_LOG_ERROR, "Failed to create adapter: request callback did not complete");
    }
    return false;
  }
  g_adapter = std::move(adapter);
  return true;
}

bool request_device() {
  wgpu::Limits supported;
  g_adapter.GetLimits(&supported);
  wgpu::Limits limits;
  auto keep = [](uint32_t value) { return value == 0 ? wgpu::kLimitU32Undefined : value; };
  limits.maxTextureDimension1D = keep(supported.maxTextureDimension1D);
  limits.maxTextureDimension2D = keep(supported.maxTextureDimension2D);
  limits.maxTextureDimension3D = keep(supported.maxTextureDimension3D);
  limits.maxTextureArrayLayers = keep(supported.maxTextureArrayLayers);
  limits.maxStorageBuffersPerShaderStage = 2;
  limits.minUniformBufferOffsetAlignment = std::max<uint32_t>(supported.minUniformBufferOffsetAlignment, 64);
  limits.minStorageBufferOffsetAlignment = std::max<uint32_t>(supported.minStorageBufferOffsetAlignment, 16);
  limits.maxImmediateSize = 64;
  wgpu::CompatibilityModeLimits compat;
  compat.maxStorageBuffersInVertexStage = 2;
  compat.maxStorageBuffersInFragmentStage = 2;
  limits.nextInChain = &compat;
  Log.report(DADAZA_LOG_INFO,
             "Using limits:\n  maxTextureDimension1D: {}\n  maxTextureDimension2D: {}\n  maxTextureDimension3D: {}\n  "
             "maxTextureArrayLayers: {}\n  maxStorageBuffersPerShaderStage: {}\n  minUniformBufferOffsetAlignment: {}\n  "
             "minStorageBufferOffsetAlignment: {}\n  maxImmediateSize: {}",
             limits.maxTextureDimension1D, limits.maxTextureDimension2D, limits.maxTextureDimension3D,
             limits.maxTextureArrayLayers, limits.maxStorageBuffersPerShaderStage,
             limits.minUniformBufferOffsetAlignment, limits.minStorageBufferOffsetAlignment, limits.maxImmediateSize);

  g_hasCoreFeatures = g_bcTexturesSupported = g_astcTexturesSupported = false;
  g_dualSourceBlendingSupported = g_textureComponentSwizzleSupported = false;
  wgpu::SupportedFeatures adapterFeatures;
  g_adapter.GetFeatures(&adapterFeatures);
  std::vector<wgpu::FeatureName> features;
  std::string featureText;
  for (size_t i = 0; i < adapterFeatures.featureCount; ++i) {
    wgpu::FeatureName f = adapterFeatures.features[i];
    bool* flag = f == wgpu::FeatureName::CoreFeaturesAndLimits     ? &g_hasCoreFeatures
                 : f == wgpu::FeatureName::TextureCompressionBC     ? &g_bcTexturesSupported
                 : f == wgpu::FeatureName::TextureCompressionASTC   ? &g_astcTexturesSupported
                 : f == wgpu::FeatureName::DualSourceBlending       ? &g_dualSourceBlendingSupported
                 : f == wgpu::FeatureName::TextureComponentSwizzle ? &g_textureComponentSwizzleSupported
                                                                    : nullptr;
    if (flag != nullptr) {
      *flag = true;
      features.push_back(f);
      featureText += "\n  ";
      featureText += dadaza::wgpu_names::name(static_cast<WGPUFeatureName>(f));
    }
  }
  Log.report(DADAZA_LOG_INFO, "Enabling features: {}", featureText);

  static const char* const kEnabled[] = {"use_dxc",
                                         "skip_validation",
                                         "disable_robustness",
                                         "use_user_defined_labels_in_backend",
                                         "disable_symbol_renaming",
                                         "enable_immediate_error_handling",
                                         "gl_allow_context_on_multi_threads"};
  static const char* const kDisabled[] = {"timestamp_quantization", "use_spirv_reconvergence_mode"};
  wgpu::DawnTogglesDescriptor toggles;
  toggles.enabledToggleCount = std::size(kEnabled);
  toggles.enabledToggles = kEnabled;
  toggles.disabledToggleCount = std::size(kDisabled);
  toggles.disabledToggles = kDisabled;

  wgpu::DawnCacheDeviceDescriptor cache;
  cache.loadDataFunction = load_cached_blob;
  cache.storeDataFunction = store_cached_blob;
  toggles.nextInChain = &cache;

  wgpu::DeviceDescriptor desc;
  desc.nextInChain = &toggles;
  desc.requiredFeatureCount = features.size();
  desc.requiredFeatures = features.data();
  desc.requiredLimits = &limits;
  desc.deviceLostCallbackInfo.mode = wgpu::CallbackMode::AllowSpontaneous;
  desc.deviceLostCallbackInfo.callback = on_device_lost;
  desc.uncapturedErrorCallbackInfo.callback = on_uncaptured_error;
  wgpu::Device device;
  wgpu::Future future = g_adapter.RequestDevice(
      &desc, wgpu::CallbackMode::WaitAnyOnly, [&](wgpu::RequestDeviceStatus s, wgpu::Device d, wgpu::StringView m) {
        if (s == wgpu::RequestDeviceStatus::Success) {
          device = std::move(d);
        } else {
          Log.report(DADAZA_LOG_WARNING, "Device request failed: {}", text(m));
        }
      });
  wgpu::FutureWaitInfo wait{future};
  wgpu::WaitStatus waited = g_instance.WaitAny(1, &wait, kRequestTimeoutNs);
  if (waited != wgpu::WaitStatus::Success) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create device: {}",
               dadaza::wgpu_names::name(static_cast<WGPUWaitStatus>(waited)));
    return false;
  }
  if (!device) {
    return false;
  }
  g_device = std::move(device);
  WGPULoggingCallbackInfo logging{};
  logging.callback = wgpu_log;
  wgpuDeviceSetLoggingCallback(g_device.Get(), logging);
  g_queue = g_device.GetQueue();
  return true;
}

}  // namespace

wgpu::BackendType to_wgpu_backend(DadazaBackend backend) {
  switch (backend) {
    case DADAZA_BACKEND_D3D11: return wgpu::BackendType::D3D11;
    case DADAZA_BACKEND_D3D12: return wgpu::BackendType::D3D12;
    case DADAZA_BACKEND_METAL: return wgpu::BackendType::Metal;
    case DADAZA_BACKEND_VULKAN: return wgpu::BackendType::Vulkan;
    case DADAZA_BACKEND_OPENGL: return wgpu::BackendType::OpenGL;
    case DADAZA_BACKEND_OPENGLES: return wgpu::BackendType::OpenGLES;
    case DADAZA_BACKEND_WEBGPU: return wgpu::BackendType::WebGPU;
    default: return wgpu::BackendType::Null;
  }
}

bool accepts_adapter(wgpu::BackendType requested, bool allowCpuAdapter, wgpu::AdapterType type) {
  return requested == wgpu::BackendType::Null || allowCpuAdapter || type != wgpu::AdapterType::CPU;
}

bool initialize(DadazaBackend backend, bool allowCpuAdapter) {
  gl::register_backend();
  if (!g_instance) {
    Log.report(DADAZA_LOG_INFO, "Creating WebGPU instance");
    static const char* const kInstanceToggles[] = {"allow_unsafe_apis"};
    wgpu::DawnTogglesDescriptor toggles;
    toggles.enabledToggleCount = 1;
    toggles.enabledToggles = kInstanceToggles;
    wgpu::DawnInstanceDescriptor dawn;
    dawn.backendValidationLevel = wgpu::BackendValidationLevel::Disabled;
    dawn.loggingCallbackInfo.callback = wgpu_log;
    dawn.nextInChain = &toggles;
    wgpu::InstanceFeatureName timedWait = wgpu::InstanceFeatureName::TimedWaitAny;
    wgpu::InstanceDescriptor desc;
    desc.nextInChain = &dawn;
    desc.requiredFeatureCount = 1;
    desc.requiredFeatures = &timedWait;
    g_instance = wgpu::CreateInstance(&desc);
    if (!g_instance) {
      Log.report(DADAZA_LOG_ERROR, "Failed to create WebGPU instance");
      return false;
    }
  }
  wgpu::BackendType requested = to_wgpu_backend(backend);
  Log.report(DADAZA_LOG_INFO, "Attempting to initialize {}", backend_name(requested));
  if (!create_surface()) {
    return false;
  }
  if (!request_adapter(requested)) {
    return false;
  }
  g_adapterInfo = wgpu::AdapterInfo{};
  g_adapter.GetInfo(&g_adapterInfo);
  const wgpu::AdapterInfo& info = g_adapterInfo;
  std::string deviceName = info.device.data == nullptr ? "Unknown" : text(info.device);
  if (!accepts_adapter(requested, allowCpuAdapter, info.adapterType)) {
    Log.report(DADAZA_LOG_WARNING, "Ignoring CPU adapter: {}", deviceName);
    g_adapter = nullptr;
    return false;
  }
  g_backendType = info.backendType;
  std::string_view adapterType = info.adapterType == wgpu::AdapterType::DiscreteGPU     ? "DiscreteGPU"
                                 : info.adapterType == wgpu::AdapterType::IntegratedGPU ? "IntegratedGPU"
                                 : info.adapterType == wgpu::AdapterType::CPU           ? "CPU"
                                                                                        : "Unknown";
  std::string description = info.description.data == nullptr ? "Unknown" : text(info.description);
  Log.report(DADAZA_LOG_INFO, "Graphics adapter information\n  API: {}\n  Device: {} ({})\n  Driver: {}",
             backend_name(g_backendType), deviceName, adapterType, description);
  if (!request_device()) {
    return false;
  }
  g_surfaceCapabilities = wgpu::SurfaceCapabilities{};
  wgpu::Status status = g_surface.GetCapabilities(g_adapter, &g_surfaceCapabilities);
  if (status != wgpu::Status::Success) {
    Log.report(DADAZA_LOG_ERROR, "Failed to get surface capabilities: {}",
               dadaza::wgpu_names::name(static_cast<WGPUStatus>(status)));
    return false;
  }
  if (g_surfaceCapabilities.formatCount == 0) {
    Log.report(DADAZA_LOG_ERROR, "Surface has no formats");
    return false;
  }
  if (g_surfaceCapabilities.presentModeCount == 0) {
    Log.report(DADAZA_LOG_ERROR, "Surface has no present modes");
    return false;
  }
  wgpu::TextureFormat format = best_surface_format(g_surfaceCapabilities);
  g_vsyncEnabled.store(g_config.vsync != 0);
  wgpu::PresentMode mode = select_present_mode(g_surfaceCapabilities);
  Log.report(DADAZA_LOG_INFO, "Using surface format {}, present mode {}",
             dadaza::wgpu_names::name(static_cast<WGPUTextureFormat>(format)),
             dadaza::wgpu_names::name(static_cast<WGPUPresentMode>(mode)));
  DadazaWindowSize size = window::get_window_size();
  g_graphicsConfig = GraphicsConfig{};
  g_graphicsConfig.surfaceConfiguration.format = format;
  g_graphicsConfig.surfaceConfiguration.usage = wgpu::TextureUsage::RenderAttachment;
  g_graphicsConfig.surfaceConfiguration.width = size.nativeFbWidth;
  g_graphicsConfig.surfaceConfiguration.height = size.nativeFbHeight;
  g_graphicsConfig.surfaceConfiguration.alphaMode = wgpu::CompositeAlphaMode::Auto;
  g_graphicsConfig.surfaceConfiguration.presentMode = mode;
  g_graphicsConfig.depthFormat = wgpu::TextureFormat::Depth24PlusStencil8;
  g_graphicsConfig.msaaSamples = g_config.sampleCount == 0 ? 1 : g_config.sampleCount;
  g_graphicsConfig.textureAnisotropy = g_config.maxAnisotropy == 0 ? 16 : g_config.maxAnisotropy;
  g_graphicsConfig.depthHasStencil = true;
  create_copy_pipeline();
  create_resample_pipeline();
  gpu_prof::initialize();
  resize_swapchain(size.fbWidth, size.fbHeight, size.nativeFbWidth, size.nativeFbHeight, true);
  g_initialized.store(true);
  return true;
}

void shutdown() {
  g_initialized.store(false);
  gfx::render_worker::synchronize();
  gpu_prof::shutdown();
  g_CopyBindGroupLayout = nullptr;
  g_CopyPipeline = nullptr;
  g_CopyPremultipliedAlphaPipeline = nullptr;
  g_CopyBindGroup = nullptr;
  g_ResampleBindGroupLayout = nullptr;
  g_ResamplePipeline = nullptr;
  g_ResampleUniformBuffer = nullptr;
  release_target(g_resampledFrameBuffer);
  release_target(g_frameBuffer);
  release_target(g_frameBufferResolved);
  release_target(g_depthBuffer);
  release_target(g_normalBuffer);
  g_graphicsConfig.normalBufferEnabled = false;
  g_surfaceCapabilities = wgpu::SurfaceCapabilities{};
  g_queue = nullptr;
  g_surface = nullptr;
  g_device = nullptr;
  g_adapter = nullptr;
  g_adapterInfo = wgpu::AdapterInfo{};
  g_instance = nullptr;
  cache_shutdown();
}

bool create_surface() {
  SDL_Window* window = window::get_sdl_window();
  if (window == nullptr) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create surface: no window");
    return false;
  }
  window::SurfaceLock lock;
  g_surface = nullptr;
  g_surface = wgpu::Surface::Acquire(create_window_surface(g_instance.Get(), window, "Surface"));
  if (!g_surface) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create surface");
  }
  return static_cast<bool>(g_surface);
}

bool refresh_surface(bool force) {
  gfx::render_worker::synchronize();
  if (!g_instance || !g_device) {
    return false;
  }
  if (!window::is_presentable()) {
    window::SurfaceLock lock;
    release_surface_locked();
    return false;
  }
  if (!g_surface || force) {
    if (!create_surface()) {
      return false;
    }
  }
  DadazaWindowSize size = window::get_window_size();
  if (size.fbWidth != 0 && size.fbHeight != 0) {
    resize_swapchain_internal(size.fbWidth, size.fbHeight, size.nativeFbWidth, size.nativeFbHeight, true);
  }
  return true;
}

void release_surface() {
  gfx::render_worker::synchronize();
  window::SurfaceLock lock;
  release_surface_locked();
}

void release_surface_locked() { g_surface = nullptr; }

bool has_surface() {
  window::SurfaceLock lock;
  return static_cast<bool>(g_surface);
}

void resize_swapchain(uint32_t renderWidth, uint32_t renderHeight, uint32_t surfaceWidth, uint32_t surfaceHeight,
                      bool force) {
  gfx::render_worker::synchronize();
  resize_swapchain_internal(renderWidth, renderHeight, surfaceWidth, surfaceHeight, force);
}

void resize_swapchain_internal(uint32_t renderWidth, uint32_t renderHeight, uint32_t surfaceWidth,
                               uint32_t surfaceHeight, bool force) {
  if (!g_surface || !g_device || renderWidth == 0 || renderHeight == 0 || surfaceWidth == 0 || surfaceHeight == 0) {
    return;
  }
  wgpu::SurfaceConfiguration& config = g_graphicsConfig.surfaceConfiguration;
  bool same = config.width == surfaceWidth && config.height == surfaceHeight &&
              g_frameBuffer.size.width == renderWidth && g_frameBuffer.size.height == renderHeight;
  if (same && !force) {
    return;
  }
  if (!same) {
    // Objects made for the old size go first.
    for (TargetCacheClear clear : std::vector<TargetCacheClear>(g_targetCacheClears)) {
      clear();
    }
  }
  config.width = surfaceWidth;
  config.height = surfaceHeight;
  {
    window::SurfaceLock lock;
    wgpu::SurfaceConfiguration configure = config;
    configure.device = g_device;
    g_surface.Configure(&configure);
  }
  g_frameBuffer = create_render_texture(renderWidth, renderHeight, true);
  g_frameBufferResolved = create_render_texture(renderWidth, renderHeight, false);
  g_depthBuffer = create_depth_texture(renderWidth, renderHeight);
  if (g_graphicsConfig.normalBufferEnabled) {
    g_normalBuffer = create_normal_texture(renderWidth, renderHeight);
  }
  g_CopyBindGroup = create_copy_bind_group(present_source());
}

TextureWithSampler create_render_texture(uint32_t width, uint32_t height, bool multisampled) {
  wgpu::TextureFormat format = g_graphicsConfig.surfaceConfiguration.format;
  if (width == 0 || height == 0) {
    Log.fatal("Invalid render texture size! {}x{}, multisampled {}, format {}", width, height, multisampled,
              static_cast<uint32_t>(format));
  }
  wgpu::TextureDescriptor desc;
  desc.label = "Render texture";
  desc.usage = wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::TextureBinding |
               wgpu::TextureUsage::RenderAttachment;
  desc.size = {width, height, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = multisampled ? g_graphicsConfig.msaaSamples : 1;
  TextureWithSampler out;
  out.texture = g_device.CreateTexture(&desc);
  wgpu::TextureViewDescriptor viewDesc;
  viewDesc.label = "Render texture view";
  out.view = out.texture.CreateView(&viewDesc);
  out.size = desc.size;
  out.format = format;
  out.sampler = render_sampler("Render sampler");
  return out;
}

TextureWithSampler create_depth_texture(uint32_t width, uint32_t height) {
  wgpu::TextureDescriptor desc;
  desc.label = "Depth texture";
  desc.usage = wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::RenderAttachment;
  desc.size = {width, height, 1};
  desc.format = g_graphicsConfig.depthFormat;
  desc.mipLevelCount = 1;
  desc.sampleCount = g_graphicsConfig.msaaSamples;
  TextureWithSampler out;
  out.texture = g_device.CreateTexture(&desc);
  wgpu::TextureViewDescriptor viewDesc;
  viewDesc.label = "Depth texture view";
  out.view = out.texture.CreateView(&viewDesc);
  wgpu::TextureViewDescriptor sampleDesc;
  sampleDesc.label = "Depth sample view";
  sampleDesc.aspect = wgpu::TextureAspect::DepthOnly;
  out.sampleView = out.texture.CreateView(&sampleDesc);
  out.size = desc.size;
  out.format = desc.format;
  out.sampler = render_sampler("Depth sampler");
  return out;
}

TextureWithSampler create_normal_texture(uint32_t width, uint32_t height) {
  wgpu::TextureDescriptor desc;
  desc.label = "Scene normals";
  desc.usage = wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::RenderAttachment;
  desc.size = {width, height, 1};
  desc.format = wgpu::TextureFormat::RGB10A2Unorm;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  TextureWithSampler out;
  out.texture = g_device.CreateTexture(&desc);
  out.view = out.texture.CreateView();
  out.size = desc.size;
  out.format = desc.format;
  return out;
}

bool enable_normal_buffer() {
  if (g_graphicsConfig.normalBufferEnabled) {
    return true;
  }
  if (!g_hasCoreFeatures || g_graphicsConfig.msaaSamples != 1 || !g_device || !g_frameBuffer.texture ||
      g_frameBuffer.size.width == 0 || g_frameBuffer.size.height == 0) {
    return false;
  }
  g_normalBuffer = create_normal_texture(g_frameBuffer.size.width, g_frameBuffer.size.height);
  g_graphicsConfig.normalBufferEnabled = true;
  return true;
}

DadazaLogLevel wgpu_log_level(WGPULoggingType type) {
  switch (type) {
    case WGPULoggingType_Verbose: return DADAZA_LOG_DEBUG;
    case WGPULoggingType_Info: return DADAZA_LOG_INFO;
    case WGPULoggingType_Warning: return DADAZA_LOG_WARNING;
    case WGPULoggingType_Error: return DADAZA_LOG_ERROR;
    default: return DADAZA_LOG_FATAL;
  }
}

void add_target_cache_clear(TargetCacheClear clear) {
  if (clear != nullptr && std::find(g_targetCacheClears.begin(), g_targetCacheClears.end(), clear) ==
                              g_targetCacheClears.end()) {
    g_targetCacheClears.push_back(clear);
  }
}

void remove_target_cache_clear(TargetCacheClear clear) {
  std::erase(g_targetCacheClears, clear);
}

bool vsync_enabled() { return g_vsyncEnabled.load(); }

wgpu::TextureFormat best_surface_format(const wgpu::SurfaceCapabilities& capabilities) {
  for (size_t i = 0; i < capabilities.formatCount; ++i) {
    wgpu::TextureFormat linear = to_linear(capabilities.formats[i]);
    if (linear == wgpu::TextureFormat::RGBA8Unorm || linear == wgpu::TextureFormat::BGRA8Unorm) {
      return linear;
    }
  }
  return capabilities.formatCount > 0 ? capabilities.formats[0] : wgpu::TextureFormat::Undefined;
}

wgpu::PresentMode select_present_mode(const wgpu::PresentMode* modes, size_t count, bool vsync,
                                      wgpu::BackendType backend) {
  auto has = [&](wgpu::PresentMode mode) { return std::find(modes, modes + count, mode) != modes + count; };
  if (count == 0) {
    return wgpu::PresentMode::Fifo;
  }
  if (vsync) {
    return has(wgpu::PresentMode::FifoRelaxed) ? wgpu::PresentMode::FifoRelaxed : wgpu::PresentMode::Fifo;
  }
  if (backend != wgpu::BackendType::Metal && has(wgpu::PresentMode::Mailbox)) {
    return wgpu::PresentMode::Mailbox;
  }
  return has(wgpu::PresentMode::Immediate) ? wgpu::PresentMode::Immediate : wgpu::PresentMode::Fifo;
}

wgpu::PresentMode select_present_mode(const wgpu::SurfaceCapabilities& capabilities) {
  return select_present_mode(capabilities.presentModes, capabilities.presentModeCount, g_vsyncEnabled.load(),
                             g_backendType);
}

void create_copy_pipeline() {
  wgpu::BindGroupLayoutEntry entries[2];
  entries[0].binding = 0;
  entries[0].visibility = wgpu::ShaderStage::Fragment;
  entries[0].sampler.type = wgpu::SamplerBindingType::Filtering;
  entries[1].binding = 1;
  entries[1].visibility = wgpu::ShaderStage::Fragment;
  entries[1].texture.sampleType = wgpu::TextureSampleType::Float;
  entries[1].texture.viewDimension = wgpu::TextureViewDimension::e2D;
  entries[1].texture.multisampled = false;
  wgpu::BindGroupLayoutDescriptor layoutDesc;
  layoutDesc.entryCount = 2;
  layoutDesc.entries = entries;
  g_CopyBindGroupLayout = g_device.CreateBindGroupLayout(&layoutDesc);
  std::string code = std::string(kFullScreenTriangle) + kCopyShader;
  wgpu::ShaderModule module = wgsl_module("XFB Copy Module", code.c_str());
  g_CopyPipeline = full_screen_pipeline("XFB Copy Pipeline", module, g_CopyBindGroupLayout, "fs_opaque", nullptr);
  wgpu::BlendState blend;
  blend.color = {wgpu::BlendOperation::Add, wgpu::BlendFactor::One, wgpu::BlendFactor::OneMinusSrcAlpha};
  blend.alpha = blend.color;
  g_CopyPremultipliedAlphaPipeline = full_screen_pipeline("XFB Premultiplied Alpha Copy Pipeline", module,
                                                          g_CopyBindGroupLayout, "fs_premultiplied_alpha", &blend);
}

void create_resample_pipeline() {
  wgpu::BindGroupLayoutEntry entries[3];
  entries[0].binding = 0;
  entries[0].visibility = wgpu::ShaderStage::Fragment;
  entries[0].buffer.type = wgpu::BufferBindingType::Uniform;
  entries[1].binding = 1;
  entries[1].visibility = wgpu::ShaderStage::Fragment;
  entries[1].sampler.type = wgpu::SamplerBindingType::Filtering;
  entries[2].binding = 2;
  entries[2].visibility = wgpu::ShaderStage::Fragment;
  entries[2].texture.sampleType = wgpu::TextureSampleType::Float;
  entries[2].texture.viewDimension = wgpu::TextureViewDimension::e2D;
  wgpu::BindGroupLayoutDescriptor layoutDesc;
  layoutDesc.entryCount = 3;
  layoutDesc.entries = entries;
  g_ResampleBindGroupLayout = g_device.CreateBindGroupLayout(&layoutDesc);
  std::string code = std::string(kFullScreenTriangle) + kResampleShader;
  wgpu::ShaderModule module = wgsl_module("Present Resample Module", code.c_str());
  g_ResamplePipeline =
      full_screen_pipeline("Present Resample Pipeline", module, g_ResampleBindGroupLayout, "fs_main", nullptr);
  wgpu::BufferDescriptor bufferDesc;
  bufferDesc.label = "Present Resample Uniform Buffer";
  bufferDesc.usage = wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst;
  bufferDesc.size = 16;
  g_ResampleUniformBuffer = g_device.CreateBuffer(&bufferDesc);
}

wgpu::BindGroup create_copy_bind_group(const TextureWithSampler& texture) {
  wgpu::BindGroupEntry entries[2];
  entries[0].binding = 0;
  entries[0].sampler = texture.sampler;
  entries[1].binding = 1;
  entries[1].textureView = texture.view;
  wgpu::BindGroupDescriptor desc;
  desc.layout = g_CopyBindGroupLayout;
  desc.entryCount = 2;
  desc.entries = entries;
  return g_device.CreateBindGroup(&desc);
}

TextureWithSampler& present_source() {
  return g_graphicsConfig.msaaSamples >= 2 ? g_frameBufferResolved : g_frameBuffer;
}

Viewport calculate_present_viewport(uint32_t surfaceWidth, uint32_t surfaceHeight, uint32_t sourceWidth,
                                    uint32_t sourceHeight) {
  if (surfaceWidth == 0 || surfaceHeight == 0 || sourceWidth == 0 || sourceHeight == 0) {
    return {};
  }
  auto round_half_away = [](double v) { return static_cast<int64_t>(std::round(v)); };
  int64_t h = std::max<int64_t>(
      round_half_away(static_cast<double>(surfaceWidth) * sourceHeight / static_cast<double>(sourceWidth)), 1);
  int64_t w = surfaceWidth;
  if (h >= surfaceHeight) {
    h = surfaceHeight;
    w = std::min<int64_t>(
        std::max<int64_t>(
            round_half_away(static_cast<double>(sourceWidth) * surfaceHeight / static_cast<double>(sourceHeight)), 1),
        surfaceWidth);
  }
  int64_t left = (static_cast<int64_t>(surfaceWidth) - w) / 2;
  int64_t top = (static_cast<int64_t>(surfaceHeight) - h) / 2;
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h), 0.0f, 1.0f};
}

TextureWithSampler& resample_present_source(const wgpu::CommandEncoder& encoder, const Viewport& viewport) {
  TextureWithSampler& source = present_source();
  auto side = [](float v) {
    long rounded = std::lround(std::max(1.0f, v));
    return static_cast<uint32_t>(rounded <= 0 ? 1 : rounded);
  };
  uint32_t width = side(viewport.width);
  uint32_t height = side(viewport.height);
  if (!g_resampledFrameBuffer.view || g_resampledFrameBuffer.size.width != width ||
      g_resampledFrameBuffer.size.height != height || g_resampledFrameBuffer.format != source.format) {
    g_resampledFrameBuffer = create_render_texture(width, height, false);
  }
  struct Uniforms {
    uint32_t samplerMode;
    float frameWidth;
    float frameHeight;
    float gamma;
  } uniforms{g_Resampler == DADAZA_SAMPLER_AREA ? 1u : 0u, static_cast<float>(width), static_cast<float>(height),
             g_OutputGamma};
  static_assert(sizeof(Uniforms) == 16);
  if (!gfx::render_worker::is_worker_thread()) {
    Log.fatal("Present resample queue write must run on the render worker");
  }
  g_queue.WriteBuffer(g_ResampleUniformBuffer, 0, &uniforms, sizeof(uniforms));
  wgpu::BindGroupEntry entries[3];
  entries[0].binding = 0;
  entries[0].buffer = g_ResampleUniformBuffer;
  entries[0].offset = 0;
  entries[0].size = 16;
  entries[1].binding = 1;
  entries[1].sampler = source.sampler;
  entries[2].binding = 2;
  entries[2].textureView = source.view;
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.layout = g_ResampleBindGroupLayout;
  groupDesc.entryCount = 3;
  groupDesc.entries = entries;
  wgpu::BindGroup group = g_device.CreateBindGroup(&groupDesc);
  wgpu::RenderPassColorAttachment color;
  color.view = g_resampledFrameBuffer.view;
  color.loadOp = wgpu::LoadOp::Clear;
  color.storeOp = wgpu::StoreOp::Store;
  color.clearValue = {0, 0, 0, 0};
  wgpu::RenderPassDescriptor passDesc;
  passDesc.label = "Present resample render pass";
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &color;
  passDesc.timestampWrites = gpu_prof::pass_writes("Present resample");
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  pass.SetPipeline(g_ResamplePipeline);
  pass.SetBindGroup(0, group, 0, nullptr);
  pass.SetViewport(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1);
  pass.Draw(3, 1, 0, 0);
  pass.End();
  return g_resampledFrameBuffer;
}

void set_resampler(DadazaSampler sampler) { g_Resampler = sampler <= DADAZA_SAMPLER_AREA ? sampler : 0; }
DadazaSampler get_resampler() { return g_Resampler; }

void set_output_gamma(float gamma) { g_OutputGamma = gamma > 0.05f ? gamma : 1.0f; }
float get_output_gamma() { return g_OutputGamma; }

namespace gpu_prof {
void initialize() {}
void shutdown() {}
void frame_begin() {}
void frame_end(const wgpu::CommandEncoder&) {}
void after_submit() {}
const wgpu::PassTimestampWrites* pass_writes(const char*) { return nullptr; }
}  // namespace gpu_prof

}  // namespace dadaza::webgpu

extern "C" void dadaza_enable_vsync(bool enabled) {
  using namespace dadaza::webgpu;
  g_vsyncEnabled.store(enabled);
  g_graphicsConfig.surfaceConfiguration.presentMode = select_present_mode(g_surfaceCapabilities);
  dadaza::window::push_custom_event(dadaza::window::CustomEvent::SurfaceRecreate);
}
