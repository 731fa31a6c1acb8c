#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gfx/gfx.hpp"
#include "gx/shader.hpp"
#include "shader_test_support.hpp"
#include "testing/gx_shader_corpus.hpp"
#include "testing/sdk_log.hpp"
#include "webgpu/null_device.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

namespace shader_module_tests {
namespace {

using namespace dadaza::gx;
using shader_test::count_of;
using shader_test::has;
using shader_test::source_of;
using shader_test::struct_members;

// Channel 0 unlit from the vertex colour, one stage reading only its rasterised colour and alpha.
ShaderConfig plain_config() {
  ShaderConfig c;
  c.vtxAttrs[GX_VA_POS] = {GX_DIRECT, 3, GX_F32, 0, 0, 0, 0, 0};
  c.vtxAttrs[GX_VA_CLR0] = {GX_DIRECT, 1, GX_RGBA8, 12, 0, 0, 0, 0};
  c.vertexSize = 16;
  c.colorChannels[0].matSrc = 1;
  c.colorChannels[2].matSrc = 1;
  c.numTevStages = 1;
  c.tevStages[0].colorD = 10;
  c.tevStages[0].alphaD = 5;
  c.tevStages[0].channel = GX_COLOR0A0;
  return c;
}

TEST(ShaderModule, PlainDrawHasOnlyTheFixedMembers) {
  testing_support::SdkLogCapture log;
  std::string text = source_of(plain_config());
  EXPECT_EQ(struct_members(text, "Uniform"),
            (std::vector<std::string>{"render_viewport_size", "logical_viewport_size", "proj", "postex_mtx", "nrm_mtx",
                                      "texcoord_scale"}));
  EXPECT_EQ(struct_members(text, "VertexOutput"), (std::vector<std::string>{"pos", "cc0"}));
  EXPECT_TRUE(has(text, "\n    @location(0) cc0: vec4f,"));
  EXPECT_FALSE(has(text, "struct Light"));
  EXPECT_FALSE(has(text, "struct Fog"));
  EXPECT_FALSE(has(text, "FragmentOutput"));
  EXPECT_FALSE(has(text, "@group(2)"));
  EXPECT_TRUE(has(text, "fn fs_main(in: VertexOutput) -> @location(0) vec4f {"));
  EXPECT_TRUE(has(text, "\n    return prev;\n}\n"));
  EXPECT_EQ(text.rfind("}\n"), text.size() - 2);
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST(ShaderModule, TemplateOrderAndHelperLibrary) {
  std::string text = source_of(plain_config());
  // The helpers come first, each followed by an empty line, in their fixed order.
  EXPECT_EQ(text.rfind("fn bswap32(v: u32, le: bool) -> u32 {", 0), 0u);
  std::vector<std::string> order = {"fn bswap32(", "fn bswap16(", "fn load_word(", "fn load_u8(", "fn load_u32_raw(",
                                    "fn load_u16(", "fn load_u24(", "fn load_u32(", "fn load_f32(", "fn raw_fetch_u8_1(",
                                    "fn raw_fetch_u8_4(", "fn raw_fetch_u16_1(", "fn raw_fetch_f32_4(", "fn fetch_u8_1(",
                                    "fn fetch_s8_1(", "fn fetch_u8_2(", "fn fetch_s16_4(", "fn fetch_f32_1(",
                                    "fn fetch_rgb565(", "fn fetch_rgba8(", "fn tev_overflow_f32(", "fn tev_overflow_vec4f(",
                                    "struct Immediate {", "var<immediate> imm: Immediate;", "struct Uniform {",
                                    "var<storage, read> vbuf: array<u32>;", "var<storage, read> abuf: array<u32>;",
                                    "var<uniform> ubuf: Uniform;", "struct VertexOutput {", "@vertex\nfn vs_main(",
                                    "@fragment\nfn fs_main("};
  size_t at = 0;
  for (const std::string& marker : order) {
    size_t found = text.find(marker, at);
    ASSERT_NE(found, std::string::npos) << marker;
    at = found;
  }
  EXPECT_EQ(struct_members(text, "Immediate"),
            (std::vector<std::string>{"vtx_start", "current_pnmtx", "fog_range_base", "_pad", "array_start0",
                                      "array_start1", "array_start2"}));
  EXPECT_TRUE(has(text, "\n}\n\nfn bswap16("));
  EXPECT_TRUE(has(text, "@group(0) @binding(0)\nvar<storage, read> vbuf"));
  EXPECT_TRUE(has(text, "@group(1) @binding(0)\nvar<uniform> ubuf: Uniform;\n\nstruct VertexOutput {"));
  EXPECT_TRUE(has(text, "fn vs_main(\n    @builtin(vertex_index) vidx: u32\n) -> VertexOutput {\n    var out: VertexOutput;"));
  // The load guard explains itself.
  EXPECT_TRUE(has(text, "exploding vertices"));
}

TEST(ShaderModule, DualSourceEnablesTheExtensionFirst) {
  std::string text = source_of(plain_config(), DstAlphaMode::DualSource);
  EXPECT_EQ(text.rfind("enable dual_source_blending;\nfn bswap32(", 0), 0u);
  EXPECT_TRUE(has(text, "@location(0) @blend_src(0) color: vec4f,\n    @location(0) @blend_src(1) blend: vec4f,"));
  EXPECT_TRUE(has(text, "-> FragmentOutput {"));
  EXPECT_TRUE(has(text, "\n    return FragmentOutput(vec4f(prev.rgb, 1.0), prev);\n}"));
  EXPECT_FALSE(has(source_of(plain_config(), DstAlphaMode::ForceOne), "enable"));
}

TEST(ShaderModule, SameArgumentsGiveTheSameTextAndLabel) {
  ShaderConfig config = plain_config();
  EXPECT_EQ(source_of(config), source_of(config));
  uint64_t hash = shader_hash(config, DstAlphaMode::None, kNoNormalOutput);
  EXPECT_EQ(hash, shader_hash(config, DstAlphaMode::None, kNoNormalOutput));
  EXPECT_NE(hash, shader_hash(config, DstAlphaMode::ForceOne, kNoNormalOutput));
  EXPECT_NE(hash, shader_hash(config, DstAlphaMode::None, 1));
  // Every byte of the key counts, padding included.
  for (size_t offset : {size_t{0}, size_t{5}, sizeof(ShaderConfig) / 2, sizeof(ShaderConfig) - 1}) {
    ShaderConfig changed = config;
    reinterpret_cast<uint8_t*>(&changed)[offset] ^= 1;
    EXPECT_NE(shader_hash(changed, DstAlphaMode::None, kNoNormalOutput), hash) << offset;
  }
}

TEST(ShaderModule, NormalLocationIsTheLastNormalTarget) {
  dadaza::gfx::RenderTargetLayout layout;
  layout.colorCount = 1;
  layout.colors[0].kind = dadaza::gfx::ColorTargetKind::SceneColor;
  EXPECT_EQ(normal_output_location(layout), kNoNormalOutput);
  layout.colorCount = 3;
  layout.colors[1].kind = dadaza::gfx::ColorTargetKind::SceneNormals;
  layout.colors[2].kind = dadaza::gfx::ColorTargetKind::SceneNormals;
  EXPECT_EQ(normal_output_location(layout), 2u);
  // Entries past the count are not targets.
  layout.colorCount = 2;
  EXPECT_EQ(normal_output_location(layout), 1u);
}

TEST(ShaderModule, TextureMapFiveAloneBindsAtTenAndEleven) {
  ShaderConfig config = plain_config();
  config.vtxAttrs[GX_VA_TEX0] = {GX_DIRECT, 2, GX_F32, 16, 0, 0, 0, 0};
  config.vertexSize = 24;
  config.tcgs[0].src = 4;
  config.tevStages[0].colorC = 8;
  config.tevStages[0].texCoord = 0;
  config.tevStages[0].texMap = 5;
  std::string text = source_of(config);
  EXPECT_TRUE(has(text, "\n@group(2) @binding(10)\nvar tex5: texture_2d<f32>;\n@group(2) @binding(11)\nvar tex5_samp: sampler;"));
  EXPECT_EQ(count_of(text, "@group(2)"), 2u);
  EXPECT_EQ(struct_members(text, "Uniform").back(), "tex5_size_bias");
}

TEST(ShaderModule, BuildShaderLabelsTheModuleWithItsHash) {
  namespace null = dadaza::webgpu::null;
  wgpu::Instance instance = wgpu::CreateInstance(nullptr);
  wgpu::RequestAdapterOptions options;
  options.backendType = wgpu::BackendType::Null;
  wgpu::Adapter adapter;
  instance.RequestAdapter(&options, wgpu::CallbackMode::AllowSpontaneous,
                          [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView) { adapter = std::move(a); });
  ASSERT_TRUE(adapter);
  wgpu::Device device;
  adapter.RequestDevice(nullptr, wgpu::CallbackMode::AllowSpontaneous,
                        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { device = std::move(d); });
  ASSERT_TRUE(device);
  dadaza::webgpu::g_device = device;
  null::clear_call_log();

  dadaza::gfx::RenderTargetLayout layout;
  layout.colorCount = 2;
  layout.colors[0].kind = dadaza::gfx::ColorTargetKind::SceneColor;
  layout.colors[1].kind = dadaza::gfx::ColorTargetKind::SceneNormals;
  ShaderConfig config = plain_config();
  wgpu::ShaderModule module = build_shader(config, layout, DstAlphaMode::None);
  EXPECT_TRUE(module);
  auto calls = null::calls_named("DeviceCreateShaderModule");
  ASSERT_EQ(calls.size(), 1u);
  std::string label = fmt::format("GX Shader {:x}", shader_hash(config, DstAlphaMode::None, 1));
  EXPECT_TRUE(has(calls[0].args, label)) << calls[0].args;
  module = nullptr;
  dadaza::webgpu::g_device = nullptr;
}

TEST(ShaderModule, HelperLibraryIsWellFormed) {
  std::vector<std::string> problems = shader_test::structure_problems(source_of(plain_config()), false);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
}

// Keys read back from storage can hold anything: every generated module stays well formed.
TEST(ShaderModule, ArbitraryKeysGiveWellFormedModules) {
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>((seed >> 33) % bound);
  };
  // Mostly values from the tables, now and then one outside.
  auto pick = [&](uint32_t tableSize) { return next(8) == 0 ? next(300) : next(tableSize); };
  testing_support::SdkLogCapture log;
  for (int round = 0; round < 60; ++round) {
    ShaderConfig c;
    c.vertexSize = static_cast<uint8_t>(next(256));
    c.lineMode = next(4);
    c.fogType = static_cast<uint8_t>(pick(16));
    c.fogRangeEnabled = next(2);
    for (uint32_t a = 0; a <= GX_VA_TEX7; ++a) {
      if (next(2) == 0 && a != GX_VA_POS) {
        continue;
      }
      c.vtxAttrs[a] = {static_cast<uint8_t>(1 + pick(3)), static_cast<uint8_t>(pick(10)), static_cast<uint8_t>(pick(6)),
                       static_cast<uint8_t>(next(64)), static_cast<uint8_t>(next(32)), static_cast<uint8_t>(next(32)),
                       static_cast<uint8_t>(next(2)), static_cast<uint8_t>(next(2))};
    }
    for (TevSwap& swap : c.tevSwapTable) {
      swap = {pick(4), pick(4), pick(4), pick(4)};
    }
    c.numTevStages = 1 + pick(16);
    for (TevStage& s : c.tevStages) {
      s.colorA = pick(16), s.colorB = pick(16), s.colorC = pick(16), s.colorD = pick(16);
      s.alphaA = pick(8), s.alphaB = pick(8), s.alphaC = pick(8), s.alphaD = pick(8);
      s.colorOp = pick(16), s.alphaOp = next(2) == 0 ? pick(16) : next(2);
      s.colorBias = pick(3), s.colorScale = pick(4), s.colorOut = pick(4), s.colorClamp = next(2) != 0;
      s.alphaBias = pick(3), s.alphaScale = pick(4), s.alphaOut = pick(4), s.alphaClamp = next(2) != 0;
      s.kcSel = pick(32), s.kaSel = pick(32);
      s.texCoord = next(4) == 0 ? 255 : pick(8), s.texMap = next(4) == 0 ? 255 : pick(8);
      s.channel = next(4) == 0 ? 255 : pick(9), s.rasSwap = pick(4), s.texSwap = pick(4);
      s.indStage = pick(4), s.indFormat = pick(4), s.indBias = pick(8), s.indAlphaSel = pick(4);
      s.indMtx = next(2) == 0 ? 0 : pick(12), s.indWrapS = next(2) == 0 ? 0 : pick(7);
      s.indWrapT = next(2) == 0 ? 0 : pick(7), s.indUtcLod = false, s.indAddPrev = next(4) == 0;
    }
    for (ColorChannelConfig& ch : c.colorChannels) {
      ch.matSrc = pick(2), ch.ambSrc = pick(2), ch.diffFn = pick(3), ch.attnFn = pick(3);
      ch.lightingEnabled = next(2) != 0;
    }
    for (TexGenState& t : c.tcgs) {
      t.type = pick(11), t.src = next(3) == 0 ? pick(21) : 4 + next(8);
      t.mtx = next(2) == 0 ? 60 : 3 * pick(20), t.postMtx = next(2) == 0 ? 125 : 64 + 3 * pick(20);
      t.normalize = next(2) != 0, t.embossSrc = static_cast<uint8_t>(pick(8));
    }
    c.alphaCompare = {pick(8), next(256), pick(4), pick(8), next(256)};
    c.numIndStages = pick(5);
    for (IndStage& ind : c.indStages) {
      ind = {next(5) == 0 ? 255 : pick(8), next(5) == 0 ? 255 : pick(8), pick(9), pick(9)};
    }
    auto mode = static_cast<DstAlphaMode>(next(3));
    uint32_t normalLocation = next(2) == 0 ? kNoNormalOutput : 1;
    std::string text = source_of(c, mode, normalLocation);
    std::vector<std::string> problems = shader_test::structure_problems(text);
    EXPECT_TRUE(problems.empty()) << "round " << round << ": " << (problems.empty() ? "" : problems.front());
    dadaza::wgsl::CheckResult checked = dadaza::wgsl::check(text);
    EXPECT_TRUE(checked.ok()) << "round " << round << ": " << (checked.error ? checked.error->text() : std::string());
  }
}

// Every configuration of the shared table gives a well-formed module that the WebGPU layer's WGSL front end
// accepts; only the stand-in entries log.
TEST(ShaderModule, EveryCorpusConfigurationIsWellFormed) {
  const auto& corpus = testing_support::gx_shader_corpus();
  ASSERT_GE(corpus.size(), 40u);
  for (const testing_support::GxShaderCase& entry : corpus) {
    testing_support::SdkLogCapture log;
    std::string text = testing_support::gx_shader_text(entry);
    std::vector<std::string> problems = shader_test::structure_problems(text);
    std::string listed;
    for (const std::string& problem : problems) {
      listed += "\n  " + problem;
    }
    EXPECT_TRUE(problems.empty()) << entry.name << ":" << listed;
    dadaza::wgsl::CheckResult checked = dadaza::wgsl::check(text);
    EXPECT_TRUE(checked.ok()) << entry.name << ": " << (checked.error ? checked.error->text() : std::string());
    EXPECT_EQ(log.lines().empty(), !entry.usesStandIns) << entry.name;
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.module, "dadaza::gfx::gx");
      EXPECT_EQ(line.level, DADAZA_LOG_ERROR);
    }
    // Each stand-in message is logged once per module.
    std::vector<std::string> messages = log.messages();
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(std::adjacent_find(messages.begin(), messages.end()), messages.end()) << entry.name;
  }
}

}  // namespace
}  // namespace shader_module_tests
