// The conventions our shaders rely on, drawn at 64 x 64 through the layer's API only. On the OpenGL backend the
// pixels are read back; on the null device the same draws are checked through its call log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "webgpu/layer/gl/tests/gl_test_support.hpp"
#include "webgpu/null_device.hpp"
#include "webgpu/webgpu_cpp.h"

namespace {

constexpr uint32_t kSize = 64;

const char* kFlatShader = R"(
struct Params {
  color: vec4f,
  z: f32,
  pad0: f32,
  pad1: f32,
  pad2: f32,
}
var<immediate> params: Params;

@vertex fn vs(@location(0) p: vec2f) -> @builtin(position) vec4f {
  return vec4f(p, params.z, 1.0);
}

@fragment fn fs() -> @location(0) vec4f {
  return params.color;
}

@fragment fn fs_depth(@builtin(position) frag: vec4f) -> @location(0) vec4f {
  return vec4f(frag.z, 0.0, 0.0, 1.0);
}
)";

const char* kTexturedShader = R"(
@group(0) @binding(0) var image: texture_2d<f32>;
@group(0) @binding(1) var nearest: sampler;

struct VOut {
  @builtin(position) position: vec4f,
  @location(0) uv: vec2f,
}

@vertex fn vs(@builtin(vertex_index) i: u32) -> VOut {
  var corners = array<vec2f, 3>(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  var out: VOut;
  out.position = vec4f(corners[i], 0.0, 1.0);
  out.uv = vec2f(corners[i].x * 0.5 + 0.5, 0.5 - corners[i].y * 0.5);
  return out;
}

@fragment fn fs(in: VOut) -> @location(0) vec4f {
  return textureSample(image, nearest, in.uv);
}
)";

struct Params {
  float color[4];
  float z;
  float pad[3];
};

// Two triangles each: a counter-clockwise quad (as NDC sees it) and a clockwise one.
std::vector<float> quad(float x0, float y0, float x1, float y1, bool clockwise) {
  if (clockwise) {
    return {x0, y0, x1, y1, x1, y0, x0, y0, x0, y1, x1, y1};
  }
  return {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
}

struct PipelineOptions {
  const char* fragmentEntry = "fs";
  wgpu::TextureFormat format = wgpu::TextureFormat::RGBA8Unorm;
  wgpu::FrontFace frontFace = wgpu::FrontFace::CCW;
  wgpu::CullMode cullMode = wgpu::CullMode::None;
  bool depth = false;
  wgpu::CompareFunction depthCompare = wgpu::CompareFunction::Always;
  bool blendConstant = false;
};

// One target, an optional depth buffer, and what a row of the table draws into them.
struct Frame {
  explicit Frame(gl_test::Gpu& g) : gpu(g) {}
  gl_test::Gpu& gpu;
  wgpu::TextureFormat format = wgpu::TextureFormat::RGBA8Unorm;
  float depthClear = 0.0f;
  wgpu::Texture target;
  wgpu::Texture depth;

  wgpu::RenderPipeline pipeline(const PipelineOptions& o) {
    wgpu::ShaderModule module = gpu.module(kFlatShader);
    wgpu::PipelineLayoutDescriptor layoutDesc;
    layoutDesc.immediateSize = sizeof(Params);
    wgpu::PipelineLayout layout = gpu.device.CreatePipelineLayout(&layoutDesc);
    wgpu::VertexAttribute attribute;
    attribute.format = wgpu::VertexFormat::Float32x2;
    attribute.shaderLocation = 0;
    wgpu::VertexBufferLayout buffer;
    buffer.arrayStride = 8;
    buffer.attributeCount = 1;
    buffer.attributes = &attribute;
    wgpu::BlendState blend;
    blend.color = {wgpu::BlendOperation::Add, wgpu::BlendFactor::Constant, wgpu::BlendFactor::Zero};
    blend.alpha = {wgpu::BlendOperation::Add, wgpu::BlendFactor::One, wgpu::BlendFactor::Zero};
    wgpu::ColorTargetState color;
    color.format = o.format;
    color.blend = o.blendConstant ? &blend : nullptr;
    wgpu::FragmentState fragment;
    fragment.module = module;
    fragment.entryPoint = o.fragmentEntry;
    fragment.targetCount = 1;
    fragment.targets = &color;
    wgpu::DepthStencilState depthState;
    depthState.format = wgpu::TextureFormat::Depth32Float;
    depthState.depthWriteEnabled = wgpu::OptionalBool::True;
    depthState.depthCompare = o.depthCompare;
    wgpu::RenderPipelineDescriptor desc;
    desc.layout = layout;
    desc.vertex.module = module;
    desc.vertex.entryPoint = "vs";
    desc.vertex.bufferCount = 1;
    desc.vertex.buffers = &buffer;
    desc.primitive.frontFace = o.frontFace;
    desc.primitive.cullMode = o.cullMode;
    desc.depthStencil = o.depth ? &depthState : nullptr;
    desc.fragment = &fragment;
    return gpu.device.CreateRenderPipeline(&desc);
  }

  // Clears the target to transparent black (and the depth buffer) and runs `body` in the pass.
  void draw(const std::function<void(wgpu::RenderPassEncoder&)>& body, bool withDepth = false) {
    target = gpu.texture(kSize, kSize, format, wgpu::TextureUsage::RenderAttachment | wgpu::TextureUsage::CopySrc);
    wgpu::RenderPassColorAttachment color;
    color.view = target.CreateView();
    color.loadOp = wgpu::LoadOp::Clear;
    color.storeOp = wgpu::StoreOp::Store;
    color.clearValue = {0, 0, 0, 0};
    wgpu::RenderPassDepthStencilAttachment depthAttachment;
    wgpu::RenderPassDescriptor pass;
    pass.colorAttachmentCount = 1;
    pass.colorAttachments = &color;
    if (withDepth) {
      depth = gpu.texture(kSize, kSize, wgpu::TextureFormat::Depth32Float, wgpu::TextureUsage::RenderAttachment);
      depthAttachment.view = depth.CreateView();
      depthAttachment.depthLoadOp = wgpu::LoadOp::Clear;
      depthAttachment.depthStoreOp = wgpu::StoreOp::Store;
      depthAttachment.depthClearValue = depthClear;
      pass.depthStencilAttachment = &depthAttachment;
    }
    wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
    wgpu::RenderPassEncoder render = encoder.BeginRenderPass(&pass);
    body(render);
    render.End();
    gpu.submit(encoder);
  }

  // Draws `vertices` with the pipeline, colour and depth given.
  void shape(wgpu::RenderPassEncoder& render, const wgpu::RenderPipeline& p, const std::vector<float>& vertices,
             Params params) {
    wgpu::Buffer buffer =
        gpu.buffer_with(vertices.data(), vertices.size() * sizeof(float), wgpu::BufferUsage::Vertex);
    render.SetPipeline(p);
    render.SetVertexBuffer(0, buffer, 0, vertices.size() * sizeof(float));
    render.SetImmediates(0, &params, sizeof(params));
    render.Draw(static_cast<uint32_t>(vertices.size() / 2), 1, 0, 0);
  }
};

constexpr Params kWhite{{1, 1, 1, 1}, 0.5f, {}};
constexpr Params kRedAt(float z) { return {{1, 0, 0, 1}, z, {}}; }
constexpr Params kGreenAt(float z) { return {{0, 1, 0, 1}, z, {}}; }

uint32_t at(const std::vector<uint32_t>& texels, uint32_t x, uint32_t y) { return texels[y * kSize + x]; }

struct ConventionCase {
  const char* name;
  // Draws the case into a fresh frame.
  std::function<void(Frame&)> draw;
  // The pixels read back on the OpenGL backend.
  std::function<void(Frame&)> check_pixels;
  // On the null device: a call that must be in the log, with text its arguments hold.
  const char* call;
  const char* args;
};

const std::vector<ConventionCase>& convention_cases() {
  static const std::vector<ConventionCase> cases = {
      {"TextureRowZeroLandsAtTheTop",
       [](Frame& f) {
         // Row 0 red, every other row blue, sampled across the whole target.
         std::vector<uint32_t> texels(4 * 4, 0xFFFF0000);
         for (int x = 0; x < 4; ++x) {
           texels[x] = 0xFF0000FF;
         }
         wgpu::Texture image = f.gpu.texture(4, 4, wgpu::TextureFormat::RGBA8Unorm,
                                             wgpu::TextureUsage::TextureBinding | wgpu::TextureUsage::CopyDst);
         wgpu::TexelCopyTextureInfo target;
         target.texture = image;
         wgpu::TexelCopyBufferLayout layout;
         layout.bytesPerRow = 16;
         wgpu::Extent3D size{4, 4, 1};
         f.gpu.queue.WriteTexture(&target, texels.data(), texels.size() * 4, &layout, &size);
         wgpu::BindGroupLayoutEntry entries[2];
         entries[0].binding = 0;
         entries[0].visibility = wgpu::ShaderStage::Fragment;
         entries[0].texture.sampleType = wgpu::TextureSampleType::Float;
         entries[1].binding = 1;
         entries[1].visibility = wgpu::ShaderStage::Fragment;
         entries[1].sampler.type = wgpu::SamplerBindingType::Filtering;
         wgpu::BindGroupLayoutDescriptor groupLayoutDesc;
         groupLayoutDesc.entryCount = 2;
         groupLayoutDesc.entries = entries;
         wgpu::BindGroupLayout groupLayout = f.gpu.device.CreateBindGroupLayout(&groupLayoutDesc);
         wgpu::PipelineLayoutDescriptor layoutDesc;
         layoutDesc.bindGroupLayoutCount = 1;
         layoutDesc.bindGroupLayouts = &groupLayout;
         wgpu::PipelineLayout pipelineLayout = f.gpu.device.CreatePipelineLayout(&layoutDesc);
         wgpu::Sampler sampler = f.gpu.device.CreateSampler();
         wgpu::BindGroupEntry bound[2];
         bound[0].binding = 0;
         bound[0].textureView = image.CreateView();
         bound[1].binding = 1;
         bound[1].sampler = sampler;
         wgpu::BindGroupDescriptor groupDesc;
         groupDesc.layout = groupLayout;
         groupDesc.entryCount = 2;
         groupDesc.entries = bound;
         wgpu::BindGroup group = f.gpu.device.CreateBindGroup(&groupDesc);
         wgpu::ShaderModule module = f.gpu.module(kTexturedShader);
         wgpu::ColorTargetState color;
         color.format = wgpu::TextureFormat::RGBA8Unorm;
         wgpu::FragmentState fragment;
         fragment.module = module;
         fragment.targetCount = 1;
         fragment.targets = &color;
         wgpu::RenderPipelineDescriptor desc;
         desc.layout = pipelineLayout;
         desc.vertex.module = module;
         desc.fragment = &fragment;
         wgpu::RenderPipeline pipeline = f.gpu.device.CreateRenderPipeline(&desc);
         f.draw([&](wgpu::RenderPassEncoder& render) {
           render.SetPipeline(pipeline);
           render.SetBindGroup(0, group, 0, nullptr);
           render.Draw(3, 1, 0, 0);
         });
       },
       [](Frame& f) {
         std::vector<uint32_t> texels = f.gpu.read_rgba8(f.target, kSize, kSize);
         ASSERT_EQ(texels.size(), kSize * kSize);
         for (uint32_t y : {0u, 15u, 16u, 63u}) {
           EXPECT_EQ(at(texels, 32, y), y < 16 ? 0xFF0000FFu : 0xFFFF0000u) << "row " << y;
         }
       },
       "QueueWriteTexture", "bytesPerRow=16"},
      {"ScissorTouchesOnlyItsRows",
       [](Frame& f) {
         wgpu::RenderPipeline p = f.pipeline({});
         f.draw([&](wgpu::RenderPassEncoder& render) {
           render.SetScissorRect(0, 0, 16, 8);
           f.shape(render, p, quad(-1, -1, 1, 1, false), kWhite);
         });
       },
       [](Frame& f) {
         std::vector<uint32_t> texels = f.gpu.read_rgba8(f.target, kSize, kSize);
         ASSERT_EQ(texels.size(), kSize * kSize);
         for (uint32_t y = 0; y < kSize; ++y) {
           for (uint32_t x = 0; x < kSize; ++x) {
             ASSERT_EQ(at(texels, x, y), x < 16 && y < 8 ? 0xFFFFFFFFu : 0u) << x << "," << y;
           }
         }
       },
       "RenderPassEncoderSetScissorRect", "x=0, y=0, width=16, height=8"},
      {"ClockwiseFrontFacesAreCulled",
       [](Frame& f) {
         PipelineOptions o;
         o.frontFace = wgpu::FrontFace::CW;
         o.cullMode = wgpu::CullMode::Front;
         wgpu::RenderPipeline p = f.pipeline(o);
         f.draw([&](wgpu::RenderPassEncoder& render) {
           // Left: counter-clockwise, a back face here, kept. Right: clockwise, the front face, culled.
           f.shape(render, p, quad(-1, -1, 0, 1, false), kRedAt(0.5f));
           f.shape(render, p, quad(0, -1, 1, 1, true), kGreenAt(0.5f));
         });
       },
       [](Frame& f) {
         std::vector<uint32_t> texels = f.gpu.read_rgba8(f.target, kSize, kSize);
         ASSERT_EQ(texels.size(), kSize * kSize);
         EXPECT_EQ(at(texels, 16, 32), 0xFF0000FFu);
         EXPECT_EQ(at(texels, 48, 32), 0u);
       },
       "DeviceCreateRenderPipeline", "frontFace=CW, cullMode=Front"},
      {"ReversedDepthKeepsTheNearerShape",
       [](Frame& f) {
         PipelineOptions o;
         o.depth = true;
         o.depthCompare = wgpu::CompareFunction::Greater;
         wgpu::RenderPipeline p = f.pipeline(o);
         f.depthClear = 0.0f;
         f.draw(
             [&](wgpu::RenderPassEncoder& render) {
               // Larger depth is nearer: the red shape at 0.5 hides the later green one at 0.25 where they overlap.
               f.shape(render, p, quad(-1, -1, 0.5f, 1, false), kRedAt(0.5f));
               f.shape(render, p, quad(-0.5f, -1, 1, 1, false), kGreenAt(0.25f));
             },
             true);
       },
       [](Frame& f) {
         std::vector<uint32_t> texels = f.gpu.read_rgba8(f.target, kSize, kSize);
         ASSERT_EQ(texels.size(), kSize * kSize);
         EXPECT_EQ(at(texels, 4, 32), 0xFF0000FFu);
         EXPECT_EQ(at(texels, 32, 32), 0xFF0000FFu);
         EXPECT_EQ(at(texels, 60, 32), 0xFF00FF00u);
       },
       "DeviceCreateRenderPipeline", "depthCompare=Greater"},
      {"ViewportDepthRangeIsHonoured",
       [](Frame& f) {
         PipelineOptions o;
         o.fragmentEntry = "fs_depth";
         o.format = wgpu::TextureFormat::R32Float;
         wgpu::RenderPipeline p = f.pipeline(o);
         f.format = wgpu::TextureFormat::R32Float;
         f.draw([&](wgpu::RenderPassEncoder& render) {
           render.SetViewport(0, 0, kSize, kSize, 0.25f, 0.75f);
           f.shape(render, p, quad(-1, -1, 0, 1, false), kRedAt(0.0f));
           f.shape(render, p, quad(0, -1, 1, 1, false), kRedAt(1.0f));
         });
       },
       [](Frame& f) {
         std::vector<float> depths = f.gpu.read_r32f(f.target, kSize, kSize);
         ASSERT_EQ(depths.size(), kSize * kSize);
         EXPECT_NEAR(depths[32 * kSize + 16], 0.25f, 1e-6f);
         EXPECT_NEAR(depths[32 * kSize + 48], 0.75f, 1e-6f);
       },
       "RenderPassEncoderSetViewport", "minDepth=0.25, maxDepth=0.75"},
      {"BlendConstantIsApplied",
       [](Frame& f) {
         PipelineOptions o;
         o.blendConstant = true;
         wgpu::RenderPipeline p = f.pipeline(o);
         f.draw([&](wgpu::RenderPassEncoder& render) {
           wgpu::Color constant{0.5, 0.25, 1.0, 1.0};
           render.SetBlendConstant(&constant);
           f.shape(render, p, quad(-1, -1, 1, 1, false), kWhite);
         });
       },
       [](Frame& f) {
         std::vector<uint32_t> texels = f.gpu.read_rgba8(f.target, kSize, kSize);
         ASSERT_EQ(texels.size(), kSize * kSize);
         uint32_t p = at(texels, 32, 32);
         EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 1);
         EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 64, 1);
         EXPECT_EQ((p >> 16) & 0xFF, 255u);
         EXPECT_EQ(p >> 24, 255u);
       },
       "RenderPassEncoderSetBlendConstant", "r=0.5, g=0.25, b=1, a=1"},
  };
  return cases;
}

class Conventions : public ::testing::TestWithParam<size_t> {};

TEST_P(Conventions, HoldOnTheOpenGLBackend) {
  const ConventionCase& c = convention_cases()[GetParam()];
  gl_test::Gpu gpu;
  std::string why;
  ASSERT_TRUE(gpu.open(wgpu::BackendType::OpenGL, why)) << why;
  Frame frame(gpu);
  c.draw(frame);
  c.check_pixels(frame);
  EXPECT_TRUE(gpu.errors.messages.empty()) << gpu.errors.messages.front();
}

TEST_P(Conventions, AreRecordedOnTheNullDevice) {
  const ConventionCase& c = convention_cases()[GetParam()];
  dadaza::webgpu::null::clear_call_log();
  gl_test::Gpu gpu;
  std::string why;
  ASSERT_TRUE(gpu.open(wgpu::BackendType::Null, why)) << why;
  Frame frame(gpu);
  c.draw(frame);
  EXPECT_TRUE(gpu.errors.messages.empty()) << gpu.errors.messages.front();
  bool found = false;
  for (const auto& record : dadaza::webgpu::null::calls_named(c.call)) {
    found = found || record.args.find(c.args) != std::string::npos;
  }
  EXPECT_TRUE(found) << c.call << " with " << c.args;
}

INSTANTIATE_TEST_SUITE_P(Table, Conventions, ::testing::Range<size_t>(0, 6),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(convention_cases()[info.param].name);
                         });

}  // namespace
