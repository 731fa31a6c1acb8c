#include "imgui/imgui_wgpu.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace dadaza::imgui::wgpu_backend {
namespace imgui_wgpu {

constexpr const char* kShader = R"(
struct Uniforms {
  scale: vec2<f32>,
  translate: vec2<f32>,
};

@group(0) @binding(0) var<uniform> uniforms: Uniforms;
@group(0) @binding(1) var image_sampler: sampler;
@group(1) @binding(0) var image: texture_2d<f32>;

struct VertexOutput {
  @builtin(position) position: vec4<f32>,
  @location(0) color: vec4<f32>,
  @location(1) uv: vec2<f32>,
};

@vertex
fn vs_main(@location(0) p: vec2<f32>, @location(1) uv: vec2<f32>, @location(2) color: vec4<f32>) -> VertexOutput {
  var out: VertexOutput;
  out.position = vec4<f32>(p * uniforms.scale + uniforms.translate, 0.0, 1.0);
  out.color = color;
  out.uv = uv;
  return out;
}

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
  return in.color * textureSample(image, image_sampler, in.uv);
}
)";

struct Uniforms {
  float scale[2];
  float translate[2];
};

struct FrameBuffers {
  wgpu::Buffer vertices;
  wgpu::Buffer indices;
  uint64_t vertexCapacity = 0;
  uint64_t indexCapacity = 0;
};

struct State {
  std::mutex mutex;
  bool initialized = false;
  InitInfo info;
  wgpu::RenderPipeline pipeline;
  wgpu::BindGroupLayout commonLayout;
  wgpu::BindGroupLayout imageLayout;
  wgpu::Buffer uniforms;
  wgpu::Sampler sampler;
  wgpu::BindGroup common;
  wgpu::Texture fontTexture;
  wgpu::TextureView fontView;
  std::unordered_map<WGPUTextureView, wgpu::BindGroup> imageGroups;
  std::vector<FrameBuffers> frames;
  uint32_t frameIndex = 0;
};

State& state() {
  static State s;
  return s;
}

uint64_t align4(uint64_t size) { return (size + 3) & ~uint64_t{3}; }

void create_objects_locked(State& s) {
  const wgpu::Device& device = s.info.device;
  wgpu::ShaderSourceWGSL source;
  source.code = kShader;
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &source;
  moduleDesc.label = "imgui shader";
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);

  wgpu::BindGroupLayoutEntry commonEntries[2];
  commonEntries[0].binding = 0;
  commonEntries[0].visibility = wgpu::ShaderStage::Vertex;
  commonEntries[0].buffer.type = wgpu::BufferBindingType::Uniform;
  commonEntries[0].buffer.minBindingSize = sizeof(Uniforms);
  commonEntries[1].binding = 1;
  commonEntries[1].visibility = wgpu::ShaderStage::Fragment;
  commonEntries[1].sampler.type = wgpu::SamplerBindingType::Filtering;
  wgpu::BindGroupLayoutDescriptor commonDesc;
  commonDesc.label = "imgui common bind group layout";
  commonDesc.entryCount = 2;
  commonDesc.entries = commonEntries;
  s.commonLayout = device.CreateBindGroupLayout(&commonDesc);

  wgpu::BindGroupLayoutEntry imageEntry;
  imageEntry.binding = 0;
  imageEntry.visibility = wgpu::ShaderStage::Fragment;
  imageEntry.texture.sampleType = wgpu::TextureSampleType::Float;
  imageEntry.texture.viewDimension = wgpu::TextureViewDimension::e2D;
  wgpu::BindGroupLayoutDescriptor imageDesc;
  imageDesc.label = "imgui image bind group layout";
  imageDesc.entryCount = 1;
  imageDesc.entries = &imageEntry;
  s.imageLayout = device.CreateBindGroupLayout(&imageDesc);

  wgpu::BindGroupLayout layouts[2] = {s.commonLayout, s.imageLayout};
  wgpu::PipelineLayoutDescriptor layoutDesc;
  layoutDesc.label = "imgui pipeline layout";
  layoutDesc.bindGroupLayoutCount = 2;
  layoutDesc.bindGroupLayouts = layouts;
  wgpu::PipelineLayout pipelineLayout = device.CreatePipelineLayout(&layoutDesc);

  wgpu::VertexAttribute attributes[3];
  attributes[0] = {nullptr, wgpu::VertexFormat::Float32x2, offsetof(ImDrawVert, pos), 0};
  attributes[1] = {nullptr, wgpu::VertexFormat::Float32x2, offsetof(ImDrawVert, uv), 1};
  attributes[2] = {nullptr, wgpu::VertexFormat::Unorm8x4, offsetof(ImDrawVert, col), 2};
  wgpu::VertexBufferLayout vertexLayout;
  vertexLayout.arrayStride = sizeof(ImDrawVert);
  vertexLayout.stepMode = wgpu::VertexStepMode::Vertex;
  vertexLayout.attributeCount = 3;
  vertexLayout.attributes = attributes;

  wgpu::BlendState blend;
  blend.color = {wgpu::BlendOperation::Add, wgpu::BlendFactor::SrcAlpha, wgpu::BlendFactor::OneMinusSrcAlpha};
  blend.alpha = {wgpu::BlendOperation::Add, wgpu::BlendFactor::One, wgpu::BlendFactor::OneMinusSrcAlpha};
  wgpu::ColorTargetState target;
  target.format = s.info.renderTargetFormat;
  target.blend = &blend;
  target.writeMask = wgpu::ColorWriteMask::All;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = "fs_main";
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::DepthStencilState depth;
  depth.format = s.info.depthStencilFormat;
  depth.depthWriteEnabled = wgpu::OptionalBool::False;
  depth.depthCompare = wgpu::CompareFunction::Always;
  wgpu::RenderPipelineDescriptor desc;
  desc.label = "imgui pipeline";
  desc.layout = pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = "vs_main";
  desc.vertex.bufferCount = 1;
  desc.vertex.buffers = &vertexLayout;
  desc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
  desc.primitive.cullMode = wgpu::CullMode::None;
  desc.multisample = s.info.multisample;
  desc.depthStencil = s.info.depthStencilFormat == wgpu::TextureFormat::Undefined ? nullptr : &depth;
  desc.fragment = &fragment;
  s.pipeline = device.CreateRenderPipeline(&desc);

  wgpu::BufferDescriptor uniformDesc;
  uniformDesc.label = "imgui uniforms";
  uniformDesc.size = sizeof(Uniforms);
  uniformDesc.usage = wgpu::BufferUsage::Uniform | wgpu::BufferUsage::CopyDst;
  s.uniforms = device.CreateBuffer(&uniformDesc);

  wgpu::SamplerDescriptor samplerDesc;
  samplerDesc.label = "imgui sampler";
  samplerDesc.minFilter = wgpu::FilterMode::Linear;
  samplerDesc.magFilter = wgpu::FilterMode::Linear;
  samplerDesc.mipmapFilter = wgpu::MipmapFilterMode::Linear;
  samplerDesc.addressModeU = wgpu::AddressMode::Repeat;
  samplerDesc.addressModeV = wgpu::AddressMode::Repeat;
  samplerDesc.maxAnisotropy = 1;
  s.sampler = device.CreateSampler(&samplerDesc);

  wgpu::BindGroupEntry commonBound[2];
  commonBound[0].binding = 0;
  commonBound[0].buffer = s.uniforms;
  commonBound[0].size = sizeof(Uniforms);
  commonBound[1].binding = 1;
  commonBound[1].sampler = s.sampler;
  wgpu::BindGroupDescriptor commonGroup;
  commonGroup.label = "imgui common bind group";
  commonGroup.layout = s.commonLayout;
  commonGroup.entryCount = 2;
  commonGroup.entries = commonBound;
  s.common = device.CreateBindGroup(&commonGroup);

  // The font atlas.
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  wgpu::TextureDescriptor fontDesc;
  fontDesc.label = "imgui font texture";
  fontDesc.dimension = wgpu::TextureDimension::e2D;
  fontDesc.size = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
  fontDesc.format = wgpu::TextureFormat::RGBA8Unorm;
  fontDesc.mipLevelCount = 1;
  fontDesc.sampleCount = 1;
  fontDesc.usage = wgpu::TextureUsage::CopyDst | wgpu::TextureUsage::TextureBinding;
  s.fontTexture = device.CreateTexture(&fontDesc);
  s.fontView = s.fontTexture.CreateView();
  wgpu::TexelCopyTextureInfo destination;
  destination.texture = s.fontTexture;
  wgpu::TexelCopyBufferLayout layout;
  layout.bytesPerRow = static_cast<uint32_t>(width) * 4;
  layout.rowsPerImage = static_cast<uint32_t>(height);
  wgpu::Extent3D size{static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
  device.GetQueue().WriteTexture(&destination, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                                 &layout, &size);
  io.Fonts->SetTexID(static_cast<ImTextureID>(s.fontView.Get()));

  s.frames.assign(std::max(s.info.framesInFlight, 1u), FrameBuffers{});
  s.frameIndex = 0;
}

void invalidate_locked(State& s) {
  s.pipeline = nullptr;
  s.commonLayout = nullptr;
  s.imageLayout = nullptr;
  s.uniforms = nullptr;
  s.sampler = nullptr;
  s.common = nullptr;
  s.fontView = nullptr;
  s.fontTexture = nullptr;
  s.imageGroups.clear();
  s.frames.clear();
  if (ImGui::GetCurrentContext() != nullptr) {
    ImGui::GetIO().Fonts->SetTexID(nullptr);
  }
}

const wgpu::BindGroup& image_group_locked(State& s, ImTextureID id) {
  auto view = static_cast<WGPUTextureView>(id);
  auto found = s.imageGroups.find(view);
  if (found != s.imageGroups.end()) {
    return found->second;
  }
  wgpu::BindGroupEntry entry;
  entry.binding = 0;
  entry.textureView = wgpu::TextureView(view);
  wgpu::BindGroupDescriptor desc;
  desc.label = "imgui image bind group";
  desc.layout = s.imageLayout;
  desc.entryCount = 1;
  desc.entries = &entry;
  return s.imageGroups.emplace(view, s.info.device.CreateBindGroup(&desc)).first->second;
}

void ensure_buffer(const wgpu::Device& device, wgpu::Buffer& buffer, uint64_t& capacity, uint64_t needed,
                   wgpu::BufferUsage usage, const char* label) {
  if (buffer && capacity >= needed) {
    return;
  }
  capacity = std::max<uint64_t>(needed + needed / 2, 4096);
  wgpu::BufferDescriptor desc;
  desc.label = label;
  desc.size = capacity;
  desc.usage = usage | wgpu::BufferUsage::CopyDst;
  buffer = device.CreateBuffer(&desc);
}

void setup_render_state(State& s, const ImDrawData* data, const wgpu::RenderPassEncoder& pass,
                        const FrameBuffers& frame, uint64_t vertexBytes, uint64_t indexBytes) {
  float left = data->DisplayPos.x;
  float top = data->DisplayPos.y;
  Uniforms u{};
  u.scale[0] = 2.0f / data->DisplaySize.x;
  u.scale[1] = -2.0f / data->DisplaySize.y;
  u.translate[0] = -1.0f - left * u.scale[0];
  u.translate[1] = 1.0f - top * u.scale[1];
  s.info.device.GetQueue().WriteBuffer(s.uniforms, 0, &u, sizeof(u));
  pass.SetViewport(0, 0, data->DisplaySize.x * data->FramebufferScale.x,
                   data->DisplaySize.y * data->FramebufferScale.y, 0, 1);
  pass.SetPipeline(s.pipeline);
  pass.SetBindGroup(0, s.common, 0, nullptr);
  pass.SetVertexBuffer(0, frame.vertices, 0, vertexBytes);
  pass.SetIndexBuffer(frame.indices, sizeof(ImDrawIdx) == 2 ? wgpu::IndexFormat::Uint16 : wgpu::IndexFormat::Uint32,
                      0, indexBytes);
  wgpu::Color blend{0, 0, 0, 0};
  pass.SetBlendConstant(&blend);
}

}  // namespace imgui_wgpu

bool init(const InitInfo& info) {
  imgui_wgpu::State& s = imgui_wgpu::state();
  std::lock_guard lock(s.mutex);
  s.info = info;
  s.initialized = true;
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "dadaza_webgpu";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return true;
}

void shutdown() {
  imgui_wgpu::State& s = imgui_wgpu::state();
  std::lock_guard lock(s.mutex);
  imgui_wgpu::invalidate_locked(s);
  s.info = {};
  s.initialized = false;
  if (ImGui::GetCurrentContext() != nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  }
}

void create_device_objects() {
  imgui_wgpu::State& s = imgui_wgpu::state();
  std::lock_guard lock(s.mutex);
  if (!s.initialized || !s.info.device) {
    return;
  }
  imgui_wgpu::invalidate_locked(s);
  imgui_wgpu::create_objects_locked(s);
}

void invalidate_device_objects() {
  imgui_wgpu::State& s = imgui_wgpu::state();
  std::lock_guard lock(s.mutex);
  imgui_wgpu::invalidate_locked(s);
}

void new_frame() {
  bool missing;
  {
    imgui_wgpu::State& s = imgui_wgpu::state();
    std::lock_guard lock(s.mutex);
    missing = !s.pipeline;
  }
  if (missing) {
    create_device_objects();
  }
}

void render_draw_data(const ImDrawData* data, const wgpu::RenderPassEncoder& pass) {
  if (data == nullptr || data->CmdListsCount == 0 || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) {
    return;
  }
  float fbWidth = data->DisplaySize.x * data->FramebufferScale.x;
  float fbHeight = data->DisplaySize.y * data->FramebufferScale.y;
  if (fbWidth <= 0 || fbHeight <= 0) {
    return;
  }
  imgui_wgpu::State& s = imgui_wgpu::state();
  std::lock_guard lock(s.mutex);
  if (!s.pipeline || s.frames.empty()) {
    return;
  }
  imgui_wgpu::FrameBuffers& frame = s.frames[s.frameIndex];
  s.frameIndex = (s.frameIndex + 1) % static_cast<uint32_t>(s.frames.size());

  // One upload of every list's vertices and indices, each list after the previous one.
  uint64_t vertexBytes = imgui_wgpu::align4(uint64_t{static_cast<uint32_t>(data->TotalVtxCount)} * sizeof(ImDrawVert));
  uint64_t indexBytes = imgui_wgpu::align4(uint64_t{static_cast<uint32_t>(data->TotalIdxCount)} * sizeof(ImDrawIdx));
  if (vertexBytes == 0 || indexBytes == 0) {
    return;
  }
  imgui_wgpu::ensure_buffer(s.info.device, frame.vertices, frame.vertexCapacity, vertexBytes,
                            wgpu::BufferUsage::Vertex, "imgui vertex buffer");
  imgui_wgpu::ensure_buffer(s.info.device, frame.indices, frame.indexCapacity, indexBytes, wgpu::BufferUsage::Index,
                            "imgui index buffer");
  std::vector<uint8_t> vertices(vertexBytes, 0);
  std::vector<uint8_t> indices(indexBytes, 0);
  size_t vertexAt = 0;
  size_t indexAt = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    size_t vBytes = static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert);
    size_t iBytes = static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
    if (vertexAt + vBytes > vertices.size() || indexAt + iBytes > indices.size()) {
      return;  // counts that disagree with the lists: nothing is drawn
    }
    if (vBytes != 0) {
      std::memcpy(vertices.data() + vertexAt, list->VtxBuffer.Data, vBytes);
    }
    if (iBytes != 0) {
      std::memcpy(indices.data() + indexAt, list->IdxBuffer.Data, iBytes);
    }
    vertexAt += vBytes;
    indexAt += iBytes;
  }
  wgpu::Queue queue = s.info.device.GetQueue();
  queue.WriteBuffer(frame.vertices, 0, vertices.data(), vertices.size());
  queue.WriteBuffer(frame.indices, 0, indices.data(), indices.size());

  imgui_wgpu::setup_render_state(s, data, pass, frame, vertexBytes, indexBytes);
  ImVec2 clipOffset = data->DisplayPos;
  ImVec2 clipScale = data->FramebufferScale;
  uint32_t globalVertex = 0;
  uint32_t globalIndex = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback != nullptr) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
          imgui_wgpu::setup_render_state(s, data, pass, frame, vertexBytes, indexBytes);
        } else {
          cmd.UserCallback(list, &cmd);
        }
        continue;
      }
      float x0 = std::max((cmd.ClipRect.x - clipOffset.x) * clipScale.x, 0.0f);
      float y0 = std::max((cmd.ClipRect.y - clipOffset.y) * clipScale.y, 0.0f);
      float x1 = std::min((cmd.ClipRect.z - clipOffset.x) * clipScale.x, fbWidth);
      float y1 = std::min((cmd.ClipRect.w - clipOffset.y) * clipScale.y, fbHeight);
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) {
        continue;
      }
      ImTextureID id = cmd.TextureId != nullptr ? cmd.TextureId : static_cast<ImTextureID>(s.fontView.Get());
      pass.SetBindGroup(1, imgui_wgpu::image_group_locked(s, id), 0, nullptr);
      pass.SetScissorRect(static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1 - x0),
                          static_cast<uint32_t>(y1 - y0));
      pass.DrawIndexed(cmd.ElemCount, 1, cmd.IdxOffset + globalIndex, static_cast<int32_t>(cmd.VtxOffset + globalVertex),
                       0);
    }
    globalIndex += static_cast<uint32_t>(list->IdxBuffer.Size);
    globalVertex += static_cast<uint32_t>(list->VtxBuffer.Size);
  }
}

}  // namespace dadaza::imgui::wgpu_backend
