#include "testing/gx_shader_corpus.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {
namespace shader_corpus {
namespace {

using namespace dadaza::gx;

AttrConfig direct(uint8_t count, uint8_t type, uint8_t offset, uint8_t frac = 0) {
  AttrConfig a;
  a.attrType = GX_DIRECT;
  a.compCount = count;
  a.compType = type;
  a.offset = offset;
  a.frac = frac;
  a.littleEndian = 0;
  return a;
}

AttrConfig indexed(uint8_t attrType, uint8_t count, uint8_t type, uint8_t offset, uint8_t stride, uint8_t frac = 0,
                   bool littleEndian = false) {
  AttrConfig a = direct(count, type, offset, frac);
  a.attrType = attrType;
  a.stride = stride;
  a.littleEndian = littleEndian ? 1 : 0;
  return a;
}

// A colour stage: d = rasterised colour and alpha of channel 0, clamped, into prev.
TevStage rast_stage(uint32_t channel = GX_COLOR0A0) {
  TevStage s;
  s.colorD = 10;
  s.alphaD = 5;
  s.channel = channel;
  return s;
}

// Texture times rasterised colour.
TevStage modulate_stage(uint32_t coord, uint32_t map, uint32_t channel = GX_COLOR0A0) {
  TevStage s;
  s.colorB = 8;
  s.colorC = 10;
  s.alphaB = 4;
  s.alphaC = 5;
  s.texCoord = coord;
  s.texMap = map;
  s.channel = channel;
  return s;
}

TexGenState texgen(uint32_t type, uint32_t src, uint32_t mtx = 60, uint32_t postMtx = 125) {
  TexGenState t;
  t.type = type;
  t.src = src;
  t.mtx = mtx;
  t.postMtx = postMtx;
  return t;
}

// Position as three big-endian floats, channel 0 from the vertex colour, one stage passing it through.
ShaderConfig base() {
  ShaderConfig c;
  c.vtxAttrs[GX_VA_POS] = direct(3, GX_F32, 0);
  c.vtxAttrs[GX_VA_CLR0] = direct(1, GX_RGBA8, 12);
  c.vertexSize = 16;
  c.colorChannels[0].matSrc = 1;
  c.colorChannels[2].matSrc = 1;
  c.numTevStages = 1;
  c.tevStages[0] = rast_stage();
  return c;
}

// Base plus texture coordinate 0 (two s16 with 8 fraction bits) through a 2x4 identity generator.
ShaderConfig textured() {
  ShaderConfig c = base();
  c.vtxAttrs[GX_VA_TEX0] = direct(2, GX_S16, 16, 8);
  c.vertexSize = 20;
  c.tcgs[0] = texgen(1, 4);
  c.tevStages[0] = modulate_stage(0, 0);
  return c;
}

ShaderConfig lit(uint32_t diffFn, uint32_t attnFn) {
  ShaderConfig c = base();
  c.vtxAttrs[GX_VA_NRM] = direct(3, GX_F32, 16);
  c.vertexSize = 28;
  ColorChannelConfig& color = c.colorChannels[0];
  color.lightingEnabled = true;
  color.matSrc = 0;
  color.ambSrc = 0;
  color.diffFn = diffFn;
  color.attnFn = attnFn;
  return c;
}

ShaderConfig with_fog(uint8_t type, bool range) {
  ShaderConfig c = base();
  c.fogType = type;
  c.fogRangeEnabled = range ? 1 : 0;
  return c;
}

ShaderConfig with_alpha_test(uint32_t comp0, uint32_t ref0, uint32_t op, uint32_t comp1, uint32_t ref1) {
  ShaderConfig c = base();
  c.alphaCompare = {comp0, ref0, op, comp1, ref1};
  return c;
}

ShaderConfig expanded(uint8_t lineMode) {
  ShaderConfig c = textured();
  c.lineMode = lineMode;
  c.vtxAttrs[GX_VA_PNMTXIDX] = direct(1, 0, 20);
  c.vertexSize = 21;
  return c;
}

// One indirect stage (coordinate 1 sampling map 2) feeding the first TEV stage through `indMtx`.
ShaderConfig indirect(uint32_t indMtx, uint32_t format, uint32_t bias) {
  ShaderConfig c = textured();
  c.vtxAttrs[GX_VA_TEX1] = direct(2, GX_F32, 20);
  c.vertexSize = 28;
  c.tcgs[1] = texgen(1, 5);
  c.numIndStages = 1;
  c.indStages[0] = {1, 2, 1, 0};
  TevStage& s = c.tevStages[0];
  s.indStage = 0;
  s.indFormat = format;
  s.indBias = bias;
  s.indMtx = indMtx;
  return c;
}

std::vector<GxShaderCase> build() {
  std::vector<GxShaderCase> cases;
  auto add = [&](std::string name, ShaderConfig config, DstAlphaMode mode = DstAlphaMode::None,
                 uint32_t normalLocation = kNoNormalOutput, bool standIns = false) {
    cases.push_back({std::move(name), config, mode, normalLocation, standIns});
  };

  add("vertex_colour", base());
  {
    ShaderConfig c = base();
    c.vtxAttrs[GX_VA_CLR0] = {};
    c.vertexSize = 12;
    c.colorChannels[0].matSrc = 0;
    c.colorChannels[2].matSrc = 0;
    add("register_colour", c);
  }
  add("textured", textured());
  {
    ShaderConfig c;
    c.vtxAttrs[GX_VA_PNMTXIDX] = direct(1, 0, 0);
    c.vtxAttrs[GX_VA_TEX0MTXIDX] = direct(1, 0, 1);
    c.vtxAttrs[GX_VA_POS] = indexed(GX_INDEX16, 3, GX_F32, 2, 12);
    c.vtxAttrs[GX_VA_NRM] = indexed(GX_INDEX8, 3, GX_S16, 4, 6, 14);
    c.vtxAttrs[GX_VA_CLR0] = indexed(GX_INDEX8, 1, GX_RGB565, 5, 2);
    c.vtxAttrs[GX_VA_CLR1] = indexed(GX_INDEX16, 1, GX_RGBA4, 6, 2, 0, true);
    c.vtxAttrs[GX_VA_TEX0] = indexed(GX_INDEX8, 2, GX_U8, 8, 2, 7);
    c.vtxAttrs[GX_VA_TEX1] = indexed(GX_INDEX16, 1, GX_F32, 9, 4, 0, true);
    c.vertexSize = 11;
    c.colorChannels[0].matSrc = 1;
    c.colorChannels[2].matSrc = 1;
    c.colorChannels[1].matSrc = 1;
    c.colorChannels[3].matSrc = 1;
    c.tcgs[0] = texgen(1, 4, 30);
    c.tcgs[1] = texgen(1, 5, 33);
    c.numTevStages = 2;
    c.tevStages[0] = modulate_stage(0, 0);
    c.tevStages[1] = modulate_stage(1, 1, GX_COLOR1A1);
    c.tevStages[1].colorA = 0;
    add("indexed_arrays", c);
  }
  {
    ShaderConfig c = base();
    c.vtxAttrs[GX_VA_CLR0] = direct(1, GX_RGB8, 12);
    c.vtxAttrs[GX_VA_CLR1] = direct(1, GX_RGBA6, 15);
    c.vertexSize = 18;
    c.colorChannels[1].matSrc = 1;
    c.colorChannels[3].matSrc = 1;
    c.numTevStages = 2;
    c.tevStages[1] = rast_stage(GX_COLOR1A1);
    c.tevStages[1].colorA = 0;
    add("colour_rgb8_rgba6", c);
    c.vtxAttrs[GX_VA_CLR0] = direct(1, GX_RGBX8, 12);
    c.vtxAttrs[GX_VA_CLR1] = direct(1, GX_RGBA4, 16);
    add("colour_rgbx8_rgba4", c);
  }
  {
    ShaderConfig c = base();
    c.vtxAttrs[GX_VA_POS] = direct(2, GX_U8, 0, 4);
    c.vtxAttrs[GX_VA_CLR0] = direct(1, GX_RGBA8, 2);
    c.vtxAttrs[GX_VA_NRM] = direct(3, GX_S8, 6, 6);
    c.vtxAttrs[GX_VA_TEX0] = direct(1, GX_U16, 9, 3);
    c.vtxAttrs[GX_VA_TEX1] = direct(2, GX_S8, 11, 2);
    c.vtxAttrs[GX_VA_TEX2] = direct(2, GX_U16, 13, 1);
    c.vertexSize = 17;
    c.tcgs[0] = texgen(1, 4);
    c.tcgs[1] = texgen(1, 5);
    c.tcgs[2] = texgen(1, 6);
    c.numTevStages = 3;
    c.tevStages[0] = modulate_stage(0, 0);
    c.tevStages[1] = modulate_stage(1, 1);
    c.tevStages[1].colorA = 0;
    c.tevStages[2] = modulate_stage(2, 2);
    c.tevStages[2].colorA = 0;
    add("small_component_types", c);
  }
  add("lit_specular_clamped", lit(2, 0));
  add("lit_specular_none", lit(0, 0));
  {
    ShaderConfig c = lit(1, 1);
    ColorChannelConfig& alpha = c.colorChannels[2];
    alpha.lightingEnabled = true;
    alpha.ambSrc = 1;
    alpha.matSrc = 0;
    alpha.diffFn = 2;
    alpha.attnFn = 2;
    c.vtxAttrs[GX_VA_CLR1] = direct(1, GX_RGBA8, 28);
    c.vertexSize = 32;
    c.colorChannels[1] = {0, 1, 2, 1, true};
    c.colorChannels[3] = {1, 0, 0, 2, true};
    c.numTevStages = 2;
    c.tevStages[1] = rast_stage(GX_COLOR1A1);
    c.tevStages[1].colorA = 0;
    add("lit_spot_two_channels", c);
  }
  {
    ShaderConfig c = textured();
    c.vtxAttrs[GX_VA_NRM] = direct(3, GX_F32, 20);
    c.vtxAttrs[GX_VA_CLR1] = direct(1, GX_RGBA8, 32);
    c.vertexSize = 36;
    c.tcgs[0] = texgen(0, 0, 30, 64);
    c.tcgs[0].normalize = true;
    c.tcgs[1] = texgen(1, 1, 60, 67);
    c.tcgs[2] = texgen(10, 19);
    c.tcgs[3] = texgen(0, 20, 3);
    c.numTevStages = 4;
    for (uint32_t n = 0; n < 4; ++n) {
      c.tevStages[n] = modulate_stage(n, n);
      if (n != 0) {
        c.tevStages[n].colorA = 0;
      }
    }
    add("texgen_sources_and_matrices", c);
  }
  {
    ShaderConfig c = textured();
    c.vtxAttrs[GX_VA_NRM] = indexed(GX_INDEX16, 9, GX_S16, 20, 18, 14);
    c.vtxAttrs[GX_VA_NRM].nbt3 = 1;
    c.vertexSize = 26;
    c.tcgs[1] = texgen(2, 4);
    c.tcgs[1].embossSrc = 0;
    c.tcgs[2] = texgen(1, 2);
    c.tcgs[3] = texgen(1, 3);
    c.numTevStages = 4;
    c.tevStages[1] = modulate_stage(1, 1);
    c.tevStages[1].colorA = 0;
    c.tevStages[2] = modulate_stage(2, 2);
    c.tevStages[2].colorA = 0;
    c.tevStages[3] = modulate_stage(3, 3);
    c.tevStages[3].colorA = 0;
    add("emboss_and_nbt_sources", c);
    c.vtxAttrs[GX_VA_NRM] = direct(9, GX_F32, 20);
    c.vertexSize = 56;
    add("emboss_direct_nbt", c);
  }
  {
    ShaderConfig c = textured();
    c.numTevStages = 8;
    for (uint32_t j = 0; j < 8; ++j) {
      TevStage s = modulate_stage(0, 0);
      s.colorA = 0;
      s.colorB = 8;
      s.colorC = 12;
      s.colorD = j % 2 == 0 ? 15 : 2;
      s.colorOp = 8 + j;
      s.colorOut = j % 4;
      s.alphaOp = j % 4 == 0 ? 0 : j % 4 == 1 ? 1 : j % 4 == 2 ? 14 : 15;
      s.alphaA = 0;
      s.alphaB = 4;
      s.alphaC = 6;
      s.kaSel = 28;
      s.alphaOut = (j + 1) % 4;
      c.tevStages[j] = s;
    }
    add("tev_compare_ops", c);
  }
  {
    ShaderConfig c = base();
    c.numTevStages = 4;
    TevStage s0 = rast_stage();
    s0.colorA = 14;
    s0.kcSel = 12;
    s0.colorClamp = false;
    s0.colorOut = 1;
    s0.colorBias = 1;
    s0.colorScale = 1;
    s0.alphaOut = 2;
    s0.alphaClamp = false;
    s0.alphaBias = 2;
    s0.alphaScale = 3;
    TevStage s1 = rast_stage();
    s1.colorA = 2;
    s1.colorB = 5;
    s1.colorC = 6;
    s1.colorD = 4;
    s1.colorOp = 1;
    s1.colorScale = 2;
    s1.alphaA = 1;
    s1.alphaB = 2;
    s1.alphaC = 3;
    s1.alphaD = 0;
    TevStage s2 = rast_stage();
    s2.colorA = 0;
    s2.colorB = 1;
    s2.colorC = 7;
    s2.colorOut = 3;
    s2.alphaOut = 3;
    TevStage s3 = rast_stage();
    s3.colorA = 6;
    s3.colorClamp = false;
    s3.alphaA = 3;
    s3.colorOut = 2;
    s3.alphaOut = 2;
    c.tevStages[0] = s0;
    c.tevStages[1] = s1;
    c.tevStages[2] = s2;
    c.tevStages[3] = s3;
    add("tev_registers_and_overflow", c);
  }
  {
    ShaderConfig c = base();
    c.numTevStages = 16;
    for (uint32_t j = 0; j < 16; ++j) {
      TevStage s = rast_stage();
      s.colorA = j == 0 ? 15 : 0;
      s.colorC = 14;
      s.kcSel = j < 8 ? j : 12 + j;
      s.alphaA = 6;
      s.kaSel = j < 8 ? j : 16 + j;
      s.colorClamp = j % 3 != 0;
      s.alphaClamp = j % 5 != 0;
      c.tevStages[j] = s;
    }
    add("sixteen_stages_konst", c);
  }
  {
    ShaderConfig c = textured();
    c.tevSwapTable[1] = {2, 1, 0, 3};
    c.tevSwapTable[2] = {3, 3, 3, 0};
    c.tevStages[0].rasSwap = 1;
    c.tevStages[0].texSwap = 2;
    c.tevStages[0].colorA = 9;
    c.tevStages[0].colorD = 11;
    add("swap_tables", c);
  }
  {
    ShaderConfig c = textured();
    c.tevStages[0].colorD = 0;
    c.tevStages[0].colorC = 15;
    c.tevStages[0].channel = GX_COLOR_NULL;
    c.tevStages[0].alphaC = 7;
    add("no_colour_channel", c);
  }
  add("alpha_test_xor", with_alpha_test(1, 10, 2, 4, 200));
  add("alpha_test_greater", with_alpha_test(4, 128, 0, 7, 0));
  add("alpha_test_discard_all", with_alpha_test(1, 0, 1, 0, 0));
  add("alpha_test_folds_to_pass", with_alpha_test(6, 0, 0, 3, 255));
  add("alpha_test_xnor", with_alpha_test(2, 64, 3, 5, 32));
  add("fog_linear_range", with_fog(2, true));
  add("fog_exp", with_fog(4, false));
  add("fog_exp2", with_fog(5, false));
  add("fog_reverse_exp", with_fog(6, true));
  add("fog_reverse_exp2", with_fog(7, false));
  add("fog_ortho_exp_range", with_fog(12, true));
  add("fog_ortho_reverse_exp2", with_fog(15, false));
  add("dual_source", with_alpha_test(4, 10, 0, 7, 0), DstAlphaMode::DualSource);
  add("alpha_forced_one", with_alpha_test(4, 10, 0, 7, 0), DstAlphaMode::ForceOne);
  add("normal_output", lit(2, 0), DstAlphaMode::None, 1);
  add("normal_output_without_normal", base(), DstAlphaMode::None, 1);
  add("lines", expanded(1));
  add("line_strip", expanded(2));
  add("points", expanded(3));
  {
    ShaderConfig c = expanded(1);
    c.vtxAttrs[GX_VA_PNMTXIDX] = {};
    add("lines_current_matrix", c);
  }
  add("indirect_static_matrix", indirect(1, 0, 3));
  {
    ShaderConfig c = indirect(5, 1, 7);
    c.numTevStages = 2;
    c.tevStages[1] = modulate_stage(0, 0);
    c.tevStages[1].colorA = 0;
    c.tevStages[1].indStage = 0;
    c.tevStages[1].indFormat = 2;
    c.tevStages[1].indMtx = 10;
    c.tevStages[1].indWrapS = 2;
    c.tevStages[1].indWrapT = 5;
    add("indirect_dynamic_matrices", c);
  }
  {
    ShaderConfig c = indirect(2, 3, 4);
    c.vtxAttrs[GX_VA_TEX2] = direct(2, GX_F32, 28);
    c.vertexSize = 36;
    c.tcgs[2] = texgen(1, 6);
    c.numTevStages = 3;
    c.tevStages[0].indWrapS = 1;
    c.tevStages[1] = modulate_stage(2, 3);
    c.tevStages[1].colorA = 0;
    c.tevStages[1].indAddPrev = true;
    c.tevStages[1].indWrapS = 6;
    c.tevStages[1].indWrapT = 3;
    c.tevStages[2] = modulate_stage(2, 3);
    c.tevStages[2].colorA = 0;
    c.tevStages[2].indWrapS = 4;
    add("indirect_add_previous_and_wrap", c);
  }
  {
    ShaderConfig c = indirect(0, 0, 0);
    c.numTevStages = 3;
    for (uint32_t j = 0; j < 3; ++j) {
      TevStage s = modulate_stage(0, 0, j == 2 ? GX_ALPHA_BUMPN : GX_ALPHA_BUMP);
      s.colorA = j == 0 ? 15 : 0;
      s.colorC = j == 1 ? 11 : 10;
      s.indStage = 0;
      s.indAlphaSel = j + 1;
      s.indFormat = j;
      s.indMtx = j == 0 ? 3 : 0;
      c.tevStages[j] = s;
    }
    add("bump_alpha", c);
  }
  {
    ShaderConfig c = base();
    c.vertexSize = 48;
    c.numTevStages = 8;
    for (uint32_t n = 0; n < 8; ++n) {
      c.vtxAttrs[GX_VA_TEX0 + n] = direct(2, GX_F32, static_cast<uint8_t>(16 + 4 * n));
      c.tcgs[n] = texgen(1, 4 + n, 30 + 3 * n);
      c.tevStages[n] = modulate_stage(n, 7 - n);
      if (n != 0) {
        c.tevStages[n].colorA = 0;
      }
    }
    c.vertexSize = 48;
    add("eight_textures", c);
  }

  // Values outside their tables: valid modules through stand-ins.
  {
    ShaderConfig c = textured();
    c.vtxAttrs[GX_VA_POS] = {};
    c.vtxAttrs[GX_VA_CLR0].compType = 6;
    c.vtxAttrs[GX_VA_TEX0].compType = 7;
    c.vtxAttrs[GX_VA_TEX1] = direct(5, GX_F32, 20);
    c.tcgs[0] = texgen(13, 12, 70, 200);
    c.tcgs[1] = texgen(1, 2, 63, 40);
    c.numTevStages = 2;
    c.tevStages[1] = modulate_stage(1, 1);
    add("stand_ins_vertex", c, DstAlphaMode::None, kNoNormalOutput, true);
  }
  {
    ShaderConfig c = textured();
    c.numTevStages = 3;
    TevStage& s0 = c.tevStages[0];
    s0.colorA = 14;
    s0.kcSel = 9;
    s0.colorB = 20;
    s0.colorOp = 5;
    s0.colorBias = 3;
    s0.colorScale = 7;
    s0.alphaA = 6;
    s0.kaSel = 10;
    s0.alphaB = 9;
    s0.alphaOp = 9;
    s0.channel = 9;
    s0.rasSwap = 6;
    s0.colorOut = 7;
    TevStage& s1 = c.tevStages[1];
    s1 = modulate_stage(12, 9);
    s1.alphaOut = 5;
    TevStage& s2 = c.tevStages[2];
    s2 = modulate_stage(255, 1);
    c.tevSwapTable[0].red = 9;
    c.fogType = 3;
    c.alphaCompare = {9, 10, 7, 4, 20};
    add("stand_ins_tev", c, DstAlphaMode::None, kNoNormalOutput, true);
  }
  {
    ShaderConfig c = indirect(1, 5, 1);
    c.indStages[0].scaleS = 10;
    c.indStages[0].scaleT = 12;
    c.tevStages[0].indWrapS = 9;
    c.numIndStages = 2;
    c.indStages[1] = {255, 255, 0, 0};
    c.numTevStages = 3;
    c.tevStages[1] = modulate_stage(0, 0, GX_ALPHA_BUMP);
    c.tevStages[1].indStage = 1;
    c.tevStages[1].indAlphaSel = 5;
    c.tevStages[1].indMtx = 2;
    c.tevStages[2] = modulate_stage(0, 0, GX_ALPHA_BUMPN);
    c.tevStages[2].indStage = 0;
    c.tevStages[2].indAlphaSel = 1;
    c.tevStages[2].indFormat = 8;
    add("stand_ins_indirect", c, DstAlphaMode::None, kNoNormalOutput, true);
  }
  {
    ShaderConfig c = textured();
    c.vtxAttrs[GX_VA_TEX1] = direct(2, GX_F32, 20);
    c.vertexSize = 28;
    c.tcgs[0] = texgen(3, 4);
    c.tcgs[0].embossSrc = 1;
    c.tcgs[1] = texgen(1, 5);
    c.numTevStages = 2;
    c.tevStages[1] = modulate_stage(1, 1);
    ColorChannelConfig& color = c.colorChannels[0];
    color = {3, 4, 5, 6, true};
    add("stand_ins_emboss_and_lighting", c, DstAlphaMode::None, kNoNormalOutput, true);
  }
  {
    ShaderConfig c = base();
    c.numTevStages = 0;
    add("stand_ins_no_stages", c, DstAlphaMode::None, kNoNormalOutput, true);
    c.numTevStages = 40;
    add("stand_ins_too_many_stages", c, DstAlphaMode::None, kNoNormalOutput, true);
  }
  return cases;
}

}  // namespace
}  // namespace shader_corpus

const std::vector<GxShaderCase>& gx_shader_corpus() {
  static const std::vector<GxShaderCase> cases = shader_corpus::build();
  return cases;
}

std::string gx_shader_text(const GxShaderCase& entry) {
  return dadaza::gx::build_shader_source(entry.config, entry.mode, entry.normalLocation);
}

}  // namespace testing_support
