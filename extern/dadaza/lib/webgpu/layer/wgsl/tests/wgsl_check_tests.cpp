#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/gx_shader_corpus.hpp"
#include "testing/sdk_log.hpp"
#include "webgpu/layer/wgsl/tests/wgsl_corpus.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgsl {
namespace {

CheckResult checked(const std::string& source) {
  CheckResult r = check(source);
  EXPECT_TRUE(r.ok()) << (r.error ? r.error->text() : std::string()) << "\n" << source;
  return r;
}

TEST(WgslCorpus, EveryAcceptedSourceValidates) {
  std::vector<CorpusEntry> corpus = accepted_corpus();
  ASSERT_GE(corpus.size(), 20u);
  for (const CorpusEntry& entry : corpus) {
    SCOPED_TRACE(entry.name);
    CheckResult r = check(entry.source);
    EXPECT_TRUE(r.ok()) << (r.error ? r.error->text() : std::string());
    if (r.ok()) {
      EXPECT_FALSE(r.module->entryPoints.empty());
    }
  }
}

// The GX shader generator's table of configurations: every generated module validates, with the interface the
// pipeline layout of the GX draws expects.
TEST(WgslCorpus, EveryGxConfigurationValidates) {
  const auto& corpus = testing_support::gx_shader_corpus();
  ASSERT_GE(corpus.size(), 40u);
  testing_support::SdkLogCapture log;  // the stand-in configurations log their replaced values
  for (const testing_support::GxShaderCase& entry : corpus) {
    SCOPED_TRACE(entry.name);
    std::string text = testing_support::gx_shader_text(entry);
    CheckResult r = check(text);
    ASSERT_TRUE(r.ok()) << r.error->text() << "\n" << text;
    const EntryPoint* vs = r.module->entry_point("vs_main");
    const EntryPoint* fs = r.module->entry_point("fs_main");
    ASSERT_TRUE(vs && fs);
    EXPECT_EQ(vs->immediateSize, 64u);
    EXPECT_EQ(check_stage_link(*vs, *fs), "");
    for (const BindingInfo& b : fs->bindings) {
      if (b.group == 2) {
        EXPECT_EQ(b.kind, b.binding % 2 == 0 ? BindingKind::Texture : BindingKind::Sampler);
      }
    }
  }
}

TEST(WgslCorpus, ClearVariantsHaveTheirOutputs) {
  // Colour and normals written: two outputs; nothing selected: a fragment stage without outputs.
  CheckResult both = checked(clear_shader(true, true, true, 2));
  const EntryPoint* fs = both.module->entry_point("fs_main");
  ASSERT_NE(fs, nullptr);
  ASSERT_EQ(fs->outputs.size(), 2u);
  EXPECT_EQ(fs->outputs[0].name, "color");
  EXPECT_EQ(fs->outputs[1].location, 1u);
  CheckResult none = checked(clear_shader(false, false, true, 1));
  EXPECT_TRUE(none.module->entry_point("fs_main")->outputs.empty());
  EXPECT_EQ(none.module->entry_point("vs_main")->builtinOutputs,
            std::vector<BuiltinValue>{BuiltinValue::Position});
}

TEST(WgslInterface, DepthPeekComputeEntry) {
  CheckResult r = checked(corpus_file("depth_peek.wgsl"));
  const EntryPoint* cs = r.module->entry_point("cs_main");
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->stage, Stage::Compute);
  EXPECT_EQ(cs->workgroupSize, (std::array<uint32_t, 3>{8, 8, 1}));
  ASSERT_EQ(cs->bindings.size(), 3u);
  EXPECT_EQ(cs->bindings[0].kind, BindingKind::Texture);
  EXPECT_EQ(cs->bindings[0].texture, TextureKind::Depth2D);
  EXPECT_EQ(cs->bindings[1].kind, BindingKind::StorageBuffer);
  EXPECT_EQ(cs->bindings[1].minSize, 4u);
  EXPECT_EQ(cs->bindings[2].kind, BindingKind::UniformBuffer);
  EXPECT_EQ(cs->bindings[2].minSize, 32u);
  EXPECT_EQ(cs->builtinInputs, std::vector<BuiltinValue>{BuiltinValue::GlobalInvocationId});
  // Callees come before their callers and the entry point is last.
  ASSERT_EQ(cs->functions.size(), 3u);
  EXPECT_EQ(cs->functions.back()->name, "cs_main");
}

TEST(WgslInterface, GxStyleModule) {
  CheckResult r = checked(corpus_file("gx_style.wgsl"));
  EXPECT_TRUE(r.module->dualSourceBlending);
  const EntryPoint* vs = r.module->entry_point("vs_main");
  const EntryPoint* fs = r.module->entry_point("fs_main");
  ASSERT_TRUE(vs && fs);
  EXPECT_EQ(vs->immediateSize, 64u);
  EXPECT_EQ(fs->immediateSize, 64u);  // the fog range table reads imm
  ASSERT_EQ(vs->bindings.size(), 3u);
  EXPECT_EQ(vs->bindings[0].kind, BindingKind::ReadOnlyStorageBuffer);
  EXPECT_EQ(vs->bindings[2].kind, BindingKind::UniformBuffer);
  ASSERT_EQ(fs->bindings.size(), 4u);  // abuf, ubuf, tex0, tex0_samp: no vbuf
  EXPECT_EQ(fs->bindings[0].name, "abuf");
  EXPECT_EQ(fs->bindings[3].kind, BindingKind::Sampler);
  ASSERT_EQ(fs->outputs.size(), 2u);
  EXPECT_EQ(fs->outputs[1].blendSrc, 1u);
  EXPECT_EQ(vs->outputs.size(), 2u);
  EXPECT_EQ(fs->inputs.size(), 2u);
  EXPECT_EQ(check_stage_link(*vs, *fs), "");
  // The uniform block: 2 vec2f, mat4x4f, 30 mat3x4f, 8 lights of 80 bytes, ...
  EXPECT_EQ(vs->bindings[2].minSize, 16u + 64u + 30u * 48u + 8u * 80u + 16u + 32u + 80u + 128u + 96u + 16u);
}

TEST(WgslInterface, CopyModuleHasTwoFragmentEntries) {
  CheckResult r = checked(corpus_file("present_copy.wgsl"));
  std::string problem;
  EXPECT_EQ(find_entry_point(*r.module, "", Stage::Fragment, problem), nullptr);
  EXPECT_NE(problem.find("several fragment entry points"), std::string::npos);
  const EntryPoint* opaque = find_entry_point(*r.module, "fs_opaque", Stage::Fragment, problem);
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(find_entry_point(*r.module, "", Stage::Vertex, problem)->name, "vs_main");
  EXPECT_EQ(find_entry_point(*r.module, "fs_opaque", Stage::Vertex, problem), nullptr);
  EXPECT_NE(problem.find("is a fragment entry point"), std::string::npos);
}

struct Refused {
  const char* what;
  const char* source;
  const char* message;  // part of the message
  uint32_t line;
  uint32_t column;
};

constexpr const char* kVs = "@vertex fn vs() -> @builtin(position) vec4f { return vec4f(); }\n";

const Refused kRefused[] = {
    {"unknown name", "fn f() -> f32 { return y; }", "unknown name 'y'", 1, 24},
    {"binary type mismatch", "fn f(a: f32, b: u32) -> f32 { return a + b; }",
     "type mismatch in binary operation: 'f32' + 'u32'", 1, 40},
    {"vector select sizes", "fn f(c: vec3<bool>) -> vec4f { return select(vec4f(0.0), vec4f(1.0), c); }",
     "'select' condition has 3 components but the values have 4", 1, 70},
    {"assignment to let", "fn f() { let x = 1; x = 2; }", "cannot assign to 'x': it is a let", 1, 21},
    {"missing return", "fn f(a: bool) -> f32 {\n  if (a) { return 1.0; }\n}", "does not return a value on every path",
     1, 4},
    {"recursion", "fn a() -> f32 { return b(); }\nfn b() -> f32 { return a(); }", "recursion is not allowed", 1, 4},
    {"binding twice",
     "@group(0) @binding(1) var a: sampler;\n@group(0) @binding(1) var b: sampler;",
     "binding (group 0, binding 1) is declared twice: 'a' and 'b'", 2, 27},
    {"unknown attribute", "@vertex @fancy fn vs() {}", "unknown attribute @fancy", 1, 10},
    {"unknown builtin", "@vertex fn vs(@builtin(vertex_id) v: u32) -> @builtin(position) vec4f { return vec4f(); }",
     "unknown builtin value 'vertex_id'", 1, 24},
    {"override outside subset", "override scale: f32 = 1.0;", "'override' is outside the supported WGSL subset", 1, 1},
    {"textureStore outside subset", "fn f() { textureStore(); }", "'textureStore' is outside the supported WGSL subset",
     1, 10},
    {"storage texture outside subset", "@group(0) @binding(0) var t: texture_storage_2d<rgba8unorm, write>;",
     "type 'texture_storage_2d' is outside the supported WGSL subset", 1, 30},
    {"unterminated comment", "fn f() {}\n  /* open /* nested */ still open", "unterminated block comment", 2, 3},
    {"builtin in the wrong stage", "@fragment fn fs(@builtin(vertex_index) v: u32) {}",
     "builtin 'vertex_index' cannot be a fragment input", 1, 17},
    {"vertex without position", "@vertex fn vs() {}", "must output @builtin(position)", 1, 12},
    {"blend_src without enable",
     "struct O { @location(0) @blend_src(0) a: vec4f, @location(0) @blend_src(1) b: vec4f }\n"
     "@fragment fn fs() -> O { return O(); }",
     "needs 'enable dual_source_blending;'", 1, 12},
    {"other extension", "enable f16;", "extension 'f16' is outside the supported WGSL subset", 1, 8},
    {"write to read-only storage",
     "@group(0) @binding(0) var<storage> b: array<u32>;\nfn f() { b[0] = 1u; }", "it is read-only", 2, 11},
    {"discard in a vertex stage",
     "fn g() { discard; }\n@vertex fn vs() -> @builtin(position) vec4f { g(); return vec4f(); }",
     "only allowed in fragment shaders", 1, 10},
    {"integer varying without flat",
     "struct V { @builtin(position) p: vec4f, @location(0) i: u32 }\n@vertex fn vs() -> V { return V(); }",
     "needs @interpolate(flat)", 1, 54},
    {"u32 literal out of range", "fn f() -> u32 { return 4294967296u; }", "does not fit in u32", 1, 24},
    {"abstract to u32 out of range", "fn f() -> u32 { return -1; }", "value -1 does not fit in u32", 1, 24},
    {"index out of bounds", "fn f(v: vec3f) -> f32 { return v[3]; }", "index 3 is out of bounds", 1, 34},
    {"bad swizzle", "fn f(v: vec2f) -> f32 { return v.z; }", "swizzle 'z' reaches past", 1, 33},
    {"mixed bitwise without brackets", "fn f(a: u32) -> u32 { return a & 1u | 2u; }", "needs brackets", 1, 37},
    {"break outside a loop", "fn f() { break; }", "'break' outside a loop", 1, 10},
    {"call of an entry point", "@compute @workgroup_size(1) fn c() {}\nfn f() { c(); }",
     "entry point 'c' cannot be called", 2, 10},
    {"compute without workgroup size", "@compute fn c() {}", "needs @workgroup_size", 1, 13},
    {"while outside subset", "fn f() { while (true) {} }", "'while' is outside the supported WGSL subset", 1, 10},
    {"private variable outside subset", "var<private> x: f32;",
     "address space 'private' is outside the supported WGSL subset", 1, 5},
    {"bitcast size", "fn f(v: vec2u) -> f32 { return bitcast<f32>(v); }", "cannot bitcast 'vec2<u32>' to 'f32'", 1,
     32},
    {"unexpected character", "fn f() { let x = 1 $ 2; }", "unexpected character '$'", 1, 20},
    {"unused builtin value", "fn f(x: f32) { sqrt(x); }", "the value of 'sqrt' must be used", 1, 16},
    {"uniform array stride", "@group(0) @binding(0) var<uniform> u: array<f32, 4>;",
     "element stride that is a multiple of 16", 1, 36},
    {"struct contains itself", "struct S { s: S }", "structure 'S' contains itself", 1, 8},
    {"missing semicolon", "fn f() { let x = 1 }", "expected ';', found '}'", 1, 20},
    {"wrong argument count", "fn g(a: f32) -> f32 { return a; }\nfn f() -> f32 { return g(); }",
     "takes 1 arguments, not 0", 2, 24},
};

TEST(WgslRefused, EachWithItsMessageAndPosition) {
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.what);
    CheckResult result = check(r.source);
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_NE(result.error->message.find(r.message), std::string::npos) << result.error->text();
    EXPECT_EQ(result.error->loc.line, r.line) << result.error->text();
    EXPECT_EQ(result.error->loc.column, r.column) << result.error->text();
  }
  (void)kVs;
}

TEST(WgslRefused, DiagnosticTextCarriesThePosition) {
  CheckResult r = check("fn f() -> f32 {\n  return nope;\n}");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->text(), "2:10: unknown name 'nope'");
}

TEST(WgslLimits, PathologicalInputIsRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::string source;
    const char* message;
  };
  std::string deepParens = "fn f() -> f32 { return " + std::string(100000, '(') + "1.0" + std::string(100000, ')') +
                           "; }";
  std::string deepBlocks = "fn f() { " + std::string(100000, '{') + std::string(100000, '}') + " }";
  std::string longChain = "fn f(a: f32) -> f32 { return a";
  for (int i = 0; i < 50000; ++i) {
    longChain += " + a";
  }
  longChain += "; }";
  std::string deepUnary = "fn f(a: f32) -> f32 { return ";
  for (int i = 0; i < 50000; ++i) {
    deepUnary += "- ";
  }
  deepUnary += "a; }";
  std::string nestedTemplates = "fn f() { var a: ";
  for (int i = 0; i < 10000; ++i) {
    nestedTemplates += "array<";
  }
  nestedTemplates += "f32";
  std::string huge = std::string(2u << 20, ' ') + "fn f() {}";
  std::string longName = "fn " + std::string(1000, 'a') + "() {}";
  std::string bigArray = "fn f() { var a: array<f32, 100000000>; }";
  std::string deepIfs = "fn f(c: bool) { ";
  for (int i = 0; i < 10000; ++i) {
    deepIfs += "if (c) { ";
  }
  const Case cases[] = {
      {"deep brackets", deepParens, "nesting deeper than 64 levels"},
      {"deep blocks", deepBlocks, "nesting deeper than 64 levels"},
      {"long operator chain", longChain, "expression deeper than 256 levels"},
      {"deep unary operators", deepUnary, "nesting deeper than 64 levels"},
      {"nested templates", nestedTemplates, "nesting deeper than 64 levels"},
      {"huge source", huge, "exceeds the limit of 1048576 bytes"},
      {"long identifier", longName, "identifier longer than 255 characters"},
      {"huge array", bigArray, "array length 100000000 is outside 1 to 65536"},
      {"deep ifs", deepIfs, "nesting deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckResult r = check(c.source);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error->message.find(c.message), std::string::npos) << r.error->text();
  }
}

TEST(WgslLimits, ManyStructuresInAChainAreBounded) {
  std::string source;
  for (int i = 0; i < 500; ++i) {
    source += fmt::format("struct S{} {{ m: S{} }}\n", i, i + 1);
  }
  source += "struct S500 { m: f32 }\n";
  CheckResult r = check(source);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error->message.find("nested deeper than 64 levels"), std::string::npos) << r.error->text();
}

TEST(WgslTypes, AbstractValuesTakeTheirUsersTypes) {
  CheckResult r = checked(
      "fn f(u: u32, v: vec3f) -> vec3f {\n"
      "  let a = u + 1;\n"
      "  let b = v * 2;\n"
      "  let c = max(1, 2);\n"
      "  let d: u32 = max(1, 2);\n"
      "  let e = select(-1.0, 1.0, u > 0);\n"
      "  let g = dot(v * 255.0, vec3(1.0, 256.0, 65536.0));\n"
      "  return b + vec3f(f32(a) + f32(c) + f32(d) + e + g);\n"
      "}\n");
  const Function& f = *r.module->functions[0];
  auto letType = [&](size_t i) { return type_name(f.body[i]->decl->type); };
  EXPECT_EQ(letType(0), "u32");
  EXPECT_EQ(letType(1), "vec3<f32>");
  EXPECT_EQ(letType(2), "i32");
  EXPECT_EQ(letType(3), "u32");
  EXPECT_EQ(letType(4), "f32");
  EXPECT_EQ(letType(5), "f32");
  // The literal inside `u + 1` became a u32.
  EXPECT_EQ(type_name(f.body[0]->decl->init->rhs->type), "u32");
}

TEST(WgslTypes, MatrixProducts) {
  CheckResult r = checked(
      "fn f(v: vec4f, m: mat3x4f, p: mat4x4f, q: vec3f) -> f32 {\n"
      "  let a = v * m;\n"
      "  let b = m * q;\n"
      "  let c = p * m;\n"
      "  let d = m[2];\n"
      "  return a.x + b.w + c[0].y + d.z;\n"
      "}\n");
  const Function& f = *r.module->functions[0];
  EXPECT_EQ(type_name(f.body[0]->decl->type), "vec3<f32>");
  EXPECT_EQ(type_name(f.body[1]->decl->type), "vec4<f32>");
  EXPECT_EQ(type_name(f.body[2]->decl->type), "mat3x4<f32>");
  EXPECT_EQ(type_name(f.body[3]->decl->type), "vec4<f32>");
}

TEST(WgslLayout, PipelineLayoutAgreesOrIsRefused) {
  CheckResult r = checked(corpus_file("depth_peek.wgsl"));
  const EntryPoint& cs = *r.module->entry_point("cs_main");
  auto entry = [](uint32_t binding, BindingKind kind) {
    LayoutBinding b;
    b.binding = binding;
    b.kind = kind;
    b.visibility = static_cast<uint32_t>(StageMask::Compute);
    return b;
  };
  PipelineLayoutInfo good;
  good.bindings = {entry(0, BindingKind::Texture), entry(1, BindingKind::StorageBuffer),
                   entry(2, BindingKind::UniformBuffer)};
  good.bindings[0].sampleType = SampleType::Depth;
  EXPECT_EQ(check_layout(cs, good), "");

  struct Case {
    const char* what;
    void (*change)(PipelineLayoutInfo&);
    const char* message;
  };
  const Case cases[] = {
      {"missing binding", [](PipelineLayoutInfo& l) { l.bindings.pop_back(); },
       "'params' (group 0, binding 2) of entry point 'cs_main' is not in the pipeline layout"},
      {"buffer kind", [](PipelineLayoutInfo& l) { l.bindings[1].kind = BindingKind::ReadOnlyStorageBuffer; },
       "'out_z' (group 0, binding 1) is a read-write storage buffer in the shader but not in the pipeline layout"},
      {"sample type", [](PipelineLayoutInfo& l) { l.bindings[0].sampleType = SampleType::Float; },
       "'src' (group 0, binding 0) is a texture"},
      {"multisampled", [](PipelineLayoutInfo& l) { l.bindings[0].multisampled = true; }, "is a texture"},
      {"visibility", [](PipelineLayoutInfo& l) { l.bindings[2].visibility = 1; }, "not visible to the compute stage"},
      {"group", [](PipelineLayoutInfo& l) { l.bindings[2].group = 1; }, "is not in the pipeline layout"},
      {"min size", [](PipelineLayoutInfo& l) { l.bindings[2].minBindingSize = 16; },
       "needs 32 bytes but the layout's minimum binding size is 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PipelineLayoutInfo l = good;
    c.change(l);
    std::string problem = check_layout(cs, l);
    EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
  }
}

TEST(WgslLayout, ImmediateSizeAndTargets) {
  CheckResult r = checked(corpus_file("gx_style.wgsl"));
  const EntryPoint& vs = *r.module->entry_point("vs_main");
  const EntryPoint& fs = *r.module->entry_point("fs_main");
  PipelineLayoutInfo layout;
  for (auto [group, binding, kind] : {std::tuple{0u, 0u, BindingKind::ReadOnlyStorageBuffer},
                                      std::tuple{0u, 1u, BindingKind::ReadOnlyStorageBuffer},
                                      std::tuple{1u, 0u, BindingKind::UniformBuffer},
                                      std::tuple{2u, 0u, BindingKind::Texture}, std::tuple{2u, 1u, BindingKind::Sampler}}) {
    LayoutBinding b;
    b.group = group;
    b.binding = binding;
    b.kind = kind;
    b.visibility = 3;
    layout.bindings.push_back(b);
  }
  layout.immediateSize = 64;
  EXPECT_EQ(check_layout(vs, layout), "");
  EXPECT_EQ(check_layout(fs, layout), "");
  layout.immediateSize = 32;
  EXPECT_NE(check_layout(vs, layout).find("uses 64 bytes of immediate data but the pipeline layout has 32"),
            std::string::npos);

  ColorTargetInfo rgba;
  rgba.shape = FormatShape{ScalarKind::F32, 4};
  EXPECT_EQ(check_color_targets(fs, {rgba}), "");
  rgba.dualSource = true;
  EXPECT_EQ(check_color_targets(fs, {rgba}), "");
  ColorTargetInfo normals = rgba;
  normals.dualSource = false;
  EXPECT_NE(check_color_targets(fs, {rgba, normals}).find("colour target 1 is written"), std::string::npos);
  normals.writes = false;
  EXPECT_EQ(check_color_targets(fs, {rgba, normals}), "");
  ColorTargetInfo uint;
  uint.shape = FormatShape{ScalarKind::U32, 4};
  EXPECT_NE(check_color_targets(fs, {uint}).find("is f32 but the colour target takes u32"), std::string::npos);

  CheckResult plain = checked(corpus_file("present_copy.wgsl"));
  rgba.dualSource = true;
  EXPECT_NE(check_color_targets(*plain.module->entry_point("fs_opaque"), {rgba}).find("no @blend_src(1) output"),
            std::string::npos);
}

TEST(WgslLayout, VertexAttributesMatchInputs) {
  CheckResult r = checked(
      "struct I { @location(0) pos: vec3f, @location(3) id: u32 }\n"
      "@vertex fn vs(i: I) -> @builtin(position) vec4f { return vec4f(i.pos, f32(i.id)); }\n");
  const EntryPoint& vs = *r.module->entry_point("vs");
  EXPECT_EQ(check_vertex_inputs(vs, {{0, {ScalarKind::F32, 3}}, {3, {ScalarKind::U32, 1}}}), "");
  EXPECT_NE(check_vertex_inputs(vs, {{0, {ScalarKind::F32, 3}}}).find("location 3 has no vertex attribute"),
            std::string::npos);
  EXPECT_NE(check_vertex_inputs(vs, {{0, {ScalarKind::F32, 3}}, {3, {ScalarKind::F32, 1}}}).find("is u32"),
            std::string::npos);
}

}  // namespace
}  // namespace dadaza::wgsl
