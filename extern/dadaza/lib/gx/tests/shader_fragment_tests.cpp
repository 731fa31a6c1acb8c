#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gx/shader.hpp"
#include "shader_test_support.hpp"
#include "testing/sdk_log.hpp"

namespace shader_fragment_tests {
namespace {

using namespace dadaza::gx;
using shader_test::count_of;
using shader_test::has;
using shader_test::source_of;
using shader_test::struct_members;

AttrConfig attr(uint8_t attrType, uint8_t count, uint8_t type, uint8_t offset, uint8_t stride = 0, uint8_t frac = 0,
                bool littleEndian = false, bool nbt3 = false) {
  return {attrType, count, type, offset, stride, frac, static_cast<uint8_t>(littleEndian ? 1 : 0),
          static_cast<uint8_t>(nbt3 ? 1 : 0)};
}

// Position (three f32) and colour 0 (RGBA8), channel 0 unlit from the vertex colour, one stage passing it on.
ShaderConfig plain() {
  ShaderConfig c;
  c.vtxAttrs[GX_VA_POS] = attr(GX_DIRECT, 3, GX_F32, 0);
  c.vtxAttrs[GX_VA_CLR0] = attr(GX_DIRECT, 1, GX_RGBA8, 12);
  c.vertexSize = 16;
  c.colorChannels[0].matSrc = 1;
  c.colorChannels[2].matSrc = 1;
  c.numTevStages = 1;
  c.tevStages[0].colorD = 10;
  c.tevStages[0].alphaD = 5;
  c.tevStages[0].channel = GX_COLOR0A0;
  return c;
}

// Plain plus texture coordinate `n` from texture attribute n, sampled by stage 0 through map `map`.
ShaderConfig textured(uint32_t n = 0, uint32_t map = 0) {
  ShaderConfig c = plain();
  c.vtxAttrs[GX_VA_TEX0 + n] = attr(GX_DIRECT, 2, GX_F32, 16);
  c.vertexSize = 24;
  c.tcgs[n].src = 4 + n;
  c.tevStages[0].colorC = 8;
  c.tevStages[0].texCoord = n;
  c.tevStages[0].texMap = map;
  return c;
}

std::string body_of(const std::string& text, const std::string& fn) {
  size_t start = text.find("fn " + fn + "(");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// Vertex attribute fetch.

TEST(ShaderFetch, WorkedExamplesOfDirectAndIndexedPositions) {
  ShaderConfig c;
  c.vertexSize = 24;
  c.vtxAttrs[GX_VA_POS] = attr(GX_DIRECT, 3, GX_F32, 0);
  EXPECT_EQ(attr_load(c, GX_VA_POS, "in_vidx"), "fetch_f32_3(&vbuf, imm.vtx_start + in_vidx * 24u + 0u, false)");
  c.vtxAttrs[GX_VA_POS] = attr(GX_INDEX8, 3, GX_F32, 0, 12);
  EXPECT_EQ(attr_load(c, GX_VA_POS, "in_vidx"),
            "fetch_f32_3(&abuf, imm.array_start0.x + raw_fetch_u8_1(&vbuf, imm.vtx_start + in_vidx * 24u + 0u) * 12u + "
            "0u, false)");
  c.vtxAttrs[GX_VA_POS] = attr(GX_INDEX16, 3, GX_F32, 2, 12, 0, true);
  EXPECT_EQ(attr_load(c, GX_VA_POS, "vidx"),
            "fetch_f32_3(&abuf, imm.array_start0.x + raw_fetch_u16_1(&vbuf, imm.vtx_start + vidx * 24u + 2u, false) * "
            "12u + 0u, true)");
}

TEST(ShaderFetch, ArraySlotsAndDefaults) {
  EXPECT_EQ(imm_array_start(GX_VA_POS), "imm.array_start0.x");
  EXPECT_EQ(imm_array_start(GX_VA_NRM), "imm.array_start0.y");
  EXPECT_EQ(imm_array_start(GX_VA_CLR1), "imm.array_start0.w");
  EXPECT_EQ(imm_array_start(GX_VA_TEX0), "imm.array_start1.x");
  EXPECT_EQ(imm_array_start(GX_VA_TEX7), "imm.array_start2.w");
  ShaderConfig c;
  EXPECT_EQ(attr_load(c, GX_VA_NRM, "vidx"), "vec3f(1.0, 0.0, 0.0)");
  EXPECT_EQ(attr_load(c, GX_VA_PNMTXIDX, "vidx"), "imm.current_pnmtx");
  EXPECT_EQ(vtx_attr(c, GX_VA_CLR1), "vec4f(0.0, 0.0, 0.0, 0.0)");
  EXPECT_EQ(vtx_attr(c, GX_VA_TEX3), "vec2f(0.0, 0.0)");
  c.vtxAttrs[GX_VA_TEX3MTXIDX] = attr(GX_DIRECT, 1, 0, 5);
  c.vertexSize = 6;
  EXPECT_EQ(vtx_attr(c, GX_VA_TEX3MTXIDX), "in_texmtxidx3");
  EXPECT_EQ(attr_load(c, GX_VA_TEX3MTXIDX, "vidx"), "raw_fetch_u8_1(&vbuf, imm.vtx_start + vidx * 6u + 5u)");
  c.vtxAttrs[GX_VA_PNMTXIDX] = attr(GX_DIRECT, 1, 0, 0);
  EXPECT_EQ(attr_load(c, GX_VA_PNMTXIDX, "vidx"), "(raw_fetch_u8_1(&vbuf, imm.vtx_start + vidx * 6u + 0u) / 3u)");
}

TEST(ShaderFetch, NarrowAttributesAreWidened) {
  ShaderConfig c;
  c.vertexSize = 8;
  c.vtxAttrs[GX_VA_POS] = attr(GX_DIRECT, 2, GX_S8, 0, 0, 3);
  c.vtxAttrs[GX_VA_TEX1] = attr(GX_DIRECT, 1, GX_U8, 2, 0, 7);
  EXPECT_EQ(attr_load(c, GX_VA_POS, "vidx"), "vec3f(fetch_s8_2(&vbuf, imm.vtx_start + vidx * 8u + 0u, 3, false), 0.0)");
  EXPECT_EQ(attr_load(c, GX_VA_TEX1, "vidx"), "vec2f(fetch_u8_1(&vbuf, imm.vtx_start + vidx * 8u + 2u, 7, false), 0.0)");
}

TEST(ShaderFetch, SixteenBitComponentsOneAtATimeForTwoAndThree) {
  AttrAddress address{"E", "vbuf", false};
  AttrConfig a = attr(GX_DIRECT, 3, GX_S16, 0, 0, 14);
  EXPECT_EQ(fetch_attr(a, address),
            "vec3f(fetch_s16_1(&vbuf, E + 0u, 14u, false), fetch_s16_1(&vbuf, E + 2u, 14u, false), fetch_s16_1(&vbuf, E + "
            "4u, 14u, false))");
  a = attr(GX_DIRECT, 2, GX_U16, 0, 0, 8);
  EXPECT_EQ(fetch_attr(a, address), "vec2f(fetch_u16_1(&vbuf, E + 0u, 8u, false), fetch_u16_1(&vbuf, E + 2u, 8u, false))");
  a.compCount = 1;
  EXPECT_EQ(fetch_attr(a, address), "fetch_u16_1(&vbuf, E, 8u, false)");
  a.compCount = 4;
  EXPECT_EQ(fetch_attr(a, address), "fetch_u16_4(&vbuf, E, 8u, false)");
  a = attr(GX_DIRECT, 4, 5, 0);
  EXPECT_EQ(fetch_attr(a, address), "unpack4x8unorm(load_u32_raw(&vbuf, E))");
}

TEST(ShaderFetch, ColourFormats) {
  AttrAddress address{"E", "abuf", true};
  const char* names[] = {"fetch_rgb565", "fetch_rgb8", "fetch_rgbx8", "fetch_rgba4", "fetch_rgba6", "fetch_rgba8"};
  for (uint32_t type = 0; type < 6; ++type) {
    EXPECT_EQ(fetch_color_attr(static_cast<GXCompType>(type), address), std::string(names[type]) + "(&abuf, E, true)");
  }
  ShaderConfig c;
  c.vtxAttrs[GX_VA_CLR1] = attr(GX_INDEX16, 1, GX_RGBA4, 3, 2, 0, true);
  c.vertexSize = 5;
  EXPECT_EQ(attr_load(c, GX_VA_CLR1, "vidx"),
            "fetch_rgba4(&abuf, imm.array_start0.w + raw_fetch_u16_1(&vbuf, imm.vtx_start + vidx * 5u + 3u, false) * 2u + "
            "0u, true)");
}

TEST(ShaderFetch, TangentOfThreeIndexNormalFollowsTheNormal) {
  ShaderConfig c;
  c.vertexSize = 10;
  c.vtxAttrs[GX_VA_NRM] = attr(GX_INDEX16, 9, GX_S16, 4, 18, 14, false, true);
  std::string index = "imm.array_start0.y + raw_fetch_u16_1(&vbuf, imm.vtx_start + vidx * 10u + 8u, false) * 18u + 12u";
  EXPECT_EQ(attr_load_nbt_slice(c, 2, "vidx"),
            "vec3f(fetch_s16_1(&abuf, " + index + " + 0u, 14u, false), fetch_s16_1(&abuf, " + index +
                " + 2u, 14u, false), fetch_s16_1(&abuf, " + index + " + 4u, 14u, false))");
  // One shared index: the binormal sits right after the normal in the same element.
  c.vtxAttrs[GX_VA_NRM] = attr(GX_INDEX8, 9, GX_F32, 4, 36);
  EXPECT_EQ(attr_load_nbt_slice(c, 1, "vidx"),
            "fetch_f32_3(&abuf, imm.array_start0.y + raw_fetch_u8_1(&vbuf, imm.vtx_start + vidx * 10u + 4u) * 36u + 12u, "
            "false)");
  // The normal of the triple is its first three components.
  EXPECT_EQ(attr_load(c, GX_VA_NRM, "vidx"),
            "fetch_f32_3(&abuf, imm.array_start0.y + raw_fetch_u8_1(&vbuf, imm.vtx_start + vidx * 10u + 4u) * 36u + 0u, "
            "false)");
}

TEST(ShaderFetch, ValuesOutsideTheTablesGetStandIns) {
  ShaderConfig c;
  c.vertexSize = 8;
  {
    testing_support::SdkLogCapture log;
    EXPECT_EQ(vtx_attr(c, GX_VA_POS), "vec3f(0.0, 0.0, 0.0)");
    EXPECT_EQ(log.count("unmapped vtx attr 9"), 1u);
  }
  {
    testing_support::SdkLogCapture log;
    c.vtxAttrs[GX_VA_CLR0] = attr(GX_DIRECT, 1, 6, 0);
    EXPECT_EQ(attr_load(c, GX_VA_CLR0, "vidx"), "vec4f(0.0, 0.0, 0.0, 0.0)");
    EXPECT_EQ(log.count("fetch_color_attr: Unimplemented GXCompType(6)"), 1u);
  }
  {
    testing_support::SdkLogCapture log;
    c.vtxAttrs[GX_VA_TEX0] = attr(GX_DIRECT, 2, 9, 0);
    EXPECT_EQ(attr_load(c, GX_VA_TEX0, "vidx"), "vec2f(0.0)");
    EXPECT_EQ(log.count("fetch_attr: Unimplemented GXCompType(9)"), 1u);
  }
  {
    testing_support::SdkLogCapture log;
    c.vtxAttrs[GX_VA_POS] = attr(GX_DIRECT, 7, GX_F32, 0);
    EXPECT_EQ(attr_load(c, GX_VA_POS, "vidx"), "fetch_f32_3(&vbuf, imm.vtx_start + vidx * 8u + 0u, false)");
    EXPECT_EQ(log.count("invalid component count 7 of GX_VA_POS"), 1u);
  }
  {
    testing_support::SdkLogCapture log;
    c.vtxAttrs[GX_VA_NRM] = attr(GX_DIRECT, 3, GX_F32, 0);
    EXPECT_EQ(attr_load_nbt_slice(c, 1, "vidx"), "vec3f(0.0, 0.0, 0.0)");
    EXPECT_EQ(log.count("attr_load_nbt_slice: GX_TG_BINRM/TANGENT requires GX_NRM_NBT or GX_NRM_NBT3"), 1u);
  }
}

TEST(ShaderFetch, AbsentPositionGivesAValidModuleAndOneLine) {
  testing_support::SdkLogCapture log;
  ShaderConfig c = plain();
  c.vtxAttrs[GX_VA_POS] = {};
  c.tcgs[0].src = 0;
  c.tevStages[0].colorC = 8;
  c.tevStages[0].texCoord = 0;
  c.tevStages[0].texMap = 0;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "let mv_pos = vec4f(vec3f(0.0, 0.0, 0.0), 1.0) * ubuf.postex_mtx[in_pnmtxidx];"));
  EXPECT_TRUE(has(text, "var tc0 = vec4f(vec3f(0.0, 0.0, 0.0), 1.0);"));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"unmapped vtx attr 9"}));
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
}

// Vertex stage.

TEST(ShaderVertex, PointsExpandFromTheInstance) {
  ShaderConfig c = plain();
  c.lineMode = 3;
  c.vtxAttrs[GX_VA_PNMTXIDX] = attr(GX_DIRECT, 1, 0, 16);
  c.vertexSize = 17;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "@builtin(vertex_index) vidx: u32,\n    @builtin(instance_index) iidx: u32\n) -> VertexOutput {"));
  EXPECT_TRUE(has(text, "var out: VertexOutput;\n    let in_vidx = iidx;\n    let in_pos = fetch_f32_3(&vbuf, imm.vtx_start + in_vidx * 17u + 0u, false);\n    let in_pnmtxidx = (raw_fetch_u8_1(&vbuf, imm.vtx_start + in_vidx * 17u + 16u) / 3u);\n    let mv_pos = vec4f(in_pos, 1.0) * ubuf.postex_mtx[in_pnmtxidx];\n    let in_clr0 = "));
  EXPECT_EQ(count_of(text, "let in_pos"), 1u);
  EXPECT_EQ(count_of(text, "let in_pnmtxidx"), 1u);
  EXPECT_TRUE(has(text, "let point_size = ubuf.line_width * min(viewport_scale.x, viewport_scale.y);"));
  EXPECT_EQ(struct_members(text, "Uniform")[2], "line_width");
  EXPECT_EQ(struct_members(text, "Uniform")[5], "line_texcoord_mask");
}

TEST(ShaderVertex, LinesReadTwoVerticesPerSegment) {
  ShaderConfig c = plain();
  c.lineMode = 1;
  EXPECT_TRUE(has(source_of(c), "let vidx_a = iidx * 2u;"));
  c.lineMode = 2;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "let vidx_a = iidx * 1u;"));
  EXPECT_TRUE(has(text, "let pnmtxidx_a = imm.current_pnmtx;\n    let pnmtxidx_b = imm.current_pnmtx;"));
  EXPECT_TRUE(has(text, "let pos_b = fetch_f32_3(&vbuf, imm.vtx_start + vidx_b * 16u + 0u, false);"));
  EXPECT_TRUE(has(text, "let in_clr0 = fetch_rgba8(&vbuf, imm.vtx_start + in_vidx * 16u + 12u, false);"));
  EXPECT_TRUE(has(text, "out.pos = vec4f(clip_base.xy + offset_ndc * clip_base.w, clip_base.zw);"));
}

TEST(ShaderVertex, CurrentMatrixWithoutIndexAttribute) {
  std::string text = source_of(plain());
  EXPECT_TRUE(has(text, "var out: VertexOutput;\n    let in_pnmtxidx = imm.current_pnmtx;\n    let in_pos = "));
  EXPECT_TRUE(has(text, "\n    let mv_pos = vec4f(in_pos, 1.0) * ubuf.postex_mtx[in_pnmtxidx];\n    out.pos = vec4f(mv_pos, 1.0) * ubuf.proj;\n    let nrm_tmp = vec4f(vec3f(1.0, 0.0, 0.0), 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"));
}

TEST(ShaderVertex, ProjectiveGeneratorThroughATextureMatrix) {
  ShaderConfig c = textured();
  c.tcgs[0].type = 0;
  c.tcgs[0].mtx = 30;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    var tc0 = vec4f(in_tex0_uv, 1.0, 1.0);\n    var tc0_tmp = tc0 * ubuf.postex_mtx[10];\n    var tc0_proj = tc0_tmp;\n    out.tex0_uvw = tc0_proj.xyz;"));
  EXPECT_TRUE(has(text, "@location(1) tex0_uvw: vec3f,"));
  EXPECT_TRUE(has(text, "var tex0_uv = in.tex0_uvw.xy / in.tex0_uvw.z;"));
}

TEST(ShaderVertex, TwoByFourIdentityAndPostMatrix) {
  ShaderConfig c = textured();
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "var tc0_tmp = tc0.xyz;\n    tc0_tmp.z = 1.0f;\n    var tc0_proj = tc0_tmp;\n    out.tex0_uv = tc0_proj.xy;"));
  EXPECT_FALSE(has(text, "postmtx"));
  c.tcgs[0].normalize = true;
  c.tcgs[0].postMtx = 67;
  text = source_of(c);
  EXPECT_TRUE(has(text, "tc0_tmp = normalize(tc0_tmp);\n    var tc0_proj = vec4f(tc0_tmp.xyz, 1.0) * ubuf.postmtx[1];"));
  EXPECT_TRUE(has(text, "\n    postmtx: array<mat3x4f, 20>,"));
}

TEST(ShaderVertex, PerVertexTextureMatrixAndOtherSources) {
  ShaderConfig c = textured();
  c.vtxAttrs[GX_VA_TEX0MTXIDX] = attr(GX_DIRECT, 1, 0, 24);
  c.vertexSize = 25;
  c.tcgs[0].mtx = 33;
  EXPECT_TRUE(has(source_of(c), "var tc0_tmp = tc0 * ubuf.postex_mtx[in_texmtxidx0 / 3u];"));
  c.tcgs[0] = {10, 19, 60, 125, false, 0, {}};
  EXPECT_TRUE(has(source_of(c), "var tc0 = in_clr0;\n    var tc0_tmp = vec3f(tc0.xy, 1.0f);"));
  c.tcgs[0] = {1, 1, 60, 125, false, 0, {}};
  EXPECT_TRUE(has(source_of(c), "var tc0 = vec4f(vec3f(1.0, 0.0, 0.0), 1.0);"));
}

TEST(ShaderVertex, NormalOutputNeedsANormalAttribute) {
  std::string text = source_of(plain(), DstAlphaMode::None, 1);
  EXPECT_FALSE(has(text, "mv_nrm: vec3f"));
  EXPECT_TRUE(has(text, "@location(0) cc0: vec4f,"));
  EXPECT_TRUE(has(text, "\n    out.normal = vec4f(0.5, 0.5, 0.5, 0.0);\n    return out;"));
  ShaderConfig c = plain();
  c.vtxAttrs[GX_VA_NRM] = attr(GX_DIRECT, 3, GX_F32, 16);
  c.vertexSize = 28;
  text = source_of(c, DstAlphaMode::None, 1);
  EXPECT_TRUE(has(text, "\n    @location(0) mv_nrm: vec3f,\n    @location(1) cc0: vec4f,"));
  EXPECT_TRUE(has(text, "\n    out.mv_nrm = mv_nrm;"));
  EXPECT_TRUE(has(text, "struct FragmentOutput {\n    @location(0) color: vec4f,\n    @location(1) normal: vec4f,\n};"));
  EXPECT_TRUE(has(text, "out.normal = vec4f(unit_nrm * 0.5 + 0.5, select(0.0, 1.0, nrm_len_sq > 1e-10));\n    return out;"));
  EXPECT_FALSE(has(text, "enable dual_source_blending"));
}

TEST(ShaderVertex, GeneratorValuesOutsideTheTables) {
  ShaderConfig c = textured();
  c.tcgs[0].src = 12;
  {
    testing_support::SdkLogCapture log;
    std::string text = source_of(c);
    EXPECT_TRUE(has(text, "var tc0 = vec4f(0.0, 0.0, 1.0, 1.0);"));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"unhandled tcg src 12"}));
    EXPECT_TRUE(shader_test::structure_problems(text).empty());
  }
  c.tcgs[0] = {14, 4, 75, 20, false, 0, {}};
  {
    testing_support::SdkLogCapture log;
    std::string text = source_of(c);
    EXPECT_TRUE(has(text, "var tc0_tmp = tc0.xyz;\n    tc0_tmp.z = 1.0f;\n    var tc0_proj = tc0_tmp;"));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"unhandled tcg type 14", "unhandled tcg matrix 75",
                                                        "unhandled tcg post matrix 20"}));
  }
  // An emboss generator whose source comes later.
  c = textured();
  c.vtxAttrs[GX_VA_NRM] = attr(GX_DIRECT, 9, GX_F32, 24);
  c.vertexSize = 60;
  c.tcgs[0].type = 2;
  c.tcgs[0].embossSrc = 1;
  c.tcgs[1].src = 5;
  {
    testing_support::SdkLogCapture log;
    std::string text = source_of(c);
    EXPECT_TRUE(has(text, "out.tex0_uv = vec2f(0.0) + vec2f(dot(bump_ldir0, bump_tan0), dot(bump_ldir0, bump_bin0));"));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"invalid emboss source 1 for texture coordinate 0"}));
    EXPECT_TRUE(shader_test::structure_problems(text).empty());
  }
}

TEST(ShaderVertex, EmbossOffsetsAnEarlierCoordinate) {
  ShaderConfig c = textured();
  c.vtxAttrs[GX_VA_NRM] = attr(GX_DIRECT, 9, GX_F32, 24);
  c.vertexSize = 60;
  c.tcgs[3] = {4, 4, 60, 125, false, 0, {}};
  c.numTevStages = 2;
  c.tevStages[1] = c.tevStages[0];
  c.tevStages[1].texCoord = 3;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    let in_binrm = fetch_f32_3(&vbuf, imm.vtx_start + vidx * 60u + 36u, false);\n    let in_tangent = fetch_f32_3(&vbuf, imm.vtx_start + vidx * 60u + 48u, false);"));
  EXPECT_TRUE(has(text, "\n    let bump_ldir3 = normalize(ubuf.lights[2].pos - mv_pos);\n    let bump_tan3 = vec4f(in_tangent, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];\n    let bump_bin3 = vec4f(in_binrm, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];\n    out.tex3_uv = tc0_proj.xy + vec2f(dot(bump_ldir3, bump_tan3), dot(bump_ldir3, bump_bin3));"));
  EXPECT_TRUE(has(text, "struct Light {"));
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
}

// Colour channel lighting.

TEST(ShaderLighting, UnlitRegisterColourAndVertexAlpha) {
  ShaderConfig c = plain();
  c.colorChannels[0].matSrc = 0;
  std::string text = source_of(c);
  std::vector<std::string> members = struct_members(text, "Uniform");
  EXPECT_EQ(std::count(members.begin(), members.end(), "cc0_mat"), 1);
  EXPECT_EQ(std::count(members.begin(), members.end(), "cc0a_mat"), 0);
  EXPECT_TRUE(has(text, "\n    out.cc0 = ubuf.cc0_mat;\n    out.cc0.a = in_clr0.a;"));
  EXPECT_TRUE(has(text, "\n    var rast0 = in.cc0;"));
  EXPECT_FALSE(has(text, "struct Light"));
}

TEST(ShaderLighting, LitColourWithRegisterAmbient) {
  ShaderConfig c = plain();
  c.colorChannels[0] = {0, 0, 2, 0, true};
  std::string text = source_of(c);
  std::vector<std::string> members = struct_members(text, "Uniform");
  EXPECT_NE(std::find(members.begin(), members.end(), "cc0_amb"), members.end());
  EXPECT_NE(std::find(members.begin(), members.end(), "cc0_mat"), members.end());
  EXPECT_TRUE(has(text, "\n    lights: array<Light, 8>,\n    lightState0: u32,\n    lightState1: u32,\n    lightState0a: u32,\n    lightState1a: u32,"));
  EXPECT_TRUE(has(text,
                  "\n    {\n      var lighting = ubuf.cc0_amb;\n      for (var i = 0u; i < 8u; i++) {\n          if ((ubuf.lightState0 & (1u << i)) == 0u) { continue; }\n"
                  "          var light = ubuf.lights[i];\n          var ldir = light.pos - mv_pos;\n          var dist2 = dot(ldir, ldir);\n"
                  "          var dist = sqrt(dist2);\n          ldir = ldir / dist;\n          var attn: f32;\n"
                  "          attn = select(0.0, max(0.0, dot(mv_nrm, light.dir)), dot(mv_nrm, ldir) >= 0.0);\n"
                  "          var cos_attn = dot(light.cos_att, vec3f(1.0, attn, attn * attn));\n"
                  "          var dist_attn = max(0.0, dot(normalize(light.dist_att), vec3f(1.0, attn, attn * attn)));;\n"
                  "          attn = max(0.0, cos_attn / dist_attn);\n          var diff = max(0.0, dot(ldir, mv_nrm));\n"
                  "          lighting = lighting + (attn * diff * light.color);\n      }\n"
                  "      out.cc0 = (ubuf.cc0_mat * clamp(lighting, vec4f(0.0), vec4f(1.0)));\n    }"));
  EXPECT_TRUE(has(text, "struct Light {\n    pos: vec3f,\n    dir: vec3f,\n    color: vec4f,\n    cos_att: vec3f,\n    dist_att: vec3f,\n};"));
}

TEST(ShaderLighting, AttenuationForms) {
  ShaderConfig c = plain();
  c.colorChannels[0] = {0, 1, 0, 0, true};
  EXPECT_TRUE(has(source_of(c), "var dist_attn = max(0.0, dot(light.dist_att, vec3f(1.0, attn, attn * attn)));;"));
  c.colorChannels[0] = {0, 1, 1, 1, true};
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "var cosine = max(0.0, dot(ldir, light.dir));"));
  EXPECT_TRUE(has(text, "var dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));"));
  EXPECT_TRUE(has(text, "var diff = dot(ldir, mv_nrm);"));
  EXPECT_TRUE(has(text, "var lighting = in_clr0;"));
  c.colorChannels[0] = {0, 1, 0, 2, true};
  text = source_of(c);
  EXPECT_TRUE(has(text, "var attn: f32;attn = 1.0;\n          var diff = 1.0;"));
}

TEST(ShaderLighting, LitAlphaPart) {
  ShaderConfig c = plain();
  c.colorChannels[2] = {0, 0, 2, 2, true};
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "if ((ubuf.lightState0a & (1u << i)) == 0u) { continue; }"));
  EXPECT_TRUE(has(text, "out.cc0.a = (ubuf.cc0a_mat * clamp(lighting, vec4f(0.0), vec4f(1.0))).a;"));
  std::vector<std::string> members = struct_members(text, "Uniform");
  EXPECT_NE(std::find(members.begin(), members.end(), "cc0a_amb"), members.end());
  // Unlit with a register ambient: no ambient member.
  c.colorChannels[2] = {0, 0, 2, 2, false};
  members = struct_members(source_of(c), "Uniform");
  EXPECT_EQ(std::find(members.begin(), members.end(), "cc0a_amb"), members.end());
}

TEST(ShaderLighting, ChannelOneAfterTheNormalOutput) {
  ShaderConfig c = plain();
  c.vtxAttrs[GX_VA_NRM] = attr(GX_DIRECT, 3, GX_F32, 16);
  c.vertexSize = 28;
  c.tevStages[0].channel = GX_COLOR1A1;
  c.colorChannels[1].matSrc = 1;
  c.colorChannels[3].matSrc = 1;
  std::string text = source_of(c, DstAlphaMode::None, 1);
  EXPECT_TRUE(has(text, "@location(0) mv_nrm: vec3f,\n    @location(1) cc1: vec4f,"));
  // No colour 1 in the vertex: the vertex colour reads as zero.
  EXPECT_TRUE(has(text, "out.cc1 = vec4f(0.0, 0.0, 0.0, 0.0);"));
  EXPECT_TRUE(has(text, "prev = vec4f(clamp(((mix(vec3f(vec3f(0.0)), vec3f(vec3f(0.0)), vec3f(vec3f(0.0))) + rast1.rgb)), vec3f(0.0), vec3f(1.0)), prev.a);"));
}

TEST(ShaderLighting, SourcesAndFunctionsOutsideTheTables) {
  testing_support::SdkLogCapture log;
  ShaderConfig c = plain();
  c.colorChannels[0] = {3, 4, 5, 6, true};
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "var lighting = in_clr0;"));
  EXPECT_TRUE(has(text, "out.cc0 = (in_clr0 * clamp("));
  EXPECT_TRUE(has(text, "var attn: f32;attn = 1.0;\n          var diff = 1.0;"));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"invalid channel material source 3", "invalid channel ambient source 4",
                                                      "invalid diffuse function 5", "invalid attenuation function 6"}));
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
}

// Texture sampling and indirect texturing.

ShaderConfig indirect_base() {
  ShaderConfig c = textured();
  c.vtxAttrs[GX_VA_TEX1] = attr(GX_DIRECT, 2, GX_F32, 24);
  c.vertexSize = 32;
  c.tcgs[1].src = 5;
  c.numIndStages = 1;
  c.indStages[0] = {1, 2, 1, 0};
  c.tevStages[0].indStage = 0;
  return c;
}

TEST(ShaderIndirect, IndirectStageSamplesItsMap) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].indMtx = 1;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    // Indirect stage 0\n    var t_IndTexCoord0 = 255.0 * textureSampleBias(tex2, tex2_samp, tex1_uv * ubuf.texcoord_scale[1].xy * vec2f((1.0 / 2.0), 1.0) / ubuf.tex2_size_bias.xy, ubuf.tex2_size_bias.z).abg;\n    var t_TexCoord = vec2f(0.0);"));
}

TEST(ShaderIndirect, StaticMatrixWithBias) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].indMtx = 1;
  c.tevStages[0].indBias = 3;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text,
                  "\n    // TEV stage 0 indirect\n    var ind0_coord = t_IndTexCoord0;\n    ind0_coord = ind0_coord + vec3f(1.0, 1.0, 0.0) * -128.0;"
                  "\n    let ind0_c0 = ubuf.ind_mtx[0][0];\n    let ind0_c1 = ubuf.ind_mtx[0][1];"
                  "\n    var ind0_texel = tex0_uv * ubuf.texcoord_scale[0].xy;"
                  "\n    t_TexCoord = ind0_texel + (vec2f(dot(vec3f(ind0_c0.xz, ind0_c1.x), ind0_coord), dot(vec3f(ind0_c0.yw, ind0_c1.y), ind0_coord)) * ind0_c1.z);"
                  "\n    var ind0_uv = t_TexCoord / ubuf.tex0_size_bias.xy;"
                  "\n    var sampled0 = textureSampleBias(tex0, tex0_samp, ind0_uv, ubuf.tex0_size_bias.z);"));
  EXPECT_TRUE(has(text, "\n    ind_mtx: array<mat2x4f, 3>,"));
}

TEST(ShaderIndirect, DynamicMatricesAndFormats) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].indMtx = 6;
  c.tevStages[0].indFormat = 2;
  c.tevStages[0].indBias = 4;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "var ind0_coord = floor(t_IndTexCoord0 / 16.0);\n    ind0_coord = ind0_coord + vec3f(0.0, 0.0, 1.0) * 1.0;"));
  EXPECT_TRUE(has(text, "t_TexCoord = ind0_texel + (tex0_uv * ubuf.texcoord_scale[0].xy * ind0_coord.x * ubuf.ind_mtx[1][1][2] / 256.0);"));
  c.tevStages[0].indMtx = 11;
  c.tevStages[0].indFormat = 3;
  text = source_of(c);
  EXPECT_TRUE(has(text, "var ind0_coord = floor(t_IndTexCoord0 / 32.0);"));
  EXPECT_TRUE(has(text, "ind0_coord.y * ubuf.ind_mtx[2][1][2] / 256.0"));
}

TEST(ShaderIndirect, AddPreviousAlone) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].indMtx = 1;
  c.vtxAttrs[GX_VA_TEX2] = attr(GX_DIRECT, 2, GX_F32, 32);
  c.vertexSize = 40;
  c.tcgs[2].src = 6;
  c.numTevStages = 2;
  c.tevStages[1] = c.tevStages[0];
  c.tevStages[1].indMtx = 0;
  c.tevStages[1].indAddPrev = true;
  c.tevStages[1].texCoord = 2;
  c.tevStages[1].texMap = 3;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    // TEV stage 1 indirect\n    var ind1_texel = tex2_uv * ubuf.texcoord_scale[2].xy;\n    t_TexCoord += ind1_texel;\n    var ind1_uv = t_TexCoord / ubuf.tex3_size_bias.xy;\n    var sampled1 = textureSampleBias(tex3, tex3_samp, ind1_uv, ubuf.tex3_size_bias.z);"));
}

TEST(ShaderIndirect, WrapsApplyToTheBase) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].indMtx = 1;
  c.tevStages[0].indWrapS = 6;
  c.tevStages[0].indWrapT = 2;
  EXPECT_TRUE(has(source_of(c), "t_TexCoord = vec2f(0.0, (ind0_texel.y % 128.0)) + ("));
  c.tevStages[0].indMtx = 0;
  c.tevStages[0].indWrapS = 5;
  c.tevStages[0].indWrapT = 0;
  // No indirect stage in use: the stage samples at its plain coordinate.
  c.numIndStages = 0;
  std::string text = source_of(c);
  EXPECT_FALSE(has(text, "t_TexCoord"));
  EXPECT_TRUE(has(text, "\n    // TEV stage 0 indirect\n    var sampled0 = textureSampleBias(tex0, tex0_samp, tex0_uv, ubuf.tex0_size_bias.z);"));
}

TEST(ShaderIndirect, PlainSampleOfMapFour) {
  ShaderConfig c = textured(1, 4);
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    var sampled0 = textureSampleBias(tex4, tex4_samp, tex1_uv, ubuf.tex4_size_bias.z);\n    // TEV stage 0"));
  EXPECT_FALSE(has(text, "indirect"));
}

TEST(ShaderIndirect, ValuesOutsideTheTables) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].indMtx = 1;
  c.tevStages[0].indFormat = 6;
  c.tevStages[0].indWrapS = 8;
  c.indStages[0].scaleS = 9;
  testing_support::SdkLogCapture log;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "vec2f(1.0, 1.0)"));
  EXPECT_TRUE(has(text, "var ind0_coord = t_IndTexCoord0;"));
  EXPECT_TRUE(has(text, "t_TexCoord = vec2f(ind0_texel.x, ind0_texel.y) + ("));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"unhandled indirect scale 9", "unhandled indirect format 6",
                                                      "unhandled indirect wrap 8"}));
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
}

TEST(ShaderIndirect, SampledMapWithoutCoordinate) {
  ShaderConfig c = textured();
  c.tevStages[0].texCoord = 255;
  testing_support::SdkLogCapture log;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "var sampled0 = textureSampleBias(tex0, tex0_samp, vec2f(0.0), ubuf.tex0_size_bias.z);"));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"texture map 0 of stage 0 has no texture coordinate"}));
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
}

// TEV combiner.

TEST(ShaderTev, OneStagePassingTheRasterisedColour) {
  ShaderConfig c = plain();
  std::string text = source_of(c);
  EXPECT_TRUE(has(text,
                  "\n    // TEV stage 0\n    prev = vec4f(clamp(((mix(vec3f(vec3f(0.0)), vec3f(vec3f(0.0)), vec3f(vec3f(0.0))) + "
                  "rast0.rgb)), vec3f(0.0), vec3f(1.0)), prev.a);\n    prev.a = clamp(((mix(0.0, 0.0, 0.0) + rast0.a)), 0.0, 1.0);\n    return prev;"));
  EXPECT_FALSE(has(text, "tev_overflow_vec4f(prev)"));
}

TEST(ShaderTev, UnclampedRegisterIsWrappedWhenReadAsInput) {
  ShaderConfig c = plain();
  c.numTevStages = 2;
  c.tevStages[0].colorOut = 2;
  c.tevStages[0].colorClamp = false;
  c.tevStages[1] = c.tevStages[0];
  c.tevStages[1].colorOut = 0;
  c.tevStages[1].colorClamp = true;
  c.tevStages[1].colorA = 4;
  c.tevStages[1].colorD = 4;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "prev = vec4f(clamp(((mix(tev_overflow_vec3f(tevreg1.rgb), vec3f(vec3f(0.0)), vec3f(vec3f(0.0))) + tevreg1.rgb)), vec3f(0.0), vec3f(1.0)), prev.a);"));
  EXPECT_TRUE(has(text, "tevreg1 = vec4f(clamp(((mix(vec3f(vec3f(0.0)), vec3f(vec3f(0.0)), vec3f(vec3f(0.0))) + rast0.rgb)), vec3f(-4.0), vec3f(4.0)), tevreg1.a);"));
  EXPECT_TRUE(has(text, "\n    var tevreg1: vec4f;"));
}

TEST(ShaderTev, LastStageIntoARegisterIsCopiedToPrev) {
  ShaderConfig c = plain();
  c.tevStages[0].colorOut = 2;
  c.tevStages[0].alphaOut = 2;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    prev = vec4f(tevreg1.rgb, prev.a);\n    prev.a = tevreg1.a;\n    return prev;"));
}

TEST(ShaderTev, SwapTablesSelectComponents) {
  ShaderConfig c = textured();
  c.numTevStages = 4;
  c.tevSwapTable[1] = {2, 1, 0, 3};
  for (uint32_t j = 1; j < 4; ++j) {
    c.tevStages[j] = c.tevStages[0];
  }
  c.tevStages[3].texSwap = 1;
  c.tevStages[3].rasSwap = 1;
  c.tevStages[3].colorA = 9;
  c.tevStages[3].colorB = 11;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "mix(vec3f(vec3f(sampled3.a)), vec3f(vec3f(rast0.a)), vec3f(sampled3.bgr))"));
  EXPECT_TRUE(has(text, "+ rast0.bgr)"));
}

TEST(ShaderTev, KonstAndRegisterInputs) {
  ShaderConfig c = plain();
  c.tevStages[0].colorA = 14;
  c.tevStages[0].kcSel = 21;
  c.tevStages[0].colorB = 3;
  c.tevStages[0].alphaA = 6;
  c.tevStages[0].kaSel = 31;
  c.tevStages[0].alphaB = 1;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "mix(vec3f(vec3f(ubuf.kcolor1.g)), tev_overflow_vec3f(vec3f(tevreg0.a)),"));
  EXPECT_TRUE(has(text, "mix(ubuf.kcolor3.a, tev_overflow_f32(tevreg0.a),"));
  EXPECT_TRUE(has(text, "\n    tevreg0: vec4f,\n    kcolor1: vec4f,\n    kcolor3: vec4f,"));
  EXPECT_TRUE(has(text, "\n    var prev: vec4f;\n    var tevreg0 = ubuf.tevreg0;"));
  c.tevStages[0].kcSel = 5;
  c.tevStages[0].kaSel = 2;
  text = source_of(c);
  EXPECT_TRUE(has(text, "mix(vec3f(vec3f(3.0/8.0)),"));
  EXPECT_TRUE(has(text, "mix((6.0/8.0),"));
}

TEST(ShaderTev, OperationsBiasAndScale) {
  ShaderConfig c = plain();
  TevStage& s = c.tevStages[0];
  s.colorOp = 1;
  s.colorBias = 2;
  s.colorScale = 3;
  s.alphaOp = 0;
  s.alphaBias = 1;
  s.alphaScale = 2;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "prev = vec4f(clamp(((-mix(vec3f(vec3f(0.0)), vec3f(vec3f(0.0)), vec3f(vec3f(0.0))) + rast0.rgb) - 0.5) / 2.0, vec3f(0.0), vec3f(1.0)), prev.a);"));
  EXPECT_TRUE(has(text, "prev.a = clamp(((mix(0.0, 0.0, 0.0) + rast0.a) + 0.5) * 4.0, 0.0, 1.0);"));
  s.colorOp = 12;
  s.alphaOp = 15;
  text = source_of(c);
  EXPECT_TRUE(has(text, "prev = vec4f(clamp(select(vec3(0), vec3f(vec3f(0.0)), round(dot(vec3f(vec3f(0.0)).rgb * 255.0, vec3(1.0, 256.0, 65536.0))) > round(dot(vec3f(vec3f(0.0)).rgb * 255.0, vec3(1.0, 256.0, 65536.0)))) + rast0.rgb, vec3f(0.0), vec3f(1.0)), prev.a);"));
  EXPECT_TRUE(has(text, "prev.a = clamp(select(0.0, 0.0, round(0.0 * 255.0) == round(0.0 * 255.0)) + rast0.a, 0.0, 1.0);"));
}

TEST(ShaderTev, FinalOverflowByClampOfTheLastRegisters) {
  ShaderConfig c = plain();
  c.tevStages[0].colorClamp = false;
  EXPECT_TRUE(has(source_of(c), "\n    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);\n    return prev;"));
  c.tevStages[0].alphaClamp = false;
  EXPECT_TRUE(has(source_of(c), "\n    prev = tev_overflow_vec4f(prev);\n    return prev;"));
  c.tevStages[0].colorClamp = true;
  EXPECT_TRUE(has(source_of(c), "\n    prev.a = tev_overflow_f32(prev.a);\n    return prev;"));
}

TEST(ShaderTev, BumpAlphaFromTheIndirectCoordinate) {
  ShaderConfig c = indirect_base();
  c.tevStages[0].channel = GX_ALPHA_BUMPN;
  c.tevStages[0].indAlphaSel = 2;
  c.tevStages[0].indFormat = 1;
  c.tevStages[0].colorD = 11;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "prev.a = clamp(((mix(0.0, 0.0, 0.0) + ((f32(u32(t_IndTexCoord0.y) & 0xE0u) / 255.0) * (255.0 / 248.0)))), 0.0, 1.0);"));
  EXPECT_TRUE(has(text, "+ vec3f(((f32(u32(t_IndTexCoord0.y) & 0xE0u) / 255.0) * (255.0 / 248.0)))"));
  EXPECT_TRUE(shader_test::structure_problems(text).empty());
}

struct TevStandIn {
  const char* name;
  void (*apply)(TevStage&);
  const char* message;
  const char* fragment;
};

TEST(ShaderTev, ValuesOutsideTheTablesGetNeutralInputs) {
  const TevStandIn cases[] = {
      {"kcSel 9", [](TevStage& s) { s.colorA = 14; s.kcSel = 9; }, "invalid kcSel 9", "mix(vec3f(vec3f(1.0)),"},
      {"kaSel 12", [](TevStage& s) { s.alphaA = 6; s.kaSel = 12; }, "invalid kaSel 12", "mix(1.0,"},
      {"colour arg 16", [](TevStage& s) { s.colorD = 16; }, "invalid color arg 16", "+ vec3f(0.0))), vec3f(0.0), vec3f(1.0))"},
      {"alpha arg 8", [](TevStage& s) { s.alphaD = 8; }, "invalid alpha arg 8", "+ 0.0)), 0.0, 1.0)"},
      {"tev op 3", [](TevStage& s) { s.colorOp = 3; }, "unimplemented tev op 3", "prev = vec4f(clamp(((mix("},
      {"alpha compare op 10", [](TevStage& s) { s.alphaOp = 10; }, "unimplemented alpha tev op 10",
       "prev.a = clamp(select(0.0, 0.0, round(0.0 * 255.0) > round(0.0 * 255.0)) + rast0.a, 0.0, 1.0);"},
      {"alpha compare op 13", [](TevStage& s) { s.alphaOp = 13; }, "unimplemented alpha tev op 13",
       "prev.a = clamp(select(0.0, 0.0, round(0.0 * 255.0) == round(0.0 * 255.0)) + rast0.a, 0.0, 1.0);"},
      {"bias 3", [](TevStage& s) { s.colorBias = 3; }, "invalid tev bias 3", "+ rast0.rgb)), vec3f(0.0)"},
      {"scale 4", [](TevStage& s) { s.alphaScale = 4; }, "invalid tev scale 4", "+ rast0.a)), 0.0, 1.0)"},
      {"channel 9", [](TevStage& s) { s.channel = 9; }, "unimplemented color channel GXChannelID(9)",
       "+ vec3f(0.0))), vec3f(0.0), vec3f(1.0))"},
      {"register 5", [](TevStage& s) { s.colorOut = 5; }, "invalid tev register 5", "\n    prev = vec4f(clamp("},
      {"swap table 4", [](TevStage& s) { s.rasSwap = 4; }, "invalid swap table 4", "+ rast0.rgb)"},
      {"texture map 8", [](TevStage& s) { s.texMap = 8; s.colorB = 8; }, "invalid texture map 8 for stage 0",
       "vec3f(vec3f(1.0)), vec3f(vec3f(0.0))) + rast0.rgb"},
  };
  for (const TevStandIn& entry : cases) {
    ShaderConfig c = plain();
    entry.apply(c.tevStages[0]);
    testing_support::SdkLogCapture log;
    std::string text = source_of(c);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{entry.message})) << entry.name;
    EXPECT_TRUE(has(text, entry.fragment)) << entry.name << "\n" << body_of(text, "fs_main");
    EXPECT_TRUE(shader_test::structure_problems(text).empty()) << entry.name;
  }
}

TEST(ShaderTev, StageCountsOutsideTheRange) {
  ShaderConfig c = plain();
  c.numTevStages = 0;
  testing_support::SdkLogCapture log;
  std::string text = source_of(c);
  EXPECT_FALSE(has(text, "// TEV stage"));
  EXPECT_TRUE(has(text, "\n    var prev: vec4f;\n    return prev;"));
  c.numTevStages = 17;
  text = source_of(c);
  EXPECT_EQ(count_of(text, "// TEV stage"), 16u);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"invalid tev stage count 0", "invalid tev stage count 17"}));
}

// Alpha test, fog and outputs.

struct AlphaTestCase {
  AlphaCompare compare;
  const char* expected;  // empty: no alpha test text
};

TEST(ShaderAlphaTest, ComparisonsAndFolding) {
  const AlphaTestCase cases[] = {
      {{7, 0, 0, 7, 0}, ""},
      {{4, 128, 0, 7, 0}, "\n    // Alpha compare\n    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));\n    if (!(alphaCompare > 128u)) { discard; }"},
      {{1, 0, 1, 0, 0}, "\n    // Alpha compare\n    discard;"},
      {{6, 0, 0, 3, 255}, ""},
      {{1, 10, 2, 4, 200}, "\n    if (!((alphaCompare < 10u) != (alphaCompare > 200u))) { discard; }"},
      {{2, 5, 3, 5, 6}, "\n    if (!((alphaCompare == 5u) == (alphaCompare != 6u))) { discard; }"},
      {{3, 100, 1, 6, 200}, "\n    if (!((alphaCompare <= 100u) || (alphaCompare >= 200u))) { discard; }"},
      {{4, 255, 1, 2, 9}, "\n    if (!(alphaCompare == 9u)) { discard; }"},
      {{7, 0, 2, 5, 9}, "\n    if (!!(alphaCompare != 9u)) { discard; }"},
      {{0, 0, 3, 1, 9}, "\n    if (!!(alphaCompare < 9u)) { discard; }"},
      {{0, 0, 2, 7, 0}, ""},
      {{0, 0, 3, 7, 0}, "\n    // Alpha compare\n    discard;"},
  };
  for (const AlphaTestCase& entry : cases) {
    ShaderConfig c = plain();
    c.alphaCompare = entry.compare;
    std::string text = source_of(c);
    std::string expected = entry.expected;
    if (expected.empty()) {
      EXPECT_FALSE(has(text, "Alpha compare")) << entry.compare.comp0 << " " << entry.compare.comp1;
    } else {
      EXPECT_TRUE(has(text, expected)) << expected << "\n" << body_of(text, "fs_main");
    }
  }
}

TEST(ShaderAlphaTest, ForcedAlphaComesAfterTheTest) {
  ShaderConfig c = plain();
  c.alphaCompare = {4, 128, 0, 7, 0};
  std::string text = source_of(c, DstAlphaMode::ForceOne);
  EXPECT_TRUE(has(text, "if (!(alphaCompare > 128u)) { discard; }\n    prev.a = 1.0;\n    return prev;"));
}

TEST(ShaderAlphaTest, ValuesOutsideTheTables) {
  ShaderConfig c = plain();
  c.alphaCompare = {9, 0, 6, 4, 50};
  testing_support::SdkLogCapture log;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "if (!(alphaCompare > 50u)) { discard; }"));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"invalid alpha comp 9", "invalid alpha compare op 6"}));
}

TEST(ShaderFog, OrthographicExponentialWithRange) {
  ShaderConfig c = plain();
  c.fogType = 12;
  c.fogRangeEnabled = 1;
  c.tevStages[0].colorClamp = false;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text,
                  "\n    // Orthographic fog\n    var fogBase = ubuf.fog.a * (1.0 - in.pos.z);"
                  "\n        fogBase *= bitcast<f32>(abuf[imm.fog_range_base + u32(in.pos.x)]);"
                  "\n    var fogF = clamp(fogBase - ubuf.fog.c, 0.0, 1.0);\n    var fogZ = 1.0 - exp2(-8.0 * fogF);"
                  "\n    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);"
                  "\n    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);"));
  EXPECT_TRUE(has(text, "struct Fog {\n    color: vec4f,\n    a: f32,\n    b: f32,\n    c: f32,\n    range_center: f32,\n    range_k: array<vec4f, 3>,\n}\n"));
  EXPECT_EQ(struct_members(text, "Uniform").back(), "texcoord_scale");
}

TEST(ShaderFog, FunctionsAndPerspective) {
  const std::pair<uint8_t, const char*> cases[] = {
      {2, "\n    var fogZ = fogF;"},
      {5, "\n    var fogZ = 1.0 - exp2(-8.0 * fogF * fogF);"},
      {14, "\n    var fogZ = exp2(-8.0 * (1.0 - fogF));"},
      {7, "\n    fogF = 1.0 - fogF;\n    var fogZ = exp2(-8.0 * fogF * fogF);"},
  };
  for (const auto& [type, expected] : cases) {
    ShaderConfig c = plain();
    c.fogType = type;
    std::string text = source_of(c);
    EXPECT_TRUE(has(text, expected)) << int(type);
    EXPECT_EQ(has(text, "\n    // Perspective fog\n    var fogBase = ubuf.fog.a / (ubuf.fog.b - (1.0 - in.pos.z));"), type < 8);
    EXPECT_FALSE(has(text, "fog_range_base +"));
  }
}

TEST(ShaderFog, InvalidTypeKeepsTheRecordButDrawsNoFog) {
  ShaderConfig c = plain();
  c.fogType = 9;
  testing_support::SdkLogCapture log;
  std::string text = source_of(c);
  EXPECT_TRUE(has(text, "\n    fog: Fog,"));
  EXPECT_FALSE(has(text, "fogBase"));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"invalid fog type 9"}));
}

}  // namespace
}  // namespace shader_fragment_tests
