// Object lifetime, the call log, the instance with its futures, adapters and surfaces.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>

#include "webgpu/layer/api/format.hpp"
#include "webgpu/layer/api/generated_impl.hpp"
#include "webgpu/layer/api/internal.hpp"
#include "webgpu/layer/api/objects.hpp"
#include "webgpu/layer/api/recorder.hpp"
#include "webgpu/backends.hpp"
#include "webgpu/null_device.hpp"

namespace dadaza::wgpu_impl {
namespace {

// The layer's own state never goes away: handles held in static objects may be released at exit.
std::recursive_mutex& g_apiMutex = *new std::recursive_mutex;
// Woken whenever an event becomes ready, for waits with a timeout.
std::condition_variable_any& g_eventReady = *new std::condition_variable_any;
thread_local int t_depth = 0;
thread_local std::vector<std::function<void()>>* t_deferred = nullptr;
thread_local std::vector<webgpu::null::CallRecord>* t_executed = nullptr;

std::vector<std::function<void()>>& deferred() {
  if (t_deferred == nullptr) {
    t_deferred = new std::vector<std::function<void()>>();
  }
  return *t_deferred;
}

std::atomic<uint64_t> g_nextId{1};
std::atomic<size_t> g_liveObjects{0};

std::mutex& g_logMutex = *new std::mutex;
std::deque<webgpu::null::CallRecord>& g_log = *new std::deque<webgpu::null::CallRecord>;
size_t g_logCapacity = 65536;
uint64_t g_logSequence = 0;
std::atomic<bool> g_recording{true};

webgpu::null::Controls& g_controls = *new webgpu::null::Controls;
std::atomic<uint64_t> g_submits{0};
std::atomic<uint64_t> g_presents{0};

// Drawing backends in registration order, then the null device.
std::mutex& g_providerMutex = *new std::mutex;
std::vector<BackendProvider*>& g_providers = *new std::vector<BackendProvider*>;
std::vector<WGPUBackendType>& g_compiledBackends = *new std::vector<WGPUBackendType>{WGPUBackendType_Null};

WGPUStringView owned_view(const std::string& text) { return {text.data(), text.size()}; }

char* duplicate(std::string_view text) {
  auto* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}

template <typename T>
T* duplicate_array(const std::vector<T>& values) {
  if (values.empty()) {
    return nullptr;
  }
  auto* out = static_cast<T*>(std::malloc(sizeof(T) * values.size()));
  std::memcpy(out, values.data(), sizeof(T) * values.size());
  return out;
}

std::vector<WGPUFeatureName> null_adapter_features() {
  return {WGPUFeatureName_CoreFeaturesAndLimits, WGPUFeatureName_DepthClipControl,
          WGPUFeatureName_Depth32FloatStencil8,  WGPUFeatureName_TextureCompressionBC,
          WGPUFeatureName_TextureCompressionETC2, WGPUFeatureName_TextureCompressionASTC,
          WGPUFeatureName_TimestampQuery,        WGPUFeatureName_IndirectFirstInstance,
          WGPUFeatureName_RG11B10UfloatRenderable, WGPUFeatureName_BGRA8UnormStorage,
          WGPUFeatureName_Float32Filterable,     WGPUFeatureName_Float32Blendable,
          WGPUFeatureName_DualSourceBlending,    WGPUFeatureName_TextureComponentSwizzle,
          WGPUFeatureName_ImmediateData};
}

WGPULimits null_adapter_limits() {
  WGPULimits l{};
  l.maxTextureDimension1D = 16384;
  l.maxTextureDimension2D = 16384;
  l.maxTextureDimension3D = 2048;
  l.maxTextureArrayLayers = 2048;
  l.maxBindGroups = 8;
  l.maxBindGroupsPlusVertexBuffers = 30;
  l.maxBindingsPerBindGroup = 1000;
  l.maxDynamicUniformBuffersPerPipelineLayout = 12;
  l.maxDynamicStorageBuffersPerPipelineLayout = 8;
  l.maxSampledTexturesPerShaderStage = 48;
  l.maxSamplersPerShaderStage = 16;
  l.maxStorageBuffersPerShaderStage = 16;
  l.maxStorageTexturesPerShaderStage = 8;
  l.maxUniformBuffersPerShaderStage = 16;
  l.maxUniformBufferBindingSize = 65536;
  l.maxStorageBufferBindingSize = 2147483644;
  l.minUniformBufferOffsetAlignment = 256;
  l.minStorageBufferOffsetAlignment = 256;
  l.maxVertexBuffers = 16;
  l.maxBufferSize = uint64_t{4} << 30;
  l.maxVertexAttributes = 30;
  l.maxVertexBufferArrayStride = 2048;
  l.maxInterStageShaderVariables = 28;
  l.maxColorAttachments = 8;
  l.maxColorAttachmentBytesPerSample = 64;
  l.maxComputeWorkgroupStorageSize = 32768;
  l.maxComputeInvocationsPerWorkgroup = 1024;
  l.maxComputeWorkgroupSizeX = 1024;
  l.maxComputeWorkgroupSizeY = 1024;
  l.maxComputeWorkgroupSizeZ = 64;
  l.maxComputeWorkgroupsPerDimension = 65535;
  l.maxImmediateSize = 64;
  return l;
}

void fire_event(WGPUInstanceImpl& instance, uint64_t future) {
  auto node = instance.events.extract(future);
  if (node.empty()) {
    return;
  }
  defer([fire = std::move(node.mapped().fire)] {
    if (fire) {
      fire(false);
    }
  });
}

}  // namespace

// ---- Object lifetime -------------------------------------------------------------------------------------------

ObjectBase::ObjectBase(Kind k) : id(g_nextId.fetch_add(1)), kind(k) { g_liveObjects.fetch_add(1); }

ObjectBase::~ObjectBase() { g_liveObjects.fetch_sub(1); }

void object_add_ref(ObjectBase* object) {
  if (object != nullptr) {
    object->refs.fetch_add(1, std::memory_order_relaxed);
  }
}

void object_release(ObjectBase* object) {
  if (object == nullptr) {
    return;
  }
  if (object->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    std::lock_guard guard(g_apiMutex);
    delete object;
  }
}

void object_set_label(ObjectBase* object, WGPUStringView label) {
  if (object != nullptr) {
    object->label = std::string(view_of(label));
  }
}

size_t live_object_count() { return g_liveObjects.load(); }

void fmt_object(std::string& o, const ObjectBase* object) {
  if (object == nullptr) {
    o += "null";
    return;
  }
  fmt::format_to(std::back_inserter(o), "#{}", object->id);
  if (!object->label.empty()) {
    fmt::format_to(std::back_inserter(o), "\"{}\"", object->label);
  }
  if (!object->valid) {
    o += "(invalid)";
  }
}

// ---- Calls and the call log ------------------------------------------------------------------------------------

Call::Call(const char* name) : Call(name, true) {}

Call::Call(const char* name, bool record)
    : m_name(name), m_recording(record && g_recording.load(std::memory_order_relaxed)) {
  g_apiMutex.lock();
  ++t_depth;
}

Call::~Call() {
  bool outermost = t_depth == 1;
  if (m_recording || (outermost && t_executed != nullptr && !t_executed->empty())) {
    std::lock_guard guard(g_logMutex);
    if (m_recording) {
      g_log.push_back({++g_logSequence, m_name, std::move(m_args), std::move(m_result)});
    }
    if (outermost && t_executed != nullptr) {
      for (webgpu::null::CallRecord& record : *t_executed) {
        record.sequence = ++g_logSequence;
        g_log.push_back(std::move(record));
      }
      t_executed->clear();
    }
    while (g_log.size() > g_logCapacity) {
      g_log.pop_front();
    }
  }
  --t_depth;
  if (t_depth > 0) {
    g_apiMutex.unlock();
    return;
  }
  std::vector<std::function<void()>> ready;
  ready.swap(deferred());
  g_apiMutex.unlock();
  for (auto& callback : ready) {
    callback();
  }
}

void defer(std::function<void()> callback) {
  if (t_depth == 0) {
    callback();
    return;
  }
  deferred().push_back(std::move(callback));
}

bool in_call() { return t_depth > 0; }

void log_executed(std::string name, std::string args) {
  if (!g_recording.load(std::memory_order_relaxed)) {
    return;
  }
  if (t_depth == 0) {
    std::lock_guard guard(g_logMutex);
    g_log.push_back({++g_logSequence, std::move(name), std::move(args), {}});
    return;
  }
  if (t_executed == nullptr) {
    t_executed = new std::vector<webgpu::null::CallRecord>();
  }
  t_executed->push_back({0, std::move(name), std::move(args), {}});
}

std::recursive_mutex& api_mutex() { return g_apiMutex; }
const webgpu::null::Controls& controls() { return g_controls; }
webgpu::null::Controls& mutable_controls() { return g_controls; }
void count_submit() { g_submits.fetch_add(1); }
void count_present() { g_presents.fetch_add(1); }

// ---- Instance --------------------------------------------------------------------------------------------------

WGPUInstance CreateInstance(WGPUInstanceDescriptor const* descriptor) {
  auto* instance = new WGPUInstanceImpl();
  if (descriptor != nullptr) {
    for (size_t i = 0; i < descriptor->requiredFeatureCount && descriptor->requiredFeatures != nullptr; ++i) {
      if (descriptor->requiredFeatures[i] == WGPUInstanceFeatureName_TimedWaitAny) {
        instance->timedWaitAny = true;
      }
    }
    // Vendor records are accepted; toggles and validation levels change nothing here.
    if (const auto* vendor = reinterpret_cast<const WGPUDawnInstanceDescriptor*>(
            find_chain(descriptor->nextInChain, WGPUSType_DawnInstanceDescriptor))) {
      instance->logging = vendor->loggingCallbackInfo;
    }
  }
  return instance;
}

void GetInstanceFeatures(WGPUSupportedInstanceFeatures* features) {
  if (features == nullptr) {
    return;
  }
  features->features = duplicate_array(std::vector<WGPUInstanceFeatureName>{
      WGPUInstanceFeatureName_TimedWaitAny, WGPUInstanceFeatureName_ShaderSourceSPIRV});
  features->featureCount = 2;
}

WGPUStatus GetInstanceLimits(WGPUInstanceLimits* limits) {
  if (limits == nullptr) {
    return WGPUStatus_Error;
  }
  limits->timedWaitAnyMaxCount = 64;
  return WGPUStatus_Success;
}

WGPUBool HasInstanceFeature(WGPUInstanceFeatureName feature) {
  return feature == WGPUInstanceFeatureName_TimedWaitAny || feature == WGPUInstanceFeatureName_ShaderSourceSPIRV;
}

void SupportedInstanceFeaturesFreeMembers(WGPUSupportedInstanceFeatures value) {
  std::free(const_cast<WGPUInstanceFeatureName*>(value.features));
}

void SupportedFeaturesFreeMembers(WGPUSupportedFeatures value) {
  std::free(const_cast<WGPUFeatureName*>(value.features));
}

void SupportedWGSLLanguageFeaturesFreeMembers(WGPUSupportedWGSLLanguageFeatures value) {
  std::free(const_cast<WGPUWGSLLanguageFeatureName*>(value.features));
}

void AdapterInfoFreeMembers(WGPUAdapterInfo value) {
  // The four texts share one allocation that starts at the vendor name.
  std::free(const_cast<char*>(value.vendor.data));
}

void SurfaceCapabilitiesFreeMembers(WGPUSurfaceCapabilities value) {
  std::free(const_cast<WGPUTextureFormat*>(value.formats));
  std::free(const_cast<WGPUPresentMode*>(value.presentModes));
  std::free(const_cast<WGPUCompositeAlphaMode*>(value.alphaModes));
}

}  // namespace dadaza::wgpu_impl

using namespace dadaza::wgpu_impl;

WGPUInstanceImpl::~WGPUInstanceImpl() {
  for (auto& [future, event] : events) {
    defer([fire = std::move(event.fire)] {
      if (fire) {
        fire(true);
      }
    });
  }
  events.clear();
}

WGPUFuture WGPUInstanceImpl::track(WGPUCallbackMode mode, std::function<void(bool cancelled)> fire, bool ready) {
  uint64_t future = nextFuture++;
  events[future] = Event{mode, ready, std::move(fire)};
  if (ready && mode == WGPUCallbackMode_AllowSpontaneous) {
    dadaza::wgpu_impl::fire_event(*this, future);
  }
  return WGPUFuture{future};
}

void WGPUInstanceImpl::make_ready(uint64_t future) {
  auto it = events.find(future);
  if (it == events.end()) {
    return;
  }
  it->second.ready = true;
  if (it->second.mode == WGPUCallbackMode_AllowSpontaneous) {
    dadaza::wgpu_impl::fire_event(*this, future);
  }
  dadaza::wgpu_impl::g_eventReady.notify_all();
}

namespace dadaza::wgpu_impl {

void InstanceProcessEvents(WGPUInstance instance) {
  if (instance == nullptr) {
    return;
  }
  std::vector<uint64_t> due;
  for (const auto& [future, event] : instance->events) {
    if (event.ready && event.mode == WGPUCallbackMode_AllowProcessEvents) {
      due.push_back(future);
    }
  }
  for (uint64_t future : due) {
    fire_event(*instance, future);
  }
}

WGPUWaitStatus InstanceWaitAny(WGPUInstance instance, size_t futureCount, WGPUFutureWaitInfo* futures,
                               uint64_t timeoutNS) {
  if (instance == nullptr || (futureCount > 0 && futures == nullptr)) {
    return WGPUWaitStatus_Error;
  }
  if (timeoutNS > 0 && !instance->timedWaitAny) {
    return WGPUWaitStatus_Error;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(std::min<uint64_t>(timeoutNS, std::numeric_limits<int64_t>::max() / 2));
  Ref<WGPUInstanceImpl> keep = Ref<WGPUInstanceImpl>::retain(instance);
  for (;;) {
    bool any = false;
    for (size_t i = 0; i < futureCount; ++i) {
      uint64_t future = futures[i].future.id;
      auto it = instance->events.find(future);
      if (it == instance->events.end()) {
        // Already delivered (or never issued): nothing to wait for.
        futures[i].completed = future != 0 && future < instance->nextFuture;
      } else if (it->second.ready) {
        fire_event(*instance, future);
        futures[i].completed = 1;
      } else {
        futures[i].completed = 0;
      }
      any = any || futures[i].completed != 0;
    }
    if (any) {
      return WGPUWaitStatus_Success;
    }
    // Work finishes inside the calls; only another thread (a test's held mapping) can make an event ready while
    // this one waits, which needs the lock to be released here.
    if (timeoutNS == 0 || t_depth != 1 || std::chrono::steady_clock::now() >= deadline) {
      return WGPUWaitStatus_TimedOut;
    }
    g_eventReady.wait_until(g_apiMutex, deadline);
  }
}

WGPUStatus InstanceGetWGSLLanguageFeatures(WGPUInstance, WGPUSupportedWGSLLanguageFeatures* features) {
  if (features == nullptr) {
    return WGPUStatus_Error;
  }
  features->featureCount = 0;
  features->features = nullptr;
  return WGPUStatus_Success;
}

WGPUBool InstanceHasWGSLLanguageFeature(WGPUInstance, WGPUWGSLLanguageFeatureName) { return 0; }

WGPUFuture InstanceRequestAdapter(WGPUInstance instance, WGPURequestAdapterOptions const* options,
                                  WGPURequestAdapterCallbackInfo callbackInfo) {
  if (instance == nullptr) {
    return WGPUFuture{0};
  }
  WGPUBackendType backend = options != nullptr ? options->backendType : WGPUBackendType_Undefined;
  WGPURequestAdapterStatus status = WGPURequestAdapterStatus_Success;
  std::string message;
  Ref<WGPUAdapterImpl> adapter;
  if (controls().adapterUnavailable) {
    status = WGPURequestAdapterStatus_Unavailable;
    message = "No adapter is available";
  } else if (BackendProvider* provider = backend != WGPUBackendType_Undefined && backend != WGPUBackendType_Null
                                             ? find_backend_provider(backend)
                                             : nullptr) {
    AdapterDescription description;
    std::string why;
    if (!provider->describe(options->compatibleSurface, description, why)) {
      status = WGPURequestAdapterStatus_Unavailable;
      message = fmt::format("Backend {} is not available: {}", dadaza::wgpu_names::name(backend), why);
    } else {
      adapter = Ref<WGPUAdapterImpl>::adopt(new WGPUAdapterImpl());
      adapter->instance = Ref<WGPUInstanceImpl>::retain(instance);
      adapter->backendType = backend;
      adapter->adapterType = description.adapterType;
      adapter->features = std::move(description.features);
      adapter->limits = description.limits;
      adapter->limits.nextInChain = nullptr;
      adapter->vendor = std::move(description.vendor);
      adapter->architecture = std::move(description.architecture);
      adapter->deviceName = std::move(description.device);
      adapter->description = std::move(description.description);
      adapter->surfaceFormats = std::move(description.surfaceFormats);
      adapter->presentModes = std::move(description.presentModes);
      adapter->nativeDisplay = description.nativeDisplay;
    }
  } else if (backend != WGPUBackendType_Undefined && backend != WGPUBackendType_Null) {
    status = WGPURequestAdapterStatus_Unavailable;
    message = fmt::format("Backend {} is not available in this build", dadaza::wgpu_names::name(backend));
  } else {
    adapter = Ref<WGPUAdapterImpl>::adopt(new WGPUAdapterImpl());
    adapter->instance = Ref<WGPUInstanceImpl>::retain(instance);
    adapter->backendType = WGPUBackendType_Null;
    adapter->adapterType = controls().adapterType;
    adapter->featureLevel = options != nullptr && options->featureLevel == WGPUFeatureLevel_Compatibility
                                ? WGPUFeatureLevel_Compatibility
                                : WGPUFeatureLevel_Core;
    adapter->features = controls().adapterFeatures ? *controls().adapterFeatures : null_adapter_features();
    adapter->limits = controls().adapterLimits ? *controls().adapterLimits : null_adapter_limits();
    adapter->limits.nextInChain = nullptr;
  }
  auto fire = [info = callbackInfo, status, adapter, message](bool cancelled) mutable {
    if (info.callback == nullptr) {
      return;
    }
    if (cancelled) {
      info.callback(WGPURequestAdapterStatus_CallbackCancelled, nullptr, owned_view(message), info.userdata1,
                    info.userdata2);
      return;
    }
    info.callback(status, adapter.detach(), owned_view(message), info.userdata1, info.userdata2);
  };
  return instance->track(callbackInfo.mode, std::move(fire), true);
}

// ---- Adapter ---------------------------------------------------------------------------------------------------

void AdapterGetFeatures(WGPUAdapter adapter, WGPUSupportedFeatures* features) {
  if (adapter == nullptr || features == nullptr) {
    return;
  }
  features->featureCount = adapter->features.size();
  features->features = duplicate_array(adapter->features);
}

void fill_adapter_info(const WGPUAdapterImpl& adapter, WGPUAdapterInfo* info) {
  bool null = adapter.backendType == WGPUBackendType_Null;
  const std::string vendor = null ? "Vellumire" : adapter.vendor;
  const std::string architecture = null ? "" : adapter.architecture;
  const std::string device = null ? "Null device" : adapter.deviceName;
  const std::string description = null ? "Headless device that validates and records every call" : adapter.description;
  // One allocation for all texts, freed through the vendor name.
  std::string all = vendor + '\0' + architecture + '\0' + device + '\0' + description + '\0';
  char* block = duplicate(all);
  size_t at = 0;
  auto next = [&](const std::string& text) {
    WGPUStringView view{block + at, text.size()};
    at += text.size() + 1;
    return view;
  };
  info->vendor = next(vendor);
  info->architecture = next(architecture);
  info->device = next(device);
  info->description = next(description);
  info->backendType = adapter.backendType;
  info->adapterType = adapter.adapterType;
  info->vendorID = 0;
  info->deviceID = 0;
  info->subgroupMinSize = 4;
  info->subgroupMaxSize = 128;
}

WGPUStatus AdapterGetInfo(WGPUAdapter adapter, WGPUAdapterInfo* info) {
  if (adapter == nullptr || info == nullptr) {
    return WGPUStatus_Error;
  }
  fill_adapter_info(*adapter, info);
  return WGPUStatus_Success;
}

void fill_limits(const WGPULimits& source, uint32_t vertexStorage, uint32_t fragmentStorage, WGPULimits* out) {
  WGPUChainedStruct* chain = out->nextInChain;
  *out = source;
  out->nextInChain = chain;
  if (auto* compat = const_cast<WGPUChainedStruct*>(find_chain(chain, WGPUSType_CompatibilityModeLimits))) {
    auto* limits = reinterpret_cast<WGPUCompatibilityModeLimits*>(compat);
    limits->maxStorageBuffersInVertexStage = vertexStorage;
    limits->maxStorageBuffersInFragmentStage = fragmentStorage;
    limits->maxStorageTexturesInVertexStage = source.maxStorageTexturesPerShaderStage;
    limits->maxStorageTexturesInFragmentStage = source.maxStorageTexturesPerShaderStage;
  }
}

WGPUStatus AdapterGetLimits(WGPUAdapter adapter, WGPULimits* limits) {
  if (adapter == nullptr || limits == nullptr) {
    return WGPUStatus_Error;
  }
  fill_limits(adapter->limits, adapter->limits.maxStorageBuffersPerShaderStage,
              adapter->limits.maxStorageBuffersPerShaderStage, limits);
  return WGPUStatus_Success;
}

WGPUBool AdapterHasFeature(WGPUAdapter adapter, WGPUFeatureName feature) {
  return adapter != nullptr &&
         std::find(adapter->features.begin(), adapter->features.end(), feature) != adapter->features.end();
}

// ---- Surface ---------------------------------------------------------------------------------------------------

WGPUSurface InstanceCreateSurface(WGPUInstance instance, WGPUSurfaceDescriptor const* descriptor) {
  if (instance == nullptr || descriptor == nullptr) {
    return nullptr;
  }
  static const WGPUSType kSources[] = {
      WGPUSType_SurfaceSourceMetalLayer,  WGPUSType_SurfaceSourceWindowsHWND,
      WGPUSType_SurfaceSourceXlibWindow,  WGPUSType_SurfaceSourceWaylandSurface,
      WGPUSType_SurfaceSourceAndroidNativeWindow, WGPUSType_SurfaceSourceXCBWindow,
      WGPUSType_SurfaceSourceSDLWindow};
  WGPUSType found = static_cast<WGPUSType>(0);
  const WGPUSurfaceSourceXlibWindow* xlib = nullptr;
  int count = 0;
  for (const WGPUChainedStruct* c = descriptor->nextInChain; c != nullptr && count < 64; c = c->next) {
    if (std::find(std::begin(kSources), std::end(kSources), c->sType) != std::end(kSources)) {
      found = c->sType;
      ++count;
      if (c->sType == WGPUSType_SurfaceSourceXlibWindow) {
        xlib = reinterpret_cast<const WGPUSurfaceSourceXlibWindow*>(c);
      }
    }
  }
  if (count != 1) {
    return nullptr;
  }
  auto* surface = new WGPUSurfaceImpl();
  surface->instance = Ref<WGPUInstanceImpl>::retain(instance);
  surface->source = found;
  if (xlib != nullptr) {
    surface->xlibDisplay = xlib->display;
    surface->xlibWindow = xlib->window;
  }
  surface->label = std::string(view_of(descriptor->label));
  return surface;
}

WGPUStatus SurfaceGetCapabilities(WGPUSurface surface, WGPUAdapter adapter, WGPUSurfaceCapabilities* capabilities) {
  if (surface == nullptr || adapter == nullptr || capabilities == nullptr) {
    return WGPUStatus_Error;
  }
  std::vector<WGPUTextureFormat> formats =
      adapter->surfaceFormats.empty() ? controls().surfaceFormats : adapter->surfaceFormats;
  if (formats.empty()) {
    formats = {WGPUTextureFormat_BGRA8Unorm, WGPUTextureFormat_RGBA8Unorm, WGPUTextureFormat_BGRA8UnormSrgb,
               WGPUTextureFormat_RGBA8UnormSrgb, WGPUTextureFormat_RGBA16Float};
  }
  std::vector<WGPUPresentMode> modes = adapter->presentModes.empty() ? controls().presentModes : adapter->presentModes;
  if (modes.empty()) {
    modes = {WGPUPresentMode_Fifo, WGPUPresentMode_FifoRelaxed, WGPUPresentMode_Immediate, WGPUPresentMode_Mailbox};
  }
  std::vector<WGPUCompositeAlphaMode> alpha = {WGPUCompositeAlphaMode_Opaque, WGPUCompositeAlphaMode_Premultiplied};
  capabilities->usages = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                         WGPUTextureUsage_TextureBinding;
  capabilities->formatCount = formats.size();
  capabilities->formats = duplicate_array(formats);
  capabilities->presentModeCount = modes.size();
  capabilities->presentModes = duplicate_array(modes);
  capabilities->alphaModeCount = alpha.size();
  capabilities->alphaModes = duplicate_array(alpha);
  return WGPUStatus_Success;
}

void SurfaceConfigure(WGPUSurface surface, WGPUSurfaceConfiguration const* config) {
  if (surface == nullptr || config == nullptr || config->device == nullptr) {
    return;
  }
  WGPUDeviceImpl& device = *config->device;
  WGPUSurfaceCapabilities caps{};
  WGPUAdapterImpl* adapter = device.adapter.get();
  SurfaceGetCapabilities(surface, adapter, &caps);
  std::vector<WGPUTextureFormat> formats(caps.formats, caps.formats + caps.formatCount);
  std::vector<WGPUPresentMode> modes(caps.presentModes, caps.presentModes + caps.presentModeCount);
  std::vector<WGPUCompositeAlphaMode> alphas(caps.alphaModes, caps.alphaModes + caps.alphaModeCount);
  WGPUTextureUsage allowed = caps.usages;
  SurfaceCapabilitiesFreeMembers(caps);

  WGPUPresentMode mode = config->presentMode == WGPUPresentMode_Undefined ? WGPUPresentMode_Fifo
                                                                          : config->presentMode;
  std::string problem;
  if (!device.valid) {
    problem = "Configure: the device is invalid";
  } else if (std::find(formats.begin(), formats.end(), config->format) == formats.end()) {
    problem = fmt::format("Configure: format {} is not supported by the surface",
                          dadaza::wgpu_names::name(config->format));
  } else if (std::find(modes.begin(), modes.end(), mode) == modes.end()) {
    problem = fmt::format("Configure: present mode {} is not supported", dadaza::wgpu_names::name(mode));
  } else if (config->alphaMode != WGPUCompositeAlphaMode_Auto &&
             std::find(alphas.begin(), alphas.end(), config->alphaMode) == alphas.end()) {
    problem = "Configure: alpha mode is not supported";
  } else if (config->width == 0 || config->height == 0 || config->width > device.limits.maxTextureDimension2D ||
             config->height > device.limits.maxTextureDimension2D) {
    problem = fmt::format("Configure: size {}x{} is out of range", config->width, config->height);
  } else if ((config->usage & ~allowed) != 0 || config->usage == WGPUTextureUsage_None) {
    problem = "Configure: usage is not supported by the surface";
  }
  if (!problem.empty()) {
    device.validation(problem);
    surface->configured = false;
    surface->current = nullptr;
    return;
  }
  surface->configured = true;
  surface->device = Ref<WGPUDeviceImpl>::retain(&device);
  surface->format = config->format;
  surface->usage = config->usage;
  surface->width = config->width;
  surface->height = config->height;
  surface->presentMode = mode;
  surface->alphaMode = config->alphaMode;
  surface->current = nullptr;
}

void SurfaceUnconfigure(WGPUSurface surface) {
  if (surface == nullptr) {
    return;
  }
  surface->configured = false;
  surface->current = nullptr;
  surface->device = nullptr;
}

void SurfaceGetCurrentTexture(WGPUSurface surface, WGPUSurfaceTexture* surfaceTexture) {
  if (surfaceTexture == nullptr) {
    return;
  }
  surfaceTexture->texture = nullptr;
  if (surface == nullptr || !surface->configured) {
    surfaceTexture->status = WGPUSurfaceGetCurrentTextureStatus_Error;
    return;
  }
  WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal;
  auto& queued = mutable_controls().surfaceStatuses;
  if (!queued.empty()) {
    status = queued.front();
    queued.erase(queued.begin());
  }
  surfaceTexture->status = status;
  if (status != WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal &&
      status != WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal) {
    return;
  }
  if (!surface->current) {
    auto* texture = new WGPUTextureImpl();
    texture->device = surface->device;
    texture->usage = surface->usage;
    texture->dimension = WGPUTextureDimension_2D;
    texture->size = {surface->width, surface->height, 1};
    texture->format = surface->format;
    texture->fromSurface = true;
    texture->label = "Surface texture";
    surface->current = Ref<WGPUTextureImpl>::adopt(texture);
  }
  object_add_ref(surface->current.get());
  surfaceTexture->texture = surface->current.get();
}

WGPUStatus SurfacePresent(WGPUSurface surface) {
  if (surface == nullptr) {
    return WGPUStatus_Error;
  }
  if (!surface->configured || !surface->current) {
    if (surface->device) {
      surface->device->validation("Present: no surface texture was acquired");
    }
    return WGPUStatus_Error;
  }
  surface->device->backend->present(*surface, *surface->current);
  surface->current->destroyed = true;
  surface->current = nullptr;
  count_present();
  return controls().presentStatus;
}

void register_backend_provider(BackendProvider& provider) {
  std::lock_guard guard(g_providerMutex);
  if (std::find(g_providers.begin(), g_providers.end(), &provider) != g_providers.end()) {
    return;
  }
  g_providers.push_back(&provider);
  g_compiledBackends.insert(g_compiledBackends.end() - 1, provider.type());
}

BackendProvider* find_backend_provider(WGPUBackendType type) {
  std::lock_guard guard(g_providerMutex);
  for (BackendProvider* provider : g_providers) {
    if (provider->type() == type) {
      return provider;
    }
  }
  return nullptr;
}

}  // namespace dadaza::wgpu_impl

namespace dadaza::webgpu {

std::span<const WGPUBackendType> compiled_backends() {
  std::lock_guard guard(wgpu_impl::g_providerMutex);
  return wgpu_impl::g_compiledBackends;
}

namespace null {

std::vector<CallRecord> call_log() {
  std::lock_guard guard(wgpu_impl::g_logMutex);
  return {wgpu_impl::g_log.begin(), wgpu_impl::g_log.end()};
}

void clear_call_log() {
  std::lock_guard guard(wgpu_impl::g_logMutex);
  wgpu_impl::g_log.clear();
}

size_t count_calls(std::string_view name) {
  std::lock_guard guard(wgpu_impl::g_logMutex);
  return static_cast<size_t>(std::count_if(wgpu_impl::g_log.begin(), wgpu_impl::g_log.end(),
                                           [&](const CallRecord& r) { return r.name == name; }));
}

std::vector<CallRecord> calls_named(std::string_view name) {
  std::lock_guard guard(wgpu_impl::g_logMutex);
  std::vector<CallRecord> out;
  for (const CallRecord& r : wgpu_impl::g_log) {
    if (r.name == name) {
      out.push_back(r);
    }
  }
  return out;
}

void set_call_recording(bool enabled) { wgpu_impl::g_recording.store(enabled); }
bool call_recording() { return wgpu_impl::g_recording.load(); }

void set_call_log_capacity(size_t records) {
  std::lock_guard guard(wgpu_impl::g_logMutex);
  wgpu_impl::g_logCapacity = std::max<size_t>(records, 1);
  while (wgpu_impl::g_log.size() > wgpu_impl::g_logCapacity) {
    wgpu_impl::g_log.pop_front();
  }
}

Controls controls() {
  std::lock_guard guard(wgpu_impl::g_apiMutex);
  return wgpu_impl::g_controls;
}

void set_controls(const Controls& value) {
  std::lock_guard guard(wgpu_impl::g_apiMutex);
  wgpu_impl::g_controls = value;
}

void reset_controls() { set_controls(Controls{}); }

uint64_t submit_count() { return wgpu_impl::g_submits.load(); }
uint64_t present_count() { return wgpu_impl::g_presents.load(); }
size_t live_objects() { return wgpu_impl::live_object_count(); }

std::vector<uint8_t> buffer_contents(WGPUBuffer buffer) {
  std::lock_guard guard(wgpu_impl::g_apiMutex);
  if (buffer == nullptr) {
    return {};
  }
  const uint8_t* bytes = buffer->bytes();
  return {bytes, bytes + buffer->size};
}

std::string shader_code(WGPUShaderModule module) {
  std::lock_guard guard(wgpu_impl::g_apiMutex);
  return module != nullptr ? module->wgsl : std::string();
}

}  // namespace null
}  // namespace dadaza::webgpu
