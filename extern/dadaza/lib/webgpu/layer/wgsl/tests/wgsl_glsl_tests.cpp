#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "testing/gx_shader_corpus.hpp"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"
#include "webgpu/layer/wgsl/glsl.hpp"
#include "webgpu/layer/wgsl/tests/wgsl_corpus.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgsl {
namespace {

glsl::Program emitted(const std::string& source, const std::string& entry) {
  CheckResult r = check(source);
  EXPECT_TRUE(r.ok()) << (r.error ? r.error->text() : std::string());
  if (!r.ok()) {
    return {};
  }
  const EntryPoint* ep = r.module->entry_point(entry);
  EXPECT_NE(ep, nullptr) << entry;
  if (ep == nullptr) {
    return {};
  }
  glsl::Program p = glsl::emit(*r.module, *ep);
  EXPECT_EQ(p.error, "");
  return p;
}

// Runs glslangValidator over programs written to `dir`; empty when every one is accepted, else its report.
std::string glslang_report(const testing_support::TempDir& dir,
                           const std::vector<std::pair<std::string, std::string>>& files) {
  std::string command = "glslangValidator";
  for (const auto& [name, source] : files) {
    testing_support::write_file(dir / name, source);
    command += " " + (dir / name).string();
  }
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return "cannot start glslangValidator";
  }
  std::string output;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
    output += buffer.data();
  }
  int status = pclose(pipe);
  return status == 0 ? std::string() : output.empty() ? "glslangValidator failed" : output;
}

std::string file_name(size_t n, Stage stage) {
  return fmt::format("p{}{}", n, stage == Stage::Vertex ? ".vert" : stage == Stage::Fragment ? ".frag" : ".comp");
}

std::string glslang_report(const testing_support::TempDir& dir, const std::string& name, Stage stage,
                           const std::string& source) {
  return glslang_report(dir, {{name + file_name(0, stage).substr(2), source}});
}

// Every entry point of the accepted table, the GX shader generator's configurations included, is GLSL 4.50 that
// glslang accepts for OpenGL.
TEST(WgslGlsl, EveryAcceptedEntryPointIsValidGlsl450) {
  std::vector<CorpusEntry> corpus = accepted_corpus();
  testing_support::SdkLogCapture log;  // the stand-in configurations log their replaced values
  for (const testing_support::GxShaderCase& gx : testing_support::gx_shader_corpus()) {
    corpus.push_back({"gx " + gx.name, testing_support::gx_shader_text(gx)});
  }
  testing_support::TempDir dir;
  std::vector<std::pair<std::string, std::string>> files;
  std::string index;
  for (const CorpusEntry& entry : corpus) {
    CheckResult r = check(entry.source);
    ASSERT_TRUE(r.ok()) << entry.name;
    for (const EntryPoint& ep : r.module->entryPoints) {
      glsl::Program p = glsl::emit(*r.module, ep);
      ASSERT_EQ(p.error, "") << entry.name << " " << ep.name;
      std::string name = file_name(files.size(), ep.stage);
      index += fmt::format("{}: {} {}\n", name, entry.name, ep.name);
      files.emplace_back(name, p.source);
    }
  }
  EXPECT_GE(files.size(), 130u);
  EXPECT_EQ(glslang_report(dir, files), "") << index;
}

TEST(WgslGlsl, CopyModuleGivesTwoProgramsWithoutEachOthersFunctions) {
  std::string source = corpus_file("present_copy.wgsl");
  glsl::Program opaque = emitted(source, "fs_opaque");
  glsl::Program premultiplied = emitted(source, "fs_premultiplied_alpha");
  EXPECT_NE(opaque.source.find("fs_opaque("), std::string::npos);
  EXPECT_EQ(opaque.source.find("fs_premultiplied_alpha"), std::string::npos);
  EXPECT_EQ(opaque.source.find("vs_main"), std::string::npos);
  EXPECT_NE(premultiplied.source.find("fs_premultiplied_alpha("), std::string::npos);
  EXPECT_EQ(premultiplied.source.find("fs_opaque"), std::string::npos);
  ASSERT_EQ(opaque.reflection.textureUnits.size(), 1u);
  EXPECT_EQ(opaque.reflection.textureUnits[0].textureBinding, 1u);
  EXPECT_TRUE(opaque.reflection.textureUnits[0].hasSampler);
  EXPECT_EQ(opaque.reflection.textureUnits[0].samplerBinding, 0u);
}

struct Trap {
  const char* what;
  const char* body;         // the statements of a fragment entry point returning a vec4f
  const char* declarations;  // module declarations before it
  std::vector<const char*> expected;
};

TEST(WgslGlsl, SemanticTrapsHaveTheirEmittedForms) {
  const Trap traps[] = {
      {"float remainder truncates", "let a = -5.5;\n  return vec4f(a % 2.0);", "",
       {"wg_fmod(a, 2.0)", "float wg_fmod(float a, float b) {\n  return (a - (b * trunc((a / b))));\n}"}},
      {"round half to even", "let x = 2.5;\n  return vec4f(round(x));", "", {"roundEven(x)"}},
      {"select order, scalar condition", "let c = true;\n  return vec4f(select(1.0, 2.0, c));", "",
       {"(c ? 2.0 : 1.0)"}},
      {"select order, vector condition",
       "let c = vec4<bool>(true, false, true, false);\n  return select(vec4f(1.0), vec4f(2.0), c);", "",
       {"mix(vec4(1.0), vec4(2.0), c)"}},
      {"zero-initialised var read before a write", "var x: vec3f;\n  var n: i32;\n  return vec4f(x, f32(n));", "",
       {"vec3 x = vec3(0.0);", "int n = 0;", "vec4(x, float(n))"}},
      {"row vector times matrix", "let m = mat3x4f(vec4f(1.0), vec4f(2.0), vec4f(3.0));\n  let v = vec4f(1.0) * m;\n"
       "  return vec4f(v, 1.0);", "",
       {"vec3 v = (vec4(1.0) * m);"}},
      {"keyword-named variables",
       "let sample = 1.0;\n  let texture = 2.0;\n  let filter = 3.0;\n  var out = vec4f(sample, texture, filter, 0.0);\n"
       "  return out;",
       "", {"float sample_ = 1.0;", "float texture_ = 2.0;", "float filter_ = 3.0;", "vec4 out_ = "}},
      {"bitcast", "return vec4f(bitcast<f32>(0x3f800000u), f32(bitcast<u32>(1.0)), 0.0, 0.0);", "",
       {"uintBitsToFloat(1065353216u)", "floatBitsToUint(1.0)"}},
      {"extractBits", "let w = 0xABCDu;\n  return vec4f(f32(extractBits(w, 4u, 8u)));", "",
       {"wg_extractBits(w, 4u, 8u)", "bitfieldExtract(e, int(o), int(c))"}},
      {"unpack4x8unorm", "return unpack4x8unorm(0x80FF0000u);", "", {"unpackUnorm4x8(2164195328u)"}},
      {"vector comparison", "let a = vec2f(1.0);\n  let b = vec2f(2.0);\n  return select(vec4f(0.0), vec4f(1.0), all(a < b));",
       "", {"all(lessThan(a, b))"}},
      {"literal suffixes from the inferred type", "let u: u32 = 3;\n  let i = 3;\n  let f: f32 = 3;\n"
       "  return vec4f(f32(u), f32(i), f, 0.0);", "",
       {"uint u = 3u;", "int i = 3;", "float f = 3.0;"}},
      {"integer division and remainder keep WGSL's results",
       "let a = -7;\n  let b = 0;\n  let v = vec2i(4, -4) / vec2i(b, 2);\n"
       "  return vec4f(f32(a / b), f32(a % 2), f32(7u / 2u), f32(v.x));",
       "",
       {"wg_div(a, b)", "wg_rem(a, 2)", "(7u / 2u)", "return (b == 0 || (a == -2147483647 - 1 && b == -1)) ? a : a / b;",
        "return (b == 0 || (a == -2147483647 - 1 && b == -1)) ? int(0) : a - (a / b) * b;",
        "ivec2 safe = mix(b, ivec2(1), keep);"}},
      {"a name with two underscores from a mod", "return vec4f(x__y(1.0));", "fn x__y(a: f32) -> f32 { return a; }",
       {"float x_y_(float a)", "vec4(x_y_(1.0))"}},
  };
  testing_support::TempDir dir;
  int n = 0;
  for (const Trap& t : traps) {
    SCOPED_TRACE(t.what);
    std::string source = fmt::format("{}\n@fragment fn fs() -> @location(0) vec4f {{\n  {}\n}}\n", t.declarations, t.body);
    glsl::Program p = emitted(source, "fs");
    for (const char* e : t.expected) {
      EXPECT_NE(p.source.find(e), std::string::npos) << e << "\n" << p.source;
    }
    EXPECT_EQ(glslang_report(dir, fmt::format("trap{}", n++), Stage::Fragment, p.source), "") << p.source;
  }
}

TEST(WgslGlsl, BindingsFlattenPerPipelineLayout) {
  CheckResult r = check(corpus_file("gx_style.wgsl"));
  ASSERT_TRUE(r.ok());
  const EntryPoint& vs = *r.module->entry_point("vs_main");
  PipelineLayoutInfo layout;
  auto add = [&](uint32_t group, uint32_t binding, BindingKind kind) {
    LayoutBinding b;
    b.group = group;
    b.binding = binding;
    b.kind = kind;
    b.visibility = 3;
    layout.bindings.push_back(b);
  };
  add(1, 0, BindingKind::UniformBuffer);
  add(0, 1, BindingKind::ReadOnlyStorageBuffer);
  add(0, 0, BindingKind::ReadOnlyStorageBuffer);
  add(0, 5, BindingKind::UniformBuffer);  // unused by the module, still counted
  add(2, 0, BindingKind::Texture);
  glsl::Program p = glsl::emit(*r.module, vs, &layout);
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.reflection.uniformBuffers.size(), 1u);
  EXPECT_EQ(p.reflection.uniformBuffers[0].slot, 1u);
  ASSERT_EQ(p.reflection.storageBuffers.size(), 2u);
  EXPECT_EQ(p.reflection.storageBuffers[0].binding, 0u);
  EXPECT_EQ(p.reflection.storageBuffers[0].slot, 0u);
  EXPECT_EQ(p.reflection.storageBuffers[1].slot, 1u);
  EXPECT_NE(p.source.find("layout(std140, binding = 1) uniform wg_ubo_ubuf"), std::string::npos);
  EXPECT_EQ(p.reflection.immediateLocation, 0);
  EXPECT_EQ(p.reflection.immediateSize, 64u);
  EXPECT_TRUE(p.reflection.textureUnits.empty());  // the vertex stage samples nothing
  EXPECT_TRUE(p.reflection.usesInstanceIndex);
  // Pointer parameters are specialised per buffer, through every function that passes them on.
  EXPECT_NE(p.source.find("uint load_word_vbuf(uint word_idx)"), std::string::npos);
  EXPECT_NE(p.source.find("uint load_word_abuf(uint word_idx)"), std::string::npos);
  EXPECT_NE(p.source.find("load_word_vbuf((byte_off / 4u))"), std::string::npos);
  EXPECT_NE(p.source.find("wg_imm[0].x"), std::string::npos);

  layout.bindings.erase(layout.bindings.begin());
  EXPECT_NE(glsl::emit(*r.module, vs, &layout).error.find("'ubuf' (group 1, binding 0) is not in the pipeline layout"),
            std::string::npos);

  const EntryPoint& fs = *r.module->entry_point("fs_main");
  glsl::Program f = glsl::emit(*r.module, fs);
  ASSERT_EQ(f.reflection.fragmentOutputs.size(), 2u);
  EXPECT_EQ(f.reflection.fragmentOutputs[1].location, 0u);
  EXPECT_EQ(f.reflection.fragmentOutputs[1].index, 1u);
  EXPECT_NE(f.source.find("layout(location = 0, index = 1) out vec4"), std::string::npos);
  ASSERT_EQ(f.reflection.textureUnits.size(), 1u);
  EXPECT_EQ(f.reflection.textureUnits[0].textureGroup, 2u);
  EXPECT_EQ(f.reflection.textureUnits[0].samplerBinding, 1u);
}

TEST(WgslGlsl, TextureLoadNeedsOnlyTheTexture) {
  glsl::Program p = emitted(
      "@group(0) @binding(0) var src_samp: sampler;\n"
      "@group(0) @binding(1) var src: texture_2d<i32>;\n"
      "@group(0) @binding(2) var tlut: texture_2d<f32>;\n"
      "@group(0) @binding(3) var unused: texture_2d<f32>;\n"
      "@fragment fn fs(@builtin(position) p: vec4f) -> @location(0) vec4f {\n"
      "  let i = textureLoad(src, vec2i(p.xy), 0).r;\n"
      "  return textureLoad(tlut, vec2i(i, 0), 0);\n"
      "}\n",
      "fs");
  ASSERT_EQ(p.reflection.textureUnits.size(), 2u);
  EXPECT_FALSE(p.reflection.textureUnits[0].hasSampler);
  EXPECT_NE(p.source.find("uniform isampler2D wg_tex_src;"), std::string::npos);
  EXPECT_NE(p.source.find("texelFetch(wg_tex_tlut, ivec2(ivec2(i, 0)), int(0))"), std::string::npos);
  EXPECT_EQ(p.source.find("unused"), std::string::npos);
  EXPECT_EQ(p.source.find("src_samp"), std::string::npos);
}

struct Golden {
  const char* what;
  std::string source;
  const char* entry;
  const char* glsl;
};

TEST(WgslGlsl, GoldenPrograms) {
  const Golden goldens[] = {
      {"vertex stage with a structure of outputs and keyword names", R"(struct V {
    @builtin(position) pos: vec4f,
    @location(0) @interpolate(flat) id: u32,
    @location(1) uv: vec2f,
}

@vertex
fn vs(@builtin(vertex_index) in: u32) -> V {
    var out: V;
    out.pos = vec4f(f32(in), 0.0, 0.0, 1.0);
    out.id = in;
    out.uv = vec2f(0.5);
    return out;
}
)", "vs", R"(#version 450
out gl_PerVertex {
  vec4 gl_Position;
};
struct V {
  vec4 pos;
  uint id;
  vec2 uv;
};
layout(location = 0) flat out uint wg_vary_0;
layout(location = 1) out vec2 wg_vary_1;
V vs(uint in_);
V vs(uint in_) {
  V out_ = V(vec4(0.0), 0u, vec2(0.0));
  out_.pos = vec4(float(in_), 0.0, 0.0, 1.0);
  out_.id = in_;
  out_.uv = vec2(0.5);
  return out_;
}
void main() {
  V wg_result = vs(uint(gl_VertexID));
  gl_Position = wg_result.pos;
  wg_vary_0 = wg_result.id;
  wg_vary_1 = wg_result.uv;
}
)"},
      {"fragment stage sampling with immediates", R"(struct Push {
    tint: vec4f,
    level: u32,
}
var<immediate> push: Push;
@group(0) @binding(0) var s: sampler;
@group(0) @binding(1) var t: texture_2d<f32>;

@fragment
fn fs(@location(1) uv: vec2f) -> @location(0) vec4f {
    return textureSample(t, s, uv) * push.tint * f32(push.level);
}
)", "fs", R"(#version 450
layout(location = 0) uniform uvec4 wg_imm[2];
layout(binding = 0) uniform sampler2D wg_tex_t_s;
layout(location = 1) in vec2 wg_vary_1;
layout(location = 0) out vec4 wg_out_0;
vec4 fs(vec2 uv);
vec4 fs(vec2 uv) {
  return ((texture(wg_tex_t_s, uv) * uintBitsToFloat(wg_imm[0])) * float(wg_imm[1].x));
}
void main() {
  vec4 wg_result = fs(wg_vary_1);
  wg_out_0 = wg_result;
}
)"},
      {"the depth peek compute module", corpus_file("depth_peek.wgsl"), "cs_main", R"(#version 450
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(std430, binding = 0) buffer wg_ssbo_out_z {
  uint out_z[];
};
layout(std140, binding = 0) uniform wg_ubo_params {
  uvec2 dstSize;
  uvec2 srcSize;
  vec2 offset;
  vec2 scale;
} params;
layout(binding = 0) uniform sampler2D wg_tex_src;
void cs_main(uvec3 id);
float load_depth(ivec2 coord);
uint gx_z24(float depth);
uint gx_z24(float depth) {
  return min(uint(clamp(((clamp((1.0 - depth), 0.0, 1.0) * 16777215.0) + 0.5), 0.0, 4294967040.0)), 16777215u);
}
float load_depth(ivec2 coord) {
  return texelFetch(wg_tex_src, ivec2(coord), int(0)).x;
}
void cs_main(uvec3 id) {
  if (((id.x >= params.dstSize.x) || (id.y >= params.dstSize.y))) {
    return;
  }
  vec2 dstCenter = (vec2(uvec2(id.xy)) + vec2(0.5, 0.5));
  ivec2 srcPixel = clamp(ivec2(clamp(floor((params.offset + (dstCenter * params.scale))), -2147483648.0, 2147483520.0)), ivec2(0, 0), (ivec2(params.srcSize) - ivec2(1, 1)));
  float depth = load_depth(srcPixel);
  out_z[((id.y * params.dstSize.x) + id.x)] = gx_z24(depth);
}
void main() {
  cs_main(gl_GlobalInvocationID);
}
)"},
  };
  for (const Golden& g : goldens) {
    SCOPED_TRACE(g.what);
    EXPECT_EQ(emitted(g.source, g.entry).source, g.glsl);
  }
}

}  // namespace
}  // namespace dadaza::wgsl
