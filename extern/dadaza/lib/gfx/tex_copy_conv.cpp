#include "gfx/tex_copy_conv.hpp"

#include <array>
#include <map>
#include <string_view>

#include <fmt/format.h>

#include "dadaza/logging.hpp"
#include "gfx/gfx.hpp"
#include "gfx/texture.hpp"
#include "narwick/gx_enum.h"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx::tex_copy_conv {
namespace {

const Module CopyConvLog("dadaza::gfx::tex_copy_conv");

constexpr std::string_view kTriangle = R"(
struct VertexOutput {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
};

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
    let uv = vec2f(select(0.0, 2.0, vidx == 2u), select(0.0, 2.0, vidx == 1u));
    out.uv = uv * ubuf.scale + ubuf.offset;
    return out;
}
)";

constexpr std::string_view kColorPrelude = R"(
struct Uniforms {
    offset: vec2f,
    scale: vec2f,
    opaqueAlpha: u32,
};

@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<f32>;
@group(0) @binding(2) var<uniform> ubuf: Uniforms;

fn sample_efb(uv: vec2f) -> vec4f {
    let color = textureSampleLevel(src, src_samp, uv, 0.0);
    return select(color, vec4f(color.rgb, 1.0), ubuf.opaqueAlpha != 0u);
}

fn intensity(rgb: vec3f) -> f32 {
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}

fn quantize4(v: f32) -> f32 {
    return floor(v * 16.0) / 15.0;
}
)";

constexpr std::string_view kDepthPrelude = R"(
struct Uniforms {
    offset: vec2f,
    scale: vec2f,
};

@group(0) @binding(0) var src: texture_depth_2d;
@group(0) @binding(1) var<uniform> ubuf: Uniforms;

fn gx_z24(uv: vec2f) -> u32 {
    let size = vec2i(textureDimensions(src));
    let texel = clamp(vec2i(floor(uv * vec2f(size))), vec2i(0, 0), size - vec2i(1, 1));
    let depth = textureLoad(src, texel, 0);
    return min(u32(clamp(1.0 - depth, 0.0, 1.0) * 16777215.0 + 0.5), 0x00ffffffu);
}
)";

struct ConversionRow {
  uint32_t format;
  const char* label;
  bool depth;
  const char* body;  // the fragment's statements; c is the EFB colour, i its intensity
};

constexpr std::array<ConversionRow, 16> kConversions = {{
    {GX_TF_I4, "TexCopyConv I4", false, "return vec4f(quantize4(i));"},
    {GX_TF_I8, "TexCopyConv I8", false, "return vec4f(i);"},
    {GX_TF_IA4, "TexCopyConv IA4", false, "return vec4f(vec3f(quantize4(i)), quantize4(c.a));"},
    {GX_TF_IA8, "TexCopyConv IA8", false, "return vec4f(vec3f(i), c.a);"},
    {GX_TF_RGB565, "TexCopyConv RGB565", false, "return vec4f(c.rgb, 1.0);"},
    {GX_CTF_R4, "TexCopyConv R4", false, "return vec4f(quantize4(c.r));"},
    {GX_CTF_RA4, "TexCopyConv RA4", false, "return vec4f(vec3f(quantize4(c.r)), quantize4(c.a));"},
    {GX_CTF_RA8, "TexCopyConv RA8", false, "return vec4f(vec3f(c.r), c.a);"},
    {GX_CTF_A8, "TexCopyConv A8", false, "return vec4f(c.a);"},
    {GX_CTF_R8, "TexCopyConv R8", false, "return vec4f(c.r);"},
    {GX_CTF_G8, "TexCopyConv G8", false, "return vec4f(c.g);"},
    {GX_CTF_B8, "TexCopyConv B8", false, "return vec4f(c.b);"},
    {GX_CTF_RG8, "TexCopyConv RG8", false, "return vec4f(vec3f(c.r), c.g);"},
    {GX_CTF_GB8, "TexCopyConv GB8", false, "return vec4f(vec3f(c.g), c.b);"},
    {GX_TF_Z8, "TexCopyConv Z8", true, "return vec4f(f32((z >> 16u) & 0xffu) / 255.0);"},
    {GX_TF_Z16, "TexCopyConv Z16", true,
     "let z16 = z >> 8u;\n    let i = f32((z16 >> 8u) & 0xffu) / 255.0;\n    let l = f32(z16 & 0xffu) / 255.0;\n"
     "    return vec4f(i, i, i, l);"},
}};

const ConversionRow* find_row(uint32_t format) {
  for (const ConversionRow& row : kConversions) {
    if (row.format == format) {
      return &row;
    }
  }
  return nullptr;
}

struct State {
  std::map<uint32_t, wgpu::RenderPipeline> pipelines;
  wgpu::RenderPipeline blit;
  wgpu::BindGroupLayout colorLayout;
  wgpu::BindGroupLayout depthLayout;
  wgpu::BindGroupLayout snapshotLayout;
  wgpu::BindGroupLayout snapshotLayoutMs;
  wgpu::RenderPipeline snapshot;
  wgpu::RenderPipeline snapshotMs;
  wgpu::Sampler nearest;
  wgpu::Sampler linear;
};
State g_state;

wgpu::RenderPipeline create_pipeline(const char* label, const std::string& code, const wgpu::BindGroupLayout& layout,
                                     wgpu::TextureFormat format) {
  const wgpu::Device& device = webgpu::g_device;
  wgpu::ShaderSourceWGSL source;
  source.code = code.c_str();
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &source;
  moduleDesc.label = label;
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);
  wgpu::PipelineLayoutDescriptor layoutDesc;
  layoutDesc.label = label;
  layoutDesc.bindGroupLayoutCount = 1;
  layoutDesc.bindGroupLayouts = &layout;
  wgpu::PipelineLayout pipelineLayout = device.CreatePipelineLayout(&layoutDesc);
  wgpu::ColorTargetState target;
  target.format = format;
  target.writeMask = wgpu::ColorWriteMask::All;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = "fs_main";
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::RenderPipelineDescriptor desc;
  desc.label = label;
  desc.layout = pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = "vs_main";
  desc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
  desc.multisample.count = 1;
  desc.multisample.mask = 0xFFFFFFFF;
  desc.fragment = &fragment;
  return device.CreateRenderPipeline(&desc);
}

wgpu::BindGroupLayout create_layout(const char* label, const wgpu::BindGroupLayoutEntry* entries, size_t count) {
  wgpu::BindGroupLayoutDescriptor desc;
  desc.label = label;
  desc.entryCount = count;
  desc.entries = entries;
  return webgpu::g_device.CreateBindGroupLayout(&desc);
}

wgpu::BindGroupLayoutEntry depth_texture_entry(bool multisampled) {
  wgpu::BindGroupLayoutEntry entry;
  entry.binding = 0;
  entry.visibility = wgpu::ShaderStage::Fragment;
  entry.texture.sampleType = wgpu::TextureSampleType::Depth;
  entry.texture.viewDimension = wgpu::TextureViewDimension::e2D;
  entry.texture.multisampled = multisampled;
  return entry;
}

wgpu::Sampler create_sampler(const char* label, wgpu::FilterMode filter) {
  wgpu::SamplerDescriptor desc;
  desc.label = label;
  desc.magFilter = filter;
  desc.minFilter = filter;
  desc.lodMinClamp = 0.0f;
  desc.lodMaxClamp = 32.0f;
  desc.maxAnisotropy = 1;
  return webgpu::g_device.CreateSampler(&desc);
}

bool is_depth_format(uint32_t format) {
  switch (format) {
    case GX_TF_Z8:
    case GX_TF_Z16:
    case GX_TF_Z24X8:
    case GX_CTF_Z4:
    case GX_CTF_Z8M:
    case GX_CTF_Z8L:
    case GX_CTF_Z16L: return true;
    default: return false;
  }
}

// One full-target triangle into the destination, cleared first.
void draw_triangle(const wgpu::CommandEncoder& encoder, const char* label, const char* zone,
                   const wgpu::TextureView& target, const wgpu::RenderPipeline& pipeline, const wgpu::BindGroup& group) {
  wgpu::RenderPassColorAttachment attachment;
  attachment.view = target;
  attachment.depthSlice = wgpu::kDepthSliceUndefined;
  attachment.loadOp = wgpu::LoadOp::Clear;
  attachment.storeOp = wgpu::StoreOp::Store;
  attachment.clearValue = {0.0, 0.0, 0.0, 0.0};
  wgpu::RenderPassDescriptor passDesc;
  passDesc.label = label;
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  passDesc.timestampWrites = webgpu::gpu_prof::pass_writes(zone);
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  pass.SetPipeline(pipeline);
  pass.SetBindGroup(0, group, 0, nullptr);
  pass.Draw(3, 1, 0, 0);
  pass.End();
}

void execute(const wgpu::CommandEncoder& encoder, const ConvRequest& request, const wgpu::RenderPipeline& pipeline) {
  if (!pipeline || !request.dst) {
    return;
  }
  const detail::Resources& resources = detail::resources();
  std::array<wgpu::BindGroupEntry, 3> entries{};
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.label = "TexCopyConv Bind Group";
  groupDesc.entries = entries.data();
  if (is_depth_format(request.format)) {
    if (!webgpu::g_hasCoreFeatures) {
      return;
    }
    entries[0].binding = 0;
    entries[0].textureView = request.srcView;
    entries[1].binding = 1;
    entries[1].buffer = resources.uniformBuffer;
    entries[1].offset = request.uniformRange.offset;
    entries[1].size = request.uniformRange.size;
    groupDesc.layout = g_state.depthLayout;
    groupDesc.entryCount = 2;
  } else {
    entries[0].binding = 0;
    entries[0].sampler = request.linearFilter ? g_state.linear : g_state.nearest;
    entries[1].binding = 1;
    entries[1].textureView = request.srcView;
    entries[2].binding = 2;
    entries[2].buffer = resources.uniformBuffer;
    entries[2].offset = request.uniformRange.offset;
    entries[2].size = request.uniformRange.size;
    groupDesc.layout = g_state.colorLayout;
    groupDesc.entryCount = 3;
  }
  wgpu::BindGroup group = webgpu::g_device.CreateBindGroup(&groupDesc);
  draw_triangle(encoder, "TexCopyConv Pass", "EFB copy convert", request.dst->renderView, pipeline, group);
}

}  // namespace

std::string conversion_shader_source(uint32_t format) {
  const ConversionRow* row = find_row(format);
  if (row == nullptr) {
    return {};
  }
  std::string code(row->depth ? kDepthPrelude : kColorPrelude);
  code += kTriangle;
  code += "\n@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4f {\n";
  if (row->depth) {
    code += "    let z = gx_z24(in.uv);\n";
  } else {
    code += "    let c = sample_efb(in.uv);\n    let i = intensity(c.rgb);\n";
  }
  code += fmt::format("    {}\n}}\n", row->body);
  return code;
}

std::string blit_shader_source() {
  std::string code(kColorPrelude);
  code += kTriangle;
  code += "\n@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4f {\n    return sample_efb(in.uv);\n}\n";
  return code;
}

std::string snapshot_shader_source(bool multisampled) {
  return fmt::format(R"(
@group(0) @binding(0) var src: {};

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> @builtin(position) vec4f {{
    return vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
}}

@fragment
fn fs_main(@builtin(position) pos: vec4f) -> @location(0) vec4f {{
    let depth = textureLoad(src, vec2i(pos.xy), 0);
    return vec4f(depth, 0.0, 0.0, 1.0);
}}
)",
                     multisampled ? "texture_depth_multisampled_2d" : "texture_depth_2d");
}

void initialize() {
  shutdown();
  {
    std::array<wgpu::BindGroupLayoutEntry, 3> entries{};
    entries[0].binding = 0;
    entries[0].visibility = wgpu::ShaderStage::Fragment;
    entries[0].sampler.type = wgpu::SamplerBindingType::Filtering;
    entries[1].binding = 1;
    entries[1].visibility = wgpu::ShaderStage::Fragment;
    entries[1].texture.sampleType = wgpu::TextureSampleType::Float;
    entries[1].texture.viewDimension = wgpu::TextureViewDimension::e2D;
    entries[2].binding = 2;
    entries[2].visibility = wgpu::ShaderStage::Vertex | wgpu::ShaderStage::Fragment;
    entries[2].buffer.type = wgpu::BufferBindingType::Uniform;
    g_state.colorLayout = create_layout("TexCopyConv Bind Group Layout", entries.data(), entries.size());
  }
  {
    std::array<wgpu::BindGroupLayoutEntry, 2> entries{};
    entries[0] = depth_texture_entry(false);
    entries[1].binding = 1;
    entries[1].visibility = wgpu::ShaderStage::Vertex;
    entries[1].buffer.type = wgpu::BufferBindingType::Uniform;
    g_state.depthLayout = create_layout("TexCopyConv Depth Bind Group Layout", entries.data(), entries.size());
  }
  g_state.blit = create_pipeline("TexCopyConv Blit", blit_shader_source(), g_state.colorLayout, color_format());
  for (const ConversionRow& row : kConversions) {
    if (row.depth) {
      continue;
    }
    // Every conversion writes RGBA8: the destination made for its format must be RGBA8 too.
    if (gx_texture_wgpu_format(row.format) != wgpu::TextureFormat::RGBA8Unorm) {
      CopyConvLog.fatal("Output format mismatch for {}", format_as(row.format));
    }
    g_state.pipelines[row.format] = create_pipeline(row.label, conversion_shader_source(row.format),
                                                    g_state.colorLayout, wgpu::TextureFormat::RGBA8Unorm);
  }
  if (webgpu::g_hasCoreFeatures) {
    for (const ConversionRow& row : kConversions) {
      if (row.depth) {
        g_state.pipelines[row.format] = create_pipeline(row.label, conversion_shader_source(row.format),
                                                        g_state.depthLayout, wgpu::TextureFormat::RGBA8Unorm);
      }
    }
    wgpu::BindGroupLayoutEntry single = depth_texture_entry(false);
    g_state.snapshotLayout = create_layout("Depth Snapshot Bind Group Layout", &single, 1);
    wgpu::BindGroupLayoutEntry multi = depth_texture_entry(true);
    g_state.snapshotLayoutMs = create_layout("Depth Snapshot MS Bind Group Layout", &multi, 1);
    g_state.snapshot = create_pipeline("Depth Snapshot", snapshot_shader_source(false), g_state.snapshotLayout,
                                       wgpu::TextureFormat::R32Float);
    g_state.snapshotMs = create_pipeline("Depth Snapshot MS", snapshot_shader_source(true), g_state.snapshotLayoutMs,
                                         wgpu::TextureFormat::R32Float);
  }
  g_state.nearest = create_sampler("TexCopyConv Nearest Sampler", wgpu::FilterMode::Nearest);
  g_state.linear = create_sampler("TexCopyConv Linear Sampler", wgpu::FilterMode::Linear);
}

void shutdown() { g_state = State{}; }

bool needs_conversion(uint32_t format) { return g_state.pipelines.contains(format); }

void run(const wgpu::CommandEncoder& encoder, const ConvRequest& request) {
  auto it = g_state.pipelines.find(request.format);
  if (it == g_state.pipelines.end()) {
    CopyConvLog.fatal("No copy conversion pipeline for format {}", format_as(request.format));
  }
  execute(encoder, request, it->second);
}

// A depth format would bind the depth layout under the colour pipeline: callers blit colour copies only.
void blit(const wgpu::CommandEncoder& encoder, const ConvRequest& request) {
  if (is_depth_format(request.format)) {
    CopyConvLog.report(DADAZA_LOG_WARNING, "blit of depth copy format {} skipped", format_as(request.format));
    return;
  }
  execute(encoder, request, g_state.blit);
}

bool snapshot_depth_supported() { return static_cast<bool>(g_state.snapshot); }

void snapshot_depth(const wgpu::CommandEncoder& encoder, const wgpu::TextureView& source, uint32_t sampleCount,
                    const wgpu::TextureView& destination) {
  bool multisampled = sampleCount > 1;
  const wgpu::RenderPipeline& pipeline = multisampled ? g_state.snapshotMs : g_state.snapshot;
  if (!pipeline) {
    return;
  }
  wgpu::BindGroupEntry entry;
  entry.binding = 0;
  entry.textureView = source;
  wgpu::BindGroupDescriptor groupDesc;
  groupDesc.label = "Depth Snapshot Bind Group";
  groupDesc.layout = multisampled ? g_state.snapshotLayoutMs : g_state.snapshotLayout;
  groupDesc.entryCount = 1;
  groupDesc.entries = &entry;
  wgpu::BindGroup group = webgpu::g_device.CreateBindGroup(&groupDesc);
  draw_triangle(encoder, "Depth Snapshot Pass", "Depth snapshot", destination, pipeline, group);
}

std::string format_as(uint32_t format) {
  switch (format) {
    case GX_TF_I4: return "GX_TF_I4";
    case GX_TF_I8: return "GX_TF_I8";
    case GX_TF_IA4: return "GX_TF_IA4";
    case GX_TF_IA8: return "GX_TF_IA8";
    case GX_TF_RGB565: return "GX_TF_RGB565";
    case GX_TF_RGB5A3: return "GX_TF_RGB5A3";
    case GX_TF_RGBA8: return "GX_TF_RGBA8";
    case GX_TF_CMPR: return "GX_TF_CMPR";
    case GX_TF_Z8: return "GX_TF_Z8";
    case GX_TF_Z16: return "GX_TF_Z16";
    case GX_TF_Z24X8: return "GX_TF_Z24X8";
    case GX_CTF_R4: return "GX_CTF_R4";
    case GX_CTF_RA4: return "GX_CTF_RA4";
    case GX_CTF_RA8: return "GX_CTF_RA8";
    case GX_CTF_YUVA8: return "GX_CTF_YUVA8";
    case GX_CTF_A8: return "GX_CTF_A8";
    case GX_CTF_R8: return "GX_CTF_R8";
    case GX_CTF_G8: return "GX_CTF_G8";
    case GX_CTF_B8: return "GX_CTF_B8";
    case GX_CTF_RG8: return "GX_CTF_RG8";
    case GX_CTF_GB8: return "GX_CTF_GB8";
    case GX_CTF_Z4: return "GX_CTF_Z4";
    case GX_CTF_Z8M: return "GX_CTF_Z8M";
    case GX_CTF_Z8L: return "GX_CTF_Z8L";
    case GX_CTF_Z16L: return "GX_CTF_Z16L";
    case GX_TF_R8_PC: return "GX_TF_R8_PC";
    case GX_TF_RG8_PC: return "GX_TF_RG8_PC";
    case GX_TF_RGBA8_PC: return "GX_TF_RGBA8_PC";
    case GX_TF_BC1_PC: return "GX_TF_BC1_PC";
    default: return fmt::format("GXTexFmt({})", format);
  }
}

}  // namespace dadaza::gfx::tex_copy_conv
