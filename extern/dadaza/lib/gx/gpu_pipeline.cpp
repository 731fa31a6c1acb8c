#include "gx/gpu_pipeline.hpp"

#include <array>
#include <bitset>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "dadaza/logging.hpp"
#include "gfx/encoding.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gx/draw.hpp"
#include "gx/fifo.hpp"
#include "gx/gx.hpp"
#include "gx/shader_info.hpp"
#include "gx/texture.hpp"
#include "gx/viewport.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gx {

wgpu::BindGroup g_emptyTextureBindGroup;

namespace gpu_pipeline {

const Module Log("dadaza::gx");

// What the frame's first pass opens with: the copy-clear values and the GX viewport and scissor on its target.
gfx::detail::EfbFrameState efb_frame_state() {
  gfx::detail::EfbFrameState state;
  const Vec4f& colour = g_gxState.clearColor;
  state.clearColor = {colour.x, colour.y, colour.z, colour.w};
  state.clearDepth = g_gxState.clearDepth;
  state.hasViewport = true;
  state.viewport = map_logical_viewport(g_gxState.logicalViewport);
  state.scissor = map_logical_scissor(g_gxState.logicalScissor);
  return state;
}

constexpr uint32_t kTextureMaps = 8;
constexpr uint32_t kImmediateSize = 64;

wgpu::BindGroupLayout g_textureLayout;
wgpu::Sampler g_emptySampler;
wgpu::Texture g_emptyTexture;
wgpu::TextureView g_emptyView;
wgpu::PipelineLayout g_pipelineLayout;

wgpu::BlendFactor to_blend_factor(uint32_t factor, bool source, DstAlphaMode mode) {
  switch (factor) {
    case 0: return wgpu::BlendFactor::Zero;
    case 1: return wgpu::BlendFactor::One;
    case 2: return source ? wgpu::BlendFactor::Dst : wgpu::BlendFactor::Src;
    case 3: return source ? wgpu::BlendFactor::OneMinusDst : wgpu::BlendFactor::OneMinusSrc;
    case 4: return mode == DstAlphaMode::DualSource ? wgpu::BlendFactor::Src1Alpha : wgpu::BlendFactor::SrcAlpha;
    case 5:
      return mode == DstAlphaMode::DualSource ? wgpu::BlendFactor::OneMinusSrc1Alpha
                                              : wgpu::BlendFactor::OneMinusSrcAlpha;
    case 6: return wgpu::BlendFactor::DstAlpha;
    case 7: return wgpu::BlendFactor::OneMinusDstAlpha;
    default: gpu_pipeline::Log.fatal("invalid blend factor {}", factor);
  }
}

// Logic ops the blend unit cannot express take the nearest blend: AND and OR as minimum and maximum, the ops
// whose result follows the source as copy, those that follow the destination as no-op. One line per op.
wgpu::BlendComponent nearest_logic_op(uint32_t op) {
  static std::bitset<16> s_reported;
  if (op < 16 && !s_reported[op]) {
    s_reported[op] = true;
    gpu_pipeline::Log.report(DADAZA_LOG_WARNING, "unsupported logic op {}: drawn with the nearest blend", op);
  }
  switch (op) {
    case 1: return {wgpu::BlendOperation::Min, wgpu::BlendFactor::One, wgpu::BlendFactor::One};
    case 7: return {wgpu::BlendOperation::Max, wgpu::BlendFactor::One, wgpu::BlendFactor::One};
    case 4:
    case 8:
    case 9:
    case 10:
    case 13: return {wgpu::BlendOperation::Add, wgpu::BlendFactor::Zero, wgpu::BlendFactor::One};
    default: return {wgpu::BlendOperation::Add, wgpu::BlendFactor::One, wgpu::BlendFactor::Zero};
  }
}

wgpu::BlendComponent colour_component(const PipelineConfig& config, DstAlphaMode mode) {
  switch (config.blendMode) {
    case 0: return {wgpu::BlendOperation::Add, wgpu::BlendFactor::One, wgpu::BlendFactor::Zero};
    case 1:
      return {wgpu::BlendOperation::Add, to_blend_factor(config.blendFacSrc, true, mode),
              to_blend_factor(config.blendFacDst, false, mode)};
    case 2:
      switch (config.blendLogicOp) {
        case 0: return {wgpu::BlendOperation::Add, wgpu::BlendFactor::Zero, wgpu::BlendFactor::Zero};
        case 3: return {wgpu::BlendOperation::Add, wgpu::BlendFactor::One, wgpu::BlendFactor::Zero};
        case 5: return {wgpu::BlendOperation::Add, wgpu::BlendFactor::Zero, wgpu::BlendFactor::One};
        default: return nearest_logic_op(config.blendLogicOp);
      }
    case 3: return {wgpu::BlendOperation::ReverseSubtract, wgpu::BlendFactor::One, wgpu::BlendFactor::One};
    default: gpu_pipeline::Log.fatal("unsupported blend mode {}", config.blendMode);
  }
}

wgpu::ColorWriteMask colour_write_mask(bool colour, bool alpha) {
  if (colour && alpha) {
    return wgpu::ColorWriteMask::All;
  }
  if (colour) {
    return wgpu::ColorWriteMask::Red | wgpu::ColorWriteMask::Green | wgpu::ColorWriteMask::Blue;
  }
  return alpha ? wgpu::ColorWriteMask::Alpha : wgpu::ColorWriteMask::None;
}

int32_t mirrored_bias(float bias) {
  float mirrored = -bias;
  return static_cast<int32_t>(mirrored < 0.0f ? std::floor(mirrored) : std::ceil(mirrored));
}

}  // namespace gpu_pipeline

wgpu::CompareFunction to_compare_function(uint32_t func) {
  switch (func) {
    case 0: return wgpu::CompareFunction::Never;
    case 1: return wgpu::CompareFunction::Greater;
    case 2: return wgpu::CompareFunction::Equal;
    case 3: return wgpu::CompareFunction::GreaterEqual;
    case 4: return wgpu::CompareFunction::Less;
    case 5: return wgpu::CompareFunction::NotEqual;
    case 6: return wgpu::CompareFunction::LessEqual;
    case 7: return wgpu::CompareFunction::Always;
    default: gpu_pipeline::Log.fatal("invalid depth fn {}", func);
  }
}

wgpu::StencilOperation to_stencil_op(uint32_t op) {
  switch (op) {
    case 1: return wgpu::StencilOperation::Zero;
    case 2: return wgpu::StencilOperation::Replace;
    case 3: return wgpu::StencilOperation::IncrementClamp;
    case 4: return wgpu::StencilOperation::DecrementClamp;
    case 5: return wgpu::StencilOperation::Invert;
    default: return wgpu::StencilOperation::Keep;
  }
}

wgpu::BlendState to_blend_state(const PipelineConfig& config, DstAlphaMode mode) {
  wgpu::BlendState state{};
  state.color = gpu_pipeline::colour_component(config, mode);
  if (config.dstAlpha == -1) {
    state.alpha = state.color;
  } else {
    state.alpha = {wgpu::BlendOperation::Add, wgpu::BlendFactor::Constant, wgpu::BlendFactor::Zero};
  }
  return state;
}

wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, const gfx::RenderTargetLayout& layout,
                                    const PipelineOptions& options,
                                    std::span<const wgpu::VertexBufferLayout> vertexBuffers,
                                    const wgpu::ShaderModule& module, std::string_view label) {
  using namespace gpu_pipeline;
  wgpu::CullMode cull = wgpu::CullMode::None;
  switch (config.cullMode) {
    case 0: cull = wgpu::CullMode::None; break;
    case 1: cull = wgpu::CullMode::Front; break;
    case 2: cull = wgpu::CullMode::Back; break;
    default:
      // Cull-all draws are dropped before they ask for a pipeline.
      gpu_pipeline::Log.report(DADAZA_LOG_ERROR, "unsupported cull mode {}", config.cullMode);
      return nullptr;
  }
  if (!webgpu::g_device) {
    return nullptr;
  }
  std::string labelText(label);
  wgpu::RenderPipelineDescriptor desc{};
  desc.label = labelText.c_str();
  desc.layout = g_pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = "vs_main";
  desc.vertex.bufferCount = vertexBuffers.size();
  desc.vertex.buffers = vertexBuffers.data();
  desc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
  desc.primitive.stripIndexFormat = wgpu::IndexFormat::Undefined;
  desc.primitive.frontFace = wgpu::FrontFace::CW;
  desc.primitive.cullMode = cull;
  desc.primitive.unclippedDepth = false;

  bool depthWrites = config.depthTest != 0 && options.depthUpdate;
  wgpu::DepthStencilState depthStencil{};
  if (layout.depthFormat != wgpu::TextureFormat::Undefined) {
    depthStencil.format = layout.depthFormat;
    depthStencil.depthWriteEnabled = depthWrites ? wgpu::OptionalBool::True : wgpu::OptionalBool::False;
    depthStencil.depthCompare =
        config.depthTest != 0 ? to_compare_function(config.depthFunc) : wgpu::CompareFunction::Always;
    if (config.stencilTest != 0 && webgpu::g_graphicsConfig.depthHasStencil) {
      wgpu::StencilFaceState face{};
      face.compare = to_compare_function(config.stencilFunc);
      face.failOp = to_stencil_op(config.stencilFailOp);
      face.depthFailOp = to_stencil_op(config.stencilDepthFailOp);
      face.passOp = to_stencil_op(config.stencilPassOp);
      depthStencil.stencilFront = face;
      depthStencil.stencilBack = face;
      depthStencil.stencilReadMask = config.stencilReadMask;
      depthStencil.stencilWriteMask = config.stencilWriteMask;
    } else {
      wgpu::StencilFaceState undefinedFace{wgpu::CompareFunction::Undefined, wgpu::StencilOperation::Undefined,
                                           wgpu::StencilOperation::Undefined, wgpu::StencilOperation::Undefined};
      depthStencil.stencilFront = undefinedFace;
      depthStencil.stencilBack = undefinedFace;
    }
    depthStencil.depthBias = mirrored_bias(config.depthBias);
    depthStencil.depthBiasSlopeScale = -config.depthBiasSlopeScale;
    depthStencil.depthBiasClamp = webgpu::g_hasCoreFeatures ? config.depthBiasClamp : 0.0f;
    desc.depthStencil = &depthStencil;
  }
  desc.multisample.count = layout.sampleCount;
  desc.multisample.mask = 0xFFFFFFFF;
  desc.multisample.alphaToCoverageEnabled = false;

  wgpu::BlendState blend = to_blend_state(config, static_cast<DstAlphaMode>(options.dstAlphaMode));
  std::array<wgpu::ColorTargetState, 8> targets{};
  uint32_t targetCount = std::min<uint32_t>(layout.colorCount, 8);
  for (uint32_t i = 0; i < targetCount; ++i) {
    targets[i].format = layout.colors[i].format;
    if (i == 0) {
      targets[i].blend = &blend;
      targets[i].writeMask = colour_write_mask(options.colorUpdate, options.alphaUpdate);
    } else {
      targets[i].blend = nullptr;
      targets[i].writeMask = depthWrites && layout.colors[i].kind == gfx::ColorTargetKind::SceneNormals
                                 ? wgpu::ColorWriteMask::All
                                 : wgpu::ColorWriteMask::None;
    }
  }
  wgpu::FragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = "fs_main";
  fragment.targetCount = targetCount;
  fragment.targets = targets.data();
  desc.fragment = &fragment;
  return webgpu::g_device.CreateRenderPipeline(&desc);
}

gfx::CompiledPipeline create_pipeline(const PipelineConfig& config, const gfx::RenderTargetLayout& layout) {
  uint64_t id = gfx::detail::pipeline_id(config, layout);
  PipelineOptions options{0, config.colorUpdate != 0, config.alphaUpdate != 0, config.depthUpdate != 0};

  // Builds one variant: its shader module, then the pipeline labelled with the id and the variant's name.
  auto build_variant = [&config, &layout, id](const PipelineOptions& variant, std::string_view name) {
    wgpu::ShaderModule module =
        build_shader(config.shaderConfig, layout, static_cast<DstAlphaMode>(variant.dstAlphaMode));
    if (!module) {
      return wgpu::RenderPipeline{};
    }
    std::string label = fmt::format("GX Pipeline {:x} {}", id, name);
    return build_pipeline(config, layout, variant, {}, module, label);
  };

  gfx::CompiledPipeline result;
  bool constantAlpha = config.alphaUpdate != 0 && config.dstAlpha != -1 && config.dstAlpha != 0;
  if (constantAlpha) {
    bool blendsBySourceAlpha = config.blendFacSrc == 4 || config.blendFacSrc == 5 || config.blendFacDst == 4 ||
                               config.blendFacDst == 5;
    if (config.colorUpdate == 0 || config.blendMode != 1 || !blendsBySourceAlpha) {
      options.dstAlphaMode = static_cast<uint8_t>(DstAlphaMode::ForceOne);
    } else if (webgpu::g_dualSourceBlendingSupported && layout.colorCount == 1) {
      options.dstAlphaMode = static_cast<uint8_t>(DstAlphaMode::DualSource);
    } else {
      PipelineOptions alphaOptions{static_cast<uint8_t>(DstAlphaMode::ForceOne), false, true, false};
      result.alpha = build_variant(alphaOptions, "alpha");
      if (!result.alpha) {
        return {};
      }
      options.alphaUpdate = false;
    }
  }
  result.main = build_variant(options, "main");
  if (!result.main) {
    return {};
  }
  return result;
}

GXBindGroups build_bind_groups(const ShaderInfo& info) {
  using namespace gpu_pipeline;
  uint32_t used = info.usedTextures | info.indStageTextures;
  if ((used & 0xFF) == 0) {
    return {};
  }
  std::array<wgpu::BindGroupEntry, kTextureMaps * 2> entries{};
  for (uint32_t i = 0; i < kTextureMaps; ++i) {
    const gfx::TextureBind& bind = g_gxState.textureBinds[i];
    entries[2 * i].binding = 2 * i;
    entries[2 * i + 1].binding = 2 * i + 1;
    if (bind.texture && (used >> i & 1) != 0) {
      entries[2 * i].textureView = bind.texture->sampleView;
      entries[2 * i + 1].sampler = gfx::sampler_ref(bind.get_descriptor());
    } else {
      entries[2 * i].textureView = g_emptyView;
      entries[2 * i + 1].sampler = g_emptySampler;
    }
  }
  wgpu::BindGroupDescriptor desc{};
  desc.label = "GX Texture Bind Group";
  desc.layout = g_textureLayout;
  desc.entryCount = entries.size();
  desc.entries = entries.data();
  return {gfx::bind_group_ref(desc)};
}

void render(const DrawData& data, const wgpu::RenderPassEncoder& pass) {
  gfx::CompiledPipeline pipeline;
  if (!gfx::get_pipeline(data.pipeline, pipeline)) {
    return;
  }
  wgpu::BindGroup textures;
  if (data.textureBindGroup != 0) {
    textures = gfx::find_bind_group(data.textureBindGroup);
    if (!textures) {
      return;  // never bind a missing group; the cache logged it
    }
  }
  const gfx::detail::Resources& resources = gfx::detail::resources();
  pass.SetImmediates(0, data.immediate, sizeof(data.immediate));
  uint32_t uniformOffset = data.uniformRange.offset;
  pass.SetBindGroup(1, resources.uniformBindGroup, 1, &uniformOffset);
  if (textures) {
    pass.SetBindGroup(2, textures, 0, nullptr);
  }
  pass.SetIndexBuffer(resources.indexBuffer, wgpu::IndexFormat::Uint16, data.idxRange.offset, data.idxRange.size);
  if (data.dstAlpha != -1) {
    wgpu::Color constant{0.0, 0.0, 0.0, static_cast<double>(data.dstAlpha) / 255.0};
    pass.SetBlendConstant(&constant);
  }
  pass.SetStencilReference(data.stencilRef);
  auto draw = [&]() {
    if (data.idxCount != 0) {
      pass.DrawIndexed(data.idxCount, data.instanceCount, 0, 0, 0);
    } else {
      pass.Draw(data.vtxCount, data.instanceCount, 0, 0);
    }
  };
  if (pipeline.alpha) {
    gfx::bind_pipeline(pipeline.alpha, pass);
    draw();
  }
  gfx::bind_pipeline(pipeline.main, pass);
  draw();
}

void initialize() {
  using namespace gpu_pipeline;
  wgpu::Device device = webgpu::g_device;
  std::array<wgpu::BindGroupLayoutEntry, kTextureMaps * 2> layoutEntries{};
  for (uint32_t i = 0; i < kTextureMaps; ++i) {
    wgpu::BindGroupLayoutEntry& texture = layoutEntries[2 * i];
    texture.binding = 2 * i;
    texture.visibility = wgpu::ShaderStage::Fragment;
    texture.texture.sampleType = wgpu::TextureSampleType::Float;
    texture.texture.viewDimension = wgpu::TextureViewDimension::e2D;
    texture.texture.multisampled = false;
    wgpu::BindGroupLayoutEntry& sampler = layoutEntries[2 * i + 1];
    sampler.binding = 2 * i + 1;
    sampler.visibility = wgpu::ShaderStage::Fragment;
    sampler.sampler.type = wgpu::SamplerBindingType::Filtering;
  }
  wgpu::BindGroupLayoutDescriptor layoutDesc{};
  layoutDesc.label = "GX Texture Bind Group Layout";
  layoutDesc.entryCount = layoutEntries.size();
  layoutDesc.entries = layoutEntries.data();
  g_textureLayout = device.CreateBindGroupLayout(&layoutDesc);

  wgpu::SamplerDescriptor samplerDesc{};
  samplerDesc.label = "Empty sampler";
  samplerDesc.lodMinClamp = 0.0f;
  samplerDesc.lodMaxClamp = 32.0f;
  samplerDesc.maxAnisotropy = 1;
  g_emptySampler = gfx::sampler_ref(samplerDesc);

  wgpu::TextureDescriptor textureDesc{};
  textureDesc.label = "Empty texture";
  textureDesc.usage = wgpu::TextureUsage::TextureBinding;
  textureDesc.dimension = wgpu::TextureDimension::e2D;
  textureDesc.size = {1, 1, 1};
  textureDesc.format = wgpu::TextureFormat::RGBA8Unorm;
  textureDesc.mipLevelCount = 1;
  textureDesc.sampleCount = 1;
  g_emptyTexture = device.CreateTexture(&textureDesc);
  g_emptyView = g_emptyTexture.CreateView();

  std::array<wgpu::BindGroupEntry, kTextureMaps * 2> entries{};
  for (uint32_t i = 0; i < kTextureMaps; ++i) {
    entries[2 * i].binding = 2 * i;
    entries[2 * i].textureView = g_emptyView;
    entries[2 * i + 1].binding = 2 * i + 1;
    entries[2 * i + 1].sampler = g_emptySampler;
  }
  wgpu::BindGroupDescriptor groupDesc{};
  groupDesc.label = "GX Empty Texture Bind Group";
  groupDesc.layout = g_textureLayout;
  groupDesc.entryCount = entries.size();
  groupDesc.entries = entries.data();
  g_emptyTextureBindGroup = device.CreateBindGroup(&groupDesc);
  gfx::detail::set_empty_texture_bind_group(g_emptyTextureBindGroup);
  gfx::detail::set_recording_hooks({&gpu_pipeline::efb_frame_state, &fifo::drain});

  const gfx::detail::Resources& resources = gfx::detail::resources();
  std::array<wgpu::BindGroupLayout, 3> layouts{resources.staticBindGroupLayout, resources.uniformBindGroupLayout,
                                               g_textureLayout};
  wgpu::PipelineLayoutDescriptor pipelineDesc{};
  pipelineDesc.label = "GX Pipeline Layout";
  pipelineDesc.bindGroupLayoutCount = layouts.size();
  pipelineDesc.bindGroupLayouts = layouts.data();
  pipelineDesc.immediateSize = kImmediateSize;
  g_pipelineLayout = device.CreatePipelineLayout(&pipelineDesc);
}

void shutdown() {
  gpu_pipeline::g_textureLayout = nullptr;
  for (gfx::TextureBind& bind : g_gxState.textureBinds) {
    bind.texture.reset();
  }
  for (TexMapState& map : g_gxState.textures) {
    map = TexMapState{};
    map.image0 = 0xFFFFFFFF;
    map.format = 0xFFFFFFFF;
  }
  for (TlutState& tlut : g_gxState.tluts) {
    tlut = TlutState{};
  }
  clear_copy_texture_cache();
  texture::shutdown();
  fifo::release_fog_range_luts();
}

void release_gpu_objects() {
  gfx::detail::set_recording_hooks({});
  gfx::detail::set_empty_texture_bind_group(nullptr);
  g_emptyTextureBindGroup = nullptr;
  gpu_pipeline::g_pipelineLayout = nullptr;
  gpu_pipeline::g_emptyView = nullptr;
  gpu_pipeline::g_emptyTexture = nullptr;
  gpu_pipeline::g_emptySampler = nullptr;
  gpu_pipeline::g_textureLayout = nullptr;
}

}  // namespace dadaza::gx
