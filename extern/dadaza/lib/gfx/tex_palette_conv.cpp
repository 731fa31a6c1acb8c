#include "gfx/tex_palette_conv.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "dadaza/logging.hpp"
#include "gfx/texture.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx::tex_palette_conv {
namespace {

const Module PaletteConvLog("dadaza::gfx::tex_palette_conv");

constexpr std::array<const char*, 3> kVariantLabels = {"TexPaletteConv Direct", "TexPaletteConv FromFloat8",
                                                       "TexPaletteConv FromFloat4"};

constexpr std::string_view kVertexPrelude = R"(
struct VertexOutput {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
};

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
    out.uv = vec2f(select(0.0, 2.0, vidx == 2u), select(0.0, 2.0, vidx == 1u));
    return out;
}

fn intensity(rgb: vec3f) -> f32 {
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}
)";

// An index outside the palette row gives transparent black, as the CPU decoder does.
constexpr std::string_view kPaletteLookup = R"(
@group(0) @binding(2) var tlut: texture_2d<f32>;

fn palette_entry(index: i32) -> vec4f {
    let width = i32(textureDimensions(tlut).x);
    let entry = textureLoad(tlut, vec2i(clamp(index, 0, width - 1), 0), 0);
    return select(entry, vec4f(0.0), index < 0 || index >= width);
}

fn source_texel(uv: vec2f, size: vec2u) -> vec2i {
    return clamp(vec2i(floor(uv * vec2f(size))), vec2i(0, 0), vec2i(size) - vec2i(1, 1));
}
)";

constexpr std::string_view kDirectFragment = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<i32>;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let texel = textureLoad(src, source_texel(in.uv, textureDimensions(src)), 0);
    return palette_entry(texel.r);
}
)";

constexpr std::string_view kFloatFragment = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<f32>;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let texel = textureLoad(src, source_texel(in.uv, textureDimensions(src)), 0);
    return palette_entry(i32(texel.r * INDEX_SCALE));
}
)";

std::array<VariantPipeline, 3> g_pipelines;
wgpu::Sampler g_sampler;

void check_variant(uint8_t variant) {
  if (variant >= kVariantLabels.size()) {
    PaletteConvLog.fatal("invalid palette conv variant {}", variant);
  }
}

VariantPipeline create_pipeline(uint8_t variant) {
  const wgpu::Device& device = webgpu::g_device;
  const char* label = kVariantLabels[variant];
  std::string code = shader_source(variant);
  wgpu::ShaderSourceWGSL source;
  source.code = code.c_str();
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &source;
  moduleDesc.label = label;
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);

  std::array<wgpu::BindGroupLayoutEntry, 3> entries{};
  entries[0].binding = 0;
  entries[0].visibility = wgpu::ShaderStage::Fragment;
  entries[0].sampler.type = wgpu::SamplerBindingType::NonFiltering;
  entries[1].binding = 1;
  entries[1].visibility = wgpu::ShaderStage::Fragment;
  entries[1].texture.sampleType =
      variant == Direct ? wgpu::TextureSampleType::Sint : wgpu::TextureSampleType::UnfilterableFloat;
  entries[1].texture.viewDimension = wgpu::TextureViewDimension::e2D;
  entries[2].binding = 2;
  entries[2].visibility = wgpu::ShaderStage::Fragment;
  entries[2].texture.sampleType = wgpu::TextureSampleType::Float;
  entries[2].texture.viewDimension = wgpu::TextureViewDimension::e2D;
  std::string layoutLabel = fmt::format("{} Bind Group Layout", label);
  wgpu::BindGroupLayoutDescriptor layoutDesc;
  layoutDesc.label = layoutLabel.c_str();
  layoutDesc.entryCount = entries.size();
  layoutDesc.entries = entries.data();
  VariantPipeline out;
  out.layout = device.CreateBindGroupLayout(&layoutDesc);

  wgpu::PipelineLayoutDescriptor pipelineLayoutDesc;
  pipelineLayoutDesc.label = label;
  pipelineLayoutDesc.bindGroupLayoutCount = 1;
  pipelineLayoutDesc.bindGroupLayouts = &out.layout;
  wgpu::PipelineLayout pipelineLayout = device.CreatePipelineLayout(&pipelineLayoutDesc);

  wgpu::ColorTargetState target;
  target.format = wgpu::TextureFormat::RGBA8Unorm;
  target.writeMask = wgpu::ColorWriteMask::All;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = "fs_main";
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::RenderPipelineDescriptor pipelineDesc;
  pipelineDesc.label = label;
  pipelineDesc.layout = pipelineLayout;
  pipelineDesc.vertex.module = module;
  pipelineDesc.vertex.entryPoint = "vs_main";
  pipelineDesc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
  pipelineDesc.multisample.count = 1;
  pipelineDesc.multisample.mask = 0xFFFFFFFF;
  pipelineDesc.fragment = &fragment;
  out.pipeline = device.CreateRenderPipeline(&pipelineDesc);
  return out;
}

}  // namespace

std::string shader_source(uint8_t variant) {
  check_variant(variant);
  std::string code(kVertexPrelude);
  code += kPaletteLookup;
  if (variant == Direct) {
    code += kDirectFragment;
  } else {
    std::string fragment(kFloatFragment);
    fragment.replace(fragment.find("INDEX_SCALE"), 11, variant == FromFloat8 ? "255.0" : "15.0");
    code += fragment;
  }
  return code;
}

void initialize() {
  for (uint8_t variant = 0; variant < g_pipelines.size(); ++variant) {
    g_pipelines[variant] = create_pipeline(variant);
  }
  wgpu::SamplerDescriptor samplerDesc;
  samplerDesc.label = "TexPaletteConv Sampler";
  samplerDesc.magFilter = wgpu::FilterMode::Nearest;
  samplerDesc.minFilter = wgpu::FilterMode::Nearest;
  samplerDesc.lodMinClamp = 0.0f;
  samplerDesc.lodMaxClamp = 32.0f;
  samplerDesc.maxAnisotropy = 1;
  g_sampler = webgpu::g_device.CreateSampler(&samplerDesc);
}

void shutdown() {
  for (VariantPipeline& variant : g_pipelines) {
    variant = {};
  }
  g_sampler = nullptr;
}

const VariantPipeline& pipeline_for_variant(uint8_t variant) {
  check_variant(variant);
  return g_pipelines[variant];
}

void run(const wgpu::CommandEncoder& encoder, const ConvRequest& request) {
  const VariantPipeline& variant = pipeline_for_variant(request.variant);
  if (!variant.pipeline || !request.src || !request.dst || !request.tlut) {
    return;
  }
  std::array<wgpu::BindGroupEntry, 3> bindings{};
  bindings[0].binding = 0;
  bindings[0].sampler = g_sampler;
  bindings[1].binding = 1;
  bindings[1].textureView = request.src->sampleView;
  bindings[2].binding = 2;
  bindings[2].textureView = request.tlut->sampleView;
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.label = "TexPaletteConv Bind Group";
  groupDesc.layout = variant.layout;
  groupDesc.entryCount = bindings.size();
  groupDesc.entries = bindings.data();
  wgpu::BindGroup group = webgpu::g_device.CreateBindGroup(&groupDesc);

  wgpu::RenderPassColorAttachment attachment;
  attachment.view = request.dst->renderView;
  attachment.depthSlice = wgpu::kDepthSliceUndefined;
  attachment.loadOp = wgpu::LoadOp::Clear;
  attachment.storeOp = wgpu::StoreOp::Store;
  attachment.clearValue = {0.0, 0.0, 0.0, 0.0};
  wgpu::RenderPassDescriptor passDesc;
  passDesc.label = "TexPaletteConv Pass";
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  passDesc.timestampWrites = webgpu::gpu_prof::pass_writes("Palette convert");
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  pass.SetPipeline(variant.pipeline);
  pass.SetBindGroup(0, group, 0, nullptr);
  pass.Draw(3, 1, 0, 0);
  pass.End();
}

}  // namespace dadaza::gfx::tex_palette_conv
