// The OpenGL executor: what reaches the queue runs here, under the layer's lock, with the device's context made
// current on the calling thread. OpenGL objects are made on first use; objects released on any thread queue
// their names, which the next piece of work deletes.
#include "webgpu/layer/gl/gl_device.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "webgpu/layer/api/shader_interface.hpp"
#include "webgpu/layer/gl/egl_context.hpp"
#include "webgpu/layer/gl/gl_backend.hpp"
#include "webgpu/layer/gl/gl.hpp"
#include "webgpu/layer/gl/gl_formats.hpp"
#include "webgpu/layer/wgsl/glsl.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgpu_impl::gl {
namespace gl_device {

// The copy of the presented texture that tests ask for.
std::atomic<bool> g_keepPresented{false};
std::mutex g_presentedMutex;
webgpu::gl::testing::PresentedFrame g_presented;

enum class NameKind : uint8_t { Buffer, Texture, Sampler, Program, VertexArray };

// Names of objects that went away, deleted by the next piece of work on the context.
struct Garbage {
  std::mutex mutex;
  std::vector<std::pair<NameKind, GLuint>> names;
  void add(NameKind kind, GLuint name) {
    if (name != 0) {
      std::lock_guard guard(mutex);
      names.emplace_back(kind, name);
    }
  }
  void drain() {
    std::vector<std::pair<NameKind, GLuint>> taken;
    {
      std::lock_guard guard(mutex);
      taken.swap(names);
    }
    for (auto [kind, name] : taken) {
      switch (kind) {
        case NameKind::Buffer: glDeleteBuffers(1, &name); break;
        case NameKind::Texture: glDeleteTextures(1, &name); break;
        case NameKind::Sampler: glDeleteSamplers(1, &name); break;
        case NameKind::Program: glDeleteProgram(name); break;
        case NameKind::VertexArray: glDeleteVertexArrays(1, &name); break;
      }
    }
  }
};

struct Named : BackendObject {
  Named(std::shared_ptr<Garbage> g, NameKind k) : garbage(std::move(g)), kind(k) {}
  ~Named() override { garbage->add(kind, name); }
  std::shared_ptr<Garbage> garbage;
  NameKind kind;
  GLuint name = 0;
};

struct BufferGl : Named {
  using Named::Named;
  uint64_t hostWrites = 0;
};

struct TextureGl : Named {
  using Named::Named;
  GLenum target = GL_TEXTURE_2D;
};

struct ViewGl : Named {
  using Named::Named;
  GLuint texture = 0;  // the view's own name, or its texture's when the view covers all of it
};

struct VertexBufferGl {
  uint32_t stride = 0;
  bool instance = false;
};

struct TargetGl {
  bool blend = false;
  WGPUBlendState state{};
  WGPUColorWriteMask writeMask = WGPUColorWriteMask_All;
};

struct ProgramGl : BackendObject {
  ProgramGl(std::shared_ptr<Garbage> g) : garbage(std::move(g)) {}
  ~ProgramGl() override {
    garbage->add(NameKind::Program, program);
    garbage->add(NameKind::VertexArray, vertexArray);
  }
  std::shared_ptr<Garbage> garbage;
  bool compute = false;
  std::vector<wgsl::glsl::Program> stages;  // vertex then fragment, or the compute stage
  std::map<std::pair<uint32_t, uint32_t>, std::pair<GLenum, GLuint>> bufferSlots;  // (group, binding) -> space, slot
  struct Unit {
    GLuint unit = 0;
    uint32_t textureGroup = 0, textureBinding = 0;
    bool hasSampler = false;
    uint32_t samplerGroup = 0, samplerBinding = 0;
  };
  std::vector<Unit> units;
  uint32_t immediateSize = 0;
  bool usesInstanceIndex = false;
  GLuint program = 0;
  GLuint vertexArray = 0;
  bool failed = false;
  // Render state.
  GLenum topology = GL_TRIANGLES;
  bool cull = false;
  GLenum cullFace = GL_BACK;
  GLenum frontFace = GL_CCW;
  bool depthClamp = false;
  bool hasDepthStencil = false;
  bool depthWrite = false;
  GLenum depthCompare = GL_ALWAYS;
  bool stencil = false;
  WGPUStencilFaceState stencilFront{}, stencilBack{};
  uint32_t stencilReadMask = 0xFF, stencilWriteMask = 0xFF;
  int32_t depthBias = 0;
  float depthBiasSlope = 0, depthBiasClamp = 0;
  uint32_t sampleMask = 0xFFFFFFFF;
  bool alphaToCoverage = false;
  std::vector<VertexBufferGl> vertexBuffers;
  std::vector<WGPUVertexBufferLayout> vertexLayouts;
  std::vector<std::vector<WGPUVertexAttribute>> vertexAttributes;
  std::vector<TargetGl> targets;
};

template <typename T>
T* state_of(DeviceChild& object) {
  return static_cast<T*>(object.backendState.get());
}

bool has_stencil(WGPUTextureFormat f) {
  return f == WGPUTextureFormat_Stencil8 || f == WGPUTextureFormat_Depth24PlusStencil8 ||
         f == WGPUTextureFormat_Depth32FloatStencil8;
}
bool has_depth(WGPUTextureFormat f) {
  return f == WGPUTextureFormat_Depth16Unorm || f == WGPUTextureFormat_Depth24Plus ||
         f == WGPUTextureFormat_Depth24PlusStencil8 || f == WGPUTextureFormat_Depth32Float ||
         f == WGPUTextureFormat_Depth32FloatStencil8;
}

WGPUBlendComponent with_defaults(WGPUBlendComponent c) {
  if (c.operation == WGPUBlendOperation_Undefined) {
    c.operation = WGPUBlendOperation_Add;
  }
  if (c.srcFactor == WGPUBlendFactor_Undefined) {
    c.srcFactor = WGPUBlendFactor_One;
  }
  if (c.dstFactor == WGPUBlendFactor_Undefined) {
    c.dstFactor = WGPUBlendFactor_Zero;
  }
  return c;
}

// The layout both stages are lowered against: the pipeline's, or for an automatic layout every binding the
// stages use.
wgsl::PipelineLayoutInfo layout_for(WGPUPipelineLayout layout, std::initializer_list<const wgsl::EntryPoint*> entries) {
  if (layout != nullptr) {
    return shader_interface::layout_info(*layout);
  }
  wgsl::PipelineLayoutInfo info;
  for (const wgsl::EntryPoint* e : entries) {
    if (e == nullptr) {
      continue;
    }
    info.immediateSize = std::max(info.immediateSize, e->immediateSize);
    for (const wgsl::BindingInfo& b : e->bindings) {
      auto same = [&](const wgsl::LayoutBinding& l) { return l.group == b.group && l.binding == b.binding; };
      if (std::find_if(info.bindings.begin(), info.bindings.end(), same) != info.bindings.end()) {
        continue;
      }
      wgsl::LayoutBinding l;
      l.group = b.group;
      l.binding = b.binding;
      l.kind = b.kind;
      l.visibility = 7;
      info.bindings.push_back(l);
    }
  }
  std::sort(info.bindings.begin(), info.bindings.end(), [](const auto& a, const auto& b) {
    return std::pair{a.group, a.binding} < std::pair{b.group, b.binding};
  });
  return info;
}

const wgsl::EntryPoint* entry_of(WGPUShaderModule module, WGPUStringView name, wgsl::Stage stage) {
  if (module == nullptr || !module->checked) {
    return nullptr;
  }
  std::string problem;
  std::string_view n = name.data != nullptr ? std::string_view(name.data, name.length == WGPU_STRLEN
                                                                              ? std::strlen(name.data)
                                                                              : name.length)
                                            : std::string_view();
  return wgsl::find_entry_point(*module->checked, n, stage, problem);
}

std::string collect_reflection(ProgramGl& program) {
  uint32_t unitBase = 0;
  for (const wgsl::glsl::Program& stage : program.stages) {
    const wgsl::glsl::Reflection& r = stage.reflection;
    for (const auto& b : r.uniformBuffers) {
      program.bufferSlots[{b.group, b.binding}] = {GL_UNIFORM_BUFFER, b.slot};
    }
    for (const auto& b : r.storageBuffers) {
      program.bufferSlots[{b.group, b.binding}] = {GL_SHADER_STORAGE_BUFFER, b.slot};
    }
    for (const auto& u : r.textureUnits) {
      program.units.push_back({unitBase + u.unit, u.textureGroup, u.textureBinding, u.hasSampler, u.samplerGroup,
                               u.samplerBinding});
    }
    unitBase += static_cast<uint32_t>(r.textureUnits.size());
    program.immediateSize = std::max(program.immediateSize, r.immediateSize);
    program.usesInstanceIndex = program.usesInstanceIndex || r.usesInstanceIndex;
  }
  return {};
}

// Where the first instance goes: gl_InstanceID counts from zero whatever the draw's first instance. Locations
// 0-3 hold the immediates.
constexpr GLint kFirstInstanceLocation = 15;

std::string with_first_instance(const wgsl::glsl::Program& stage) {
  if (!stage.reflection.usesInstanceIndex) {
    return stage.source;
  }
  std::string source = stage.source;
  const std::string builtin = "uint(gl_InstanceID)";
  const std::string replaced = "(uint(gl_InstanceID) + wg_first_instance)";
  for (size_t at = source.find(builtin); at != std::string::npos; at = source.find(builtin, at + replaced.size())) {
    source.replace(at, builtin.size(), replaced);
  }
  size_t line = source.find('\n');
  source.insert(line == std::string::npos ? source.size() : line + 1,
                fmt::format("layout(location = {}) uniform uint wg_first_instance;\n", kFirstInstanceLocation));
  return source;
}

GLuint compile_stage(GLenum kind, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::array<char, 2048> buffer{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
    log = buffer.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The result of a queue operation: buffers the CPU may read back afterwards.
struct ReadBacks {
  std::set<WGPUBufferImpl*> buffers;
  void note(WGPUBufferImpl* buffer) {
    if (buffer != nullptr && (buffer->usage & WGPUBufferUsage_MapRead) != 0) {
      buffers.insert(buffer);
    }
  }
};

class GlBackend final : public Backend {
 public:
  GlBackend(WGPUDeviceImpl& device, std::unique_ptr<EglContext> context)
      : m_device(device), m_context(std::move(context)), m_garbage(std::make_shared<Garbage>()) {}

  ~GlBackend() override {
    CurrentContext current(*m_context);
    if (current.ok()) {
      m_garbage->drain();
      if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
      }
      if (m_readFramebuffer != 0) {
        glDeleteFramebuffers(1, &m_readFramebuffer);
      }
      if (m_emptyVertexArray != 0) {
        glDeleteVertexArrays(1, &m_emptyVertexArray);
      }
    }
  }

  bool start(std::string& why) {
    CurrentContext current(*m_context);
    if (!current.ok()) {
      why = "the OpenGL context cannot be made current";
      return false;
    }
    // Upper-left origin and depth 0 to 1, as WebGPU has them: shaders need no flip.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glCreateFramebuffers(1, &m_framebuffer);
    glCreateFramebuffers(1, &m_readFramebuffer);
    glCreateVertexArrays(1, &m_emptyVertexArray);
    // OpenGL 4.6 or its extension; without it depth bias has no clamp.
    m_polygonOffsetClamp = reinterpret_cast<PFNGLPOLYGONOFFSETCLAMPPROC>(eglGetProcAddress("glPolygonOffsetClamp"));
    if (m_polygonOffsetClamp == nullptr) {
      m_polygonOffsetClamp = reinterpret_cast<PFNGLPOLYGONOFFSETCLAMPPROC>(eglGetProcAddress("glPolygonOffsetClampEXT"));
    }
    return glGetError() == GL_NO_ERROR;
  }

  std::string create_render_pipeline(WGPURenderPipelineImpl& pipeline, const WGPURenderPipelineDescriptor& d) override {
    auto program = std::make_unique<ProgramGl>(m_garbage);
    const wgsl::EntryPoint* vs = entry_of(d.vertex.module, d.vertex.entryPoint, wgsl::Stage::Vertex);
    const wgsl::EntryPoint* fs =
        d.fragment != nullptr ? entry_of(d.fragment->module, d.fragment->entryPoint, wgsl::Stage::Fragment) : nullptr;
    if (vs == nullptr || (d.fragment != nullptr && fs == nullptr)) {
      return "CreateRenderPipeline: the OpenGL backend needs WGSL modules";
    }
    wgsl::PipelineLayoutInfo layout = layout_for(d.layout, {vs, fs});
    program->stages.push_back(wgsl::glsl::emit(*d.vertex.module->checked, *vs, &layout));
    if (fs != nullptr) {
      program->stages.push_back(wgsl::glsl::emit(*d.fragment->module->checked, *fs, &layout));
    }
    for (const auto& stage : program->stages) {
      if (!stage.error.empty()) {
        return "CreateRenderPipeline: " + stage.error;
      }
    }
    collect_reflection(*program);
    const WGPUPrimitiveState& p = d.primitive;
    switch (p.topology) {
      case WGPUPrimitiveTopology_PointList: program->topology = GL_POINTS; break;
      case WGPUPrimitiveTopology_LineList: program->topology = GL_LINES; break;
      case WGPUPrimitiveTopology_LineStrip: program->topology = GL_LINE_STRIP; break;
      case WGPUPrimitiveTopology_TriangleStrip: program->topology = GL_TRIANGLE_STRIP; break;
      default: program->topology = GL_TRIANGLES; break;
    }
    program->frontFace = p.frontFace == WGPUFrontFace_CW ? GL_CW : GL_CCW;
    program->cull = p.cullMode == WGPUCullMode_Front || p.cullMode == WGPUCullMode_Back;
    program->cullFace = p.cullMode == WGPUCullMode_Front ? GL_FRONT : GL_BACK;
    program->depthClamp = p.unclippedDepth != 0;
    if (d.depthStencil != nullptr) {
      const WGPUDepthStencilState& ds = *d.depthStencil;
      program->hasDepthStencil = true;
      program->depthWrite = ds.depthWriteEnabled == WGPUOptionalBool_True && has_depth(ds.format);
      program->depthCompare = has_depth(ds.format) ? compare_gl(ds.depthCompare) : GL_ALWAYS;
      program->stencil = has_stencil(ds.format);
      program->stencilFront = ds.stencilFront;
      program->stencilBack = ds.stencilBack;
      program->stencilReadMask = ds.stencilReadMask;
      program->stencilWriteMask = ds.stencilWriteMask;
      program->depthBias = ds.depthBias;
      program->depthBiasSlope = ds.depthBiasSlopeScale;
      program->depthBiasClamp = ds.depthBiasClamp;
    }
    program->sampleMask = d.multisample.mask;
    program->alphaToCoverage = d.multisample.alphaToCoverageEnabled != 0;
    for (size_t b = 0; b < d.vertex.bufferCount; ++b) {
      const WGPUVertexBufferLayout& l = d.vertex.buffers[b];
      program->vertexBuffers.push_back({static_cast<uint32_t>(l.arrayStride), l.stepMode == WGPUVertexStepMode_Instance});
      program->vertexAttributes.emplace_back(l.attributes, l.attributes + l.attributeCount);
    }
    if (d.fragment != nullptr) {
      for (size_t t = 0; t < d.fragment->targetCount; ++t) {
        const WGPUColorTargetState& c = d.fragment->targets[t];
        TargetGl target;
        target.blend = c.blend != nullptr;
        if (c.blend != nullptr) {
          target.state.color = with_defaults(c.blend->color);
          target.state.alpha = with_defaults(c.blend->alpha);
        }
        target.writeMask = c.writeMask;
        program->targets.push_back(target);
      }
    }
    pipeline.backendState = std::move(program);
    return {};
  }

  std::string create_compute_pipeline(WGPUComputePipelineImpl& pipeline,
                                      const WGPUComputePipelineDescriptor& d) override {
    auto program = std::make_unique<ProgramGl>(m_garbage);
    program->compute = true;
    const wgsl::EntryPoint* cs = entry_of(d.compute.module, d.compute.entryPoint, wgsl::Stage::Compute);
    if (cs == nullptr) {
      return "CreateComputePipeline: the OpenGL backend needs WGSL modules";
    }
    wgsl::PipelineLayoutInfo layout = layout_for(d.layout, {cs});
    program->stages.push_back(wgsl::glsl::emit(*d.compute.module->checked, *cs, &layout));
    if (!program->stages[0].error.empty()) {
      return "CreateComputePipeline: " + program->stages[0].error;
    }
    collect_reflection(*program);
    pipeline.backendState = std::move(program);
    return {};
  }

  void write_buffer(WGPUBufferImpl& buffer, uint64_t offset, const void* data, size_t size) override {
    if (size == 0) {
      return;
    }
    std::memcpy(buffer.bytes() + offset, data, size);
    CurrentContext current(*m_context);
    if (!current.ok()) {
      return lost_context();
    }
    m_garbage->drain();
    BufferGl& gl = buffer_gl(buffer);
    glNamedBufferSubData(gl.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
  }

  void write_texture(const cmd::TextureCopy& destination, const void* data, size_t size,
                     const WGPUTexelCopyBufferLayout& layout, const WGPUExtent3D& extent) override {
    CurrentContext current(*m_context);
    if (!current.ok()) {
      return lost_context();
    }
    m_garbage->drain();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    upload(destination, static_cast<const uint8_t*>(data), size, layout, extent);
  }

  void execute(const std::vector<Command>& commands) override {
    CurrentContext current(*m_context);
    if (!current.ok()) {
      return lost_context();
    }
    m_garbage->drain();
    ReadBacks readBacks;
    run(commands, readBacks);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    for (WGPUBufferImpl* buffer : readBacks.buffers) {
      BufferGl& gl = buffer_gl(*buffer);
      glGetNamedBufferSubData(gl.name, 0, static_cast<GLsizeiptr>(buffer->size), buffer->bytes());
    }
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
      m_device.error(WGPUErrorType_Internal, fmt::format("OpenGL reported error 0x{:04X} while executing", error));
    }
  }

  // A y-flipped blit of the frame into the window's back buffer, then the swap. Surfaces that are not X11
  // windows (SDL's dummy and offscreen drivers) show nothing.
  void present(WGPUSurfaceImpl& surface, WGPUTextureImpl& texture) override {
    if (g_keepPresented.load()) {
      keep_presented(texture);
    }
    if (surface.xlibWindow == 0) {
      return;
    }
    EGLSurface window = m_context->window_surface(surface.xlibWindow);
    if (window == EGL_NO_SURFACE) {
      m_device.error(WGPUErrorType_Internal, "Present: no EGL window surface for the window");
      return;
    }
    CurrentContext current(*m_context, window);
    if (!current.ok()) {
      return lost_context();
    }
    m_garbage->drain();
    TextureGl& t = texture_gl(texture);
    glNamedFramebufferTexture(m_readFramebuffer, GL_COLOR_ATTACHMENT0, t.name, 0);
    glNamedFramebufferReadBuffer(m_readFramebuffer, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A context first made current without a surface keeps its draw buffer at none.
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    auto w = static_cast<GLint>(texture.size.width);
    auto h = static_cast<GLint>(texture.size.height);
    glBlitNamedFramebuffer(m_readFramebuffer, 0, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glNamedFramebufferTexture(m_readFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    eglSwapInterval(m_context->display(), surface.presentMode == WGPUPresentMode_Immediate ? 0 : 1);
    if (eglSwapBuffers(m_context->display(), window) != EGL_TRUE) {
      m_device.error(WGPUErrorType_Internal, "Present: the buffer swap failed");
    }
  }

 private:
  void keep_presented(WGPUTextureImpl& texture) {
    CurrentContext current(*m_context);
    if (!current.ok()) {
      return lost_context();
    }
    m_garbage->drain();
    webgpu::gl::testing::PresentedFrame frame;
    frame.width = texture.size.width;
    frame.height = texture.size.height;
    frame.rgba.resize(size_t{frame.width} * frame.height * 4);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture_gl(texture).name, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(frame.rgba.size()),
                      frame.rgba.data());
    std::lock_guard guard(g_presentedMutex);
    g_presented = std::move(frame);
  }

  void lost_context() { m_device.error(WGPUErrorType_Internal, "The OpenGL context cannot be made current"); }

  BufferGl& buffer_gl(WGPUBufferImpl& buffer) {
    auto* gl = state_of<BufferGl>(buffer);
    if (gl == nullptr) {
      auto made = std::make_unique<BufferGl>(m_garbage, NameKind::Buffer);
      glCreateBuffers(1, &made->name);
      glNamedBufferStorage(made->name, static_cast<GLsizeiptr>(std::max<uint64_t>(buffer.size, 4)), nullptr,
                           GL_DYNAMIC_STORAGE_BIT);
      made->hostWrites = ~buffer.hostWrites;  // uploads what the buffer holds now
      gl = made.get();
      buffer.backendState = std::move(made);
    }
    if (gl->hostWrites != buffer.hostWrites) {
      gl->hostWrites = buffer.hostWrites;
      if (buffer.size > 0) {
        glNamedBufferSubData(gl->name, 0, static_cast<GLsizeiptr>(buffer.size), buffer.bytes());
      }
    }
    return *gl;
  }

  TextureGl& texture_gl(WGPUTextureImpl& texture) {
    if (auto* gl = state_of<TextureGl>(texture)) {
      return *gl;
    }
    auto made = std::make_unique<TextureGl>(m_garbage, NameKind::Texture);
    TextureFormatGl f = texture_format_gl(texture.format);
    GLenum internal = f.internal != 0 ? f.internal : GL_RGBA8;
    auto w = static_cast<GLsizei>(texture.size.width);
    auto h = static_cast<GLsizei>(texture.size.height);
    auto layers = static_cast<GLsizei>(texture.size.depthOrArrayLayers);
    auto levels = static_cast<GLsizei>(texture.mipLevelCount);
    if (texture.dimension == WGPUTextureDimension_1D) {
      made->target = GL_TEXTURE_1D;
    } else if (texture.dimension == WGPUTextureDimension_3D) {
      made->target = GL_TEXTURE_3D;
    } else if (texture.sampleCount > 1) {
      made->target = layers > 1 ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
    } else {
      made->target = layers > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    }
    glCreateTextures(made->target, 1, &made->name);
    switch (made->target) {
      case GL_TEXTURE_1D: glTextureStorage1D(made->name, levels, internal, w); break;
      case GL_TEXTURE_2D: glTextureStorage2D(made->name, levels, internal, w, h); break;
      case GL_TEXTURE_2D_ARRAY:
      case GL_TEXTURE_3D: glTextureStorage3D(made->name, levels, internal, w, h, layers); break;
      case GL_TEXTURE_2D_MULTISAMPLE:
        glTextureStorage2DMultisample(made->name, static_cast<GLsizei>(texture.sampleCount), internal, w, h, GL_TRUE);
        break;
      default:
        glTextureStorage3DMultisample(made->name, static_cast<GLsizei>(texture.sampleCount), internal, w, h, layers,
                                      GL_TRUE);
        break;
    }
    set_fetch_filters(made->name, made->target);
    TextureGl& out = *made;
    texture.backendState = std::move(made);
    return out;
  }

  // Textures read without a sampler (textureLoad) use their own filters, and an integer texture with the
  // default linear ones is incomplete: every fetch would read zero. A bound sampler object overrides these.
  static void set_fetch_filters(GLuint name, GLenum target) {
    if (target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY) {
      return;
    }
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  GLuint view_gl(WGPUTextureViewImpl& view) {
    if (auto* gl = state_of<ViewGl>(view)) {
      return gl->texture;
    }
    WGPUTextureImpl& texture = *view.texture;
    TextureGl& t = texture_gl(texture);
    auto made = std::make_unique<ViewGl>(m_garbage, NameKind::Texture);
    GLenum target = t.target;
    switch (view.dimension) {
      case WGPUTextureViewDimension_2D:
        target = texture.sampleCount > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        break;
      case WGPUTextureViewDimension_2DArray:
        target = texture.sampleCount > 1 ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_ARRAY;
        break;
      case WGPUTextureViewDimension_Cube: target = GL_TEXTURE_CUBE_MAP; break;
      case WGPUTextureViewDimension_CubeArray: target = GL_TEXTURE_CUBE_MAP_ARRAY; break;
      default: break;
    }
    uint32_t layers = texture.dimension == WGPUTextureDimension_3D ? 1 : texture.size.depthOrArrayLayers;
    bool whole = view.format == texture.format && target == t.target && view.baseMipLevel == 0 &&
                 view.mipLevelCount == texture.mipLevelCount && view.baseArrayLayer == 0 &&
                 view.arrayLayerCount == layers && view.aspect != WGPUTextureAspect_StencilOnly;
    if (whole) {
      made->texture = t.name;
    } else {
      glGenTextures(1, &made->name);
      TextureFormatGl f = texture_format_gl(view.format);
      glTextureView(made->name, target, t.name, f.internal != 0 ? f.internal : GL_RGBA8, view.baseMipLevel,
                    view.mipLevelCount, view.baseArrayLayer, view.arrayLayerCount);
      if (view.aspect == WGPUTextureAspect_StencilOnly) {
        glTextureParameteri(made->name, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
      }
      set_fetch_filters(made->name, target);
      made->texture = made->name;
    }
    GLuint name = made->texture;
    view.backendState = std::move(made);
    return name;
  }

  GLuint sampler_gl(WGPUSamplerImpl& sampler) {
    if (auto* gl = state_of<Named>(sampler)) {
      return gl->name;
    }
    auto made = std::make_unique<Named>(m_garbage, NameKind::Sampler);
    glCreateSamplers(1, &made->name);
    const WGPUSamplerDescriptor& d = sampler.descriptor;
    GLuint s = made->name;
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, static_cast<GLint>(address_mode_gl(d.addressModeU)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, static_cast<GLint>(address_mode_gl(d.addressModeV)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, static_cast<GLint>(address_mode_gl(d.addressModeW)));
    bool linearMag = d.magFilter == WGPUFilterMode_Linear;
    bool linearMin = d.minFilter == WGPUFilterMode_Linear;
    bool linearMip = d.mipmapFilter == WGPUMipmapFilterMode_Linear;
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    GLint min = linearMin ? (linearMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                          : (linearMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.lodMinClamp);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.lodMaxClamp);
    if (d.compare != WGPUCompareFunction_Undefined) {
      glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(compare_gl(d.compare)));
    }
    sampler.backendState = std::move(made);
    return s;
  }

  // Links the program on first use; false when the driver refuses it (reported once).
  bool program_ready(ProgramGl& program) {
    if (program.program != 0) {
      return true;
    }
    if (program.failed) {
      return false;
    }
    GLuint linked = glCreateProgram();
    std::vector<GLuint> shaders;
    std::string log;
    for (const auto& stage : program.stages) {
      GLenum kind = stage.reflection.stage == wgsl::Stage::Vertex     ? GL_VERTEX_SHADER
                    : stage.reflection.stage == wgsl::Stage::Fragment ? GL_FRAGMENT_SHADER
                                                                      : GL_COMPUTE_SHADER;
      GLuint shader = compile_stage(kind, with_first_instance(stage), log);
      if (shader == 0) {
        break;
      }
      glAttachShader(linked, shader);
      shaders.push_back(shader);
    }
    GLint ok = GL_FALSE;
    if (log.empty()) {
      glLinkProgram(linked);
      glGetProgramiv(linked, GL_LINK_STATUS, &ok);
      if (ok != GL_TRUE) {
        std::array<char, 2048> buffer{};
        glGetProgramInfoLog(linked, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
        log = buffer.data();
      }
    }
    for (GLuint shader : shaders) {
      glDetachShader(linked, shader);
      glDeleteShader(shader);
    }
    if (ok != GL_TRUE) {
      glDeleteProgram(linked);
      program.failed = true;
      m_device.error(WGPUErrorType_Internal, "OpenGL refused a program: " + log);
      return false;
    }
    // Texture units of the later stages follow the earlier stages' units.
    uint32_t base = 0;
    for (const auto& stage : program.stages) {
      for (const auto& unit : stage.reflection.textureUnits) {
        GLint location = glGetUniformLocation(linked, unit.name.c_str());
        if (location >= 0 && base > 0) {
          glProgramUniform1i(linked, location, static_cast<GLint>(base + unit.unit));
        }
      }
      base += static_cast<uint32_t>(stage.reflection.textureUnits.size());
    }
    program.program = linked;
    if (!program.compute) {
      glCreateVertexArrays(1, &program.vertexArray);
      for (size_t b = 0; b < program.vertexAttributes.size(); ++b) {
        auto binding = static_cast<GLuint>(b);
        for (const WGPUVertexAttribute& a : program.vertexAttributes[b]) {
          VertexFormatGl f = vertex_format_gl(a.format);
          glEnableVertexArrayAttrib(program.vertexArray, a.shaderLocation);
          if (f.integer) {
            glVertexArrayAttribIFormat(program.vertexArray, a.shaderLocation, f.components, f.type,
                                       static_cast<GLuint>(a.offset));
          } else {
            glVertexArrayAttribFormat(program.vertexArray, a.shaderLocation, f.components, f.type,
                                      f.normalized ? GL_TRUE : GL_FALSE, static_cast<GLuint>(a.offset));
          }
          glVertexArrayAttribBinding(program.vertexArray, a.shaderLocation, binding);
        }
        glVertexArrayBindingDivisor(program.vertexArray, binding, program.vertexBuffers[b].instance ? 1 : 0);
      }
    }
    return true;
  }

  // Rows of texel data between memory (or a bound pixel buffer at `base`) and a texture region.
  struct Region {
    GLuint texture = 0;
    GLenum target = GL_TEXTURE_2D;
    GLint level = 0;
    GLint x = 0, y = 0, z = 0;
    GLsizei width = 0, height = 0, depth = 0;
  };

  Region region_of(const cmd::TextureCopy& side, const WGPUExtent3D& extent) {
    TextureGl& t = texture_gl(*side.texture);
    Region r;
    r.texture = t.name;
    r.target = t.target;
    r.level = static_cast<GLint>(side.mipLevel);
    r.x = static_cast<GLint>(side.origin.x);
    r.y = static_cast<GLint>(side.origin.y);
    r.z = static_cast<GLint>(side.origin.z);
    r.width = static_cast<GLsizei>(extent.width);
    r.height = static_cast<GLsizei>(extent.height);
    r.depth = static_cast<GLsizei>(extent.depthOrArrayLayers);
    return r;
  }

  // The transfer format of one aspect of a texture.
  static TextureFormatGl aspect_format(WGPUTextureFormat format, WGPUTextureAspect aspect) {
    TextureFormatGl f = texture_format_gl(format);
    if (aspect == WGPUTextureAspect_StencilOnly) {
      f.format = GL_STENCIL_INDEX;
      f.type = GL_UNSIGNED_BYTE;
    } else if (aspect == WGPUTextureAspect_DepthOnly) {
      f.format = GL_DEPTH_COMPONENT;
      f.type = format == WGPUTextureFormat_Depth16Unorm ? GL_UNSIGNED_SHORT : GL_FLOAT;
    }
    return f;
  }

  static void set_row_layout(GLenum rowLength, GLenum imageHeight, const WGPUTexelCopyBufferLayout& layout,
                             uint32_t blockBytes, const WGPUExtent3D& extent) {
    GLint rowTexels = layout.bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED || blockBytes == 0
                          ? 0
                          : static_cast<GLint>(layout.bytesPerRow / blockBytes);
    glPixelStorei(rowLength, rowTexels == static_cast<GLint>(extent.width) ? 0 : rowTexels);
    GLint rows = layout.rowsPerImage == WGPU_COPY_STRIDE_UNDEFINED ? 0 : static_cast<GLint>(layout.rowsPerImage);
    glPixelStorei(imageHeight, rows);
  }

  // Compressed images go one row of blocks at a time, so any row pitch works. GL takes a partial block only
  // where it meets the level's edge, while copies name whole blocks: the region is clamped to the level.
  static void move_compressed(const Region& r, const WGPUTextureImpl& texture, uint8_t* base,
                              const WGPUTexelCopyBufferLayout& layout, GLenum internal, bool read, size_t bufferSize) {
    const FormatInfo& info = format_info(texture.format);
    GLsizei levelWidth = std::max<GLsizei>(1, static_cast<GLsizei>(texture.size.width >> r.level));
    GLsizei levelHeight = std::max<GLsizei>(1, static_cast<GLsizei>(texture.size.height >> r.level));
    GLsizei width = std::min(r.width, levelWidth - r.x);
    GLsizei height = std::min(r.height, levelHeight - r.y);
    if (width <= 0 || height <= 0 || info.blockBytes == 0) {
      return;
    }
    auto bw = static_cast<GLsizei>(info.blockWidth);
    auto bh = static_cast<GLsizei>(info.blockHeight);
    size_t blocksWide = static_cast<size_t>((r.width + bw - 1) / bw);
    size_t blocksHigh = static_cast<size_t>((r.height + bh - 1) / bh);
    size_t rowBytes = blocksWide * info.blockBytes;
    size_t pitch = layout.bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED ? rowBytes : layout.bytesPerRow;
    size_t rowsPerImage = layout.rowsPerImage == WGPU_COPY_STRIDE_UNDEFINED ? blocksHigh : layout.rowsPerImage;
    bool flat = r.target == GL_TEXTURE_2D;
    for (GLsizei z = 0; z < r.depth; ++z) {
      for (size_t row = 0; row < blocksHigh; ++row) {
        GLsizei y = static_cast<GLsizei>(row) * bh;
        if (y >= height) {
          break;
        }
        GLsizei rows = std::min(bh, height - y);
        size_t offset = layout.offset + (static_cast<size_t>(z) * rowsPerImage + row) * pitch;
        // With a pixel buffer bound, base is null and the "pointer" is an offset into the buffer.
        void* at = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base) + offset);
        auto size = static_cast<GLsizei>(rowBytes);
        if (read) {
          glGetCompressedTextureSubImage(r.texture, r.level, r.x, r.y + y, r.z + z, width, rows, 1,
                                         static_cast<GLsizei>(bufferSize - offset), at);
        } else if (flat) {
          glCompressedTextureSubImage2D(r.texture, r.level, r.x, r.y + y, width, rows, internal, size, at);
        } else {
          glCompressedTextureSubImage3D(r.texture, r.level, r.x, r.y + y, r.z + z, width, rows, 1, internal, size,
                                        at);
        }
      }
    }
  }

  void upload(const cmd::TextureCopy& side, const uint8_t* base, size_t, const WGPUTexelCopyBufferLayout& layout,
              const WGPUExtent3D& extent) {
    if (extent.width == 0 || extent.height == 0 || extent.depthOrArrayLayers == 0) {
      return;
    }
    Region r = region_of(side, extent);
    TextureFormatGl f = aspect_format(side.texture->format, side.aspect);
    if (f.internal == 0) {
      return;
    }
    if (f.compressed) {
      move_compressed(r, *side.texture, const_cast<uint8_t*>(base), layout, f.internal, false, 0);
      return;
    }
    set_row_layout(GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT, layout, format_info(side.texture->format).blockBytes,
                   extent);
    const uint8_t* at = base + layout.offset;
    if (r.target == GL_TEXTURE_2D) {
      glTextureSubImage2D(r.texture, r.level, r.x, r.y, r.width, r.height, f.format, f.type, at);
    } else if (r.target == GL_TEXTURE_1D) {
      glTextureSubImage1D(r.texture, r.level, r.x, r.width, f.format, f.type, at);
    } else {
      glTextureSubImage3D(r.texture, r.level, r.x, r.y, r.z, r.width, r.height, r.depth, f.format, f.type, at);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
  }

  void run(const std::vector<Command>& commands, ReadBacks& readBacks) {
    for (const Command& command : commands) {
      std::visit([&](const auto& c) { step(c, readBacks); }, command);
    }
  }

  // ---- Copies --------------------------------------------------------------------------------------------------

  void step(const cmd::CopyBufferToBuffer& c, ReadBacks& readBacks) {
    if (c.size == 0) {
      return;
    }
    glCopyNamedBufferSubData(buffer_gl(*c.source).name, buffer_gl(*c.destination).name,
                             static_cast<GLintptr>(c.sourceOffset), static_cast<GLintptr>(c.destinationOffset),
                             static_cast<GLsizeiptr>(c.size));
    readBacks.note(c.destination.get());
  }

  void step(const cmd::ClearBuffer& c, ReadBacks& readBacks) {
    if (c.size == 0) {
      return;
    }
    glClearNamedBufferSubData(buffer_gl(*c.buffer).name, GL_R8UI, static_cast<GLintptr>(c.offset),
                              static_cast<GLsizeiptr>(c.size), GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    readBacks.note(c.buffer.get());
  }

  void step(const cmd::CopyBufferToTexture& c, ReadBacks&) {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_gl(*c.source.buffer).name);
    upload(c.destination, nullptr, 0, c.source.layout, c.size);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  }

  void step(const cmd::CopyTextureToBuffer& c, ReadBacks& readBacks) {
    if (c.size.width == 0 || c.size.height == 0 || c.size.depthOrArrayLayers == 0) {
      return;
    }
    WGPUBufferImpl& buffer = *c.destination.buffer;
    Region r = region_of(c.source, c.size);
    TextureFormatGl f = aspect_format(c.source.texture->format, c.source.aspect);
    if (f.internal == 0) {
      return;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_gl(buffer).name);
    if (f.compressed) {
      move_compressed(r, *c.source.texture, nullptr, c.destination.layout, f.internal, true, buffer.size);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
      readBacks.note(&buffer);
      return;
    }
    set_row_layout(GL_PACK_ROW_LENGTH, GL_PACK_IMAGE_HEIGHT, c.destination.layout,
                   format_info(c.source.texture->format).blockBytes, c.size);
    uint64_t offset = c.destination.layout.offset;
    glGetTextureSubImage(r.texture, r.level, r.x, r.y, r.z, r.width, r.height, r.depth, f.format, f.type,
                         static_cast<GLsizei>(buffer.size - offset), reinterpret_cast<void*>(offset));
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_IMAGE_HEIGHT, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readBacks.note(&buffer);
  }

  void step(const cmd::CopyTextureToTexture& c, ReadBacks&) {
    Region s = region_of(c.source, c.size);
    Region d = region_of(c.destination, c.size);
    glCopyImageSubData(s.texture, s.target, s.level, s.x, s.y, s.z, d.texture, d.target, d.level, d.x, d.y, d.z,
                       s.width, s.height, s.depth);
  }

  void step(const cmd::ResolveQuerySet& c, ReadBacks& readBacks) {
    // Queries measure nothing here: every result is zero.
    glClearNamedBufferSubData(buffer_gl(*c.destination).name, GL_R8UI, static_cast<GLintptr>(c.destinationOffset),
                              static_cast<GLsizeiptr>(c.queryCount) * 8, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    readBacks.note(c.destination.get());
  }

  void step(const cmd::WriteTimestamp&, ReadBacks&) {}

  // ---- Passes --------------------------------------------------------------------------------------------------

  struct Bound {
    Ref<WGPUBindGroupImpl> group;
    std::vector<uint32_t> dynamicOffsets;
  };
  struct VertexBinding {
    Ref<WGPUBufferImpl> buffer;
    uint64_t offset = 0;
  };

  void attach(GLenum attachment, WGPUTextureViewImpl& view) {
    TextureGl& t = texture_gl(*view.texture);
    if (t.target == GL_TEXTURE_2D || t.target == GL_TEXTURE_2D_MULTISAMPLE) {
      glNamedFramebufferTexture(m_framebuffer, attachment, t.name, static_cast<GLint>(view.baseMipLevel));
    } else {
      glNamedFramebufferTextureLayer(m_framebuffer, attachment, t.name, static_cast<GLint>(view.baseMipLevel),
                                     static_cast<GLint>(view.baseArrayLayer));
    }
  }

  void step(const cmd::BeginRenderPass& c, ReadBacks&) {
    m_inRender = true;
    m_pass = c;
    // Attachments of an earlier pass stay out of this one.
    for (GLenum i = 0; i < m_attachedColors; ++i) {
      glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0 + i, 0, 0);
    }
    glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_ATTACHMENT, 0, 0);
    glNamedFramebufferTexture(m_framebuffer, GL_STENCIL_ATTACHMENT, 0, 0);
    std::vector<GLenum> drawBuffers;
    for (size_t i = 0; i < c.colors.size(); ++i) {
      if (c.colors[i] && c.colors[i]->view) {
        attach(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), *c.colors[i]->view);
        drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
      } else {
        drawBuffers.push_back(GL_NONE);
      }
    }
    m_attachedColors = static_cast<GLenum>(c.colors.size());
    WGPUTextureFormat depthFormat = WGPUTextureFormat_Undefined;
    if (c.depthStencil && c.depthStencil->view) {
      depthFormat = c.depthStencil->view->texture->format;
      GLenum point = has_depth(depthFormat) && has_stencil(depthFormat) ? GL_DEPTH_STENCIL_ATTACHMENT
                     : has_depth(depthFormat)                           ? GL_DEPTH_ATTACHMENT
                                                                        : GL_STENCIL_ATTACHMENT;
      attach(point, *c.depthStencil->view);
    }
    glNamedFramebufferDrawBuffers(m_framebuffer, static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    // Clears see every channel and the whole target.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_RASTERIZER_DISCARD);
    for (size_t i = 0; i < c.colors.size(); ++i) {
      if (!c.colors[i] || !c.colors[i]->view || c.colors[i]->loadOp != WGPULoadOp_Clear) {
        continue;
      }
      auto index = static_cast<GLuint>(i);
      glColorMaski(index, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      const WGPUColor& v = c.colors[i]->clearValue;
      TextureFormatGl f = texture_format_gl(c.colors[i]->view->format);
      if (f.integer && f.signedInteger) {
        GLint value[4] = {static_cast<GLint>(v.r), static_cast<GLint>(v.g), static_cast<GLint>(v.b),
                          static_cast<GLint>(v.a)};
        glClearNamedFramebufferiv(m_framebuffer, GL_COLOR, static_cast<GLint>(i), value);
      } else if (f.integer) {
        GLuint value[4] = {static_cast<GLuint>(v.r), static_cast<GLuint>(v.g), static_cast<GLuint>(v.b),
                           static_cast<GLuint>(v.a)};
        glClearNamedFramebufferuiv(m_framebuffer, GL_COLOR, static_cast<GLint>(i), value);
      } else {
        GLfloat value[4] = {static_cast<float>(v.r), static_cast<float>(v.g), static_cast<float>(v.b),
                            static_cast<float>(v.a)};
        glClearNamedFramebufferfv(m_framebuffer, GL_COLOR, static_cast<GLint>(i), value);
      }
    }
    if (c.depthStencil && c.depthStencil->view) {
      const cmd::DepthStencilAttachment& ds = *c.depthStencil;
      bool clearDepth = has_depth(depthFormat) && ds.depthLoadOp == WGPULoadOp_Clear && !ds.depthReadOnly;
      bool clearStencil = has_stencil(depthFormat) && ds.stencilLoadOp == WGPULoadOp_Clear && !ds.stencilReadOnly;
      glDepthMask(GL_TRUE);
      glStencilMask(0xFFFFFFFF);
      if (clearDepth && clearStencil) {
        glClearNamedFramebufferfi(m_framebuffer, GL_DEPTH_STENCIL, 0, ds.depthClearValue,
                                  static_cast<GLint>(ds.stencilClearValue));
      } else if (clearDepth) {
        glClearNamedFramebufferfv(m_framebuffer, GL_DEPTH, 0, &ds.depthClearValue);
      } else if (clearStencil) {
        auto value = static_cast<GLint>(ds.stencilClearValue);
        glClearNamedFramebufferiv(m_framebuffer, GL_STENCIL, 0, &value);
      }
    }
    glEnable(GL_SCISSOR_TEST);
    glScissorIndexed(0, 0, 0, static_cast<GLsizei>(c.width), static_cast<GLsizei>(c.height));
    glViewportIndexedf(0, 0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
    glDepthRangeIndexed(0, 0.0, 1.0);
    glBlendColor(0, 0, 0, 0);
    m_stencilReference = 0;
    reset_bindings();
  }

  void step(const cmd::BeginComputePass&, ReadBacks&) {
    m_inRender = false;
    reset_bindings();
  }

  void reset_bindings() {
    m_pipeline = nullptr;
    m_compute = nullptr;
    m_groups.clear();
    m_vertexBuffers.clear();
    m_indexBuffer = nullptr;
    m_immediates.fill(0);
  }

  void step(const cmd::EndPass&, ReadBacks&) {
    if (!m_inRender) {
      glMemoryBarrier(GL_ALL_BARRIER_BITS);
      return;
    }
    m_inRender = false;
    for (size_t i = 0; i < m_pass.colors.size(); ++i) {
      const auto& color = m_pass.colors[i];
      if (color && color->resolveTarget) {
        resolve(static_cast<GLenum>(i), *color->resolveTarget);
      }
    }
    std::vector<GLenum> discard;
    for (size_t i = 0; i < m_pass.colors.size(); ++i) {
      if (m_pass.colors[i] && m_pass.colors[i]->view && m_pass.colors[i]->storeOp == WGPUStoreOp_Discard) {
        discard.push_back(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
      }
    }
    if (!discard.empty()) {
      glInvalidateNamedFramebufferData(m_framebuffer, static_cast<GLsizei>(discard.size()), discard.data());
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_pass = {};
    reset_bindings();
  }

  void resolve(GLenum index, WGPUTextureViewImpl& target) {
    TextureGl& t = texture_gl(*target.texture);
    GLuint resolveFramebuffer = 0;
    glCreateFramebuffers(1, &resolveFramebuffer);
    if (t.target == GL_TEXTURE_2D) {
      glNamedFramebufferTexture(resolveFramebuffer, GL_COLOR_ATTACHMENT0, t.name, static_cast<GLint>(target.baseMipLevel));
    } else {
      glNamedFramebufferTextureLayer(resolveFramebuffer, GL_COLOR_ATTACHMENT0, t.name,
                                     static_cast<GLint>(target.baseMipLevel), static_cast<GLint>(target.baseArrayLayer));
    }
    glNamedFramebufferReadBuffer(m_framebuffer, GL_COLOR_ATTACHMENT0 + index);
    GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glNamedFramebufferDrawBuffers(resolveFramebuffer, 1, &drawBuffer);
    glDisable(GL_SCISSOR_TEST);
    auto w = static_cast<GLint>(m_pass.width);
    auto h = static_cast<GLint>(m_pass.height);
    glBlitNamedFramebuffer(m_framebuffer, resolveFramebuffer, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDeleteFramebuffers(1, &resolveFramebuffer);
  }

  void step(const cmd::SetRenderPipeline& c, ReadBacks&) {
    m_pipeline = c.pipeline.get();
    auto* program = state_of<ProgramGl>(*m_pipeline);
    if (program == nullptr || !program_ready(*program)) {
      return;
    }
    glUseProgram(program->program);
    glBindVertexArray(program->vertexArray);
    if (program->cull) {
      glEnable(GL_CULL_FACE);
      glCullFace(program->cullFace);
    } else {
      glDisable(GL_CULL_FACE);
    }
    glFrontFace(program->frontFace);
    if (program->depthClamp) {
      glEnable(GL_DEPTH_CLAMP);
    } else {
      glDisable(GL_DEPTH_CLAMP);
    }
    if (program->hasDepthStencil) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(program->depthCompare);
      glDepthMask(program->depthWrite ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
    }
    apply_stencil(*program);
    if (program->depthBias != 0 || program->depthBiasSlope != 0) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      if (m_polygonOffsetClamp != nullptr) {
        m_polygonOffsetClamp(program->depthBiasSlope, static_cast<float>(program->depthBias), program->depthBiasClamp);
      } else {
        glPolygonOffset(program->depthBiasSlope, static_cast<float>(program->depthBias));
      }
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (program->sampleMask != 0xFFFFFFFF) {
      glEnable(GL_SAMPLE_MASK);
      glSampleMaski(0, program->sampleMask);
    } else {
      glDisable(GL_SAMPLE_MASK);
    }
    if (program->alphaToCoverage) {
      glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    } else {
      glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
    for (size_t t = 0; t < std::max<size_t>(program->targets.size(), m_attachedColors); ++t) {
      auto index = static_cast<GLuint>(t);
      if (t >= program->targets.size()) {
        glColorMaski(index, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        continue;
      }
      const TargetGl& target = program->targets[t];
      if (target.blend) {
        glEnablei(GL_BLEND, index);
        const WGPUBlendState& b = target.state;
        glBlendEquationSeparatei(index, blend_operation_gl(b.color.operation), blend_operation_gl(b.alpha.operation));
        // Min and max ignore the factors, as WebGPU has them.
        glBlendFuncSeparatei(index, blend_factor_gl(b.color.srcFactor), blend_factor_gl(b.color.dstFactor),
                             blend_factor_gl(b.alpha.srcFactor), blend_factor_gl(b.alpha.dstFactor));
      } else {
        glDisablei(GL_BLEND, index);
      }
      WGPUColorWriteMask m = target.writeMask;
      glColorMaski(index, (m & WGPUColorWriteMask_Red) != 0, (m & WGPUColorWriteMask_Green) != 0,
                   (m & WGPUColorWriteMask_Blue) != 0, (m & WGPUColorWriteMask_Alpha) != 0);
    }
  }

  void apply_stencil(const ProgramGl& program) {
    if (!program.stencil) {
      glDisable(GL_STENCIL_TEST);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    for (auto [face, state] : {std::pair{GL_FRONT, program.stencilFront}, std::pair{GL_BACK, program.stencilBack}}) {
      glStencilFuncSeparate(face, compare_gl(state.compare), static_cast<GLint>(m_stencilReference),
                            program.stencilReadMask);
      glStencilOpSeparate(face, stencil_operation_gl(state.failOp), stencil_operation_gl(state.depthFailOp),
                          stencil_operation_gl(state.passOp));
      glStencilMaskSeparate(face, program.stencilWriteMask);
    }
  }

  void step(const cmd::SetComputePipeline& c, ReadBacks&) {
    m_compute = c.pipeline.get();
    auto* program = state_of<ProgramGl>(*m_compute);
    if (program != nullptr && program_ready(*program)) {
      glUseProgram(program->program);
    }
  }

  void step(const cmd::SetBindGroup& c, ReadBacks&) {
    if (m_groups.size() <= c.groupIndex) {
      m_groups.resize(c.groupIndex + 1);
    }
    m_groups[c.groupIndex] = {c.group, c.dynamicOffsets};
  }

  void step(const cmd::SetVertexBuffer& c, ReadBacks&) {
    if (m_vertexBuffers.size() <= c.slot) {
      m_vertexBuffers.resize(c.slot + 1);
    }
    m_vertexBuffers[c.slot] = {c.buffer, c.offset};
  }

  void step(const cmd::SetIndexBuffer& c, ReadBacks&) {
    m_indexBuffer = c.buffer;
    m_indexFormat = c.format;
    m_indexOffset = c.offset;
  }

  void step(const cmd::SetViewport& c, ReadBacks&) {
    glViewportIndexedf(0, c.x, c.y, c.width, c.height);
    glDepthRangeIndexed(0, c.minDepth, c.maxDepth);
  }

  void step(const cmd::SetScissorRect& c, ReadBacks&) {
    glScissorIndexed(0, static_cast<GLint>(c.x), static_cast<GLint>(c.y), static_cast<GLsizei>(c.width),
                     static_cast<GLsizei>(c.height));
  }

  void step(const cmd::SetBlendConstant& c, ReadBacks&) {
    glBlendColor(static_cast<float>(c.color.r), static_cast<float>(c.color.g), static_cast<float>(c.color.b),
                 static_cast<float>(c.color.a));
  }

  void step(const cmd::SetStencilReference& c, ReadBacks&) {
    m_stencilReference = c.reference;
    if (m_pipeline != nullptr) {
      if (auto* program = state_of<ProgramGl>(*m_pipeline)) {
        apply_stencil(*program);
      }
    }
  }

  void step(const cmd::SetImmediates& c, ReadBacks&) {
    size_t n = std::min(c.data.size(), m_immediates.size() - std::min<size_t>(c.offset, m_immediates.size()));
    std::memcpy(m_immediates.data() + c.offset, c.data.data(), n);
  }

  // Bind groups, vertex buffers and immediates of the pipeline in use; false when it cannot draw.
  bool prepare(ProgramGl* program, bool render, ReadBacks& readBacks) {
    if (program == nullptr || program->program == 0) {
      return false;
    }
    for (size_t g = 0; g < m_groups.size(); ++g) {
      WGPUBindGroupImpl* group = m_groups[g].group.get();
      if (group == nullptr) {
        continue;
      }
      size_t dynamic = 0;
      for (const WGPUBindGroupImpl::Entry& e : group->entries) {
        auto key = std::pair{static_cast<uint32_t>(g), e.binding};
        if (e.buffer) {
          const WGPUBindGroupLayoutEntry* l = group->layout ? group->layout->find(e.binding) : nullptr;
          uint64_t offset = e.offset;
          if (l != nullptr && l->buffer.hasDynamicOffset != 0) {
            if (dynamic < m_groups[g].dynamicOffsets.size()) {
              offset += m_groups[g].dynamicOffsets[dynamic];
            }
            ++dynamic;
          }
          auto slot = program->bufferSlots.find(key);
          if (slot == program->bufferSlots.end()) {
            continue;
          }
          uint64_t size = e.size == WGPU_WHOLE_SIZE ? e.buffer->size - e.offset : e.size;
          glBindBufferRange(slot->second.first, slot->second.second, buffer_gl(*e.buffer).name,
                            static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
          if (slot->second.first == GL_SHADER_STORAGE_BUFFER) {
            readBacks.note(e.buffer.get());
          }
        }
      }
    }
    for (const ProgramGl::Unit& unit : program->units) {
      WGPUBindGroupImpl::Entry* texture = find_entry(unit.textureGroup, unit.textureBinding);
      WGPUBindGroupImpl::Entry* sampler = unit.hasSampler ? find_entry(unit.samplerGroup, unit.samplerBinding) : nullptr;
      glBindTextureUnit(unit.unit, texture != nullptr && texture->textureView ? view_gl(*texture->textureView) : 0);
      glBindSampler(unit.unit, sampler != nullptr && sampler->sampler ? sampler_gl(*sampler->sampler) : 0);
    }
    if (program->immediateSize > 0) {
      glProgramUniform4uiv(program->program, 0, static_cast<GLsizei>((program->immediateSize + 15) / 16),
                           reinterpret_cast<const GLuint*>(m_immediates.data()));
    }
    if (render) {
      for (size_t b = 0; b < program->vertexBuffers.size(); ++b) {
        if (b < m_vertexBuffers.size() && m_vertexBuffers[b].buffer) {
          glVertexArrayVertexBuffer(program->vertexArray, static_cast<GLuint>(b),
                                    buffer_gl(*m_vertexBuffers[b].buffer).name,
                                    static_cast<GLintptr>(m_vertexBuffers[b].offset),
                                    static_cast<GLsizei>(program->vertexBuffers[b].stride));
        }
      }
    }
    return true;
  }

  WGPUBindGroupImpl::Entry* find_entry(uint32_t group, uint32_t binding) {
    if (group >= m_groups.size() || !m_groups[group].group) {
      return nullptr;
    }
    for (WGPUBindGroupImpl::Entry& e : m_groups[group].group->entries) {
      if (e.binding == binding) {
        return &e;
      }
    }
    return nullptr;
  }

  ProgramGl* render_program() {
    return m_pipeline != nullptr ? state_of<ProgramGl>(*m_pipeline) : nullptr;
  }

  void step(const cmd::Draw& c, ReadBacks& readBacks) {
    ProgramGl* program = render_program();
    if (!prepare(program, true, readBacks) || c.vertexCount == 0 || c.instanceCount == 0) {
      return;
    }
    set_first_instance(*program, c.firstInstance);
    glDrawArraysInstancedBaseInstance(program->topology, static_cast<GLint>(c.firstVertex),
                                      static_cast<GLsizei>(c.vertexCount), static_cast<GLsizei>(c.instanceCount),
                                      c.firstInstance);
  }

  void step(const cmd::DrawIndexed& c, ReadBacks& readBacks) {
    ProgramGl* program = render_program();
    if (!prepare(program, true, readBacks) || !m_indexBuffer || c.indexCount == 0 || c.instanceCount == 0) {
      return;
    }
    set_first_instance(*program, c.firstInstance);
    glVertexArrayElementBuffer(program->vertexArray, buffer_gl(*m_indexBuffer).name);
    bool wide = m_indexFormat == WGPUIndexFormat_Uint32;
    uint64_t offset = m_indexOffset + uint64_t{c.firstIndex} * (wide ? 4 : 2);
    glDrawElementsInstancedBaseVertexBaseInstance(program->topology, static_cast<GLsizei>(c.indexCount),
                                                  wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                                  reinterpret_cast<const void*>(offset),
                                                  static_cast<GLsizei>(c.instanceCount), c.baseVertex, c.firstInstance);
  }

  static void set_first_instance(const ProgramGl& program, uint32_t firstInstance) {
    if (program.usesInstanceIndex) {
      glProgramUniform1ui(program.program, kFirstInstanceLocation, firstInstance);
    }
  }

  void step(const cmd::DrawIndirect& c, ReadBacks& readBacks) {
    ProgramGl* program = render_program();
    if (!prepare(program, true, readBacks)) {
      return;
    }
    // The first instance of an indirect draw stays on the GPU: instance indices count from zero there.
    set_first_instance(*program, 0);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer_gl(*c.buffer).name);
    if (c.indexed) {
      if (!m_indexBuffer) {
        return;
      }
      glVertexArrayElementBuffer(program->vertexArray, buffer_gl(*m_indexBuffer).name);
      // The index buffer's offset cannot be given to an indirect draw; offsets are whole indices in practice.
      glDrawElementsIndirect(program->topology,
                             m_indexFormat == WGPUIndexFormat_Uint32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(c.offset));
    } else {
      glDrawArraysIndirect(program->topology, reinterpret_cast<const void*>(c.offset));
    }
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
  }

  void step(const cmd::Dispatch& c, ReadBacks& readBacks) {
    ProgramGl* program = m_compute != nullptr ? state_of<ProgramGl>(*m_compute) : nullptr;
    if (!prepare(program, false, readBacks) || c.x == 0 || c.y == 0 || c.z == 0) {
      return;
    }
    glDispatchCompute(c.x, c.y, c.z);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
  }

  void step(const cmd::DispatchIndirect& c, ReadBacks& readBacks) {
    ProgramGl* program = m_compute != nullptr ? state_of<ProgramGl>(*m_compute) : nullptr;
    if (!prepare(program, false, readBacks)) {
      return;
    }
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, buffer_gl(*c.buffer).name);
    glDispatchComputeIndirect(static_cast<GLintptr>(c.offset));
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
  }

  void step(const cmd::ExecuteBundles& c, ReadBacks& readBacks) {
    for (const auto& bundle : c.bundles) {
      run(bundle->commands, readBacks);
    }
  }

  void step(const cmd::BeginOcclusionQuery&, ReadBacks&) {}
  void step(const cmd::EndOcclusionQuery&, ReadBacks&) {}
  void step(const cmd::InsertDebugMarker&, ReadBacks&) {}
  void step(const cmd::PushDebugGroup&, ReadBacks&) {}
  void step(const cmd::PopDebugGroup&, ReadBacks&) {}

  WGPUDeviceImpl& m_device;
  std::unique_ptr<EglContext> m_context;
  std::shared_ptr<Garbage> m_garbage;
  GLuint m_framebuffer = 0;
  GLuint m_readFramebuffer = 0;
  GLuint m_emptyVertexArray = 0;
  PFNGLPOLYGONOFFSETCLAMPPROC m_polygonOffsetClamp = nullptr;
  GLenum m_attachedColors = 0;
  bool m_inRender = false;
  cmd::BeginRenderPass m_pass;
  WGPURenderPipelineImpl* m_pipeline = nullptr;
  WGPUComputePipelineImpl* m_compute = nullptr;
  std::vector<Bound> m_groups;
  std::vector<VertexBinding> m_vertexBuffers;
  Ref<WGPUBufferImpl> m_indexBuffer;
  WGPUIndexFormat m_indexFormat = WGPUIndexFormat_Uint16;
  uint64_t m_indexOffset = 0;
  uint32_t m_stencilReference = 0;
  std::array<uint8_t, 256> m_immediates{};
};

}  // namespace gl_device

std::unique_ptr<Backend> make_gl_backend(WGPUDeviceImpl& device, std::string& why) {
  auto context = std::make_unique<EglContext>();
  void* display = device.adapter ? device.adapter->nativeDisplay : nullptr;
  if (display != nullptr ? !context->open_x11(display, why) : !context->open_headless(why)) {
    return nullptr;
  }
  auto backend = std::make_unique<gl_device::GlBackend>(device, std::move(context));
  if (!backend->start(why)) {
    return nullptr;
  }
  return backend;
}

}  // namespace dadaza::wgpu_impl::gl

namespace dadaza::webgpu::gl::testing {

void keep_presented_frames(bool enabled) {
  wgpu_impl::gl::gl_device::g_keepPresented.store(enabled);
  if (!enabled) {
    std::lock_guard guard(wgpu_impl::gl::gl_device::g_presentedMutex);
    wgpu_impl::gl::gl_device::g_presented = PresentedFrame{};
  }
}

PresentedFrame last_presented_frame() {
  std::lock_guard guard(wgpu_impl::gl::gl_device::g_presentedMutex);
  return wgpu_impl::gl::gl_device::g_presented;
}

}  // namespace dadaza::webgpu::gl::testing
