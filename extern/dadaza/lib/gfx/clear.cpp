#include "gfx/clear.hpp"

#include <fmt/format.h>

#include <algorithm>

#include <vector>

#include "gfx/gfx.hpp"
#include "gfx/pipeline_cache.hpp"

namespace dadaza::gfx::clear {

std::string shader_source(const PipelineConfig& config, const RenderTargetLayout& layout) {
  std::string text =
      "@vertex\n"
      "fn vs_main(@builtin(vertex_index) vidx: u32) -> @builtin(position) vec4f {\n"
      "    let x = select(-1.0, 3.0, vidx == 2u);\n"
      "    let y = select(1.0, -3.0, vidx == 1u);\n"
      "    return vec4f(x, y, 0.0, 1.0);\n"
      "}\n";
  std::string outputs;
  std::string assignments;
  if (config.color || config.alpha) {
    outputs += fmt::format("    @location({}) color: vec4f,\n", 0);
    assignments += "    out.color = vec4f(1.0);\n";
  }
  if (config.depth) {
    for (uint32_t i = 0; i < layout.colorCount && i < layout.colors.size(); ++i) {
      if (layout.colors[i].kind == ColorTargetKind::SceneNormals) {
        outputs += fmt::format("    @location({0}) normal{0}: vec4f,\n", i);
        assignments += fmt::format("    out.normal{} = vec4f(0.0);\n", i);
      }
    }
  }
  if (outputs.empty()) {
    return text + "\n@fragment\nfn fs_main() {\n}\n";
  }
  return text + fmt::format(
                    "\nstruct FragmentOutput {{\n{0}}};\n@fragment\nfn fs_main() -> FragmentOutput {{\n    var out: "
                    "FragmentOutput;\n{1}    return out;\n}}\n",
                    outputs, assignments);
}

wgpu::ColorWriteMask clear_write_mask(bool color, bool alpha) {
  if (color && alpha) {
    return wgpu::ColorWriteMask::All;
  }
  if (color) {
    return wgpu::ColorWriteMask::Red | wgpu::ColorWriteMask::Green | wgpu::ColorWriteMask::Blue;
  }
  return alpha ? wgpu::ColorWriteMask::Alpha : wgpu::ColorWriteMask::None;
}

wgpu::RenderPipeline create_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout) {
  wgpu::Device device = gfx::device();
  std::string code = shader_source(config, layout);
  wgpu::ShaderSourceWGSL source;
  source.code = code.c_str();
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &source;
  moduleDesc.label = "EFB Clear Module";
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);

  wgpu::PipelineLayoutDescriptor layoutDesc;
  wgpu::PipelineLayout pipelineLayout = device.CreatePipelineLayout(&layoutDesc);

  // The fragment writes 1 everywhere, so the blend constant (the clear colour) is what lands.
  wgpu::BlendState blend;
  blend.color = {wgpu::BlendOperation::Add, wgpu::BlendFactor::Constant, wgpu::BlendFactor::Zero};
  blend.alpha = blend.color;
  uint32_t count = std::min<uint32_t>(layout.colorCount, static_cast<uint32_t>(layout.colors.size()));
  std::vector<wgpu::ColorTargetState> targets(count);
  for (uint32_t i = 0; i < count; ++i) {
    targets[i].format = layout.colors[i].format;
    targets[i].writeMask = config.depth && layout.colors[i].kind == ColorTargetKind::SceneNormals
                               ? wgpu::ColorWriteMask::All
                               : wgpu::ColorWriteMask::None;
  }
  if (count > 0) {
    targets[0].writeMask = clear_write_mask(config.color, config.alpha);
    targets[0].blend = &blend;
  }
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = "fs_main";
  fragment.targetCount = targets.size();
  fragment.targets = targets.data();

  wgpu::DepthStencilState depthStencil;
  bool hasDepth = layout.depthFormat != wgpu::TextureFormat::Undefined;
  if (hasDepth) {
    depthStencil.format = layout.depthFormat;
    depthStencil.depthWriteEnabled = config.depth ? wgpu::OptionalBool::True : wgpu::OptionalBool::False;
    depthStencil.depthCompare = wgpu::CompareFunction::Always;
    depthStencil.stencilReadMask = 0xFFFFFFFF;
    depthStencil.stencilWriteMask = 0xFFFFFFFF;
  }

  std::string label = fmt::format("EFB Clear Pipeline (color {}, alpha {}, depth {})", config.color, config.alpha,
                                  config.depth);
  wgpu::RenderPipelineDescriptor desc;
  desc.label = label.c_str();
  desc.layout = pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = "vs_main";
  desc.primitive.topology = wgpu::PrimitiveTopology::TriangleList;
  desc.primitive.cullMode = wgpu::CullMode::None;
  desc.depthStencil = hasDepth ? &depthStencil : nullptr;
  desc.multisample.count = layout.sampleCount;
  desc.multisample.mask = 0xFFFFFFFF;
  desc.multisample.alphaToCoverageEnabled = false;
  desc.fragment = &fragment;
  return device.CreateRenderPipeline(&desc);
}

namespace {

// Blend constant, the viewport with both depth bounds at the clear depth, the scissor, one triangle.
void record_clear_draw(const DrawData& data, const wgpu::RenderPassEncoder& pass, const wgpu::Extent3D& targetSize) {
  wgpu::Color constant{data.color[0], data.color[1], data.color[2], data.color[3]};
  pass.SetBlendConstant(&constant);
  pass.SetViewport(0, 0, static_cast<float>(targetSize.width), static_cast<float>(targetSize.height), data.depth,
                   data.depth);
  pass.SetScissorRect(data.x, data.y, data.width, data.height);
  pass.Draw(3, 1, 0, 0);
}

}  // namespace

void encode(const DrawData& data, const wgpu::RenderPipeline& pipeline, const wgpu::RenderPassEncoder& pass,
            const wgpu::Extent3D& targetSize) {
  if (!pipeline) {
    return;
  }
  pass.SetPipeline(pipeline);
  record_clear_draw(data, pass, targetSize);
}

void render(const DrawData& data, const wgpu::RenderPassEncoder& pass, const wgpu::Extent3D& targetSize) {
  if (!bind_pipeline(data.pipeline, pass)) {
    return;
  }
  record_clear_draw(data, pass, targetSize);
}

}  // namespace dadaza::gfx::clear
