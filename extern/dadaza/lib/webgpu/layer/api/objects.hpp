#pragma once
// The objects behind the WebGPU handles. The front end keeps every object's state, validates every call
// against it and records command buffers as lists of commands; a backend (the null device here) carries out
// what reaches the queue. All of it runs under the layer's lock (see recorder.hpp).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "webgpu/webgpu.h"

namespace dadaza::wgsl {
struct Module;
}

namespace dadaza::wgpu_impl {

enum class Kind : uint8_t {
  Adapter, BindGroup, BindGroupLayout, Buffer, CommandBuffer, CommandEncoder, ComputePassEncoder,
  ComputePipeline, Device, Instance, PipelineLayout, QuerySet, Queue, RenderBundle, RenderBundleEncoder,
  RenderPassEncoder, RenderPipeline, Sampler, ShaderModule, Surface, Texture, TextureView,
};

struct ObjectBase {
  explicit ObjectBase(Kind kind);
  virtual ~ObjectBase();
  ObjectBase(const ObjectBase&) = delete;
  ObjectBase& operator=(const ObjectBase&) = delete;

  std::atomic<uint32_t> refs{1};
  uint64_t id;
  Kind kind;
  std::string label;
  // False for an object whose creation failed validation ("error object"): using it is an error.
  bool valid = true;
};

void object_add_ref(ObjectBase* object);
void object_release(ObjectBase* object);
void object_set_label(ObjectBase* object, WGPUStringView label);
size_t live_object_count();

// An internal strong reference.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  static Ref retain(T* object) {
    Ref r;
    r.m_object = object;
    if (object != nullptr) {
      object_add_ref(object);
    }
    return r;
  }
  static Ref adopt(T* object) {
    Ref r;
    r.m_object = object;
    return r;
  }
  Ref(const Ref& other) : m_object(other.m_object) {
    if (m_object != nullptr) {
      object_add_ref(m_object);
    }
  }
  Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~Ref() {
    if (m_object != nullptr) {
      object_release(m_object);
    }
  }
  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  // Hands the reference to the caller (as a handle returned from the interface).
  T* detach() { return std::exchange(m_object, nullptr); }

 private:
  T* m_object = nullptr;
};

}  // namespace dadaza::wgpu_impl

// The handle types of webgpu.h are pointers to these.
struct WGPUInstanceImpl;
struct WGPUAdapterImpl;
struct WGPUDeviceImpl;
struct WGPUQueueImpl;
struct WGPUBufferImpl;
struct WGPUTextureImpl;
struct WGPUTextureViewImpl;
struct WGPUSamplerImpl;
struct WGPUBindGroupLayoutImpl;
struct WGPUBindGroupImpl;
struct WGPUPipelineLayoutImpl;
struct WGPUShaderModuleImpl;
struct WGPURenderPipelineImpl;
struct WGPUComputePipelineImpl;
struct WGPUQuerySetImpl;
struct WGPUCommandEncoderImpl;
struct WGPUCommandBufferImpl;
struct WGPURenderPassEncoderImpl;
struct WGPUComputePassEncoderImpl;
struct WGPURenderBundleEncoderImpl;
struct WGPURenderBundleImpl;
struct WGPUSurfaceImpl;

namespace dadaza::wgpu_impl {

// Recorded commands, in the order a command buffer runs them.
namespace cmd {
struct CopyBufferToBuffer {
  Ref<WGPUBufferImpl> source;
  uint64_t sourceOffset = 0;
  Ref<WGPUBufferImpl> destination;
  uint64_t destinationOffset = 0;
  uint64_t size = 0;
};
struct ClearBuffer {
  Ref<WGPUBufferImpl> buffer;
  uint64_t offset = 0;
  uint64_t size = 0;
};
struct TextureCopy {
  Ref<WGPUTextureImpl> texture;
  uint32_t mipLevel = 0;
  WGPUOrigin3D origin{};
  WGPUTextureAspect aspect = WGPUTextureAspect_All;
};
struct BufferCopy {
  Ref<WGPUBufferImpl> buffer;
  WGPUTexelCopyBufferLayout layout{};
};
struct CopyBufferToTexture {
  BufferCopy source;
  TextureCopy destination;
  WGPUExtent3D size{};
};
struct CopyTextureToBuffer {
  TextureCopy source;
  BufferCopy destination;
  WGPUExtent3D size{};
};
struct CopyTextureToTexture {
  TextureCopy source;
  TextureCopy destination;
  WGPUExtent3D size{};
};
struct ResolveQuerySet {
  Ref<WGPUQuerySetImpl> querySet;
  uint32_t firstQuery = 0;
  uint32_t queryCount = 0;
  Ref<WGPUBufferImpl> destination;
  uint64_t destinationOffset = 0;
};
struct WriteTimestamp {
  Ref<WGPUQuerySetImpl> querySet;
  uint32_t queryIndex = 0;
};
struct ColorAttachment {
  Ref<WGPUTextureViewImpl> view;
  Ref<WGPUTextureViewImpl> resolveTarget;
  uint32_t depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  WGPULoadOp loadOp = WGPULoadOp_Undefined;
  WGPUStoreOp storeOp = WGPUStoreOp_Undefined;
  WGPUColor clearValue{};
};
struct DepthStencilAttachment {
  Ref<WGPUTextureViewImpl> view;
  WGPULoadOp depthLoadOp = WGPULoadOp_Undefined;
  WGPUStoreOp depthStoreOp = WGPUStoreOp_Undefined;
  float depthClearValue = 0.0f;
  bool depthReadOnly = false;
  WGPULoadOp stencilLoadOp = WGPULoadOp_Undefined;
  WGPUStoreOp stencilStoreOp = WGPUStoreOp_Undefined;
  uint32_t stencilClearValue = 0;
  bool stencilReadOnly = false;
};
struct BeginRenderPass {
  std::string label;
  std::vector<std::optional<ColorAttachment>> colors;  // empty slots stay empty
  std::optional<DepthStencilAttachment> depthStencil;
  Ref<WGPUQuerySetImpl> occlusionQuerySet;
  uint32_t width = 0;
  uint32_t height = 0;
};
struct BeginComputePass {
  std::string label;
};
struct EndPass {};
struct SetRenderPipeline {
  Ref<WGPURenderPipelineImpl> pipeline;
};
struct SetComputePipeline {
  Ref<WGPUComputePipelineImpl> pipeline;
};
struct SetBindGroup {
  uint32_t groupIndex = 0;
  Ref<WGPUBindGroupImpl> group;
  std::vector<uint32_t> dynamicOffsets;
};
struct SetVertexBuffer {
  uint32_t slot = 0;
  Ref<WGPUBufferImpl> buffer;
  uint64_t offset = 0;
  uint64_t size = 0;
};
struct SetIndexBuffer {
  Ref<WGPUBufferImpl> buffer;
  WGPUIndexFormat format = WGPUIndexFormat_Undefined;
  uint64_t offset = 0;
  uint64_t size = 0;
};
struct Draw {
  uint32_t vertexCount = 0;
  uint32_t instanceCount = 0;
  uint32_t firstVertex = 0;
  uint32_t firstInstance = 0;
};
struct DrawIndexed {
  uint32_t indexCount = 0;
  uint32_t instanceCount = 0;
  uint32_t firstIndex = 0;
  int32_t baseVertex = 0;
  uint32_t firstInstance = 0;
};
struct DrawIndirect {
  Ref<WGPUBufferImpl> buffer;
  uint64_t offset = 0;
  bool indexed = false;
};
struct Dispatch {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
};
struct DispatchIndirect {
  Ref<WGPUBufferImpl> buffer;
  uint64_t offset = 0;
};
struct SetViewport {
  float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};
struct SetScissorRect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};
struct SetBlendConstant {
  WGPUColor color{};
};
struct SetStencilReference {
  uint32_t reference = 0;
};
struct SetImmediates {
  uint32_t offset = 0;
  std::vector<uint8_t> data;
};
struct ExecuteBundles {
  std::vector<Ref<WGPURenderBundleImpl>> bundles;
};
struct BeginOcclusionQuery {
  uint32_t queryIndex = 0;
};
struct EndOcclusionQuery {};
struct InsertDebugMarker {
  std::string text;
};
struct PushDebugGroup {
  std::string text;
};
struct PopDebugGroup {};
}  // namespace cmd

using Command =
    std::variant<cmd::CopyBufferToBuffer, cmd::ClearBuffer, cmd::CopyBufferToTexture, cmd::CopyTextureToBuffer,
                 cmd::CopyTextureToTexture, cmd::ResolveQuerySet, cmd::WriteTimestamp, cmd::BeginRenderPass,
                 cmd::BeginComputePass, cmd::EndPass, cmd::SetRenderPipeline, cmd::SetComputePipeline,
                 cmd::SetBindGroup, cmd::SetVertexBuffer, cmd::SetIndexBuffer, cmd::Draw, cmd::DrawIndexed,
                 cmd::DrawIndirect, cmd::Dispatch, cmd::DispatchIndirect, cmd::SetViewport, cmd::SetScissorRect,
                 cmd::SetBlendConstant, cmd::SetStencilReference, cmd::SetImmediates, cmd::ExecuteBundles,
                 cmd::BeginOcclusionQuery, cmd::EndOcclusionQuery, cmd::InsertDebugMarker, cmd::PushDebugGroup,
                 cmd::PopDebugGroup>;

// What a backend keeps for one object (its GPU names); dropped with the object.
struct BackendObject {
  virtual ~BackendObject() = default;
};

// What a backend carries out. The front end has validated everything before it gets here.
class Backend {
 public:
  virtual ~Backend() = default;
  // A pipeline that passed validation; the backend takes what it needs from the descriptor. A problem becomes a
  // validation error and the pipeline an error object.
  virtual std::string create_render_pipeline(WGPURenderPipelineImpl&, const WGPURenderPipelineDescriptor&) {
    return {};
  }
  virtual std::string create_compute_pipeline(WGPUComputePipelineImpl&, const WGPUComputePipelineDescriptor&) {
    return {};
  }
  virtual void write_buffer(WGPUBufferImpl& buffer, uint64_t offset, const void* data, size_t size) = 0;
  virtual void write_texture(const cmd::TextureCopy& destination, const void* data, size_t size,
                             const WGPUTexelCopyBufferLayout& layout, const WGPUExtent3D& extent) = 0;
  virtual void execute(const std::vector<Command>& commands) = 0;
  virtual void present(WGPUSurfaceImpl& surface, WGPUTextureImpl& texture) = 0;
};

std::unique_ptr<Backend> make_null_backend();

// What a drawing backend's adapter offers.
struct AdapterDescription {
  WGPUAdapterType adapterType = WGPUAdapterType_Unknown;
  std::string vendor;
  std::string architecture;
  std::string device;
  std::string description;
  std::vector<WGPUFeatureName> features;
  WGPULimits limits{};
  std::vector<WGPUTextureFormat> surfaceFormats;
  std::vector<WGPUPresentMode> presentModes;
  void* nativeDisplay = nullptr;  // the window system display the adapter draws for, null when headless
};

// A drawing backend built into the program, besides the null device.
class BackendProvider {
 public:
  virtual ~BackendProvider() = default;
  virtual WGPUBackendType type() const = 0;
  // False with `why` set when the backend cannot run here.
  // `surface` is the adapter request's compatible surface, or null.
  virtual bool describe(const WGPUSurfaceImpl* surface, AdapterDescription& out, std::string& why) = 0;
  // Null with `why` set when the device cannot be made.
  virtual std::unique_ptr<Backend> make_backend(WGPUDeviceImpl& device, std::string& why) = 0;
};

// Providers are kept for the life of the program; the automatic order tries them in registration order.
void register_backend_provider(BackendProvider& provider);
BackendProvider* find_backend_provider(WGPUBackendType type);

// Describes a texture format for validation.
struct FormatInfo {
  uint32_t blockBytes = 0;  // bytes per texel or per compressed block
  uint32_t blockWidth = 1;
  uint32_t blockHeight = 1;
  bool depth = false;
  bool stencil = false;
  bool renderable = false;
  bool blendable = false;
  bool filterable = false;
  bool integer = false;
  bool compressed = false;
  WGPUFeatureName feature = static_cast<WGPUFeatureName>(0);  // needed to use the format, 0 for none
  WGPUTextureFormat srgbPair = WGPUTextureFormat_Undefined;
};
// Empty (blockBytes 0) for Undefined and unknown values.
FormatInfo format_info(WGPUTextureFormat format);

}  // namespace dadaza::wgpu_impl

using dadaza::wgpu_impl::Ref;

struct WGPUInstanceImpl : dadaza::wgpu_impl::ObjectBase {
  WGPUInstanceImpl() : ObjectBase(dadaza::wgpu_impl::Kind::Instance) {}
  ~WGPUInstanceImpl() override;

  struct Event {
    WGPUCallbackMode mode = WGPUCallbackMode_WaitAnyOnly;
    bool ready = false;
    // Called once with true when the callback is cancelled (the instance goes away).
    std::function<void(bool cancelled)> fire;
  };

  // Starts tracking a callback; returns its future.
  WGPUFuture track(WGPUCallbackMode mode, std::function<void(bool cancelled)> fire, bool ready);
  // The event's work is done: it fires now (spontaneous) or at the next wait or processing.
  void make_ready(uint64_t future);

  bool timedWaitAny = false;
  WGPULoggingCallbackInfo logging{};  // from the instance descriptor's vendor record
  uint64_t nextFuture = 1;
  std::map<uint64_t, Event> events;
};

struct WGPUAdapterImpl : dadaza::wgpu_impl::ObjectBase {
  WGPUAdapterImpl() : ObjectBase(dadaza::wgpu_impl::Kind::Adapter) {}
  Ref<WGPUInstanceImpl> instance;
  WGPUBackendType backendType = WGPUBackendType_Null;
  WGPUAdapterType adapterType = WGPUAdapterType_CPU;
  WGPUFeatureLevel featureLevel = WGPUFeatureLevel_Core;
  std::vector<WGPUFeatureName> features;
  WGPULimits limits{};
  // Filled by drawing backends; the null device reports its own texts.
  std::string vendor;
  std::string architecture;
  std::string deviceName;
  std::string description;
  std::vector<WGPUTextureFormat> surfaceFormats;  // empty: the null device's list
  std::vector<WGPUPresentMode> presentModes;
  void* nativeDisplay = nullptr;
};

struct WGPUDeviceImpl : dadaza::wgpu_impl::ObjectBase {
  WGPUDeviceImpl() : ObjectBase(dadaza::wgpu_impl::Kind::Device) {}
  ~WGPUDeviceImpl() override;

  // A validation, memory or internal error: to the innermost error scope that takes it, else to the
  // uncaptured-error callback. Nothing after the device was lost.
  void error(WGPUErrorType type, std::string message);
  void validation(std::string message) { error(WGPUErrorType_Validation, std::move(message)); }
  bool has_feature(WGPUFeatureName feature) const;
  void lose(WGPUDeviceLostReason reason, std::string message);

  Ref<WGPUInstanceImpl> instance;
  Ref<WGPUAdapterImpl> adapter;
  std::vector<WGPUFeatureName> features;
  WGPULimits limits{};
  uint32_t maxStorageBuffersInVertexStage = 0;
  uint32_t maxStorageBuffersInFragmentStage = 0;
  WGPUQueueImpl* queue = nullptr;  // made on first GetQueue; the queue holds the device, not the reverse
  std::unique_ptr<dadaza::wgpu_impl::Backend> backend;
  WGPUUncapturedErrorCallbackInfo uncapturedError{};
  WGPUDeviceLostCallbackInfo lostInfo{};
  WGPULoggingCallbackInfo logging{};
  // Blob-cache callbacks of the device descriptor; kept for backends that cache compiled shaders.
  std::string cacheIsolationKey;
  WGPUDawnLoadCacheDataFunction cacheLoad = nullptr;
  WGPUDawnStoreCacheDataFunction cacheStore = nullptr;
  void* cacheUserdata = nullptr;
  uint64_t lostFuture = 0;
  bool lost = false;
  bool destroyed = false;

  struct Scope {
    WGPUErrorFilter filter;
    WGPUErrorType type = WGPUErrorType_NoError;
    std::string message;
  };
  std::vector<Scope> scopes;
};

// Children of a device.
struct DeviceChild : dadaza::wgpu_impl::ObjectBase {
  using ObjectBase::ObjectBase;
  Ref<WGPUDeviceImpl> device;
  std::unique_ptr<dadaza::wgpu_impl::BackendObject> backendState;  // goes before the device
};

struct WGPUQueueImpl : DeviceChild {
  WGPUQueueImpl() : DeviceChild(dadaza::wgpu_impl::Kind::Queue) {}
  ~WGPUQueueImpl() override;
};

struct WGPUBufferImpl : DeviceChild {
  WGPUBufferImpl() : DeviceChild(dadaza::wgpu_impl::Kind::Buffer) {}
  ~WGPUBufferImpl() override;
  uint8_t* bytes();  // the buffer's memory, made on first use

  uint64_t size = 0;
  WGPUBufferUsage usage = WGPUBufferUsage_None;
  WGPUBufferMapState mapState = WGPUBufferMapState_Unmapped;
  WGPUMapMode mapMode = WGPUMapMode_None;
  size_t mapOffset = 0;
  size_t mapSize = 0;
  bool mappedAtCreation = false;
  bool destroyed = false;
  uint64_t hostWrites = 0;  // counts write mappings ended: backends with their own copy upload the bytes again
  uint64_t pendingMap = 0;  // future of the map in flight
  std::function<void()> abortPendingMap;
  uint8_t* memory = nullptr;
};

struct WGPUTextureImpl : DeviceChild {
  WGPUTextureImpl() : DeviceChild(dadaza::wgpu_impl::Kind::Texture) {}
  ~WGPUTextureImpl() override;
  // The texels of every level and layer, made on first use: levels one after another, each holding its
  // layers (or depth slices) of tightly packed rows of format blocks. Empty for multisampled textures.
  uint8_t* texels();
  // Where a level starts in texels() and the bytes of one of its rows and images.
  uint64_t level_offset(uint32_t level) const;
  uint64_t row_bytes(uint32_t level) const;
  uint32_t block_rows(uint32_t level) const;
  uint64_t storage_size() const;

  uint8_t* memory = nullptr;
  WGPUTextureUsage usage = WGPUTextureUsage_None;
  WGPUTextureDimension dimension = WGPUTextureDimension_2D;
  WGPUExtent3D size{};
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  uint32_t mipLevelCount = 1;
  uint32_t sampleCount = 1;
  std::vector<WGPUTextureFormat> viewFormats;
  bool destroyed = false;
  bool fromSurface = false;
};

struct WGPUTextureViewImpl : DeviceChild {
  WGPUTextureViewImpl() : DeviceChild(dadaza::wgpu_impl::Kind::TextureView) {}
  Ref<WGPUTextureImpl> texture;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  WGPUTextureViewDimension dimension = WGPUTextureViewDimension_2D;
  uint32_t baseMipLevel = 0;
  uint32_t mipLevelCount = 1;
  uint32_t baseArrayLayer = 0;
  uint32_t arrayLayerCount = 1;
  WGPUTextureAspect aspect = WGPUTextureAspect_All;
  WGPUTextureUsage usage = WGPUTextureUsage_None;
  WGPUTextureComponentSwizzle swizzle{};
};

struct WGPUSamplerImpl : DeviceChild {
  WGPUSamplerImpl() : DeviceChild(dadaza::wgpu_impl::Kind::Sampler) {}
  WGPUSamplerDescriptor descriptor{};
};

struct WGPUBindGroupLayoutImpl : DeviceChild {
  WGPUBindGroupLayoutImpl() : DeviceChild(dadaza::wgpu_impl::Kind::BindGroupLayout) {}
  std::vector<WGPUBindGroupLayoutEntry> entries;  // sorted by binding, chains dropped
  uint32_t dynamicBuffers = 0;
  const WGPUBindGroupLayoutEntry* find(uint32_t binding) const;
};

struct WGPUBindGroupImpl : DeviceChild {
  WGPUBindGroupImpl() : DeviceChild(dadaza::wgpu_impl::Kind::BindGroup) {}
  struct Entry {
    uint32_t binding = 0;
    Ref<WGPUBufferImpl> buffer;
    uint64_t offset = 0;
    uint64_t size = 0;
    Ref<WGPUSamplerImpl> sampler;
    Ref<WGPUTextureViewImpl> textureView;
  };
  Ref<WGPUBindGroupLayoutImpl> layout;
  std::vector<Entry> entries;
};

struct WGPUPipelineLayoutImpl : DeviceChild {
  WGPUPipelineLayoutImpl() : DeviceChild(dadaza::wgpu_impl::Kind::PipelineLayout) {}
  std::vector<Ref<WGPUBindGroupLayoutImpl>> groups;
  uint32_t immediateSize = 0;
};

struct WGPUShaderModuleImpl : DeviceChild {
  WGPUShaderModuleImpl() : DeviceChild(dadaza::wgpu_impl::Kind::ShaderModule) {}
  std::string wgsl;
  uint32_t spirvWords = 0;
  std::shared_ptr<const dadaza::wgsl::Module> checked;  // WGSL that passed the front end
  std::string compileMessage;                           // why the WGSL was refused
  uint32_t compileLine = 0;
  uint32_t compileColumn = 0;
};

struct WGPURenderPipelineImpl : DeviceChild {
  WGPURenderPipelineImpl() : DeviceChild(dadaza::wgpu_impl::Kind::RenderPipeline) {}
  Ref<WGPUPipelineLayoutImpl> layout;  // none for an automatic layout
  std::vector<WGPUTextureFormat> colorFormats;
  WGPUTextureFormat depthStencilFormat = WGPUTextureFormat_Undefined;
  uint32_t sampleCount = 1;
  size_t vertexBufferCount = 0;
  bool depthWrite = false;
  bool stencilWrite = false;
};

struct WGPUComputePipelineImpl : DeviceChild {
  WGPUComputePipelineImpl() : DeviceChild(dadaza::wgpu_impl::Kind::ComputePipeline) {}
  Ref<WGPUPipelineLayoutImpl> layout;
};

struct WGPUQuerySetImpl : DeviceChild {
  WGPUQuerySetImpl() : DeviceChild(dadaza::wgpu_impl::Kind::QuerySet) {}
  WGPUQueryType type = WGPUQueryType_Occlusion;
  uint32_t count = 0;
  bool destroyed = false;
};

struct WGPUCommandBufferImpl : DeviceChild {
  WGPUCommandBufferImpl() : DeviceChild(dadaza::wgpu_impl::Kind::CommandBuffer) {}
  std::vector<dadaza::wgpu_impl::Command> commands;
  std::string error;  // why it is invalid
  bool submitted = false;
};

struct WGPUCommandEncoderImpl : DeviceChild {
  WGPUCommandEncoderImpl() : DeviceChild(dadaza::wgpu_impl::Kind::CommandEncoder) {}
  enum class State { Open, InPass, Finished };
  // The first error of the recording; Finish reports it.
  void fail(std::string message) {
    if (error.empty()) {
      error = std::move(message);
    }
  }
  State state = State::Open;
  std::vector<dadaza::wgpu_impl::Command> commands;
  std::string error;
  int debugDepth = 0;
};

// Draw state shared by render passes and render bundles.
struct RenderState {
  Ref<WGPURenderPipelineImpl> pipeline;
  bool indexBufferSet = false;
  uint64_t indexBufferSize = 0;
  std::vector<bool> vertexBuffers;
  std::vector<bool> bindGroups;
  std::vector<WGPUTextureFormat> colorFormats;
  WGPUTextureFormat depthStencilFormat = WGPUTextureFormat_Undefined;
  uint32_t sampleCount = 1;
};

struct WGPURenderPassEncoderImpl : DeviceChild {
  WGPURenderPassEncoderImpl() : DeviceChild(dadaza::wgpu_impl::Kind::RenderPassEncoder) {}
  Ref<WGPUCommandEncoderImpl> encoder;
  RenderState state;
  uint32_t width = 0;
  uint32_t height = 0;
  bool ended = false;
  bool lockedEncoder = false;  // this pass locked its encoder and unlocks it at End
  bool occlusionActive = false;
  Ref<WGPUQuerySetImpl> occlusionQuerySet;
  int debugDepth = 0;
};

struct WGPUComputePassEncoderImpl : DeviceChild {
  WGPUComputePassEncoderImpl() : DeviceChild(dadaza::wgpu_impl::Kind::ComputePassEncoder) {}
  Ref<WGPUCommandEncoderImpl> encoder;
  Ref<WGPUComputePipelineImpl> pipeline;
  std::vector<bool> bindGroups;
  bool ended = false;
  bool lockedEncoder = false;
  int debugDepth = 0;
};

struct WGPURenderBundleEncoderImpl : DeviceChild {
  WGPURenderBundleEncoderImpl() : DeviceChild(dadaza::wgpu_impl::Kind::RenderBundleEncoder) {}
  void fail(std::string message) {
    if (error.empty()) {
      error = std::move(message);
    }
  }
  RenderState state;
  std::vector<dadaza::wgpu_impl::Command> commands;
  std::string error;
  bool finished = false;
  int debugDepth = 0;
};

struct WGPURenderBundleImpl : DeviceChild {
  WGPURenderBundleImpl() : DeviceChild(dadaza::wgpu_impl::Kind::RenderBundle) {}
  std::vector<dadaza::wgpu_impl::Command> commands;
  std::vector<WGPUTextureFormat> colorFormats;
  WGPUTextureFormat depthStencilFormat = WGPUTextureFormat_Undefined;
  uint32_t sampleCount = 1;
};

struct WGPUSurfaceImpl : dadaza::wgpu_impl::ObjectBase {
  WGPUSurfaceImpl() : ObjectBase(dadaza::wgpu_impl::Kind::Surface) {}
  Ref<WGPUInstanceImpl> instance;
  WGPUSType source = static_cast<WGPUSType>(0);
  void* xlibDisplay = nullptr;  // for an Xlib window source
  uint64_t xlibWindow = 0;
  bool configured = false;
  Ref<WGPUDeviceImpl> device;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  WGPUTextureUsage usage = WGPUTextureUsage_None;
  uint32_t width = 0;
  uint32_t height = 0;
  WGPUPresentMode presentMode = WGPUPresentMode_Fifo;
  WGPUCompositeAlphaMode alphaMode = WGPUCompositeAlphaMode_Auto;
  Ref<WGPUTextureImpl> current;  // acquired and not yet presented
};
