// The OpenGL backend as the layer sees it: adapter information, limits and features read from a context.
#include <mutex>
#include <optional>

#include "webgpu/layer/api/objects.hpp"
#include "webgpu/layer/gl/egl_context.hpp"
#include "webgpu/layer/gl/gl.hpp"
#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/layer/gl/gl_device.hpp"

namespace dadaza::wgpu_impl::gl {
namespace gl_provider {

uint32_t get_u32(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value > 0 ? static_cast<uint32_t>(value) : 0;
}

uint32_t get_indexed_u32(GLenum name, GLuint index) {
  GLint value = 0;
  glGetIntegeri_v(name, index, &value);
  return value > 0 ? static_cast<uint32_t>(value) : 0;
}

// WebGPU's limits, lowered where the context offers less.
WGPULimits limits_of_context() {
  WGPULimits l{};
  uint32_t size2D = get_u32(GL_MAX_TEXTURE_SIZE);
  l.maxTextureDimension1D = size2D;
  l.maxTextureDimension2D = size2D;
  l.maxTextureDimension3D = get_u32(GL_MAX_3D_TEXTURE_SIZE);
  l.maxTextureArrayLayers = get_u32(GL_MAX_ARRAY_TEXTURE_LAYERS);
  l.maxBindGroups = 4;
  l.maxBindGroupsPlusVertexBuffers = 24;
  l.maxBindingsPerBindGroup = 1000;
  l.maxDynamicUniformBuffersPerPipelineLayout = 8;
  l.maxDynamicStorageBuffersPerPipelineLayout = 4;
  l.maxSampledTexturesPerShaderStage = std::min<uint32_t>(16, get_u32(GL_MAX_TEXTURE_IMAGE_UNITS));
  l.maxSamplersPerShaderStage = l.maxSampledTexturesPerShaderStage;
  l.maxStorageBuffersPerShaderStage = std::min<uint32_t>(8, get_u32(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS));
  l.maxStorageTexturesPerShaderStage = 4;
  l.maxUniformBuffersPerShaderStage = std::min<uint32_t>(12, get_u32(GL_MAX_FRAGMENT_UNIFORM_BLOCKS));
  l.maxUniformBufferBindingSize = std::min<uint32_t>(65536, get_u32(GL_MAX_UNIFORM_BLOCK_SIZE));
  l.maxStorageBufferBindingSize = std::min<uint32_t>(134217728, get_u32(GL_MAX_SHADER_STORAGE_BLOCK_SIZE));
  l.minUniformBufferOffsetAlignment = std::max<uint32_t>(256, get_u32(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT));
  l.minStorageBufferOffsetAlignment = std::max<uint32_t>(256, get_u32(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT));
  l.maxVertexBuffers = std::min<uint32_t>(8, get_u32(GL_MAX_VERTEX_ATTRIB_BINDINGS));
  l.maxBufferSize = uint64_t{1} << 30;
  l.maxVertexAttributes = std::min<uint32_t>(16, get_u32(GL_MAX_VERTEX_ATTRIBS));
  l.maxVertexBufferArrayStride = std::min<uint32_t>(2048, get_u32(GL_MAX_VERTEX_ATTRIB_STRIDE));
  l.maxInterStageShaderVariables = 16;
  l.maxColorAttachments = std::min<uint32_t>(8, get_u32(GL_MAX_DRAW_BUFFERS));
  l.maxColorAttachmentBytesPerSample = 32;
  l.maxComputeWorkgroupStorageSize = std::min<uint32_t>(16384, get_u32(GL_MAX_COMPUTE_SHARED_MEMORY_SIZE));
  l.maxComputeInvocationsPerWorkgroup = std::min<uint32_t>(256, get_u32(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS));
  l.maxComputeWorkgroupSizeX = std::min<uint32_t>(256, get_indexed_u32(GL_MAX_COMPUTE_WORK_GROUP_SIZE, 0));
  l.maxComputeWorkgroupSizeY = std::min<uint32_t>(256, get_indexed_u32(GL_MAX_COMPUTE_WORK_GROUP_SIZE, 1));
  l.maxComputeWorkgroupSizeZ = std::min<uint32_t>(64, get_indexed_u32(GL_MAX_COMPUTE_WORK_GROUP_SIZE, 2));
  l.maxComputeWorkgroupsPerDimension = std::min<uint32_t>(65535, get_indexed_u32(GL_MAX_COMPUTE_WORK_GROUP_COUNT, 0));
  l.maxImmediateSize = 64;
  return l;
}

class GlProvider final : public BackendProvider {
 public:
  WGPUBackendType type() const override { return WGPUBackendType_OpenGL; }

  bool describe(const WGPUSurfaceImpl* surface, AdapterDescription& out, std::string& why) override {
    std::lock_guard guard(m_mutex);
    if (surface != nullptr && surface->source != WGPUSType_SurfaceSourceXlibWindow &&
        surface->source != WGPUSType_SurfaceSourceSDLWindow) {
      // SDL's dummy and offscreen drivers give headless surfaces; other windows cannot be drawn into.
      why = "OpenGL presents only into X11 windows";
      return false;
    }
    if (surface != nullptr && surface->xlibDisplay != nullptr) {
      // Drawing for a window: the X11 platform display must give a context too.
      EglContext context;
      if (!context.open_x11(surface->xlibDisplay, why)) {
        return false;
      }
    }
    if (!m_probed) {
      m_probed = true;
      probe();
    }
    if (!m_description) {
      why = m_why;
      return false;
    }
    out = *m_description;
    out.nativeDisplay = surface != nullptr ? surface->xlibDisplay : nullptr;
    return true;
  }

  std::unique_ptr<Backend> make_backend(WGPUDeviceImpl& device, std::string& why) override {
    return make_gl_backend(device, why);
  }

 private:
  void probe() {
    EglContext context;
    if (!context.open_headless(m_why)) {
      return;
    }
    CurrentContext current(context);
    if (!current.ok()) {
      m_why = "the OpenGL context cannot be made current";
      return;
    }
    ContextInfo info = query_context_info();
    AdapterDescription d;
    d.adapterType = info.software ? WGPUAdapterType_CPU : WGPUAdapterType_Unknown;
    d.vendor = info.vendor;
    d.device = info.renderer;
    d.description = "OpenGL " + info.version;
    d.features = {WGPUFeatureName_CoreFeaturesAndLimits, WGPUFeatureName_DepthClipControl,
                  WGPUFeatureName_Depth32FloatStencil8,  WGPUFeatureName_IndirectFirstInstance,
                  WGPUFeatureName_RG11B10UfloatRenderable, WGPUFeatureName_Float32Filterable,
                  WGPUFeatureName_Float32Blendable,      WGPUFeatureName_DualSourceBlending,
                  WGPUFeatureName_ImmediateData};
    if (info.s3tc) {
      d.features.push_back(WGPUFeatureName_TextureCompressionBC);
    }
    d.limits = limits_of_context();
    d.surfaceFormats = {WGPUTextureFormat_RGBA8Unorm};
    d.presentModes = {WGPUPresentMode_Fifo, WGPUPresentMode_Immediate};
    m_description = d;
  }

  std::mutex m_mutex;
  bool m_probed = false;
  std::optional<AdapterDescription> m_description;
  std::string m_why;
};

}  // namespace gl_provider
}  // namespace dadaza::wgpu_impl::gl

namespace dadaza::webgpu::gl {

void register_backend() {
  static auto& provider = *new wgpu_impl::gl::gl_provider::GlProvider;
  wgpu_impl::register_backend_provider(provider);
}

}  // namespace dadaza::webgpu::gl
