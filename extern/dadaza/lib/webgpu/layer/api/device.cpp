// Devices, their errors and queues, and the resources they create.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "webgpu/layer/api/generated_impl.hpp"
#include "webgpu/layer/api/internal.hpp"
#include "webgpu/layer/api/recorder.hpp"
#include "webgpu/layer/api/shader_interface.hpp"

namespace dadaza::wgpu_impl {
namespace {

// The limits a device has when it asks for nothing more (WebGPU's defaults), with room for immediate data.
WGPULimits default_limits() {
  WGPULimits l{};
  l.maxTextureDimension1D = 8192;
  l.maxTextureDimension2D = 8192;
  l.maxTextureDimension3D = 2048;
  l.maxTextureArrayLayers = 256;
  l.maxBindGroups = 4;
  l.maxBindGroupsPlusVertexBuffers = 24;
  l.maxBindingsPerBindGroup = 1000;
  l.maxDynamicUniformBuffersPerPipelineLayout = 8;
  l.maxDynamicStorageBuffersPerPipelineLayout = 4;
  l.maxSampledTexturesPerShaderStage = 16;
  l.maxSamplersPerShaderStage = 16;
  l.maxStorageBuffersPerShaderStage = 8;
  l.maxStorageTexturesPerShaderStage = 4;
  l.maxUniformBuffersPerShaderStage = 12;
  l.maxUniformBufferBindingSize = 65536;
  l.maxStorageBufferBindingSize = 134217728;
  l.minUniformBufferOffsetAlignment = 256;
  l.minStorageBufferOffsetAlignment = 256;
  l.maxVertexBuffers = 8;
  l.maxBufferSize = 268435456;
  l.maxVertexAttributes = 16;
  l.maxVertexBufferArrayStride = 2048;
  l.maxInterStageShaderVariables = 16;
  l.maxColorAttachments = 8;
  l.maxColorAttachmentBytesPerSample = 32;
  l.maxComputeWorkgroupStorageSize = 16384;
  l.maxComputeInvocationsPerWorkgroup = 256;
  l.maxComputeWorkgroupSizeX = 256;
  l.maxComputeWorkgroupSizeY = 256;
  l.maxComputeWorkgroupSizeZ = 64;
  l.maxComputeWorkgroupsPerDimension = 65535;
  l.maxImmediateSize = 0;
  return l;
}

// Applies requested limits over the defaults; a refusal names the limit.
std::string merge_limits(const WGPULimits& adapter, const WGPULimits& requested, WGPULimits& out) {
#define DADAZA_MAX_LIMIT(name, undefined)                                                              \
  if (requested.name != (undefined)) {                                                                 \
    if (requested.name > adapter.name) {                                                               \
      return fmt::format("Limit {} of {} exceeds the adapter's {}", #name, requested.name, adapter.name); \
    }                                                                                                  \
    out.name = std::max(out.name, requested.name);                                                     \
  }
#define DADAZA_ALIGN_LIMIT(name)                                                                         \
  if (requested.name != WGPU_LIMIT_U32_UNDEFINED) {                                                      \
    if (requested.name < adapter.name || !is_power_of_two(requested.name)) {                             \
      return fmt::format("Limit {} of {} is not allowed (adapter {})", #name, requested.name, adapter.name); \
    }                                                                                                    \
    out.name = requested.name;                                                                           \
  }
  DADAZA_MAX_LIMIT(maxTextureDimension1D, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxTextureDimension2D, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxTextureDimension3D, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxTextureArrayLayers, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxBindGroups, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxBindGroupsPlusVertexBuffers, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxBindingsPerBindGroup, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxDynamicUniformBuffersPerPipelineLayout, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxDynamicStorageBuffersPerPipelineLayout, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxSampledTexturesPerShaderStage, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxSamplersPerShaderStage, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxStorageBuffersPerShaderStage, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxStorageTexturesPerShaderStage, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxUniformBuffersPerShaderStage, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxUniformBufferBindingSize, WGPU_LIMIT_U64_UNDEFINED)
  DADAZA_MAX_LIMIT(maxStorageBufferBindingSize, WGPU_LIMIT_U64_UNDEFINED)
  DADAZA_ALIGN_LIMIT(minUniformBufferOffsetAlignment)
  DADAZA_ALIGN_LIMIT(minStorageBufferOffsetAlignment)
  DADAZA_MAX_LIMIT(maxVertexBuffers, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxBufferSize, WGPU_LIMIT_U64_UNDEFINED)
  DADAZA_MAX_LIMIT(maxVertexAttributes, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxVertexBufferArrayStride, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxInterStageShaderVariables, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxColorAttachments, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxColorAttachmentBytesPerSample, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxComputeWorkgroupStorageSize, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxComputeInvocationsPerWorkgroup, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxComputeWorkgroupSizeX, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxComputeWorkgroupSizeY, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxComputeWorkgroupSizeZ, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxComputeWorkgroupsPerDimension, WGPU_LIMIT_U32_UNDEFINED)
  DADAZA_MAX_LIMIT(maxImmediateSize, WGPU_LIMIT_U32_UNDEFINED)
#undef DADAZA_MAX_LIMIT
#undef DADAZA_ALIGN_LIMIT
  return {};
}

// Mappings that a test holds back until it completes them.
struct HeldMap {
  Ref<WGPUBufferImpl> buffer;
  uint64_t future = 0;
};

std::vector<HeldMap>& held_maps() {
  static auto& maps = *new std::vector<HeldMap>;
  return maps;
}

struct LostState {
  WGPUDeviceLostReason reason = WGPUDeviceLostReason_Unknown;
  std::string message;
  WGPUDevice device = nullptr;  // set while the device is still alive
};

// The lost-state shared with the device's lost event (keyed by the device's address while it lives).
std::map<const WGPUDeviceImpl*, std::shared_ptr<LostState>>& lost_states() {
  static auto& states = *new std::map<const WGPUDeviceImpl*, std::shared_ptr<LostState>>;
  return states;
}

bool has_one_binding_kind(const WGPUBindGroupLayoutEntry& e) {
  int kinds = (e.buffer.type != WGPUBufferBindingType_BindingNotUsed ? 1 : 0) +
              (e.sampler.type != WGPUSamplerBindingType_BindingNotUsed ? 1 : 0) +
              (e.texture.sampleType != WGPUTextureSampleType_BindingNotUsed ? 1 : 0) +
              (e.storageTexture.access != WGPUStorageTextureAccess_BindingNotUsed ? 1 : 0);
  return kinds == 1;
}

uint32_t mip_size(uint32_t size, uint32_t level) { return std::max<uint32_t>(1, size >> level); }

uint32_t max_mips(const WGPUExtent3D& size, WGPUTextureDimension dimension) {
  uint32_t largest = size.width;
  if (dimension != WGPUTextureDimension_1D) {
    largest = std::max(largest, size.height);
  }
  if (dimension == WGPUTextureDimension_3D) {
    largest = std::max(largest, size.depthOrArrayLayers);
  }
  uint32_t levels = 1;
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

bool uses_dual_source(WGPUBlendFactor f) {
  return f == WGPUBlendFactor_Src1 || f == WGPUBlendFactor_OneMinusSrc1 || f == WGPUBlendFactor_Src1Alpha ||
         f == WGPUBlendFactor_OneMinusSrc1Alpha;
}

template <typename Pipeline>
std::string check_layout(WGPUDeviceImpl& device, WGPUPipelineLayout layout, Ref<WGPUPipelineLayoutImpl>& out) {
  if (layout == nullptr) {
    return {};
  }
  if (!layout->valid) {
    return "The pipeline layout is invalid";
  }
  out = Ref<WGPUPipelineLayoutImpl>::retain(layout);
  return {};
}

std::string check_module(WGPUShaderModule module, const char* stage) {
  if (module == nullptr) {
    return fmt::format("The {} stage has no shader module", stage);
  }
  if (!module->valid) {
    return fmt::format("The {} stage's shader module is invalid", stage);
  }
  return {};
}

}  // namespace

// ---- Devices ---------------------------------------------------------------------------------------------------

WGPUFuture AdapterRequestDevice(WGPUAdapter adapter, WGPUDeviceDescriptor const* descriptor,
                                WGPURequestDeviceCallbackInfo callbackInfo) {
  if (adapter == nullptr) {
    return WGPUFuture{0};
  }
  WGPUDeviceDescriptor desc = descriptor != nullptr ? *descriptor : WGPUDeviceDescriptor{};
  std::string problem;
  std::vector<WGPUFeatureName> features;
  for (size_t i = 0; i < desc.requiredFeatureCount && desc.requiredFeatures != nullptr; ++i) {
    WGPUFeatureName f = desc.requiredFeatures[i];
    if (std::find(adapter->features.begin(), adapter->features.end(), f) == adapter->features.end()) {
      problem = fmt::format("Feature {} is not supported by the adapter", dadaza::wgpu_names::name(f));
      break;
    }
    if (std::find(features.begin(), features.end(), f) == features.end()) {
      features.push_back(f);
    }
  }
  WGPULimits limits = default_limits();
  uint32_t vertexStorage = limits.maxStorageBuffersPerShaderStage;
  uint32_t fragmentStorage = limits.maxStorageBuffersPerShaderStage;
  if (problem.empty() && desc.requiredLimits != nullptr) {
    problem = merge_limits(adapter->limits, *desc.requiredLimits, limits);
    if (auto* compat = reinterpret_cast<const WGPUCompatibilityModeLimits*>(
            find_chain(desc.requiredLimits->nextInChain, WGPUSType_CompatibilityModeLimits))) {
      if (compat->maxStorageBuffersInVertexStage != WGPU_LIMIT_U32_UNDEFINED) {
        vertexStorage = compat->maxStorageBuffersInVertexStage;
      }
      if (compat->maxStorageBuffersInFragmentStage != WGPU_LIMIT_U32_UNDEFINED) {
        fragmentStorage = compat->maxStorageBuffersInFragmentStage;
      }
    }
  }
  if (problem.empty() && controls().deviceRequestFails) {
    problem = "Device creation failed";
  }
  WGPUInstanceImpl& instance = *adapter->instance;
  Ref<WGPUDeviceImpl> device;
  if (problem.empty()) {
    device = Ref<WGPUDeviceImpl>::adopt(new WGPUDeviceImpl());
    device->instance = adapter->instance;
    device->adapter = Ref<WGPUAdapterImpl>::retain(adapter);
    device->features = features;
    device->limits = limits;
    device->maxStorageBuffersInVertexStage = vertexStorage;
    device->maxStorageBuffersInFragmentStage = fragmentStorage;
    if (adapter->backendType == WGPUBackendType_Null) {
      device->backend = make_null_backend();
    } else if (BackendProvider* provider = find_backend_provider(adapter->backendType)) {
      std::string why;
      device->backend = provider->make_backend(*device, why);
      if (!device->backend) {
        problem = "Device creation failed: " + why;
        device = nullptr;
      }
    } else {
      problem = "Device creation failed: the adapter's backend is not built in";
      device = nullptr;
    }
  }
  if (device) {
    device->uncapturedError = desc.uncapturedErrorCallbackInfo;
    device->lostInfo = desc.deviceLostCallbackInfo;
    device->label = std::string(view_of(desc.label));
    // Vendor records: toggles are accepted and change nothing; the blob-cache callbacks are kept.
    if (const auto* cache = reinterpret_cast<const WGPUDawnCacheDeviceDescriptor*>(
            find_chain(desc.nextInChain, WGPUSType_DawnCacheDeviceDescriptor))) {
      device->cacheIsolationKey = std::string(view_of(cache->isolationKey));
      device->cacheLoad = cache->loadDataFunction;
      device->cacheStore = cache->storeDataFunction;
      device->cacheUserdata = cache->functionUserdata;
    }
    auto state = std::make_shared<LostState>();
    state->device = device.get();
    dadaza::wgpu_impl::lost_states()[device.get()] = state;
    WGPUDeviceLostCallbackInfo info = desc.deviceLostCallbackInfo;
    device->lostFuture = instance
                             .track(
                                 info.mode,
                                 [info, state](bool cancelled) {
                                   if (info.callback == nullptr) {
                                     return;
                                   }
                                   WGPUDevice handle = state->device;
                                   WGPUDeviceLostReason reason =
                                       cancelled ? WGPUDeviceLostReason_CallbackCancelled : state->reason;
                                   info.callback(&handle, reason, string_view_of(state->message), info.userdata1,
                                                 info.userdata2);
                                 },
                                 false)
                             .id;
  }
  auto fire = [info = callbackInfo, device, problem](bool cancelled) mutable {
    if (info.callback == nullptr) {
      return;
    }
    if (cancelled) {
      info.callback(WGPURequestDeviceStatus_CallbackCancelled, nullptr, string_view_of(problem), info.userdata1,
                    info.userdata2);
      return;
    }
    WGPURequestDeviceStatus status = device ? WGPURequestDeviceStatus_Success : WGPURequestDeviceStatus_Error;
    info.callback(status, device.detach(), string_view_of(problem), info.userdata1, info.userdata2);
  };
  return instance.track(callbackInfo.mode, std::move(fire), true);
}

}  // namespace dadaza::wgpu_impl

using namespace dadaza::wgpu_impl;

WGPUDeviceImpl::~WGPUDeviceImpl() {
  auto it = dadaza::wgpu_impl::lost_states().find(this);
  if (it != dadaza::wgpu_impl::lost_states().end()) {
    it->second->device = nullptr;
    if (!lost) {
      lost = true;
      it->second->reason = WGPUDeviceLostReason_Destroyed;
      it->second->message = "Device was released";
      instance->make_ready(lostFuture);
    }
    dadaza::wgpu_impl::lost_states().erase(it);
  }
}

void WGPUDeviceImpl::lose(WGPUDeviceLostReason reason, std::string message) {
  if (lost) {
    return;
  }
  lost = true;
  auto it = dadaza::wgpu_impl::lost_states().find(this);
  if (it != dadaza::wgpu_impl::lost_states().end()) {
    it->second->reason = reason;
    it->second->message = std::move(message);
  }
  instance->make_ready(lostFuture);
}

bool WGPUDeviceImpl::has_feature(WGPUFeatureName feature) const {
  return std::find(features.begin(), features.end(), feature) != features.end();
}

void WGPUDeviceImpl::error(WGPUErrorType type, std::string message) {
  if (lost) {
    return;
  }
  WGPUErrorFilter filter = type == WGPUErrorType_OutOfMemory ? WGPUErrorFilter_OutOfMemory
                           : type == WGPUErrorType_Internal  ? WGPUErrorFilter_Internal
                                                             : WGPUErrorFilter_Validation;
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    if (it->filter == filter) {
      if (it->type == WGPUErrorType_NoError) {
        it->type = type;
        it->message = std::move(message);
      }
      return;
    }
  }
  if (uncapturedError.callback == nullptr) {
    return;
  }
  defer([info = uncapturedError, device = Ref<WGPUDeviceImpl>::retain(this), type, message = std::move(message)] {
    WGPUDevice handle = device.get();
    info.callback(&handle, type, string_view_of(message), info.userdata1, info.userdata2);
  });
}

namespace dadaza::wgpu_impl {

void DeviceDestroy(WGPUDevice device) {
  if (device == nullptr || device->destroyed) {
    return;
  }
  device->destroyed = true;
  device->lose(WGPUDeviceLostReason_Destroyed, "Device was destroyed");
}

WGPUAdapter DeviceGetAdapter(WGPUDevice device) {
  if (device == nullptr) {
    return nullptr;
  }
  return Ref<WGPUAdapterImpl>(device->adapter).detach();
}

WGPUStatus DeviceGetAdapterInfo(WGPUDevice device, WGPUAdapterInfo* adapterInfo) {
  if (device == nullptr || adapterInfo == nullptr) {
    return WGPUStatus_Error;
  }
  fill_adapter_info(*device->adapter, adapterInfo);
  return WGPUStatus_Success;
}

void DeviceGetFeatures(WGPUDevice device, WGPUSupportedFeatures* features) {
  if (device == nullptr || features == nullptr) {
    return;
  }
  features->featureCount = device->features.size();
  features->features = malloc_array(device->features);
}

WGPUStatus DeviceGetLimits(WGPUDevice device, WGPULimits* limits) {
  if (device == nullptr || limits == nullptr) {
    return WGPUStatus_Error;
  }
  fill_limits(device->limits, device->maxStorageBuffersInVertexStage, device->maxStorageBuffersInFragmentStage,
              limits);
  return WGPUStatus_Success;
}

WGPUFuture DeviceGetLostFuture(WGPUDevice device) { return WGPUFuture{device != nullptr ? device->lostFuture : 0}; }

WGPUQueue DeviceGetQueue(WGPUDevice device) {
  if (device == nullptr) {
    return nullptr;
  }
  if (device->queue != nullptr) {
    object_add_ref(device->queue);
    return device->queue;
  }
  auto* queue = new WGPUQueueImpl();
  queue->device = Ref<WGPUDeviceImpl>::retain(device);
  device->queue = queue;
  return queue;
}

}  // namespace dadaza::wgpu_impl

using namespace dadaza::wgpu_impl;

WGPUQueueImpl::~WGPUQueueImpl() {
  if (device && device->queue == this) {
    device->queue = nullptr;
  }
}

namespace dadaza::wgpu_impl {

WGPUBool DeviceHasFeature(WGPUDevice device, WGPUFeatureName feature) {
  return device != nullptr && device->has_feature(feature);
}

void DevicePushErrorScope(WGPUDevice device, WGPUErrorFilter filter) {
  if (device != nullptr) {
    device->scopes.push_back({filter, WGPUErrorType_NoError, {}});
  }
}

WGPUFuture DevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callbackInfo) {
  if (device == nullptr) {
    return WGPUFuture{0};
  }
  WGPUPopErrorScopeStatus status = WGPUPopErrorScopeStatus_Success;
  WGPUErrorType type = WGPUErrorType_NoError;
  std::string message;
  if (device->scopes.empty()) {
    status = WGPUPopErrorScopeStatus_Error;
    message = "No error scope is open";
  } else {
    type = device->scopes.back().type;
    message = device->scopes.back().message;
    device->scopes.pop_back();
  }
  auto fire = [info = callbackInfo, status, type, message](bool cancelled) {
    if (info.callback != nullptr) {
      info.callback(cancelled ? WGPUPopErrorScopeStatus_CallbackCancelled : status, type, string_view_of(message),
                    info.userdata1, info.userdata2);
    }
  };
  return device->instance->track(callbackInfo.mode, std::move(fire), true);
}

void DeviceSetLoggingCallback(WGPUDevice device, WGPULoggingCallbackInfo callbackInfo) {
  if (device != nullptr) {
    device->logging = callbackInfo;
  }
}

// ---- Buffers ---------------------------------------------------------------------------------------------------

}  // namespace dadaza::wgpu_impl

using namespace dadaza::wgpu_impl;

WGPUBufferImpl::~WGPUBufferImpl() { std::free(memory); }

uint8_t* WGPUBufferImpl::bytes() {
  if (memory == nullptr) {
    // Zeroed pages are only committed when written.
    memory = static_cast<uint8_t*>(std::calloc(std::max<uint64_t>(size, 1), 1));
  }
  return memory;
}

namespace dadaza::wgpu_impl {

WGPUBuffer DeviceCreateBuffer(WGPUDevice device, WGPUBufferDescriptor const* descriptor) {
  auto* buffer = new WGPUBufferImpl();
  buffer->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, buffer, "CreateBuffer: no descriptor");
  }
  buffer->label = std::string(view_of(descriptor->label));
  buffer->size = descriptor->size;
  buffer->usage = descriptor->usage;
  std::string problem;
  WGPUBufferUsage usage = descriptor->usage;
  constexpr WGPUBufferUsage kAll = 0x3FF;
  if (usage == WGPUBufferUsage_None) {
    problem = "CreateBuffer: usage is None";
  } else if ((usage & ~kAll) != 0) {
    problem = "CreateBuffer: unknown usage bits";
  } else if ((usage & WGPUBufferUsage_MapRead) != 0 && (usage & ~(WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst)) != 0) {
    problem = "CreateBuffer: MapRead may only be combined with CopyDst";
  } else if ((usage & WGPUBufferUsage_MapWrite) != 0 &&
             (usage & ~(WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc)) != 0) {
    problem = "CreateBuffer: MapWrite may only be combined with CopySrc";
  } else if (descriptor->size > device->limits.maxBufferSize) {
    problem = fmt::format("CreateBuffer: size {} exceeds maxBufferSize {}", descriptor->size,
                          device->limits.maxBufferSize);
  } else if (descriptor->mappedAtCreation && descriptor->size % 4 != 0) {
    problem = "CreateBuffer: a buffer mapped at creation needs a size that is a multiple of 4";
  }
  if (descriptor->mappedAtCreation && problem.empty()) {
    buffer->mappedAtCreation = true;
    buffer->mapState = WGPUBufferMapState_Mapped;
    buffer->mapMode = WGPUMapMode_Write;
    buffer->mapOffset = 0;
    buffer->mapSize = static_cast<size_t>(descriptor->size);
  }
  return finish_object(*device, buffer, problem);
}

void BufferDestroy(WGPUBuffer buffer) {
  if (buffer == nullptr || buffer->destroyed) {
    return;
  }
  BufferUnmap(buffer);
  buffer->destroyed = true;
}

uint64_t BufferGetSize(WGPUBuffer buffer) { return buffer != nullptr ? buffer->size : 0; }
WGPUBufferUsage BufferGetUsage(WGPUBuffer buffer) { return buffer != nullptr ? buffer->usage : WGPUBufferUsage_None; }
WGPUBufferMapState BufferGetMapState(WGPUBuffer buffer) {
  return buffer != nullptr ? buffer->mapState : WGPUBufferMapState_Unmapped;
}

WGPUFuture BufferMapAsync(WGPUBuffer buffer, WGPUMapMode mode, size_t offset, size_t size,
                          WGPUBufferMapCallbackInfo callbackInfo) {
  if (buffer == nullptr) {
    return WGPUFuture{0};
  }
  WGPUDeviceImpl& device = *buffer->device;
  if (size == WGPU_WHOLE_MAP_SIZE) {
    size = offset <= buffer->size ? static_cast<size_t>(buffer->size - offset) : 0;
  }
  std::string problem;
  if (!buffer->valid) {
    problem = "MapAsync: the buffer is invalid";
  } else if (buffer->destroyed) {
    problem = "MapAsync: the buffer is destroyed";
  } else if (buffer->mapState != WGPUBufferMapState_Unmapped) {
    problem = "MapAsync: the buffer is already mapped or being mapped";
  } else if (mode != WGPUMapMode_Read && mode != WGPUMapMode_Write) {
    problem = "MapAsync: mode must be Read or Write";
  } else if (mode == WGPUMapMode_Read && (buffer->usage & WGPUBufferUsage_MapRead) == 0) {
    problem = "MapAsync: the buffer lacks MapRead usage";
  } else if (mode == WGPUMapMode_Write && (buffer->usage & WGPUBufferUsage_MapWrite) == 0) {
    problem = "MapAsync: the buffer lacks MapWrite usage";
  } else if (offset % 8 != 0 || size % 4 != 0) {
    problem = "MapAsync: offset must be a multiple of 8 and size a multiple of 4";
  } else if (offset > buffer->size || size > buffer->size - offset) {
    problem = "MapAsync: range is outside the buffer";
  }
  if (!problem.empty()) {
    device.validation(problem);
    auto fire = [info = callbackInfo, problem](bool cancelled) {
      if (info.callback != nullptr) {
        info.callback(cancelled ? WGPUMapAsyncStatus_CallbackCancelled : WGPUMapAsyncStatus_Error,
                      string_view_of(problem), info.userdata1, info.userdata2);
      }
    };
    return device.instance->track(callbackInfo.mode, std::move(fire), true);
  }
  buffer->mapState = WGPUBufferMapState_Pending;
  buffer->mapMode = mode;
  buffer->mapOffset = offset;
  buffer->mapSize = size;
  uint64_t future = device.instance->nextFuture;
  buffer->pendingMap = future;
  WGPUMapAsyncStatus outcome = controls().mapStatus;
  bool hold = controls().holdMaps;
  auto fire = [info = callbackInfo, target = Ref<WGPUBufferImpl>::retain(buffer), future, outcome](bool cancelled) {
    WGPUMapAsyncStatus status = WGPUMapAsyncStatus_Success;
    std::string message;
    {
      std::lock_guard guard(api_mutex());
      bool current = target->pendingMap == future;
      if (current) {
        target->pendingMap = 0;
      }
      if (!current) {
        status = cancelled ? WGPUMapAsyncStatus_CallbackCancelled : WGPUMapAsyncStatus_Aborted;
        message = "The buffer was unmapped or destroyed before the mapping finished";
      } else if (cancelled || outcome != WGPUMapAsyncStatus_Success) {
        status = cancelled ? WGPUMapAsyncStatus_CallbackCancelled : outcome;
        message = status == WGPUMapAsyncStatus_Error ? "The mapping failed" : "The mapping was cancelled";
        target->mapState = WGPUBufferMapState_Unmapped;
        target->mapMode = WGPUMapMode_None;
      } else {
        target->mapState = WGPUBufferMapState_Mapped;
      }
    }
    if (info.callback != nullptr) {
      info.callback(status, string_view_of(message), info.userdata1, info.userdata2);
    }
  };
  WGPUFuture tracked = device.instance->track(callbackInfo.mode, std::move(fire), !hold);
  if (hold) {
    held_maps().push_back({Ref<WGPUBufferImpl>::retain(buffer), future});
  }
  return tracked;
}

namespace {
void* mapped_range(WGPUBuffer buffer, size_t offset, size_t size, bool writable) {
  if (buffer == nullptr || buffer->mapState != WGPUBufferMapState_Mapped) {
    return nullptr;
  }
  if (writable && buffer->mapMode != WGPUMapMode_Write) {
    return nullptr;
  }
  if (offset < buffer->mapOffset || offset % 8 != 0) {
    return nullptr;
  }
  size_t end = buffer->mapOffset + buffer->mapSize;
  if (size == WGPU_WHOLE_MAP_SIZE) {
    size = offset <= end ? end - offset : 0;
  }
  if (size % 4 != 0 || offset > end || size > end - offset) {
    return nullptr;
  }
  return buffer->bytes() + offset;
}
}  // namespace

void const* BufferGetConstMappedRange(WGPUBuffer buffer, size_t offset, size_t size) {
  return mapped_range(buffer, offset, size, false);
}

void* BufferGetMappedRange(WGPUBuffer buffer, size_t offset, size_t size) {
  return mapped_range(buffer, offset, size, true);
}

namespace {
bool in_mapped_range(WGPUBuffer buffer, size_t offset, size_t size, bool writable) {
  if (buffer == nullptr || buffer->mapState != WGPUBufferMapState_Mapped) {
    return false;
  }
  if (writable && buffer->mapMode != WGPUMapMode_Write) {
    return false;
  }
  size_t end = buffer->mapOffset + buffer->mapSize;
  return offset >= buffer->mapOffset && offset <= end && size <= end - offset;
}
}  // namespace

WGPUStatus BufferReadMappedRange(WGPUBuffer buffer, size_t offset, void* data, size_t size) {
  if (!in_mapped_range(buffer, offset, size, false) || (data == nullptr && size > 0)) {
    return WGPUStatus_Error;
  }
  std::memcpy(data, buffer->bytes() + offset, size);
  return WGPUStatus_Success;
}

WGPUStatus BufferWriteMappedRange(WGPUBuffer buffer, size_t offset, void const* data, size_t size) {
  if (!in_mapped_range(buffer, offset, size, true) || (data == nullptr && size > 0)) {
    return WGPUStatus_Error;
  }
  std::memcpy(buffer->bytes() + offset, data, size);
  return WGPUStatus_Success;
}

void BufferUnmap(WGPUBuffer buffer) {
  if (buffer == nullptr) {
    return;
  }
  uint64_t pending = std::exchange(buffer->pendingMap, 0);
  if (pending != 0) {
    // A mapping in flight ends now, aborted.
    auto& held = held_maps();
    held.erase(std::remove_if(held.begin(), held.end(), [&](const HeldMap& h) { return h.future == pending; }),
               held.end());
    buffer->device->instance->make_ready(pending);
  }
  if (buffer->mapState == WGPUBufferMapState_Mapped && buffer->mapMode == WGPUMapMode_Write) {
    ++buffer->hostWrites;
  }
  buffer->mapState = WGPUBufferMapState_Unmapped;
  buffer->mapMode = WGPUMapMode_None;
  buffer->mappedAtCreation = false;
}

// ---- Queue -----------------------------------------------------------------------------------------------------

namespace {

struct ResourceCheck {
  std::string problem;

  void buffer(const Ref<WGPUBufferImpl>& b) {
    if (!b || !problem.empty()) {
      return;
    }
    if (b->destroyed) {
      problem = fmt::format("Submit: buffer #{} is destroyed", b->id);
    } else if (b->mapState != WGPUBufferMapState_Unmapped) {
      problem = fmt::format("Submit: buffer #{} is mapped", b->id);
    }
  }
  void texture(const Ref<WGPUTextureImpl>& t) {
    if (t && problem.empty() && t->destroyed) {
      problem = fmt::format("Submit: texture #{} is destroyed", t->id);
    }
  }
  void view(const Ref<WGPUTextureViewImpl>& v) {
    if (v) {
      texture(v->texture);
    }
  }

  void operator()(const cmd::CopyBufferToBuffer& c) { buffer(c.source), buffer(c.destination); }
  void operator()(const cmd::ClearBuffer& c) { buffer(c.buffer); }
  void operator()(const cmd::CopyBufferToTexture& c) { buffer(c.source.buffer), texture(c.destination.texture); }
  void operator()(const cmd::CopyTextureToBuffer& c) { texture(c.source.texture), buffer(c.destination.buffer); }
  void operator()(const cmd::CopyTextureToTexture& c) { texture(c.source.texture), texture(c.destination.texture); }
  void operator()(const cmd::ResolveQuerySet& c) { buffer(c.destination); }
  void operator()(const cmd::BeginRenderPass& c) {
    for (const auto& color : c.colors) {
      if (color) {
        view(color->view), view(color->resolveTarget);
      }
    }
    if (c.depthStencil) {
      view(c.depthStencil->view);
    }
  }
  void operator()(const cmd::SetBindGroup& c) {
    if (!c.group) {
      return;
    }
    for (const auto& entry : c.group->entries) {
      buffer(entry.buffer);
      view(entry.textureView);
    }
  }
  void operator()(const cmd::SetVertexBuffer& c) { buffer(c.buffer); }
  void operator()(const cmd::SetIndexBuffer& c) { buffer(c.buffer); }
  void operator()(const cmd::DrawIndirect& c) { buffer(c.buffer); }
  void operator()(const cmd::DispatchIndirect& c) { buffer(c.buffer); }
  void operator()(const cmd::ExecuteBundles& c) {
    for (const auto& bundle : c.bundles) {
      for (const Command& inner : bundle->commands) {
        std::visit(*this, inner);
      }
    }
  }
  template <typename T>
  void operator()(const T&) {}
};

}  // namespace

void QueueSubmit(WGPUQueue queue, size_t commandCount, WGPUCommandBuffer const* commands) {
  if (queue == nullptr) {
    return;
  }
  WGPUDeviceImpl& device = *queue->device;
  std::string problem;
  for (size_t i = 0; i < commandCount && problem.empty(); ++i) {
    WGPUCommandBuffer buffer = commands != nullptr ? commands[i] : nullptr;
    if (buffer == nullptr) {
      problem = "Submit: a command buffer is null";
    } else if (!buffer->valid) {
      problem = "Submit: command buffer is invalid" + (buffer->error.empty() ? "" : ": " + buffer->error);
    } else if (buffer->submitted) {
      problem = "Submit: a command buffer was already submitted";
    } else {
      ResourceCheck check;
      for (const Command& c : buffer->commands) {
        std::visit(check, c);
      }
      problem = check.problem;
    }
  }
  if (!problem.empty()) {
    device.validation(problem);
    return;
  }
  for (size_t i = 0; i < commandCount; ++i) {
    device.backend->execute(commands[i]->commands);
    log_submitted(*commands[i]);
    commands[i]->submitted = true;
  }
  count_submit();
}

WGPUFuture QueueOnSubmittedWorkDone(WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo) {
  if (queue == nullptr) {
    return WGPUFuture{0};
  }
  auto fire = [info = callbackInfo](bool cancelled) {
    if (info.callback != nullptr) {
      info.callback(cancelled ? WGPUQueueWorkDoneStatus_CallbackCancelled : WGPUQueueWorkDoneStatus_Success,
                    WGPUStringView{nullptr, 0}, info.userdata1, info.userdata2);
    }
  };
  return queue->device->instance->track(callbackInfo.mode, std::move(fire), true);
}

void QueueWriteBuffer(WGPUQueue queue, WGPUBuffer buffer, uint64_t bufferOffset, void const* data, size_t size) {
  if (queue == nullptr) {
    return;
  }
  WGPUDeviceImpl& device = *queue->device;
  std::string problem;
  if (buffer == nullptr || !buffer->valid) {
    problem = "WriteBuffer: the buffer is invalid";
  } else if (buffer->destroyed) {
    problem = "WriteBuffer: the buffer is destroyed";
  } else if (buffer->mapState != WGPUBufferMapState_Unmapped) {
    problem = "WriteBuffer: the buffer is mapped";
  } else if ((buffer->usage & WGPUBufferUsage_CopyDst) == 0) {
    problem = "WriteBuffer: the buffer lacks CopyDst usage";
  } else if (bufferOffset % 4 != 0 || size % 4 != 0) {
    problem = "WriteBuffer: offset and size must be multiples of 4";
  } else if (bufferOffset > buffer->size || size > buffer->size - bufferOffset) {
    problem = fmt::format("WriteBuffer: {} bytes at {} exceed the buffer's {} bytes", size, bufferOffset, buffer->size);
  } else if (data == nullptr && size > 0) {
    problem = "WriteBuffer: no data";
  }
  if (!problem.empty()) {
    device.validation(problem);
    return;
  }
  device.backend->write_buffer(*buffer, bufferOffset, data, size);
}

std::string check_texture_copy(const WGPUTexelCopyTextureInfo& info, const WGPUExtent3D& size, WGPUTextureUsage usage,
                               const char* what);

void QueueWriteTexture(WGPUQueue queue, WGPUTexelCopyTextureInfo const* destination, void const* data, size_t dataSize,
                       WGPUTexelCopyBufferLayout const* dataLayout, WGPUExtent3D const* writeSize) {
  if (queue == nullptr) {
    return;
  }
  WGPUDeviceImpl& device = *queue->device;
  if (destination == nullptr || dataLayout == nullptr || writeSize == nullptr) {
    device.validation("WriteTexture: missing argument");
    return;
  }
  std::string problem = check_texture_copy(*destination, *writeSize, WGPUTextureUsage_CopyDst, "WriteTexture");
  if (problem.empty()) {
    FormatInfo f = format_info(destination->texture->format);
    uint64_t rowBytes = uint64_t{(writeSize->width + f.blockWidth - 1) / f.blockWidth} * f.blockBytes;
    uint64_t rows = (writeSize->height + f.blockHeight - 1) / f.blockHeight;
    bool multiRow = rows > 1 || writeSize->depthOrArrayLayers > 1;
    uint64_t perRow = dataLayout->bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED ? rowBytes : dataLayout->bytesPerRow;
    uint64_t perImage = dataLayout->rowsPerImage == WGPU_COPY_STRIDE_UNDEFINED ? rows : dataLayout->rowsPerImage;
    if (multiRow && dataLayout->bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED) {
      problem = "WriteTexture: bytesPerRow is needed for more than one row";
    } else if (perRow < rowBytes) {
      problem = "WriteTexture: bytesPerRow is smaller than a row";
    } else if (perImage < rows) {
      problem = "WriteTexture: rowsPerImage is smaller than the image";
    } else {
      uint64_t needed = 0;
      if (rows > 0 && writeSize->depthOrArrayLayers > 0 && rowBytes > 0) {
        needed = dataLayout->offset + perRow * perImage * (writeSize->depthOrArrayLayers - 1) + perRow * (rows - 1) +
                 rowBytes;
      }
      if (needed > dataSize) {
        problem = fmt::format("WriteTexture: {} bytes needed, {} given", needed, dataSize);
      } else if (data == nullptr && dataSize > 0) {
        problem = "WriteTexture: no data";
      }
    }
  }
  if (!problem.empty()) {
    device.validation(problem);
    return;
  }
  cmd::TextureCopy target{Ref<WGPUTextureImpl>::retain(destination->texture), destination->mipLevel,
                          destination->origin, destination->aspect};
  device.backend->write_texture(target, data, dataSize, *dataLayout, *writeSize);
}

// Checks one side of a copy that touches a texture.
std::string check_texture_copy(const WGPUTexelCopyTextureInfo& info, const WGPUExtent3D& size, WGPUTextureUsage usage,
                               const char* what) {
  WGPUTexture texture = info.texture;
  if (texture == nullptr || !texture->valid) {
    return fmt::format("{}: the texture is invalid", what);
  }
  if (texture->destroyed) {
    return fmt::format("{}: the texture is destroyed", what);
  }
  if ((texture->usage & usage) == 0) {
    return fmt::format("{}: the texture lacks {} usage", what, dadaza::wgpu_names::flags_TextureUsage(usage));
  }
  if (info.mipLevel >= texture->mipLevelCount) {
    return fmt::format("{}: mip level {} does not exist", what, info.mipLevel);
  }
  FormatInfo f = format_info(texture->format);
  uint32_t w = mip_size(texture->size.width, info.mipLevel);
  uint32_t h = texture->dimension == WGPUTextureDimension_1D ? 1 : mip_size(texture->size.height, info.mipLevel);
  uint32_t d = texture->dimension == WGPUTextureDimension_3D ? mip_size(texture->size.depthOrArrayLayers, info.mipLevel)
                                                             : texture->size.depthOrArrayLayers;
  // Compressed levels are copied in whole blocks: a region may reach the level's size rounded up to blocks.
  uint64_t blocksWidth = (uint64_t{w} + f.blockWidth - 1) / f.blockWidth * f.blockWidth;
  uint64_t blocksHeight = (uint64_t{h} + f.blockHeight - 1) / f.blockHeight * f.blockHeight;
  if (uint64_t{info.origin.x} + size.width > blocksWidth || uint64_t{info.origin.y} + size.height > blocksHeight ||
      uint64_t{info.origin.z} + size.depthOrArrayLayers > d) {
    return fmt::format("{}: the region is outside the texture", what);
  }
  if (info.origin.x % f.blockWidth != 0 || info.origin.y % f.blockHeight != 0 ||
      (size.width % f.blockWidth != 0 && info.origin.x + size.width != w) ||
      (size.height % f.blockHeight != 0 && info.origin.y + size.height != h)) {
    return fmt::format("{}: the region is not aligned to the format's blocks", what);
  }
  if (info.aspect == WGPUTextureAspect_StencilOnly && !f.stencil) {
    return fmt::format("{}: the texture has no stencil aspect", what);
  }
  if (info.aspect == WGPUTextureAspect_DepthOnly && !f.depth) {
    return fmt::format("{}: the texture has no depth aspect", what);
  }
  if (texture->sampleCount > 1) {
    return fmt::format("{}: multisampled textures cannot be copied", what);
  }
  return {};
}

// ---- Textures --------------------------------------------------------------------------------------------------

}  // namespace dadaza::wgpu_impl

WGPUTextureImpl::~WGPUTextureImpl() { std::free(memory); }

uint64_t WGPUTextureImpl::row_bytes(uint32_t level) const {
  FormatInfo f = format_info(format);
  uint32_t w = dadaza::wgpu_impl::mip_size(size.width, level);
  return uint64_t{(w + f.blockWidth - 1) / f.blockWidth} * f.blockBytes;
}

uint32_t WGPUTextureImpl::block_rows(uint32_t level) const {
  FormatInfo f = format_info(format);
  uint32_t h = dimension == WGPUTextureDimension_1D ? 1 : dadaza::wgpu_impl::mip_size(size.height, level);
  return (h + f.blockHeight - 1) / f.blockHeight;
}

uint64_t WGPUTextureImpl::level_offset(uint32_t level) const {
  uint64_t offset = 0;
  for (uint32_t l = 0; l < level && l < mipLevelCount; ++l) {
    uint32_t layers = dimension == WGPUTextureDimension_3D ? dadaza::wgpu_impl::mip_size(size.depthOrArrayLayers, l)
                                                           : size.depthOrArrayLayers;
    offset += row_bytes(l) * block_rows(l) * layers;
  }
  return offset;
}

uint64_t WGPUTextureImpl::storage_size() const { return level_offset(mipLevelCount); }

uint8_t* WGPUTextureImpl::texels() {
  if (sampleCount > 1 || format_info(format).blockBytes == 0) {
    return nullptr;
  }
  if (memory == nullptr) {
    // Like buffers: zeroed pages, committed when written.
    memory = static_cast<uint8_t*>(std::calloc(std::max<uint64_t>(storage_size(), 1), 1));
  }
  return memory;
}

namespace dadaza::wgpu_impl {

WGPUTexture DeviceCreateTexture(WGPUDevice device, WGPUTextureDescriptor const* descriptor) {
  auto* texture = new WGPUTextureImpl();
  texture->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, texture, "CreateTexture: no descriptor");
  }
  const WGPUTextureDescriptor& d = *descriptor;
  texture->label = std::string(view_of(d.label));
  texture->usage = d.usage;
  texture->dimension = d.dimension == WGPUTextureDimension_Undefined ? WGPUTextureDimension_2D : d.dimension;
  texture->size = d.size;
  texture->format = d.format;
  texture->mipLevelCount = d.mipLevelCount;
  texture->sampleCount = d.sampleCount;
  for (size_t i = 0; i < d.viewFormatCount && d.viewFormats != nullptr; ++i) {
    texture->viewFormats.push_back(d.viewFormats[i]);
  }
  FormatInfo f = format_info(d.format);
  const WGPULimits& l = device->limits;
  std::string problem;
  WGPUTextureDimension dim = texture->dimension;
  if (d.usage == WGPUTextureUsage_None) {
    problem = "CreateTexture: usage is None";
  } else if (f.blockBytes == 0) {
    problem = "CreateTexture: the format is undefined";
  } else if (f.feature != 0 && !device->has_feature(f.feature)) {
    problem = fmt::format("CreateTexture: format {} needs feature {}", dadaza::wgpu_names::name(d.format),
                          dadaza::wgpu_names::name(f.feature));
  } else if (d.size.width == 0 || d.size.height == 0 || d.size.depthOrArrayLayers == 0) {
    problem = "CreateTexture: a size is zero";
  } else if (dim == WGPUTextureDimension_1D &&
             (d.size.width > l.maxTextureDimension1D || d.size.height != 1 || d.size.depthOrArrayLayers != 1)) {
    problem = "CreateTexture: 1D size out of range";
  } else if (dim == WGPUTextureDimension_2D &&
             (d.size.width > l.maxTextureDimension2D || d.size.height > l.maxTextureDimension2D ||
              d.size.depthOrArrayLayers > l.maxTextureArrayLayers)) {
    problem = fmt::format("CreateTexture: size {}x{}x{} out of range", d.size.width, d.size.height,
                          d.size.depthOrArrayLayers);
  } else if (dim == WGPUTextureDimension_3D &&
             (d.size.width > l.maxTextureDimension3D || d.size.height > l.maxTextureDimension3D ||
              d.size.depthOrArrayLayers > l.maxTextureDimension3D)) {
    problem = "CreateTexture: 3D size out of range";
  } else if (f.compressed && (dim != WGPUTextureDimension_2D || d.size.width % f.blockWidth != 0 ||
                              d.size.height % f.blockHeight != 0)) {
    problem = "CreateTexture: compressed textures must be 2D and whole blocks";
  } else if (d.mipLevelCount == 0 || d.mipLevelCount > max_mips(d.size, dim)) {
    problem = fmt::format("CreateTexture: mipLevelCount {} out of range", d.mipLevelCount);
  } else if (d.sampleCount != 1 && d.sampleCount != 4) {
    problem = fmt::format("CreateTexture: sampleCount {} is not 1 or 4", d.sampleCount);
  } else if (d.sampleCount == 4 &&
             (dim != WGPUTextureDimension_2D || d.mipLevelCount != 1 || d.size.depthOrArrayLayers != 1 ||
              (d.usage & WGPUTextureUsage_RenderAttachment) == 0 || (d.usage & WGPUTextureUsage_StorageBinding) != 0 ||
              !f.renderable)) {
    problem = "CreateTexture: invalid multisampled texture";
  } else if ((d.usage & WGPUTextureUsage_RenderAttachment) != 0 && (!f.renderable || dim == WGPUTextureDimension_1D)) {
    problem = fmt::format("CreateTexture: format {} cannot be rendered to", dadaza::wgpu_names::name(d.format));
  } else if ((d.usage & WGPUTextureUsage_StorageBinding) != 0 && (f.depth || f.stencil || f.compressed)) {
    problem = "CreateTexture: format cannot be used for storage";
  } else {
    for (WGPUTextureFormat vf : texture->viewFormats) {
      if (vf != d.format && vf != f.srgbPair) {
        problem = "CreateTexture: a view format is not compatible";
        break;
      }
    }
  }
  return finish_object(*device, texture, problem);
}

void TextureDestroy(WGPUTexture texture) {
  if (texture != nullptr) {
    texture->destroyed = true;
  }
}

uint32_t TextureGetWidth(WGPUTexture t) { return t != nullptr ? t->size.width : 0; }
uint32_t TextureGetHeight(WGPUTexture t) { return t != nullptr ? t->size.height : 0; }
uint32_t TextureGetDepthOrArrayLayers(WGPUTexture t) { return t != nullptr ? t->size.depthOrArrayLayers : 0; }
uint32_t TextureGetMipLevelCount(WGPUTexture t) { return t != nullptr ? t->mipLevelCount : 0; }
uint32_t TextureGetSampleCount(WGPUTexture t) { return t != nullptr ? t->sampleCount : 0; }
WGPUTextureDimension TextureGetDimension(WGPUTexture t) {
  return t != nullptr ? t->dimension : WGPUTextureDimension_Undefined;
}
WGPUTextureFormat TextureGetFormat(WGPUTexture t) { return t != nullptr ? t->format : WGPUTextureFormat_Undefined; }
WGPUTextureUsage TextureGetUsage(WGPUTexture t) { return t != nullptr ? t->usage : WGPUTextureUsage_None; }

WGPUTextureView TextureCreateView(WGPUTexture texture, WGPUTextureViewDescriptor const* descriptor) {
  if (texture == nullptr) {
    return nullptr;
  }
  WGPUDeviceImpl& device = *texture->device;
  auto* view = new WGPUTextureViewImpl();
  view->device = texture->device;
  view->texture = Ref<WGPUTextureImpl>::retain(texture);
  WGPUTextureViewDescriptor d{};
  d.mipLevelCount = WGPU_MIP_LEVEL_COUNT_UNDEFINED;
  d.arrayLayerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED;
  d.aspect = WGPUTextureAspect_All;
  if (descriptor != nullptr) {
    d = *descriptor;
  }
  view->label = std::string(view_of(d.label));
  if (!texture->valid) {
    return finish_object(device, view, "CreateView: the texture is invalid");
  }
  FormatInfo tf = format_info(texture->format);
  WGPUTextureAspect aspect = d.aspect == WGPUTextureAspect_Undefined ? WGPUTextureAspect_All : d.aspect;
  WGPUTextureFormat format = d.format;
  if (format == WGPUTextureFormat_Undefined) {
    format = texture->format;
    if (aspect == WGPUTextureAspect_DepthOnly && texture->format == WGPUTextureFormat_Depth24PlusStencil8) {
      format = WGPUTextureFormat_Depth24Plus;
    } else if (aspect == WGPUTextureAspect_DepthOnly && texture->format == WGPUTextureFormat_Depth32FloatStencil8) {
      format = WGPUTextureFormat_Depth32Float;
    } else if (aspect == WGPUTextureAspect_StencilOnly && tf.stencil) {
      format = WGPUTextureFormat_Stencil8;
    }
  }
  uint32_t layers = texture->dimension == WGPUTextureDimension_3D ? 1 : texture->size.depthOrArrayLayers;
  WGPUTextureViewDimension dimension = d.dimension;
  if (dimension == WGPUTextureViewDimension_Undefined) {
    dimension = texture->dimension == WGPUTextureDimension_1D   ? WGPUTextureViewDimension_1D
                : texture->dimension == WGPUTextureDimension_3D ? WGPUTextureViewDimension_3D
                : layers > 1                                    ? WGPUTextureViewDimension_2DArray
                                                                : WGPUTextureViewDimension_2D;
  }
  uint32_t mips = d.mipLevelCount == WGPU_MIP_LEVEL_COUNT_UNDEFINED
                      ? (d.baseMipLevel < texture->mipLevelCount ? texture->mipLevelCount - d.baseMipLevel : 0)
                      : d.mipLevelCount;
  uint32_t layerCount = d.arrayLayerCount;
  if (layerCount == WGPU_ARRAY_LAYER_COUNT_UNDEFINED) {
    layerCount = dimension == WGPUTextureViewDimension_2DArray || dimension == WGPUTextureViewDimension_CubeArray
                     ? (d.baseArrayLayer < layers ? layers - d.baseArrayLayer : 0)
                 : dimension == WGPUTextureViewDimension_Cube ? 6
                                                              : 1;
  }
  view->format = format;
  view->dimension = dimension;
  view->baseMipLevel = d.baseMipLevel;
  view->mipLevelCount = mips;
  view->baseArrayLayer = d.baseArrayLayer;
  view->arrayLayerCount = layerCount;
  view->aspect = aspect;
  view->usage = d.usage == WGPUTextureUsage_None ? texture->usage : d.usage;
  std::string problem;
  FormatInfo vf = format_info(format);
  bool aspectFormat = (aspect == WGPUTextureAspect_DepthOnly && vf.depth) ||
                      (aspect == WGPUTextureAspect_StencilOnly && vf.stencil);
  bool compatible = format == texture->format || format == tf.srgbPair || aspectFormat ||
                    std::find(texture->viewFormats.begin(), texture->viewFormats.end(), format) !=
                        texture->viewFormats.end();
  if (!compatible) {
    problem = fmt::format("CreateView: format {} is not compatible with the texture's {}",
                          dadaza::wgpu_names::name(format), dadaza::wgpu_names::name(texture->format));
  } else if (mips == 0 || uint64_t{d.baseMipLevel} + mips > texture->mipLevelCount) {
    problem = "CreateView: mip range outside the texture";
  } else if (layerCount == 0 || uint64_t{d.baseArrayLayer} + layerCount > layers) {
    problem = "CreateView: layer range outside the texture";
  } else if ((dimension == WGPUTextureViewDimension_2D || dimension == WGPUTextureViewDimension_1D ||
              dimension == WGPUTextureViewDimension_3D) &&
             layerCount != 1) {
    problem = "CreateView: the dimension allows one layer only";
  } else if (dimension == WGPUTextureViewDimension_Cube &&
             (layerCount != 6 || texture->size.width != texture->size.height)) {
    problem = "CreateView: a cube view needs 6 square layers";
  } else if (dimension == WGPUTextureViewDimension_CubeArray && layerCount % 6 != 0) {
    problem = "CreateView: a cube array view needs a multiple of 6 layers";
  } else if ((dimension == WGPUTextureViewDimension_3D) != (texture->dimension == WGPUTextureDimension_3D) ||
             (dimension == WGPUTextureViewDimension_1D) != (texture->dimension == WGPUTextureDimension_1D)) {
    problem = "CreateView: the view dimension does not fit the texture";
  } else if (aspect == WGPUTextureAspect_StencilOnly && !tf.stencil) {
    problem = "CreateView: the texture has no stencil aspect";
  } else if (aspect == WGPUTextureAspect_DepthOnly && !tf.depth) {
    problem = "CreateView: the texture has no depth aspect";
  } else if ((view->usage & ~texture->usage) != 0) {
    problem = "CreateView: usage is not a subset of the texture's";
  }
  if (auto* swizzle = reinterpret_cast<const WGPUTextureComponentSwizzleDescriptor*>(
          find_chain(d.nextInChain, WGPUSType_TextureComponentSwizzleDescriptor))) {
    if (!device.has_feature(WGPUFeatureName_TextureComponentSwizzle) && problem.empty()) {
      problem = "CreateView: component swizzles need the TextureComponentSwizzle feature";
    }
    view->swizzle = swizzle->swizzle;
  }
  return finish_object(device, view, problem);
}

// ---- Samplers, layouts and bind groups -------------------------------------------------------------------------

WGPUSampler DeviceCreateSampler(WGPUDevice device, WGPUSamplerDescriptor const* descriptor) {
  auto* sampler = new WGPUSamplerImpl();
  sampler->device = Ref<WGPUDeviceImpl>::retain(device);
  WGPUSamplerDescriptor d{};
  d.addressModeU = d.addressModeV = d.addressModeW = WGPUAddressMode_ClampToEdge;
  d.magFilter = d.minFilter = WGPUFilterMode_Nearest;
  d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  d.lodMaxClamp = 32.0f;
  d.maxAnisotropy = 1;
  if (descriptor != nullptr) {
    d = *descriptor;
  }
  d.nextInChain = nullptr;
  sampler->label = std::string(view_of(d.label));
  d.label = {nullptr, 0};
  sampler->descriptor = d;
  std::string problem;
  if (!(d.lodMinClamp >= 0.0f) || !(d.lodMaxClamp >= d.lodMinClamp)) {
    problem = "CreateSampler: invalid LOD clamps";
  } else if (d.maxAnisotropy < 1) {
    problem = "CreateSampler: maxAnisotropy must be at least 1";
  } else if (d.maxAnisotropy > 1 && (d.magFilter != WGPUFilterMode_Linear || d.minFilter != WGPUFilterMode_Linear ||
                                     d.mipmapFilter != WGPUMipmapFilterMode_Linear)) {
    problem = "CreateSampler: anisotropic filtering needs linear filters";
  }
  return finish_object(*device, sampler, problem);
}

}  // namespace dadaza::wgpu_impl

using namespace dadaza::wgpu_impl;

const WGPUBindGroupLayoutEntry* WGPUBindGroupLayoutImpl::find(uint32_t binding) const {
  for (const auto& e : entries) {
    if (e.binding == binding) {
      return &e;
    }
  }
  return nullptr;
}

namespace dadaza::wgpu_impl {

WGPUBindGroupLayout DeviceCreateBindGroupLayout(WGPUDevice device, WGPUBindGroupLayoutDescriptor const* descriptor) {
  auto* layout = new WGPUBindGroupLayoutImpl();
  layout->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, layout, "CreateBindGroupLayout: no descriptor");
  }
  layout->label = std::string(view_of(descriptor->label));
  std::string problem;
  std::set<uint32_t> bindings;
  uint32_t dynamicUniform = 0;
  uint32_t dynamicStorage = 0;
  for (size_t i = 0; i < descriptor->entryCount && descriptor->entries != nullptr; ++i) {
    WGPUBindGroupLayoutEntry e = descriptor->entries[i];
    e.nextInChain = nullptr;
    if (!has_one_binding_kind(e) && problem.empty()) {
      problem = fmt::format("CreateBindGroupLayout: binding {} must have exactly one resource kind", e.binding);
    }
    if (!bindings.insert(e.binding).second && problem.empty()) {
      problem = fmt::format("CreateBindGroupLayout: binding {} appears twice", e.binding);
    }
    if (e.buffer.type == WGPUBufferBindingType_Undefined) {
      e.buffer.type = WGPUBufferBindingType_Uniform;
    }
    if (e.sampler.type == WGPUSamplerBindingType_Undefined) {
      e.sampler.type = WGPUSamplerBindingType_Filtering;
    }
    if (e.texture.sampleType == WGPUTextureSampleType_Undefined) {
      e.texture.sampleType = WGPUTextureSampleType_Float;
    }
    if (e.texture.sampleType != WGPUTextureSampleType_BindingNotUsed &&
        e.texture.viewDimension == WGPUTextureViewDimension_Undefined) {
      e.texture.viewDimension = WGPUTextureViewDimension_2D;
    }
    if (e.storageTexture.access == WGPUStorageTextureAccess_Undefined) {
      e.storageTexture.access = WGPUStorageTextureAccess_WriteOnly;
    }
    if (e.storageTexture.access != WGPUStorageTextureAccess_BindingNotUsed &&
        e.storageTexture.viewDimension == WGPUTextureViewDimension_Undefined) {
      e.storageTexture.viewDimension = WGPUTextureViewDimension_2D;
    }
    if (e.buffer.hasDynamicOffset != 0) {
      (e.buffer.type == WGPUBufferBindingType_Uniform ? dynamicUniform : dynamicStorage) += 1;
    }
    e.buffer.nextInChain = e.sampler.nextInChain = nullptr;
    e.texture.nextInChain = e.storageTexture.nextInChain = nullptr;
    layout->entries.push_back(e);
  }
  std::sort(layout->entries.begin(), layout->entries.end(),
            [](const auto& a, const auto& b) { return a.binding < b.binding; });
  layout->dynamicBuffers = dynamicUniform + dynamicStorage;
  if (problem.empty() && layout->entries.size() > device->limits.maxBindingsPerBindGroup) {
    problem = "CreateBindGroupLayout: too many bindings";
  } else if (problem.empty() && dynamicUniform > device->limits.maxDynamicUniformBuffersPerPipelineLayout) {
    problem = "CreateBindGroupLayout: too many dynamic uniform buffers";
  } else if (problem.empty() && dynamicStorage > device->limits.maxDynamicStorageBuffersPerPipelineLayout) {
    problem = "CreateBindGroupLayout: too many dynamic storage buffers";
  }
  return finish_object(*device, layout, problem);
}

WGPUBindGroup DeviceCreateBindGroup(WGPUDevice device, WGPUBindGroupDescriptor const* descriptor) {
  auto* group = new WGPUBindGroupImpl();
  group->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr || descriptor->layout == nullptr) {
    return finish_object(*device, group, "CreateBindGroup: no layout");
  }
  group->label = std::string(view_of(descriptor->label));
  group->layout = Ref<WGPUBindGroupLayoutImpl>::retain(descriptor->layout);
  const WGPUBindGroupLayoutImpl& layout = *descriptor->layout;
  const WGPULimits& l = device->limits;
  std::string problem;
  if (!layout.valid) {
    problem = "CreateBindGroup: the layout is invalid";
  } else if (descriptor->entryCount != layout.entries.size()) {
    problem = fmt::format("CreateBindGroup: {} entries for a layout of {}", descriptor->entryCount,
                          layout.entries.size());
  }
  std::set<uint32_t> seen;
  for (size_t i = 0; problem.empty() && i < descriptor->entryCount && descriptor->entries != nullptr; ++i) {
    const WGPUBindGroupEntry& e = descriptor->entries[i];
    const WGPUBindGroupLayoutEntry* le = layout.find(e.binding);
    WGPUBindGroupImpl::Entry entry;
    entry.binding = e.binding;
    if (le == nullptr) {
      problem = fmt::format("CreateBindGroup: binding {} is not in the layout", e.binding);
      break;
    }
    if (!seen.insert(e.binding).second) {
      problem = fmt::format("CreateBindGroup: binding {} appears twice", e.binding);
      break;
    }
    if (le->buffer.type != WGPUBufferBindingType_BindingNotUsed) {
      if (e.buffer == nullptr || !e.buffer->valid) {
        problem = fmt::format("CreateBindGroup: binding {} needs a valid buffer", e.binding);
        break;
      }
      bool uniform = le->buffer.type == WGPUBufferBindingType_Uniform;
      uint64_t size = e.size == WGPU_WHOLE_SIZE ? (e.offset <= e.buffer->size ? e.buffer->size - e.offset : 0) : e.size;
      uint32_t align = uniform ? l.minUniformBufferOffsetAlignment : l.minStorageBufferOffsetAlignment;
      if ((e.buffer->usage & (uniform ? WGPUBufferUsage_Uniform : WGPUBufferUsage_Storage)) == 0) {
        problem = fmt::format("CreateBindGroup: binding {}: the buffer lacks {} usage", e.binding,
                              uniform ? "Uniform" : "Storage");
      } else if (e.offset % align != 0) {
        problem = fmt::format("CreateBindGroup: binding {}: offset {} is not aligned to {}", e.binding, e.offset, align);
      } else if (size == 0 || e.offset > e.buffer->size || size > e.buffer->size - e.offset) {
        problem = fmt::format("CreateBindGroup: binding {}: range outside the buffer", e.binding);
      } else if (uniform ? size > l.maxUniformBufferBindingSize : size > l.maxStorageBufferBindingSize || size % 4 != 0) {
        problem = fmt::format("CreateBindGroup: binding {}: size {} is not allowed", e.binding, size);
      } else if (size < le->buffer.minBindingSize) {
        problem = fmt::format("CreateBindGroup: binding {}: smaller than minBindingSize", e.binding);
      }
      entry.buffer = Ref<WGPUBufferImpl>::retain(e.buffer);
      entry.offset = e.offset;
      entry.size = size;
    } else if (le->sampler.type != WGPUSamplerBindingType_BindingNotUsed) {
      if (e.sampler == nullptr || !e.sampler->valid) {
        problem = fmt::format("CreateBindGroup: binding {} needs a valid sampler", e.binding);
        break;
      }
      bool comparison = e.sampler->descriptor.compare != WGPUCompareFunction_Undefined;
      if (comparison != (le->sampler.type == WGPUSamplerBindingType_Comparison)) {
        problem = fmt::format("CreateBindGroup: binding {}: sampler kind does not match", e.binding);
      }
      entry.sampler = Ref<WGPUSamplerImpl>::retain(e.sampler);
    } else {
      if (e.textureView == nullptr || !e.textureView->valid) {
        problem = fmt::format("CreateBindGroup: binding {} needs a valid texture view", e.binding);
        break;
      }
      const WGPUTextureViewImpl& view = *e.textureView;
      bool storage = le->storageTexture.access != WGPUStorageTextureAccess_BindingNotUsed;
      if (!storage) {
        if ((view.usage & WGPUTextureUsage_TextureBinding) == 0) {
          problem = fmt::format("CreateBindGroup: binding {}: the view lacks TextureBinding usage", e.binding);
        } else if ((view.texture->sampleCount > 1) != (le->texture.multisampled != 0)) {
          problem = fmt::format("CreateBindGroup: binding {}: multisampling does not match", e.binding);
        } else if (view.dimension != le->texture.viewDimension) {
          problem = fmt::format("CreateBindGroup: binding {}: view dimension does not match", e.binding);
        }
      } else if ((view.usage & WGPUTextureUsage_StorageBinding) == 0) {
        problem = fmt::format("CreateBindGroup: binding {}: the view lacks StorageBinding usage", e.binding);
      } else if (view.format != le->storageTexture.format) {
        problem = fmt::format("CreateBindGroup: binding {}: storage format does not match", e.binding);
      }
      entry.textureView = Ref<WGPUTextureViewImpl>::retain(e.textureView);
    }
    group->entries.push_back(std::move(entry));
  }
  return finish_object(*device, group, problem);
}

WGPUPipelineLayout DeviceCreatePipelineLayout(WGPUDevice device, WGPUPipelineLayoutDescriptor const* descriptor) {
  auto* layout = new WGPUPipelineLayoutImpl();
  layout->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, layout, "CreatePipelineLayout: no descriptor");
  }
  layout->label = std::string(view_of(descriptor->label));
  layout->immediateSize = descriptor->immediateSize;
  std::string problem;
  if (descriptor->bindGroupLayoutCount > device->limits.maxBindGroups) {
    problem = fmt::format("CreatePipelineLayout: {} bind group layouts exceed maxBindGroups {}",
                          descriptor->bindGroupLayoutCount, device->limits.maxBindGroups);
  } else if (descriptor->immediateSize > device->limits.maxImmediateSize || descriptor->immediateSize % 4 != 0) {
    problem = fmt::format("CreatePipelineLayout: immediateSize {} is not allowed (limit {})",
                          descriptor->immediateSize, device->limits.maxImmediateSize);
  }
  for (size_t i = 0; i < descriptor->bindGroupLayoutCount && descriptor->bindGroupLayouts != nullptr; ++i) {
    WGPUBindGroupLayout group = descriptor->bindGroupLayouts[i];
    if (group != nullptr && !group->valid && problem.empty()) {
      problem = fmt::format("CreatePipelineLayout: bind group layout {} is invalid", i);
    }
    layout->groups.push_back(Ref<WGPUBindGroupLayoutImpl>::retain(group));
  }
  return finish_object(*device, layout, problem);
}

// ---- Shaders and pipelines -------------------------------------------------------------------------------------

WGPUShaderModule DeviceCreateShaderModule(WGPUDevice device, WGPUShaderModuleDescriptor const* descriptor) {
  auto* module = new WGPUShaderModuleImpl();
  module->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, module, "CreateShaderModule: no descriptor");
  }
  module->label = std::string(view_of(descriptor->label));
  auto* wgsl = reinterpret_cast<const WGPUShaderSourceWGSL*>(find_chain(descriptor->nextInChain,
                                                                         WGPUSType_ShaderSourceWGSL));
  auto* spirv = reinterpret_cast<const WGPUShaderSourceSPIRV*>(find_chain(descriptor->nextInChain,
                                                                           WGPUSType_ShaderSourceSPIRV));
  std::string problem;
  if ((wgsl != nullptr) == (spirv != nullptr)) {
    problem = "CreateShaderModule: exactly one shader source is needed";
  } else if (wgsl != nullptr) {
    if (wgsl->code.data == nullptr) {
      problem = "CreateShaderModule: the WGSL source has no code";
    } else {
      module->wgsl = std::string(view_of(wgsl->code));
      if (std::string refused = check_wgsl(*module); !refused.empty()) {
        problem = fmt::format("CreateShaderModule \"{}\": {}", module->label, refused);
      }
    }
  } else if (spirv->code == nullptr || spirv->codeSize == 0) {
    problem = "CreateShaderModule: the SPIR-V source has no code";
  } else {
    module->spirvWords = spirv->codeSize;
  }
  return finish_object(*device, module, problem);
}

WGPUFuture ShaderModuleGetCompilationInfo(WGPUShaderModule module, WGPUCompilationInfoCallbackInfo callbackInfo) {
  if (module == nullptr) {
    return WGPUFuture{0};
  }
  // A refused WGSL source reports its one located error.
  auto text = std::make_shared<std::string>(module->compileMessage);
  uint32_t line = module->compileLine;
  uint32_t column = module->compileColumn;
  auto fire = [info = callbackInfo, text, line, column](bool cancelled) {
    WGPUCompilationMessage message{};
    message.message = string_view_of(*text);
    message.type = WGPUCompilationMessageType_Error;
    message.lineNum = line;
    message.linePos = column;
    WGPUCompilationInfo compilation{};
    compilation.messageCount = text->empty() ? 0 : 1;
    compilation.messages = text->empty() ? nullptr : &message;
    if (info.callback != nullptr) {
      info.callback(cancelled ? WGPUCompilationInfoRequestStatus_CallbackCancelled
                              : WGPUCompilationInfoRequestStatus_Success,
                    &compilation, info.userdata1, info.userdata2);
    }
  };
  return module->device->instance->track(callbackInfo.mode, std::move(fire), true);
}

namespace {

std::string check_render_pipeline(WGPUDeviceImpl& device, const WGPURenderPipelineDescriptor& d,
                                  WGPURenderPipelineImpl& pipeline) {
  const WGPULimits& l = device.limits;
  if (std::string p = check_layout<WGPURenderPipelineImpl>(device, d.layout, pipeline.layout); !p.empty()) {
    return p;
  }
  if (std::string p = check_module(d.vertex.module, "vertex"); !p.empty()) {
    return p;
  }
  if (d.vertex.bufferCount > l.maxVertexBuffers) {
    return "CreateRenderPipeline: too many vertex buffers";
  }
  pipeline.vertexBufferCount = d.vertex.bufferCount;
  std::set<uint32_t> locations;
  size_t attributes = 0;
  for (size_t b = 0; b < d.vertex.bufferCount && d.vertex.buffers != nullptr; ++b) {
    const WGPUVertexBufferLayout& vb = d.vertex.buffers[b];
    if (vb.arrayStride > l.maxVertexBufferArrayStride || vb.arrayStride % 4 != 0) {
      return fmt::format("CreateRenderPipeline: vertex buffer {} has stride {}", b, vb.arrayStride);
    }
    for (size_t a = 0; a < vb.attributeCount && vb.attributes != nullptr; ++a) {
      ++attributes;
      const WGPUVertexAttribute& attr = vb.attributes[a];
      if (attr.shaderLocation >= l.maxVertexAttributes || !locations.insert(attr.shaderLocation).second) {
        return fmt::format("CreateRenderPipeline: shader location {} is invalid or repeated", attr.shaderLocation);
      }
      if (vb.arrayStride > 0 && attr.offset >= vb.arrayStride) {
        return fmt::format("CreateRenderPipeline: attribute at offset {} lies outside stride {}", attr.offset,
                           vb.arrayStride);
      }
    }
  }
  if (attributes > l.maxVertexAttributes) {
    return "CreateRenderPipeline: too many vertex attributes";
  }
  WGPUPrimitiveTopology topology = d.primitive.topology;
  if (d.primitive.stripIndexFormat != WGPUIndexFormat_Undefined && topology != WGPUPrimitiveTopology_LineStrip &&
      topology != WGPUPrimitiveTopology_TriangleStrip) {
    return "CreateRenderPipeline: a strip index format needs a strip topology";
  }
  if (d.primitive.unclippedDepth != 0 && !device.has_feature(WGPUFeatureName_DepthClipControl)) {
    return "CreateRenderPipeline: unclippedDepth needs the DepthClipControl feature";
  }
  if (d.depthStencil != nullptr) {
    FormatInfo f = format_info(d.depthStencil->format);
    if (!f.depth && !f.stencil) {
      return "CreateRenderPipeline: the depth-stencil format is not a depth or stencil format";
    }
    if (d.depthStencil->depthWriteEnabled == WGPUOptionalBool_True && !f.depth) {
      return "CreateRenderPipeline: depth writes need a depth aspect";
    }
    pipeline.depthStencilFormat = d.depthStencil->format;
    pipeline.depthWrite = d.depthStencil->depthWriteEnabled == WGPUOptionalBool_True;
  }
  uint32_t count = d.multisample.count == 0 ? 1 : d.multisample.count;
  if (count != 1 && count != 4) {
    return fmt::format("CreateRenderPipeline: sample count {} is not 1 or 4", count);
  }
  if (d.multisample.alphaToCoverageEnabled != 0 && count == 1) {
    return "CreateRenderPipeline: alpha to coverage needs multisampling";
  }
  pipeline.sampleCount = count;
  if (d.fragment != nullptr) {
    if (std::string p = check_module(d.fragment->module, "fragment"); !p.empty()) {
      return p;
    }
    if (d.fragment->targetCount > l.maxColorAttachments) {
      return "CreateRenderPipeline: too many colour targets";
    }
    for (size_t t = 0; t < d.fragment->targetCount && d.fragment->targets != nullptr; ++t) {
      const WGPUColorTargetState& target = d.fragment->targets[t];
      pipeline.colorFormats.push_back(target.format);
      if (target.format == WGPUTextureFormat_Undefined) {
        continue;
      }
      FormatInfo f = format_info(target.format);
      if (!f.renderable || f.depth || f.stencil) {
        return fmt::format("CreateRenderPipeline: target {} format {} is not a renderable colour format", t,
                           dadaza::wgpu_names::name(target.format));
      }
      if (target.blend != nullptr) {
        if (!f.blendable) {
          return fmt::format("CreateRenderPipeline: target {} format {} cannot blend", t,
                             dadaza::wgpu_names::name(target.format));
        }
        const WGPUBlendState& b = *target.blend;
        bool dual = uses_dual_source(b.color.srcFactor) || uses_dual_source(b.color.dstFactor) ||
                    uses_dual_source(b.alpha.srcFactor) || uses_dual_source(b.alpha.dstFactor);
        if (dual && !device.has_feature(WGPUFeatureName_DualSourceBlending)) {
          return "CreateRenderPipeline: dual-source blending needs the DualSourceBlending feature";
        }
      }
      if (target.writeMask > WGPUColorWriteMask_All) {
        return "CreateRenderPipeline: invalid write mask";
      }
    }
  }
  if (d.fragment == nullptr && d.depthStencil == nullptr) {
    return "CreateRenderPipeline: a pipeline needs a fragment stage or a depth-stencil state";
  }
  if (std::string p = check_render_shaders(d); !p.empty()) {
    return "CreateRenderPipeline: " + p;
  }
  return {};
}

}  // namespace

WGPURenderPipeline DeviceCreateRenderPipeline(WGPUDevice device, WGPURenderPipelineDescriptor const* descriptor) {
  auto* pipeline = new WGPURenderPipelineImpl();
  pipeline->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, pipeline, "CreateRenderPipeline: no descriptor");
  }
  pipeline->label = std::string(view_of(descriptor->label));
  std::string problem = check_render_pipeline(*device, *descriptor, *pipeline);
  if (problem.empty() && device->backend) {
    problem = device->backend->create_render_pipeline(*pipeline, *descriptor);
  }
  return finish_object(*device, pipeline, problem);
}

WGPUComputePipeline DeviceCreateComputePipeline(WGPUDevice device, WGPUComputePipelineDescriptor const* descriptor) {
  auto* pipeline = new WGPUComputePipelineImpl();
  pipeline->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, pipeline, "CreateComputePipeline: no descriptor");
  }
  pipeline->label = std::string(view_of(descriptor->label));
  std::string problem = check_layout<WGPUComputePipelineImpl>(*device, descriptor->layout, pipeline->layout);
  if (problem.empty()) {
    problem = check_module(descriptor->compute.module, "compute");
  }
  if (problem.empty()) {
    if (std::string p = check_compute_shader(*descriptor); !p.empty()) {
      problem = "CreateComputePipeline: " + p;
    }
  }
  if (problem.empty() && device->backend) {
    problem = device->backend->create_compute_pipeline(*pipeline, *descriptor);
  }
  return finish_object(*device, pipeline, problem);
}

namespace {

// Async creation reports its problem to the callback, not to the error scopes.
template <typename Pipeline, typename Info, typename Create>
WGPUFuture create_async(WGPUDevice device, Info callbackInfo, Create create) {
  device->scopes.push_back({WGPUErrorFilter_Validation, WGPUErrorType_NoError, {}});
  Pipeline* created = create();
  WGPUDeviceImpl::Scope scope = device->scopes.back();
  device->scopes.pop_back();
  Ref<Pipeline> pipeline = Ref<Pipeline>::adopt(created);
  std::string message = scope.message;
  if (scope.type != WGPUErrorType_NoError) {
    pipeline = nullptr;
  }
  auto fire = [info = callbackInfo, pipeline, message](bool cancelled) mutable {
    if (info.callback == nullptr) {
      return;
    }
    WGPUCreatePipelineAsyncStatus status = cancelled   ? WGPUCreatePipelineAsyncStatus_CallbackCancelled
                                           : pipeline ? WGPUCreatePipelineAsyncStatus_Success
                                                      : WGPUCreatePipelineAsyncStatus_ValidationError;
    info.callback(status, cancelled ? nullptr : pipeline.detach(), string_view_of(message), info.userdata1,
                  info.userdata2);
  };
  return device->instance->track(callbackInfo.mode, std::move(fire), true);
}

}  // namespace

WGPUFuture DeviceCreateRenderPipelineAsync(WGPUDevice device, WGPURenderPipelineDescriptor const* descriptor,
                                           WGPUCreateRenderPipelineAsyncCallbackInfo callbackInfo) {
  return create_async<WGPURenderPipelineImpl>(device, callbackInfo,
                                              [&] { return DeviceCreateRenderPipeline(device, descriptor); });
}

WGPUFuture DeviceCreateComputePipelineAsync(WGPUDevice device, WGPUComputePipelineDescriptor const* descriptor,
                                            WGPUCreateComputePipelineAsyncCallbackInfo callbackInfo) {
  return create_async<WGPUComputePipelineImpl>(device, callbackInfo,
                                               [&] { return DeviceCreateComputePipeline(device, descriptor); });
}

namespace {
WGPUBindGroupLayout pipeline_group(WGPUDeviceImpl& device, const Ref<WGPUPipelineLayoutImpl>& layout,
                                   uint32_t groupIndex) {
  if (!layout) {
    // Without reflection an automatic layout has empty groups.
    auto* empty = new WGPUBindGroupLayoutImpl();
    empty->device = Ref<WGPUDeviceImpl>::retain(&device);
    return finish_object(device, empty, groupIndex < device.limits.maxBindGroups
                                            ? ""
                                            : "GetBindGroupLayout: group index out of range");
  }
  if (groupIndex >= layout->groups.size() || !layout->groups[groupIndex]) {
    auto* invalid = new WGPUBindGroupLayoutImpl();
    invalid->device = Ref<WGPUDeviceImpl>::retain(&device);
    return finish_object(device, invalid, "GetBindGroupLayout: group index out of range");
  }
  return Ref<WGPUBindGroupLayoutImpl>(layout->groups[groupIndex]).detach();
}
}  // namespace

WGPUBindGroupLayout RenderPipelineGetBindGroupLayout(WGPURenderPipeline pipeline, uint32_t groupIndex) {
  return pipeline != nullptr ? pipeline_group(*pipeline->device, pipeline->layout, groupIndex) : nullptr;
}

WGPUBindGroupLayout ComputePipelineGetBindGroupLayout(WGPUComputePipeline pipeline, uint32_t groupIndex) {
  return pipeline != nullptr ? pipeline_group(*pipeline->device, pipeline->layout, groupIndex) : nullptr;
}

// ---- Query sets ------------------------------------------------------------------------------------------------

WGPUQuerySet DeviceCreateQuerySet(WGPUDevice device, WGPUQuerySetDescriptor const* descriptor) {
  auto* set = new WGPUQuerySetImpl();
  set->device = Ref<WGPUDeviceImpl>::retain(device);
  if (descriptor == nullptr) {
    return finish_object(*device, set, "CreateQuerySet: no descriptor");
  }
  set->label = std::string(view_of(descriptor->label));
  set->type = descriptor->type;
  set->count = descriptor->count;
  std::string problem;
  if (descriptor->type != WGPUQueryType_Occlusion && descriptor->type != WGPUQueryType_Timestamp) {
    problem = "CreateQuerySet: unknown query type";
  } else if (descriptor->type == WGPUQueryType_Timestamp && !device->has_feature(WGPUFeatureName_TimestampQuery)) {
    problem = "CreateQuerySet: timestamps need the TimestampQuery feature";
  } else if (descriptor->count > 4096) {
    problem = "CreateQuerySet: more than 4096 queries";
  }
  return finish_object(*device, set, problem);
}

void QuerySetDestroy(WGPUQuerySet set) {
  if (set != nullptr) {
    set->destroyed = true;
  }
}
uint32_t QuerySetGetCount(WGPUQuerySet set) { return set != nullptr ? set->count : 0; }
WGPUQueryType QuerySetGetType(WGPUQuerySet set) { return set != nullptr ? set->type : WGPUQueryType_Occlusion; }

}  // namespace dadaza::wgpu_impl

namespace dadaza::webgpu::null {

void complete_held_maps() {
  wgpu_impl::Call call("NullCompleteHeldMaps", false);
  std::vector<wgpu_impl::HeldMap> held;
  held.swap(wgpu_impl::held_maps());
  for (wgpu_impl::HeldMap& map : held) {
    if (map.buffer->pendingMap == map.future) {
      map.buffer->device->instance->make_ready(map.future);
    }
  }
}

size_t held_map_count() {
  std::lock_guard guard(wgpu_impl::api_mutex());
  return wgpu_impl::held_maps().size();
}

void inject_error(WGPUDevice device, WGPUErrorType type, std::string_view message) {
  wgpu_impl::Call call("NullInjectError", false);
  if (device != nullptr) {
    device->error(type, std::string(message));
  }
}

void lose_device(WGPUDevice device, WGPUDeviceLostReason reason, std::string_view message) {
  wgpu_impl::Call call("NullLoseDevice", false);
  if (device != nullptr) {
    device->lose(reason, std::string(message));
  }
}

void send_log_message(WGPUDevice device, WGPULoggingType type, std::string_view message) {
  WGPULoggingCallbackInfo info{};
  {
    std::lock_guard guard(wgpu_impl::api_mutex());
    if (device == nullptr) {
      return;
    }
    info = device->logging.callback != nullptr ? device->logging : device->instance->logging;
  }
  if (info.callback != nullptr) {
    info.callback(type, WGPUStringView{message.data(), message.size()}, info.userdata1, info.userdata2);
  }
}

CacheCallbacks cache_callbacks(WGPUDevice device) {
  std::lock_guard guard(wgpu_impl::api_mutex());
  if (device == nullptr) {
    return {};
  }
  return {device->cacheIsolationKey, device->cacheLoad, device->cacheStore, device->cacheUserdata};
}

std::vector<uint8_t> texture_contents(WGPUTexture texture, uint32_t mipLevel) {
  std::lock_guard guard(wgpu_impl::api_mutex());
  if (texture == nullptr || mipLevel >= texture->mipLevelCount) {
    return {};
  }
  const uint8_t* texels = texture->texels();
  if (texels == nullptr) {
    return {};
  }
  uint64_t begin = texture->level_offset(mipLevel);
  uint64_t end = texture->level_offset(mipLevel + 1);
  return {texels + begin, texels + end};
}

}  // namespace dadaza::webgpu::null
