#include "gx/shader.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "dadaza/logging.hpp"
#include "gfx/gfx.hpp"
#include "gfx/hash.hpp"
#include "gx/attr_fmt.hpp"
#include "gx/shader_info.hpp"
#include "gx/shader_library.hpp"
#include "webgpu/gpu.hpp"

// Stand-ins for configuration values outside their tables (message: what the module gets instead).
//   attr_load: Unimplemented <attr>                      the attribute's absent value
//   unhandled vtx attr <a>                               0u
//   unmapped vtx attr <a>                                position vec3f(0.0, 0.0, 0.0); matrix index 0u
//   attr_load_nbt_slice: GX_TG_BINRM/TANGENT requires ... vec3f(0.0, 0.0, 0.0)
//   fetch_attr: Unimplemented <type>                     zero of the attribute's width
//   fetch_color_attr: Unimplemented <type>               vec4f(0.0, 0.0, 0.0, 0.0)
//   invalid component count <n> of <attr>                position 3, normal 3, texture coordinate 2
//   unhandled tcg src <s>                                vec4f(0.0, 0.0, 1.0, 1.0)
//   unhandled tcg type <t>                               a 2x4 matrix generator
//   unhandled tcg matrix <m>, unhandled tcg post matrix <m>   identity
//   invalid emboss source <e> for texture coordinate <n> vec2f(0.0) as the embossed coordinate
//   invalid channel material source <v>, invalid channel ambient source <v>   the vertex colour
//   invalid diffuse function <v>                         none (1.0)
//   invalid attenuation function <v>                     none (attn = 1.0)
//   unhandled indirect scale <v>                         1.0
//   unhandled indirect format <v>                        8 bits
//   unhandled indirect wrap <v>                          no wrap
//   invalid indirect stage <i> for stage <j>             no indirect offset; bump alpha 0.0
//   indirect stage <i> has no texture coordinate or map  vec3f(0.0)
//   invalid texture coordinate <c> for stage <j>         none (255)
//   invalid texture map <m> for stage <j>                none (255)
//   texture coordinate <c> of stage <j> is not generated no indirect base
//   texture map <m> of stage <j> has no texture coordinate   sampled at vec2f(0.0)
//   unimplemented tev op <op>                            add (0)
//   unimplemented alpha tev op <op>                      the scalar compares: 8, 10, 12 as 14; 9, 11, 13 as 15
//   invalid tev bias <v>, invalid tev scale <v>          none
//   invalid color arg <v>                                vec3f(0.0)
//   invalid kcSel <v>                                    vec3f(1.0)
//   invalid alpha arg <v>                                0.0
//   invalid kaSel <v>                                    1.0
//   invalid indTexAlphaSel <v> for stage <i>             0.0
//   invalid indirect format <v> for stage <i>            mask 0xF8
//   unimplemented color channel <c>                      as GX_COLOR_ZERO
//   invalid tev register <r>                             prev
//   invalid swap table <t>                               table 0
//   invalid swap channel <c>                             the channel's own component
//   invalid tev stage count <n>                          0: no stage; above 16: 16
//   invalid fog type <t>                                 no fog (the uniform keeps its fog record)
//   invalid alpha comp <c>                               always (7)
//   invalid alpha compare op <op>                        and (0)

namespace dadaza::gx {
namespace shader_gen {
namespace {

const Module Log("dadaza::gfx::gx");

constexpr uint32_t kNone = 255;

// Messages already reported for the module being built on this thread: each is logged once per module.
struct Reports {
  std::vector<std::string> seen;
};
thread_local Reports* tReports = nullptr;

class ReportScope {
 public:
  ReportScope() : m_previous(tReports) { tReports = &m_reports; }
  ~ReportScope() { tReports = m_previous; }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  Reports m_reports;
  Reports* m_previous;
};

template <typename... Args>
void stand_in(fmt::format_string<Args...> format, Args&&... args) {
  std::string text = fmt::format(format, std::forward<Args>(args)...);
  if (tReports != nullptr) {
    if (std::find(tReports->seen.begin(), tReports->seen.end(), text) != tReports->seen.end()) {
      return;
    }
    tReports->seen.push_back(text);
  }
  Log.report(DADAZA_LOG_ERROR, "{}", text);
}

template <typename... Args>
void add(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

const char* endian(bool le) { return le ? "true" : "false"; }

bool attr_present(const ShaderConfig& config, uint32_t attr) { return config.vtxAttrs[attr].attrType != GX_NONE; }

// The record with a component count from the attribute's table.
AttrConfig checked_count(const AttrConfig& attr, GXAttr id) {
  AttrConfig out = attr;
  uint8_t n = attr.compCount;
  bool ok = true;
  uint8_t usual = 0;
  if (id == GX_VA_POS) {
    ok = n == 2 || n == 3;
    usual = 3;
  } else if (id == GX_VA_NRM) {
    ok = n == 3 || n == 9;
    usual = 3;
  } else if (id >= GX_VA_TEX0 && id <= GX_VA_TEX7) {
    ok = n == 1 || n == 2;
    usual = 2;
  }
  if (!ok) {
    stand_in("invalid component count {} of {}", n, id);
    out.compCount = usual;
  }
  return out;
}

std::string zero_of_width(uint32_t count) {
  switch (count) {
    case 1: return "0.0";
    case 2: return "vec2f(0.0)";
    case 3: return "vec3f(0.0)";
    default: return "vec4f(0.0)";
  }
}

const char* chan_comp(uint32_t channel) {
  static constexpr const char* kComps[] = {"r", "g", "b", "a"};
  return channel < 4 ? kComps[channel] : "?";
}

// One alpha-test comparison or a logic result: a constant or a WGSL condition.
struct AlphaExpr {
  enum class Kind { False, True, Dynamic } kind;
  std::string text;
};

AlphaExpr alpha_compare_const(bool value) {
  return {value ? AlphaExpr::Kind::True : AlphaExpr::Kind::False, value ? "true" : "false"};
}
AlphaExpr alpha_dynamic(std::string text) { return {AlphaExpr::Kind::Dynamic, std::move(text)}; }
bool is_const(const AlphaExpr& e) { return e.kind != AlphaExpr::Kind::Dynamic; }
bool const_value(const AlphaExpr& e) { return e.kind == AlphaExpr::Kind::True; }

AlphaExpr alpha_compare_not(const AlphaExpr& x) {
  if (is_const(x)) {
    return alpha_compare_const(!const_value(x));
  }
  return alpha_dynamic(fmt::format("!{}", x.text));
}

AlphaExpr alpha_compare_and(const AlphaExpr& x, const AlphaExpr& y) {
  if ((is_const(x) && !const_value(x)) || (is_const(y) && !const_value(y))) {
    return alpha_compare_const(false);
  }
  if (is_const(x)) {
    return y;
  }
  if (is_const(y)) {
    return x;
  }
  return alpha_dynamic(fmt::format("({} && {})", x.text, y.text));
}

AlphaExpr alpha_compare_or(const AlphaExpr& x, const AlphaExpr& y) {
  if ((is_const(x) && const_value(x)) || (is_const(y) && const_value(y))) {
    return alpha_compare_const(true);
  }
  if (is_const(x)) {
    return y;
  }
  if (is_const(y)) {
    return x;
  }
  return alpha_dynamic(fmt::format("({} || {})", x.text, y.text));
}

AlphaExpr alpha_compare_xor(const AlphaExpr& x, const AlphaExpr& y) {
  if (is_const(x) && is_const(y)) {
    return alpha_compare_const(const_value(x) != const_value(y));
  }
  if (is_const(x) || is_const(y)) {
    const AlphaExpr& c = is_const(x) ? x : y;
    const AlphaExpr& d = is_const(x) ? y : x;
    return const_value(c) ? alpha_compare_not(d) : d;
  }
  return alpha_dynamic(fmt::format("({} != {})", x.text, y.text));
}

AlphaExpr alpha_compare_xnor(const AlphaExpr& x, const AlphaExpr& y) {
  if (is_const(x) && is_const(y)) {
    return alpha_compare_const(const_value(x) == const_value(y));
  }
  if (is_const(x) || is_const(y)) {
    const AlphaExpr& c = is_const(x) ? x : y;
    const AlphaExpr& d = is_const(x) ? y : x;
    return const_value(c) ? d : alpha_compare_not(d);
  }
  return alpha_dynamic(fmt::format("({} == {})", x.text, y.text));
}

AlphaExpr alpha_compare(uint32_t function, uint32_t ref) {
  if (function > 7) {
    stand_in("invalid alpha comp {}", function);
    function = 7;
  }
  switch (function) {
    case 0: return alpha_compare_const(false);
    case 1: return ref == 0 ? alpha_compare_const(false) : alpha_dynamic(fmt::format("(alphaCompare < {}u)", ref));
    case 2: return alpha_dynamic(fmt::format("(alphaCompare == {}u)", ref));
    case 3: return ref == 255 ? alpha_compare_const(true) : alpha_dynamic(fmt::format("(alphaCompare <= {}u)", ref));
    case 4: return ref == 255 ? alpha_compare_const(false) : alpha_dynamic(fmt::format("(alphaCompare > {}u)", ref));
    case 5: return alpha_dynamic(fmt::format("(alphaCompare != {}u)", ref));
    case 6: return ref == 0 ? alpha_compare_const(true) : alpha_dynamic(fmt::format("(alphaCompare >= {}u)", ref));
    default: return alpha_compare_const(true);
  }
}

std::string indirect_wrap_expr(uint32_t wrap, const std::string& text) {
  switch (wrap) {
    case 0: return text;
    case 1: return fmt::format("({} % 256.0)", text);
    case 2: return fmt::format("({} % 128.0)", text);
    case 3: return fmt::format("({} % 64.0)", text);
    case 4: return fmt::format("({} % 32.0)", text);
    case 5: return fmt::format("({} % 16.0)", text);
    case 6: return "0.0";
    default: stand_in("unhandled indirect wrap {}", wrap); return text;
  }
}

const char* tev_bias(uint32_t value) {
  switch (value) {
    case 0: return "";
    case 1: return " + 0.5";
    case 2: return " - 0.5";
    default: stand_in("invalid tev bias {}", value); return "";
  }
}

const char* tev_scale(uint32_t value) {
  switch (value) {
    case 0: return "";
    case 1: return " * 2.0";
    case 2: return " * 4.0";
    case 3: return " / 2.0";
    default: stand_in("invalid tev scale {}", value); return "";
  }
}

std::string tev_op(uint32_t op, const char* bias, const char* scale, const std::string& a, const std::string& b,
                   const std::string& c, const std::string& d, const char* zero) {
  switch (op) {
    case 0:
    case 1: return fmt::format("(({0}mix({1}, {2}, {3}) + {4}){5}){6}", op == 1 ? "-" : "", a, b, c, d, bias, scale);
    case 8: return fmt::format("select({3}, {2}, round({0}.r * 255.0) > round({1}.r * 255.0)) + {4}", a, b, c, zero, d);
    case 9: return fmt::format("select({3}, {2}, round({0}.r * 255.0) == round({1}.r * 255.0)) + {4}", a, b, c, zero, d);
    case 10:
      return fmt::format(
          "select({3}, {2}, round(dot({0}.rg * 255.0, vec2(1.0, 256.0))) > round(dot({1}.rg * 255.0, vec2(1.0, "
          "256.0)))) + {4}",
          a, b, c, zero, d);
    case 11:
      return fmt::format(
          "select({3}, {2}, round(dot({0}.rg * 255.0, vec2(1.0, 256.0))) == round(dot({1}.rg * 255.0, vec2(1.0, "
          "256.0)))) + {4}",
          a, b, c, zero, d);
    case 12:
      return fmt::format(
          "select({3}, {2}, round(dot({0}.rgb * 255.0, vec3(1.0, 256.0, 65536.0))) > round(dot({1}.rgb * 255.0, "
          "vec3(1.0, 256.0, 65536.0)))) + {4}",
          a, b, c, zero, d);
    case 13:
      return fmt::format(
          "select({3}, {2}, round(dot({0}.rgb * 255.0, vec3(1.0, 256.0, 65536.0))) == round(dot({1}.rgb * 255.0, "
          "vec3(1.0, 256.0, 65536.0)))) + {4}",
          a, b, c, zero, d);
    case 14: return fmt::format("select({3}, {2}, round({0} * 255.0) > round({1} * 255.0)) + {4}", a, b, c, zero, d);
    case 15: return fmt::format("select({3}, {2}, round({0} * 255.0) == round({1} * 255.0)) + {4}", a, b, c, zero, d);
    default: return tev_op(0, bias, scale, a, b, c, d, zero);
  }
}

uint32_t checked_tev_op(uint32_t op) {
  if ((op >= 2 && op <= 7) || op > 15) {
    stand_in("unimplemented tev op {}", op);
    return 0;
  }
  return op;
}

std::string tev_color_op(uint32_t op, const char* bias, const char* scale, bool clamp, const std::string& a,
                         const std::string& b, const std::string& c, const std::string& d) {
  std::string e = tev_op(checked_tev_op(op), bias, scale, a, b, c, d, "vec3(0)");
  return clamp ? fmt::format("clamp({}, vec3f(0.0), vec3f(1.0))", e) : fmt::format("clamp({}, vec3f(-4.0), vec3f(4.0))", e);
}

std::string tev_alpha_op(uint32_t op, const char* bias, const char* scale, bool clamp, const std::string& a,
                         const std::string& b, const std::string& c, const std::string& d) {
  op = checked_tev_op(op);
  if (op >= 8 && op <= 13) {
    // The colour-component compares have no meaning on a scalar: compare the alpha values themselves.
    stand_in("unimplemented alpha tev op {}", op);
    op = op % 2 == 0 ? 14 : 15;
  }
  std::string e = tev_op(op, bias, scale, a, b, c, d, "0.0");
  return clamp ? fmt::format("clamp({}, 0.0, 1.0)", e) : fmt::format("clamp({}, -4.0, 4.0)", e);
}

const char* reg_name(uint32_t reg) {
  static constexpr const char* kNames[] = {"prev", "tevreg0", "tevreg1", "tevreg2"};
  return kNames[reg & 3];
}

// A TEV stage with every value that indexes something checked against its table.
struct Stage {
  TevStage raw;
  uint32_t colorOut = 0;
  uint32_t alphaOut = 0;
  uint32_t texCoord = kNone;
  uint32_t texMap = kNone;
  TevSwap rasSwap;
  TevSwap texSwap;
};

class Generator {
 public:
  Generator(const ShaderConfig& config, DstAlphaMode mode, uint32_t normalLocation)
      : m_config(config), m_mode(mode), m_normalLocation(normalLocation) {}

  std::string run();

 private:
  void check_stages();
  void vertex_setup();
  void vertex_prologue();
  void tev_stages();
  void tev_registers();
  void lights();
  void color_channels();
  void konst_colors();
  void tex_gens();
  void indirect_and_samples();
  void post_matrices();
  void fog();
  void textures();
  void final_overflow_alpha_test_dst_alpha();
  void fragment_output();

  std::string lighting_func(const ColorChannelConfig& k, uint32_t c, bool alpha);
  std::string channel_source(uint32_t src, uint32_t c, const char* suffix, const char* what);
  std::string color_arg_reg(uint32_t arg, uint32_t j, const Stage& t);
  std::string alpha_arg_reg(uint32_t arg, uint32_t j, const Stage& t);
  std::string alpha_bump_sel(uint32_t j, const Stage& t);
  std::string rasterised(const Stage& t, bool alpha);
  std::string color_arg_wrapper(uint32_t arg, uint32_t j, const Stage& t);
  std::string alpha_arg_wrapper(uint32_t arg, uint32_t j, const Stage& t);
  bool tev_color_arg_is_normalized(uint32_t arg) const;
  bool tev_alpha_arg_is_normalized(uint32_t arg) const;
  bool uses_texture_sample(const Stage& t) const;
  bool coord_usable(uint32_t coord) const { return coord < 8 && (m_info.usedTexCoords & (1u << coord)) != 0; }
  bool ind_stage_usable(uint32_t stage) const {
    return stage < 4 && stage < m_config.numIndStages && (m_info.usedIndStages & (1u << stage)) != 0;
  }
  uint32_t tcg_type(uint32_t n) const;

  const ShaderConfig& m_config;
  DstAlphaMode m_mode;
  uint32_t m_normalLocation;
  ShaderInfo m_info;
  std::vector<Stage> m_stages;

  std::string m_uniformMembers;
  std::string m_textureBindings;
  std::string m_vertexOutputs;
  std::string m_vertexParams;
  std::string m_vertexBody;
  std::string m_fragmentBody;
  std::string m_fragmentPrologue;
  std::string m_vertexPrologue;
  std::string m_moduleDecls;
  std::string m_fragmentOutputDecl;
  std::string m_fragmentResultType;
  std::string m_fragmentEpilogue;
  uint32_t m_nextLocation = 0;
  std::string m_vidx = "vidx";
  bool m_normalOutput = false;
  std::array<bool, 4> m_colorClampOfReg{};
  std::array<bool, 4> m_alphaClampOfReg{};
};

uint32_t Generator::tcg_type(uint32_t n) const {
  uint32_t type = m_config.tcgs[n].type;
  return type > 10 ? 1 : type;
}

void Generator::check_stages() {
  uint32_t count = m_config.numTevStages;
  if (count == 0 || count > 16) {
    stand_in("invalid tev stage count {}", count);
    count = std::min<uint32_t>(count, 16);
  }
  auto swap = [](uint32_t index, const std::array<TevSwap, 4>& tables) {
    if (index > 3) {
      stand_in("invalid swap table {}", index);
      index = 0;
    }
    TevSwap s = tables[index];
    uint32_t* comps[] = {&s.red, &s.green, &s.blue, &s.alpha};
    for (uint32_t i = 0; i < 4; ++i) {
      if (*comps[i] > 3) {
        stand_in("invalid swap channel {}", *comps[i]);
        *comps[i] = i;
      }
    }
    return s;
  };
  auto reg = [](uint32_t r) {
    if (r > 3) {
      stand_in("invalid tev register {}", r);
      return 0u;
    }
    return r;
  };
  for (uint32_t j = 0; j < count; ++j) {
    const TevStage& raw = m_config.tevStages[j];
    Stage s;
    s.raw = raw;
    s.colorOut = reg(raw.colorOut);
    s.alphaOut = reg(raw.alphaOut);
    if (raw.texCoord < 8 || raw.texCoord == kNone) {
      s.texCoord = raw.texCoord;
    } else {
      stand_in("invalid texture coordinate {} for stage {}", raw.texCoord, j);
    }
    if (raw.texMap < 8 || raw.texMap == kNone) {
      s.texMap = raw.texMap;
    } else {
      stand_in("invalid texture map {} for stage {}", raw.texMap, j);
    }
    s.rasSwap = swap(raw.rasSwap, m_config.tevSwapTable);
    s.texSwap = swap(raw.texSwap, m_config.tevSwapTable);
    m_stages.push_back(s);
  }
}

void Generator::vertex_setup() {
  uint32_t lineMode = m_config.lineMode;
  if (lineMode != 0) {
    m_vertexParams += ",\n    @builtin(instance_index) iidx: u32";
    m_uniformMembers += "\n    line_width: f32,\n    line_aspect_y: f32,\n    line_tex_offset: f32,\n    line_texcoord_mask: u32,";
    if (lineMode == 3) {
      add(m_vertexPrologue,
          "\n    let in_vidx = iidx;\n    let in_pos = {};\n    let in_pnmtxidx = {};\n    let mv_pos = vec4f(in_pos, 1.0) * "
          "ubuf.postex_mtx[in_pnmtxidx];",
          attr_load(m_config, GX_VA_POS, "in_vidx"), attr_load(m_config, GX_VA_PNMTXIDX, "in_vidx"));
    } else {
      add(m_vertexPrologue,
          "\n    let use_b = vidx >= 2u;\n    let vidx_a = iidx * {}u;\n    let vidx_b = vidx_a + 1u;\n    let in_vidx = "
          "select(vidx_a, vidx_b, use_b);\n    let pos_a = {};\n    let pos_b = {};\n    let in_pos = select(pos_a, pos_b, "
          "use_b);\n    let pnmtxidx_a = {};\n    let pnmtxidx_b = {};\n    let in_pnmtxidx = select(pnmtxidx_a, pnmtxidx_b, "
          "use_b);\n    let mv_pos_a = vec4f(pos_a, 1.0) * ubuf.postex_mtx[pnmtxidx_a];\n    let mv_pos_b = vec4f(pos_b, "
          "1.0) * ubuf.postex_mtx[pnmtxidx_b];\n    let mv_pos = select(mv_pos_a, mv_pos_b, use_b);",
          lineMode == 1 ? 2 : 1, attr_load(m_config, GX_VA_POS, "vidx_a"), attr_load(m_config, GX_VA_POS, "vidx_b"),
          attr_load(m_config, GX_VA_PNMTXIDX, "vidx_a"), attr_load(m_config, GX_VA_PNMTXIDX, "vidx_b"));
    }
    m_vidx = "in_vidx";
  } else if (!attr_present(m_config, GX_VA_PNMTXIDX)) {
    m_vertexPrologue += "\n    let in_pnmtxidx = imm.current_pnmtx;";
  }
}

void Generator::vertex_prologue() {
  uint32_t lineMode = m_config.lineMode;
  for (uint32_t a = 0; a <= GX_VA_TEX7; ++a) {
    if (!attr_present(m_config, a) || (lineMode != 0 && (a == GX_VA_PNMTXIDX || a == GX_VA_POS))) {
      continue;
    }
    auto attr = static_cast<GXAttr>(a);
    add(m_vertexPrologue, "\n    let {} = {};", vtx_attr(m_config, attr), attr_load(m_config, attr, m_vidx));
  }

  bool binormal = false;
  bool tangent = false;
  for (uint32_t n = 0; n < 8; ++n) {
    if ((m_info.usedTexCoords & (1u << n)) == 0) {
      continue;
    }
    uint32_t type = tcg_type(n);
    bool bump = type >= 2 && type <= 9;
    binormal = binormal || bump || m_config.tcgs[n].src == 2;
    tangent = tangent || bump || m_config.tcgs[n].src == 3;
  }
  if (binormal) {
    add(m_vertexPrologue, "\n    let {} = {};", "in_binrm", attr_load_nbt_slice(m_config, 1, m_vidx));
  }
  if (tangent) {
    add(m_vertexPrologue, "\n    let {} = {};", "in_tangent", attr_load_nbt_slice(m_config, 2, m_vidx));
  }

  if (lineMode == 3) {
    m_vertexPrologue +=
        "\n    let clip = vec4f(mv_pos, 1.0) * ubuf.proj;\n    let viewport_scale = ubuf.render_viewport_size / "
        "max(ubuf.logical_viewport_size, vec2f(1.0));\n    let point_size = ubuf.line_width * min(viewport_scale.x, "
        "viewport_scale.y);\n    let x_sign = select(-1.0, 1.0, (vidx & 1u) != 0u);\n    let y_sign = select(-1.0, "
        "1.0, vidx >= 2u);\n    let offset_px = vec2f(x_sign, y_sign) * (point_size / 2.0);\n    let offset_ndc = "
        "(offset_px * 2.0) / ubuf.render_viewport_size;\n    out.pos = vec4f(clip.xy + offset_ndc * clip.w, clip.zw);";
  } else if (lineMode != 0) {
    m_vertexPrologue +=
        "\n    let clip_a = vec4f(mv_pos_a, 1.0) * ubuf.proj;\n    let clip_b = vec4f(mv_pos_b, 1.0) * ubuf.proj;\n    "
        "let ndc_a = clip_a.xy / clip_a.w;\n    let ndc_b = clip_b.xy / clip_b.w;\n    let viewport_scale = "
        "ubuf.render_viewport_size / max(ubuf.logical_viewport_size, vec2f(1.0));\n    let delta_px = (ndc_b - ndc_a) "
        "/ 2.0 * ubuf.render_viewport_size;\n    let dir_px = select(vec2f(1.0, 0.0), normalize(delta_px), "
        "dot(delta_px, delta_px) > 1e-10);\n    let perp_px = vec2f(-dir_px.y, dir_px.x);\n    let line_width = "
        "ubuf.line_width * min(viewport_scale.x, viewport_scale.y);\n    let offset_px = perp_px * (line_width / 2.0) * "
        "select(-1.0, 1.0, (vidx & 1u) != 0u);\n    let offset_ndc = (offset_px * 2.0) / ubuf.render_viewport_size;\n  "
        "  let clip_base = select(clip_a, clip_b, use_b);\n    out.pos = vec4f(clip_base.xy + offset_ndc * "
        "clip_base.w, clip_base.zw);";
  } else {
    add(m_vertexPrologue,
        "\n    let mv_pos = vec4f({}, 1.0) * ubuf.postex_mtx[in_pnmtxidx];\n    out.pos = vec4f(mv_pos, 1.0) * ubuf.proj;",
        vtx_attr(m_config, GX_VA_POS));
  }

  add(m_vertexPrologue,
      "\n    let nrm_tmp = vec4f({}, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];\n    let mv_nrm = select(nrm_tmp, "
      "normalize(nrm_tmp), dot(nrm_tmp, nrm_tmp) > 1e-10);",
      vtx_attr(m_config, GX_VA_NRM));

  if (m_normalLocation != kNoNormalOutput && attr_present(m_config, GX_VA_NRM)) {
    add(m_vertexOutputs, "\n    @location({}) mv_nrm: vec3f,", 0);
    m_vertexPrologue += "\n    out.mv_nrm = mv_nrm;";
    m_nextLocation = 1;
    m_normalOutput = true;
  }
}

// TEV inputs.

bool Generator::tev_color_arg_is_normalized(uint32_t arg) const {
  if (arg <= 7) {
    return arg % 2 == 0 ? m_colorClampOfReg[arg / 2] : m_alphaClampOfReg[arg / 2];
  }
  return true;
}

bool Generator::tev_alpha_arg_is_normalized(uint32_t arg) const {
  return arg <= 3 ? m_alphaClampOfReg[arg] : true;
}

std::string Generator::alpha_bump_sel(uint32_t j, const Stage& t) {
  const TevStage& s = t.raw;
  if (s.indStage >= m_config.numIndStages || s.indAlphaSel == 0) {
    return "0.0";
  }
  if (!ind_stage_usable(s.indStage)) {
    stand_in("invalid indirect stage {} for stage {}", s.indStage, j);
    return "0.0";
  }
  const char* comp = nullptr;
  switch (s.indAlphaSel) {
    case 1: comp = "x"; break;
    case 2: comp = "y"; break;
    case 3: comp = "z"; break;
    default: stand_in("invalid indTexAlphaSel {} for stage {}", s.indAlphaSel, j); return "0.0";
  }
  uint32_t mask = 0xF8;
  switch (s.indFormat) {
    case 0:
    case 3: mask = 0xF8; break;
    case 1: mask = 0xE0; break;
    case 2: mask = 0xF0; break;
    default: stand_in("invalid indirect format {} for stage {}", s.indFormat, j); break;
  }
  std::string source = fmt::format("t_IndTexCoord{}.{}", s.indStage, comp);
  return fmt::format("(f32(u32({}) & 0x{:X}u) / 255.0)", source, mask);
}

// Rasterised colour (alpha false) or alpha (true) of the stage's channel.
std::string Generator::rasterised(const Stage& t, bool alpha) {
  uint32_t channel = t.raw.channel;
  const char* zero = alpha ? "0.0" : "vec3f(0.0)";
  if (channel == GX_COLOR_NULL || channel == GX_COLOR_ZERO) {
    return zero;
  }
  if (is_alpha_bump_channel(channel)) {
    return "";  // the caller builds the bump alpha
  }
  if (channel > GX_COLOR1A1) {
    stand_in("unimplemented color channel {}", static_cast<GXChannelID>(channel));
    return zero;
  }
  uint8_t c = color_channel(static_cast<GXChannelID>(channel));
  const TevSwap& r = t.rasSwap;
  if (alpha) {
    return fmt::format("rast{}.{}", c, chan_comp(r.alpha));
  }
  return fmt::format("rast{}.{}{}{}", c, chan_comp(r.red), chan_comp(r.green), chan_comp(r.blue));
}

std::string Generator::color_arg_reg(uint32_t arg, uint32_t j, const Stage& t) {
  const TevStage& s = t.raw;
  switch (arg) {
    case 0: return "prev.rgb";
    case 1: return "vec3f(prev.a)";
    case 2: return "tevreg0.rgb";
    case 3: return "vec3f(tevreg0.a)";
    case 4: return "tevreg1.rgb";
    case 5: return "vec3f(tevreg1.a)";
    case 6: return "tevreg2.rgb";
    case 7: return "vec3f(tevreg2.a)";
    case 8:
      if (t.texMap == kNone) {
        return "vec3f(1.0)";
      }
      return fmt::format("sampled{}.{}{}{}", j, chan_comp(t.texSwap.red), chan_comp(t.texSwap.green),
                         chan_comp(t.texSwap.blue));
    case 9:
      if (t.texMap == kNone) {
        return "vec3f(1.0)";
      }
      return fmt::format("vec3f(sampled{}.{})", j, chan_comp(t.texSwap.alpha));
    case 10:
    case 11: {
      if (is_alpha_bump_channel(s.channel)) {
        std::string bump = alpha_bump_sel(j, t);
        if (s.channel == GX_ALPHA_BUMPN) {
          bump = fmt::format("({} * (255.0 / 248.0))", bump);
        }
        return fmt::format("vec3f({})", bump);
      }
      if (arg == 10) {
        return rasterised(t, false);
      }
      std::string a = rasterised(t, true);
      return a == "0.0" ? "vec3f(0.0)" : fmt::format("vec3f({})", a);
    }
    case 12: return "vec3f(1.0)";
    case 13: return "vec3f(0.5)";
    case 14: {
      uint32_t k = s.kcSel;
      if (k <= 7) {
        static constexpr const char* kFixed[] = {"vec3f(1.0)",     "vec3f(7.0/8.0)", "vec3f(6.0/8.0)", "vec3f(5.0/8.0)",
                                                 "vec3f(4.0/8.0)", "vec3f(3.0/8.0)", "vec3f(2.0/8.0)", "vec3f(1.0/8.0)"};
        return kFixed[k];
      }
      if (k >= 12 && k <= 15) {
        return fmt::format("ubuf.kcolor{}.rgb", k - 12);
      }
      if (k >= 16 && k <= 31) {
        return fmt::format("vec3f(ubuf.kcolor{}.{})", k % 4, chan_comp((k - 16) / 4));
      }
      stand_in("invalid kcSel {}", k);
      return "vec3f(1.0)";
    }
    case 15: return "vec3f(0.0)";
    default: stand_in("invalid color arg {}", arg); return "vec3f(0.0)";
  }
}

std::string Generator::alpha_arg_reg(uint32_t arg, uint32_t j, const Stage& t) {
  const TevStage& s = t.raw;
  switch (arg) {
    case 0: return "prev.a";
    case 1: return "tevreg0.a";
    case 2: return "tevreg1.a";
    case 3: return "tevreg2.a";
    case 4:
      if (t.texMap == kNone) {
        return "1.0";
      }
      return fmt::format("sampled{}.{}", j, chan_comp(t.texSwap.alpha));
    case 5:
      if (is_alpha_bump_channel(s.channel)) {
        std::string bump = alpha_bump_sel(j, t);
        return s.channel == GX_ALPHA_BUMPN ? fmt::format("({} * (255.0 / 248.0))", bump) : bump;
      }
      return rasterised(t, true);
    case 6: {
      uint32_t k = s.kaSel;
      if (k <= 7) {
        static constexpr const char* kFixed[] = {"1.0",       "(7.0/8.0)", "(6.0/8.0)", "(5.0/8.0)",
                                                 "(4.0/8.0)", "(3.0/8.0)", "(2.0/8.0)", "(1.0/8.0)"};
        return kFixed[k];
      }
      if (k >= 16 && k <= 31) {
        return fmt::format("ubuf.kcolor{}.{}", k % 4, chan_comp((k - 16) / 4));
      }
      stand_in("invalid kaSel {}", k);
      return "1.0";
    }
    case 7: return "0.0";
    default: stand_in("invalid alpha arg {}", arg); return "0.0";
  }
}

std::string Generator::color_arg_wrapper(uint32_t arg, uint32_t j, const Stage& t) {
  std::string text = color_arg_reg(arg, j, t);
  return tev_color_arg_is_normalized(arg) ? fmt::format("vec3f({})", text)
                                          : fmt::format("tev_overflow_vec3f({})", text);
}

std::string Generator::alpha_arg_wrapper(uint32_t arg, uint32_t j, const Stage& t) {
  std::string text = alpha_arg_reg(arg, j, t);
  return tev_alpha_arg_is_normalized(arg) ? text : fmt::format("tev_overflow_f32({})", text);
}

bool Generator::uses_texture_sample(const Stage& t) const {
  const TevStage& s = t.raw;
  if (t.texMap == kNone) {
    return false;
  }
  for (uint32_t arg : {s.colorA, s.colorB, s.colorC, s.colorD}) {
    if (arg == 8 || arg == 9) {
      return true;
    }
  }
  for (uint32_t arg : {s.alphaA, s.alphaB, s.alphaC, s.alphaD}) {
    if (arg == 4) {
      return true;
    }
  }
  return false;
}

void Generator::tev_stages() {
  for (uint32_t j = 0; j < m_stages.size(); ++j) {
    const Stage& t = m_stages[j];
    const TevStage& s = t.raw;
    std::string d = color_arg_reg(s.colorD, j, t);
    std::string c = color_arg_wrapper(s.colorC, j, t);
    std::string b = color_arg_wrapper(s.colorB, j, t);
    std::string a = color_arg_wrapper(s.colorA, j, t);
    std::string e = tev_color_op(s.colorOp, tev_bias(s.colorBias), tev_scale(s.colorScale), s.colorClamp, a, b, c, d);
    add(m_fragmentBody, "\n    // TEV stage {2}\n    {0} = vec4f({1}, {0}.a);", reg_name(t.colorOut), e, j);
    m_colorClampOfReg[t.colorOut] = s.colorClamp;

    d = alpha_arg_reg(s.alphaD, j, t);
    c = alpha_arg_wrapper(s.alphaC, j, t);
    b = alpha_arg_wrapper(s.alphaB, j, t);
    a = alpha_arg_wrapper(s.alphaA, j, t);
    e = tev_alpha_op(s.alphaOp, tev_bias(s.alphaBias), tev_scale(s.alphaScale), s.alphaClamp, a, b, c, d);
    add(m_fragmentBody, "\n    {0}.a = {1};", reg_name(t.alphaOut), e);
    m_alphaClampOfReg[t.alphaOut] = s.alphaClamp;
  }
  if (!m_stages.empty()) {
    const Stage& last = m_stages.back();
    if (last.colorOut != 0) {
      add(m_fragmentBody, "\n    prev = vec4f({0}.rgb, prev.a);", reg_name(last.colorOut));
    }
    if (last.alphaOut != 0) {
      add(m_fragmentBody, "\n    prev.a = {0}.a;", reg_name(last.alphaOut));
    }
  }
}

void Generator::tev_registers() {
  if ((m_info.tevRegsFromUniform & 1) != 0) {
    m_uniformMembers += "\n    tevprev: vec4f,";
    m_fragmentPrologue += "\n    var prev = ubuf.tevprev;";
  } else {
    m_fragmentPrologue += "\n    var prev: vec4f;";
  }
  for (uint32_t n = 0; n < 3; ++n) {
    if ((m_info.tevRegsFromUniform & (1u << (n + 1))) != 0) {
      add(m_uniformMembers, "\n    tevreg{}: vec4f,", n);
      add(m_fragmentPrologue, "\n    var tevreg{0} = ubuf.tevreg{0};", n);
    } else if ((m_info.tevRegsWritten & (1u << (n + 1))) != 0) {
      add(m_fragmentPrologue, "\n    var tevreg{0}: vec4f;", n);
    }
  }
}

// Lighting.

void Generator::lights() {
  if (!m_info.usesLights) {
    return;
  }
  add(m_uniformMembers,
      "\n    lights: array<Light, {}>,\n    lightState0: u32,\n    lightState1: u32,\n    lightState0a: u32,\n    "
      "lightState1a: u32,",
      8);
  m_moduleDecls +=
      "\nstruct Light {\n    pos: vec3f,\n    dir: vec3f,\n    color: vec4f,\n    cos_att: vec3f,\n    dist_att: "
      "vec3f,\n};";
}

std::string Generator::channel_source(uint32_t src, uint32_t c, const char* suffix, const char* what) {
  if (src == 0) {
    return fmt::format("ubuf.cc{0}{1}_{2}", c, suffix, what);
  }
  if (src != 1) {
    stand_in("invalid channel {} source {}", what[0] == 'm' ? "material" : "ambient", src);
  }
  return vtx_attr(m_config, static_cast<GXAttr>(GX_VA_CLR0 + c));
}

std::string Generator::lighting_func(const ColorChannelConfig& k, uint32_t c, bool alpha) {
  std::string output = fmt::format("out.cc{}", c);
  const char* s = alpha ? "a" : "";
  const char* p = alpha ? ".a" : "";
  std::string material = channel_source(k.matSrc, c, s, "mat");
  if (!k.lightingEnabled) {
    return fmt::format("\n    {0}{2} = {1}{2};", output, material, p);
  }
  std::string ambient = channel_source(k.ambSrc, c, s, "amb");
  uint32_t diffFn = k.diffFn;
  if (diffFn > 2) {
    stand_in("invalid diffuse function {}", diffFn);
    diffFn = 0;
  }
  uint32_t attnFn = k.attnFn;
  if (attnFn > 2) {
    stand_in("invalid attenuation function {}", attnFn);
    attnFn = 2;
  }
  std::string attn;
  if (attnFn == 0) {
    const char* dist = diffFn == 0 ? "max(0.0, dot(light.dist_att, vec3f(1.0, attn, attn * attn)));"
                                   : "max(0.0, dot(normalize(light.dist_att), vec3f(1.0, attn, attn * attn)));";
    attn = fmt::format(
        "\n          attn = select(0.0, max(0.0, dot({0}, light.dir)), dot({0}, ldir) >= 0.0);\n          var cos_attn = "
        "dot(light.cos_att, vec3f(1.0, attn, attn * attn));\n          var dist_attn = {1};\n          attn = max(0.0, "
        "cos_attn / dist_attn);",
        "mv_nrm", dist);
  } else if (attnFn == 1) {
    attn =
        "\n          var cosine = max(0.0, dot(ldir, light.dir));\n          var cos_attn = dot(light.cos_att, vec3f(1.0, "
        "cosine, cosine * cosine));\n          var dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));\n          "
        "attn = max(0.0, cos_attn / dist_attn);";
  } else {
    attn = "attn = 1.0;";
  }
  static constexpr const char* kDiffuse[] = {"1.0", "dot(ldir, mv_nrm)", "max(0.0, dot(ldir, mv_nrm))"};
  return fmt::format(
      "\n    {{\n      var lighting = {5};\n      for (var i = 0u; i < {1}u; i++) {{\n          if ((ubuf.lightState{0}{9} & "
      "(1u << i)) == 0u) {{ continue; }}\n          var light = ubuf.lights[i];\n          var ldir = light.pos - {6};\n "
      "         var dist2 = dot(ldir, ldir);\n          var dist = sqrt(dist2);\n          ldir = ldir / dist;\n          "
      "var attn: f32;{2}\n          var diff = {3};\n          lighting = lighting + (attn * diff * light.color);\n      "
      "}}\n      {7}{8} = ({4} * clamp(lighting, vec4f(0.0), vec4f(1.0))){8};\n    }}",
      c, 8, attn, kDiffuse[diffFn], material, ambient, "mv_pos", output, p, s);
}

void Generator::color_channels() {
  const auto& channels = m_config.colorChannels;
  for (uint32_t c = 0; c < 2; ++c) {
    if ((m_info.usedColorChannels & (1u << c)) == 0) {
      continue;
    }
    const ColorChannelConfig& color = channels[c];
    const ColorChannelConfig& alpha = channels[c + 2];
    if (color.lightingEnabled && color.ambSrc == 0) {
      add(m_uniformMembers, "\n    cc{0}_amb: vec4f,", c);
    }
    if (color.matSrc == 0) {
      add(m_uniformMembers, "\n    cc{0}_mat: vec4f,", c);
    }
    if (alpha.lightingEnabled && alpha.ambSrc == 0) {
      add(m_uniformMembers, "\n    cc{0}a_amb: vec4f,", c);
    }
    if (alpha.matSrc == 0) {
      add(m_uniformMembers, "\n    cc{0}a_mat: vec4f,", c);
    }
    add(m_vertexOutputs, "\n    @location({}) cc{}: vec4f,", m_nextLocation, c);
    m_vertexBody += lighting_func(color, c, false);
    m_vertexBody += lighting_func(alpha, c, true);
    add(m_fragmentPrologue, "\n    var rast{0} = in.cc{0};", c);
    ++m_nextLocation;
  }
}

void Generator::konst_colors() {
  for (uint32_t n = 0; n < 4; ++n) {
    if ((m_info.usedKonstColors & (1u << n)) != 0) {
      add(m_uniformMembers, "\n    kcolor{}: vec4f,", n);
    }
  }
}

// Texture coordinate generation.

void Generator::tex_gens() {
  for (uint32_t n = 0; n < 8; ++n) {
    if ((m_info.usedTexCoords & (1u << n)) == 0) {
      continue;
    }
    const TexGenState& tcg = m_config.tcgs[n];
    if (tcg.type > 10) {
      stand_in("unhandled tcg type {}", tcg.type);
    }
    uint32_t type = tcg_type(n);
    if (type != 0) {
      add(m_vertexOutputs, "\n    @location({}) tex{}_uv: vec2f,", m_nextLocation, n);
    } else {
      add(m_vertexOutputs, "\n    @location({}) tex{}_uvw: vec3f,", m_nextLocation, n);
    }
    ++m_nextLocation;

    if (type >= 2 && type <= 9) {
      uint32_t source = tcg.embossSrc;
      std::string embossed;
      if (source < n && coord_usable(source) && !(tcg_type(source) >= 2 && tcg_type(source) <= 9)) {
        embossed = fmt::format("tc{}_proj.xy", source);
      } else {
        stand_in("invalid emboss source {} for texture coordinate {}", source, n);
        embossed = "vec2f(0.0)";
      }
      add(m_vertexBody,
          "\n    let bump_ldir{0} = normalize(ubuf.lights[{1}].pos - mv_pos);\n    let bump_tan{0} = vec4f(in_tangent, "
          "0.0) * ubuf.nrm_mtx[in_pnmtxidx];\n    let bump_bin{0} = vec4f(in_binrm, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];\n   "
          " out.tex{0}_uv = {2} + vec2f(dot(bump_ldir{0}, bump_tan{0}), dot(bump_ldir{0}, bump_bin{0}));",
          n, type - 2, embossed);
      add(m_fragmentPrologue, "\n    var tex{0}_uv = in.tex{0}_uv.xy;", n);
      continue;
    }

    switch (tcg.src) {
      case 0: add(m_vertexBody, "\n    var tc{} = vec4f({}, 1.0);", n, vtx_attr(m_config, GX_VA_POS)); break;
      case 1: add(m_vertexBody, "\n    var tc{} = vec4f({}, 1.0);", n, vtx_attr(m_config, GX_VA_NRM)); break;
      case 2: add(m_vertexBody, "\n    var tc{} = vec4f({}, 1.0);", n, "in_binrm"); break;
      case 3: add(m_vertexBody, "\n    var tc{} = vec4f({}, 1.0);", n, "in_tangent"); break;
      case 19: add(m_vertexBody, "\n    var tc{} = {};", n, vtx_attr(m_config, GX_VA_CLR0)); break;
      case 20: add(m_vertexBody, "\n    var tc{} = {};", n, vtx_attr(m_config, GX_VA_CLR1)); break;
      default:
        if (tcg.src >= 4 && tcg.src <= 11) {
          add(m_vertexBody, "\n    var tc{} = vec4f({}, 1.0, 1.0);", n,
              vtx_attr(m_config, static_cast<GXAttr>(tcg.src + GX_VA_POS)));
        } else {
          stand_in("unhandled tcg src {}", tcg.src);
          add(m_vertexBody, "\n    var tc{} = vec4f(0.0, 0.0, 1.0, 1.0);", n);
        }
        break;
    }

    if (type == 10) {
      add(m_vertexBody, "\n    var tc{0}_tmp = vec3f(tc{0}.xy, 1.0f);", n);
    } else if ((m_info.usedVtxAttrs & (1u << (n + 1))) != 0) {
      add(m_vertexBody, "\n    var tc{0}_tmp = tc{0} * ubuf.postex_mtx[in_texmtxidx{0} / 3u];", n);
    } else if (tcg.mtx < 60) {
      add(m_vertexBody, "\n    var tc{0}_tmp = tc{0} * ubuf.postex_mtx[{1}];", n, tcg.mtx / 3);
    } else {
      if (tcg.mtx != 60) {
        stand_in("unhandled tcg matrix {}", tcg.mtx);
      }
      add(m_vertexBody, "\n    var tc{0}_tmp = tc{0}.xyz;", n);
    }
    if (type == 1) {
      add(m_vertexBody, "\n    tc{0}_tmp.z = 1.0f;", n);
    }
    if (tcg.normalize) {
      add(m_vertexBody, "\n    tc{0}_tmp = normalize(tc{0}_tmp);", n);
    }
    if (tcg.postMtx >= 64 && tcg.postMtx <= 123) {
      add(m_vertexBody, "\n    var tc{0}_proj = vec4f(tc{0}_tmp.xyz, 1.0) * ubuf.postmtx[{1}];", n, (tcg.postMtx - 64) / 3);
    } else {
      if (tcg.postMtx != 125) {
        stand_in("unhandled tcg post matrix {}", tcg.postMtx);
      }
      add(m_vertexBody, "\n    var tc{0}_proj = tc{0}_tmp;", n);
    }
    if (m_config.lineMode == 3) {
      add(m_vertexBody,
          "\n    if ((ubuf.line_texcoord_mask & (1u << {0})) != 0u) {{\n        if ((vidx & 1u) != 0u) {{ tc{0}_proj.x += "
          "ubuf.line_tex_offset; }}\n        if (vidx >= 2u) {{ tc{0}_proj.y += ubuf.line_tex_offset; }}\n    }}",
          n);
    } else if (m_config.lineMode != 0) {
      add(m_vertexBody,
          "\n    if ((ubuf.line_texcoord_mask & (1u << {0})) != 0u && (vidx & 1u) != 0u) {{\n        tc{0}_proj.y += "
          "ubuf.line_tex_offset;\n    }}",
          n);
    }
    if (type != 0) {
      add(m_vertexBody, "\n    out.tex{0}_uv = tc{0}_proj.xy;", n);
      add(m_fragmentPrologue, "\n    var tex{0}_uv = in.tex{0}_uv.xy;", n);
    } else {
      add(m_vertexBody, "\n    out.tex{0}_uvw = tc{0}_proj.xyz;", n);
      add(m_fragmentPrologue, "\n    var tex{0}_uv = in.tex{0}_uvw.xy / in.tex{0}_uvw.z;", n);
    }
  }
}

// Indirect texturing and texture samples.

const char* ind_scale(uint32_t value) {
  static constexpr const char* kScales[] = {"1.0",          "(1.0 / 2.0)",  "(1.0 / 4.0)",  "(1.0 / 8.0)",  "(1.0 / 16.0)",
                                            "(1.0 / 32.0)", "(1.0 / 64.0)", "(1.0 / 128.0)", "(1.0 / 256.0)"};
  if (value > 8) {
    stand_in("unhandled indirect scale {}", value);
    return kScales[0];
  }
  return kScales[value];
}

void Generator::indirect_and_samples() {
  for (uint32_t i = 0; i < 4; ++i) {
    if ((m_info.usedIndStages & (1u << i)) == 0) {
      continue;
    }
    const IndStage& s = m_config.indStages[i];
    const char* scaleT = ind_scale(s.scaleT);
    const char* scaleS = ind_scale(s.scaleS);
    if (!coord_usable(s.texCoord) || s.texMap >= 8 || (m_info.usedTextures & (1u << s.texMap)) == 0) {
      stand_in("indirect stage {} has no texture coordinate or map", i);
      add(m_fragmentPrologue, "\n    // Indirect stage {0}\n    var t_IndTexCoord{0} = vec3f(0.0);", i);
      continue;
    }
    std::string coord = fmt::format("tex{0}_uv * ubuf.texcoord_scale[{0}].xy * vec2f({1}, {2}) / ubuf.tex{3}_size_bias.xy",
                                    s.texCoord, scaleS, scaleT, s.texMap);
    add(m_fragmentPrologue,
        "\n    // Indirect stage {0}\n    var t_IndTexCoord{0} = 255.0 * textureSampleBias(tex{1}, tex{1}_samp, {2}, "
        "ubuf.tex{1}_size_bias.z).abg;",
        i, s.texMap, coord);
  }
  if (m_info.usedIndStages != 0) {
    m_fragmentPrologue += "\n    var t_TexCoord = vec2f(0.0);";
  }

  for (uint32_t j = 0; j < m_stages.size(); ++j) {
    const Stage& t = m_stages[j];
    const TevStage& s = t.raw;
    bool indirect = (s.indMtx != 0 || s.indWrapS != 0 || s.indWrapT != 0) ? true : s.indAddPrev;
    bool samples = uses_texture_sample(t);
    if (!indirect && !samples) {
      continue;
    }
    std::string sampleCoord;
    if (indirect) {
      add(m_fragmentPrologue, "\n    // TEV stage {} indirect", j);
      std::string offset;
      if (s.indMtx != 0 && s.indStage < m_config.numIndStages) {
        if (!ind_stage_usable(s.indStage)) {
          stand_in("invalid indirect stage {} for stage {}", s.indStage, j);
        } else {
          uint32_t format = s.indFormat;
          if (format > 3) {
            stand_in("unhandled indirect format {}", format);
            format = 0;
          }
          if (format == 0) {
            add(m_fragmentPrologue, "\n    var ind{0}_coord = t_IndTexCoord{1};", j, s.indStage);
          } else {
            static constexpr const char* kDivisors[] = {"", " / 8.0", " / 16.0", " / 32.0"};
            add(m_fragmentPrologue, "\n    var ind{0}_coord = floor(t_IndTexCoord{1}{2});", j, s.indStage,
                kDivisors[format]);
          }
          if (s.indBias != 0) {
            add(m_fragmentPrologue, "\n    ind{0}_coord = ind{0}_coord + vec3f({1}, {2}, {3}) * {4};", j,
                (s.indBias & 1) != 0 ? "1.0" : "0.0", (s.indBias & 2) != 0 ? "1.0" : "0.0",
                (s.indBias & 4) != 0 ? "1.0" : "0.0", format == 0 ? "-128.0" : "1.0");
          }
          bool haveCoord = t.texCoord != kNone && t.texMap != kNone && coord_usable(t.texCoord);
          if (s.indMtx >= 1 && s.indMtx <= 3) {
            add(m_fragmentPrologue, "\n    let ind{0}_c0 = ubuf.ind_mtx[{1}][0];\n    let ind{0}_c1 = ubuf.ind_mtx[{1}][1];",
                j, s.indMtx - 1);
            offset = fmt::format(
                "vec2f(dot(vec3f(ind{0}_c0.xz, ind{0}_c1.x), ind{0}_coord), dot(vec3f(ind{0}_c0.yw, ind{0}_c1.y), "
                "ind{0}_coord)) * ind{0}_c1.z",
                j);
          } else if (s.indMtx >= 5 && s.indMtx <= 7 && haveCoord) {
            offset = fmt::format("tex{1}_uv * ubuf.texcoord_scale[{1}].xy * ind{0}_coord.x * ubuf.ind_mtx[{2}][1][2] / 256.0",
                                 j, t.texCoord, s.indMtx - 5);
          } else if (s.indMtx >= 9 && s.indMtx <= 11 && haveCoord) {
            offset = fmt::format("tex{1}_uv * ubuf.texcoord_scale[{1}].xy * ind{0}_coord.y * ubuf.ind_mtx[{2}][1][2] / 256.0",
                                 j, t.texCoord, s.indMtx - 9);
          }
        }
      }

      std::string base;
      if (t.texCoord != kNone && t.texMap != kNone) {
        if (!coord_usable(t.texCoord)) {
          stand_in("texture coordinate {} of stage {} is not generated", t.texCoord, j);
        } else if (s.indMtx != 0 || s.indAddPrev) {
          add(m_fragmentPrologue, "\n    var ind{0}_texel = tex{1}_uv * ubuf.texcoord_scale[{1}].xy;", j, t.texCoord);
          base = fmt::format("ind{}_texel", j);
        } else {
          base = fmt::format("tex{}_uv", t.texCoord);
        }
      }
      if (!base.empty() && (s.indWrapS != 0 || s.indWrapT != 0)) {
        std::string wrapT = indirect_wrap_expr(s.indWrapT, base + ".y");
        std::string wrapS = indirect_wrap_expr(s.indWrapS, base + ".x");
        base = fmt::format("vec2f({}, {})", wrapS, wrapT);
      }
      std::string combined;
      if (!base.empty() && !offset.empty()) {
        combined = fmt::format("{} + ({})", base, offset);
      } else {
        combined = !base.empty() ? base : offset;
      }
      if (m_info.usedIndStages != 0 && !combined.empty()) {
        if (s.indAddPrev) {
          add(m_fragmentPrologue, "\n    t_TexCoord += {};", combined);
        } else {
          add(m_fragmentPrologue, "\n    t_TexCoord = {};", combined);
        }
        if (t.texMap != kNone && samples) {
          if (s.indMtx != 0 || s.indAddPrev) {
            add(m_fragmentPrologue, "\n    var ind{0}_uv = t_TexCoord / ubuf.tex{1}_size_bias.xy;", j, t.texMap);
          } else {
            add(m_fragmentPrologue, "\n    var ind{0}_uv = t_TexCoord;", j);
          }
          sampleCoord = fmt::format("ind{0}_uv", j);
        }
      }
    }
    if (samples) {
      if (sampleCoord.empty()) {
        if (coord_usable(t.texCoord)) {
          sampleCoord = fmt::format("tex{0}_uv", t.texCoord);
        } else {
          stand_in("texture map {} of stage {} has no texture coordinate", t.texMap, j);
          sampleCoord = "vec2f(0.0)";
        }
      }
      add(m_fragmentPrologue, "\n    var sampled{0} = textureSampleBias(tex{1}, tex{1}_samp, {2}, ubuf.tex{1}_size_bias.z);",
          j, t.texMap, sampleCoord);
    }
  }
}

void Generator::post_matrices() {
  if (m_info.usedPostTexMtxs != 0) {
    add(m_uniformMembers, "\n    postmtx: array<mat3x4f, {}>,", 20);
  }
}

void Generator::fog() {
  if (!m_info.usesFog) {
    return;
  }
  m_moduleDecls +=
      "\nstruct Fog {\n    color: vec4f,\n    a: f32,\n    b: f32,\n    c: f32,\n    range_center: f32,\n    range_k: "
      "array<vec4f, 3>,\n}";
  m_uniformMembers += "\n    fog: Fog,";
  const char* fogZ = nullptr;
  switch (m_config.fogType) {
    case 2:
    case 10: fogZ = "\n    var fogZ = fogF;"; break;
    case 4:
    case 12: fogZ = "\n    var fogZ = 1.0 - exp2(-8.0 * fogF);"; break;
    case 5:
    case 13: fogZ = "\n    var fogZ = 1.0 - exp2(-8.0 * fogF * fogF);"; break;
    case 6:
    case 14: fogZ = "\n    var fogZ = exp2(-8.0 * (1.0 - fogF));"; break;
    case 7:
    case 15: fogZ = "\n    fogF = 1.0 - fogF;\n    var fogZ = exp2(-8.0 * fogF * fogF);"; break;
    default: stand_in("invalid fog type {}", m_config.fogType); return;
  }
  if ((m_config.fogType & 8) != 0) {
    add(m_fragmentBody, "\n    // Orthographic fog\n    var fogBase = ubuf.fog.a * {};", "(1.0 - in.pos.z)");
  } else {
    add(m_fragmentBody, "\n    // Perspective fog\n    var fogBase = ubuf.fog.a / (ubuf.fog.b - {});", "(1.0 - in.pos.z)");
  }
  if (m_config.fogRangeEnabled) {
    m_fragmentBody += "\n        fogBase *= bitcast<f32>(abuf[imm.fog_range_base + u32(in.pos.x)]);";
  }
  m_fragmentBody += "\n    var fogF = clamp(fogBase - ubuf.fog.c, 0.0, 1.0);";
  m_fragmentBody += fogZ;
  m_fragmentBody += "\n    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);";
}

void Generator::textures() {
  for (uint32_t n = 0; n < 8; ++n) {
    if ((m_info.usedTextures & (1u << n)) == 0) {
      continue;
    }
    add(m_uniformMembers, "\n    tex{}_size_bias: vec4f,", n);
    add(m_textureBindings, "\n@group(2) @binding({1})\nvar tex{0}: texture_2d<f32>;\n@group(2) @binding({2})\nvar tex{0}_samp: sampler;",
        n, 2 * n, 2 * n + 1);
  }
}

void Generator::final_overflow_alpha_test_dst_alpha() {
  if (!m_stages.empty()) {
    const Stage& last = m_stages.back();
    bool cc = m_colorClampOfReg[last.colorOut];
    bool ac = m_alphaClampOfReg[last.alphaOut];
    if (!cc && !ac) {
      m_fragmentBody += "\n    prev = tev_overflow_vec4f(prev);";
    } else if (cc && !ac) {
      m_fragmentBody += "\n    prev.a = tev_overflow_f32(prev.a);";
    } else if (!cc && ac) {
      m_fragmentBody += "\n    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);";
    }
  }

  const AlphaCompare& compare = m_config.alphaCompare;
  if (compare.comp0 != 7 || compare.comp1 != 7) {
    AlphaExpr a = alpha_compare(compare.comp0, compare.ref0);
    AlphaExpr b = alpha_compare(compare.comp1, compare.ref1);
    uint32_t op = compare.op;
    if (op > 3) {
      stand_in("invalid alpha compare op {}", op);
      op = 0;
    }
    AlphaExpr c = op == 0   ? alpha_compare_and(a, b)
                  : op == 1 ? alpha_compare_or(a, b)
                  : op == 2 ? alpha_compare_xor(a, b)
                            : alpha_compare_xnor(a, b);
    AlphaExpr f = alpha_compare_not(c);
    if (f.kind == AlphaExpr::Kind::True) {
      m_fragmentBody += "\n    // Alpha compare\n    discard;";
    } else if (f.kind == AlphaExpr::Kind::Dynamic) {
      m_fragmentBody += "\n    // Alpha compare\n    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));";
      add(m_fragmentBody, "\n    if ({}) {{ discard; }}", f.text);
    }
  }

  if (m_mode == DstAlphaMode::ForceOne) {
    m_fragmentBody += "\n    prev.a = 1.0;";
  }
}

void Generator::fragment_output() {
  m_fragmentResultType = "@location(0) vec4f";
  m_fragmentEpilogue = "\n    return prev;";
  if (m_normalLocation != kNoNormalOutput) {
    m_fragmentOutputDecl = fmt::format(
        "\nstruct FragmentOutput {{\n    @location(0) color: vec4f,\n    @location({}) normal: vec4f,\n}};\n", m_normalLocation);
    m_fragmentResultType = "FragmentOutput";
    m_fragmentEpilogue = "\n    var out: FragmentOutput;\n    out.color = prev;";
    if (m_normalOutput) {
      m_fragmentEpilogue +=
          "\n    let nrm_len_sq = dot(in.mv_nrm, in.mv_nrm);\n    let unit_nrm = select(vec3f(0.0), normalize(in.mv_nrm), "
          "nrm_len_sq > 1e-10);\n    out.normal = vec4f(unit_nrm * 0.5 + 0.5, select(0.0, 1.0, nrm_len_sq > 1e-10));";
    } else {
      m_fragmentEpilogue += "\n    out.normal = vec4f(0.5, 0.5, 0.5, 0.0);";
    }
    m_fragmentEpilogue += "\n    return out;";
  }
  if (m_mode == DstAlphaMode::DualSource) {
    m_fragmentOutputDecl =
        "\nstruct FragmentOutput {\n    @location(0) @blend_src(0) color: vec4f,\n    @location(0) @blend_src(1) blend: "
        "vec4f,\n};\n";
    m_fragmentResultType = "FragmentOutput";
    m_fragmentEpilogue = "\n    return FragmentOutput(vec4f(prev.rgb, 1.0), prev);";
  }
}

constexpr const char kModuleTemplate[] = R"({8}

struct Immediate {{
    vtx_start: u32,
    current_pnmtx: u32,
    fog_range_base: u32,
    _pad: u32,
    array_start0: vec4u,
    array_start1: vec4u,
    array_start2: vec4u,
}};
var<immediate> imm: Immediate;

struct Uniform {{
    render_viewport_size: vec2f,
    logical_viewport_size: vec2f,{0}
}};
@group(0) @binding(0)
var<storage, read> vbuf: array<u32>;
@group(0) @binding(1)
var<storage, read> abuf: array<u32>;
@group(1) @binding(0)
var<uniform> ubuf: Uniform;{1}

struct VertexOutput {{
    @builtin(position) pos: vec4f,{2}
}};

@vertex
fn vs_main(
    @builtin(vertex_index) vidx: u32{3}
) -> VertexOutput {{
    var out: VertexOutput;{7}{4}
    return out;
}}

{9}
@fragment
fn fs_main(in: VertexOutput) -> {10} {{{6}{5}{11}
}}
)";

std::string Generator::run() {
  m_info = build_shader_info(m_config);
  check_stages();
  vertex_setup();
  vertex_prologue();
  add(m_uniformMembers, "\n    proj: mat4x4f,\n    postex_mtx: array<mat3x4f, {}>,\n    nrm_mtx: array<mat3x4f, {}>,", 20, 10);
  tev_stages();
  tev_registers();
  lights();
  color_channels();
  konst_colors();
  tex_gens();
  indirect_and_samples();
  post_matrices();
  fog();
  add(m_uniformMembers, "\n    texcoord_scale: array<vec4f, {}>,", 8);
  if (m_info.usedIndTexMtxs != 0) {
    add(m_uniformMembers, "\n    ind_mtx: array<mat2x4f, {}>,", 3);
  }
  textures();
  final_overflow_alpha_test_dst_alpha();
  fragment_output();

  std::string text;
  if (m_mode == DstAlphaMode::DualSource) {
    text += "enable dual_source_blending;\n";
  }
  text += kShaderLibrary;
  fmt::format_to(std::back_inserter(text), kModuleTemplate, m_uniformMembers, m_textureBindings, m_vertexOutputs,
                 m_vertexParams, m_vertexBody, m_fragmentBody, m_fragmentPrologue, m_vertexPrologue, m_moduleDecls,
                 m_fragmentOutputDecl, m_fragmentResultType, m_fragmentEpilogue);
  return text;
}

}  // namespace
}  // namespace shader_gen

using shader_gen::stand_in;

std::string imm_array_start(GXAttr attr) {
  uint32_t slot = static_cast<uint32_t>(attr) - GX_VA_POS;
  return fmt::format("imm.array_start{}.{}", slot / 4, "xyzw"[slot % 4]);
}

AttrAddress attr_address(const AttrConfig& attr, GXAttr id, std::string_view vidx, uint32_t vertexSize,
                         uint32_t indexOffset, uint32_t dataOffset) {
  uint32_t o = attr.offset + indexOffset;
  // Matrix indices have no array slot: they are always read from the vertex.
  bool hasSlot = id >= GX_VA_POS && id <= GX_VA_TEX7;
  if (hasSlot && attr.attrType == GX_INDEX16) {
    return {fmt::format("{} + raw_fetch_u16_1(&vbuf, imm.vtx_start + {} * {}u + {}u, false) * {}u + {}u", imm_array_start(id),
                        vidx, vertexSize, o, attr.stride, dataOffset),
            "abuf", attr.littleEndian != 0};
  }
  if (hasSlot && attr.attrType == GX_INDEX8) {
    return {fmt::format("{} + raw_fetch_u8_1(&vbuf, imm.vtx_start + {} * {}u + {}u) * {}u + {}u", imm_array_start(id), vidx,
                        vertexSize, o, attr.stride, dataOffset),
            "abuf", attr.littleEndian != 0};
  }
  return {fmt::format("imm.vtx_start + {} * {}u + {}u", vidx, vertexSize, o + dataOffset), "vbuf", false};
}

std::string fetch_fixed16_attr(std::string_view function, const AttrConfig& attr, const AttrAddress& address) {
  const char* le = shader_gen::endian(address.littleEndian);
  auto single = [&](uint32_t offset) {
    return fmt::format("{}_1(&{}, {} + {}u, {}u, {})", function, address.buffer, address.expr, offset, attr.frac, le);
  };
  if (attr.compCount == 3) {
    return fmt::format("vec3f({}, {}, {})", single(0), single(2), single(4));
  }
  if (attr.compCount == 2) {
    return fmt::format("vec2f({}, {})", single(0), single(2));
  }
  return fmt::format("{}_{}(&{}, {}, {}u, {})", function, attr.compCount, address.buffer, address.expr, attr.frac, le);
}

std::string fetch_attr(const AttrConfig& attr, const AttrAddress& address) {
  const char* le = shader_gen::endian(address.littleEndian);
  switch (attr.compType) {
    case 0:
      return fmt::format("fetch_u8_{}(&{}, {}, {}, {})", attr.compCount, address.buffer, address.expr, attr.frac, le);
    case 1:
      return fmt::format("fetch_s8_{}(&{}, {}, {}, {})", attr.compCount, address.buffer, address.expr, attr.frac, le);
    case 2: return fetch_fixed16_attr("fetch_u16", attr, address);
    case 3: return fetch_fixed16_attr("fetch_s16", attr, address);
    case 4: return fmt::format("fetch_f32_{}(&{}, {}, {})", attr.compCount, address.buffer, address.expr, le);
    case 5: {
      // Four bytes as unorm; narrower attributes take their leading components.
      static constexpr const char* kSwizzles[] = {"", ".x", ".xy", ".xyz"};
      const char* swizzle = attr.compCount < 4 ? kSwizzles[attr.compCount] : "";
      return fmt::format("unpack4x8unorm(load_u32_raw(&{}, {})){}", address.buffer, address.expr, swizzle);
    }
    default:
      stand_in("fetch_attr: Unimplemented {}", static_cast<GXCompType>(attr.compType));
      return shader_gen::zero_of_width(attr.compCount);
  }
}

std::string fetch_color_attr(GXCompType type, const AttrAddress& address) {
  static constexpr const char* kDecoders[] = {"fetch_rgb565", "fetch_rgb8", "fetch_rgbx8",
                                              "fetch_rgba4",  "fetch_rgba6", "fetch_rgba8"};
  auto index = static_cast<uint32_t>(type);
  if (index > 5) {
    stand_in("fetch_color_attr: Unimplemented {}", type);
    return "vec4f(0.0, 0.0, 0.0, 0.0)";
  }
  return fmt::format("{}(&{}, {}, {})", kDecoders[index], address.buffer, address.expr,
                     shader_gen::endian(address.littleEndian));
}

std::string vtx_attr(const ShaderConfig& config, GXAttr attr) {
  auto a = static_cast<uint32_t>(attr);
  if (a < GX_VA_MAX_ATTR && config.vtxAttrs[a].attrType != GX_NONE) {
    if (a == GX_VA_POS) {
      return "in_pos";
    }
    if (a == GX_VA_NRM) {
      return "in_nrm";
    }
    if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
      return fmt::format("in_clr{}", a - GX_VA_CLR0);
    }
    if (a >= GX_VA_TEX0 && a <= GX_VA_TEX7) {
      return fmt::format("in_tex{}_uv", a - GX_VA_TEX0);
    }
    if (a == GX_VA_PNMTXIDX) {
      return "in_pnmtxidx";
    }
    if (a >= GX_VA_TEX0MTXIDX && a <= GX_VA_TEX7MTXIDX) {
      return fmt::format("in_texmtxidx{}", a - GX_VA_TEX0MTXIDX);
    }
    stand_in("unhandled vtx attr {}", a);
    return "0u";
  }
  if (a == GX_VA_NRM) {
    return "vec3f(1.0, 0.0, 0.0)";
  }
  if (a == GX_VA_PNMTXIDX) {
    return "imm.current_pnmtx";
  }
  if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
    return "vec4f(0.0, 0.0, 0.0, 0.0)";
  }
  if (a >= GX_VA_TEX0 && a <= GX_VA_TEX7) {
    return "vec2f(0.0, 0.0)";
  }
  stand_in("unmapped vtx attr {}", a);
  return a == GX_VA_POS ? "vec3f(0.0, 0.0, 0.0)" : "0u";
}

std::string attr_load(const ShaderConfig& config, GXAttr attr, std::string_view vidx) {
  auto a = static_cast<uint32_t>(attr);
  if (a > GX_VA_TEX7) {
    stand_in("attr_load: Unimplemented {}", attr);
    return vtx_attr(config, attr);
  }
  const AttrConfig& raw = config.vtxAttrs[a];
  if (raw.attrType == GX_NONE) {
    return vtx_attr(config, attr);
  }
  AttrConfig r = shader_gen::checked_count(raw, attr);
  AttrAddress address = attr_address(r, attr, vidx, config.vertexSize, 0, 0);
  if (a == GX_VA_PNMTXIDX) {
    return fmt::format("(raw_fetch_u8_1(&{}, {}) / 3u)", address.buffer, address.expr);
  }
  if (a <= GX_VA_TEX7MTXIDX) {
    return fmt::format("raw_fetch_u8_1(&{}, {})", address.buffer, address.expr);
  }
  if (a == GX_VA_POS) {
    std::string text = fetch_attr(r, address);
    return r.compCount == 2 ? fmt::format("vec3f({}, 0.0)", text) : text;
  }
  if (a == GX_VA_NRM) {
    if (r.compCount > 3) {
      r.compCount = 3;
    }
    return fetch_attr(r, address);
  }
  if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
    return fetch_color_attr(static_cast<GXCompType>(r.compType), address);
  }
  std::string text = fetch_attr(r, address);
  return r.compCount == 1 ? fmt::format("vec2f({}, 0.0)", text) : text;
}

std::string attr_load_nbt_slice(const ShaderConfig& config, uint32_t slice, std::string_view vidx) {
  const AttrConfig& r = config.vtxAttrs[GX_VA_NRM];
  if (r.attrType == GX_NONE || r.compCount != 9) {
    stand_in("attr_load_nbt_slice: GX_TG_BINRM/TANGENT requires GX_NRM_NBT or GX_NRM_NBT3");
    return "vec3f(0.0, 0.0, 0.0)";
  }
  uint32_t size = r.compType <= GX_F32 ? comp_type_size(GX_VA_NRM, static_cast<GXCompType>(r.compType)) : 4;
  uint32_t indexOffset = 0;
  if (r.nbt3 != 0) {
    indexOffset = r.attrType == GX_INDEX8 ? slice : r.attrType == GX_INDEX16 ? 2 * slice : 0;
  }
  uint32_t dataOffset = slice * size * 3;
  AttrAddress address = attr_address(r, GX_VA_NRM, vidx, config.vertexSize, indexOffset, dataOffset);
  AttrConfig normal = r;
  normal.compCount = 3;
  return fetch_attr(normal, address);
}

std::string build_shader_source(const ShaderConfig& config, DstAlphaMode mode, uint32_t normalLocation) {
  shader_gen::ReportScope scope;
  if (static_cast<uint8_t>(mode) > 2) {
    stand_in("invalid destination alpha mode {}", static_cast<uint32_t>(mode));
    mode = DstAlphaMode::None;
  }
  return shader_gen::Generator(config, mode, normalLocation).run();
}

uint64_t shader_hash(const ShaderConfig& config, DstAlphaMode mode, uint32_t normalLocation) {
  return xxh3_hash(mode, xxh3_hash(normalLocation, xxh3_hash(config, 0)));
}

uint32_t normal_output_location(const gfx::RenderTargetLayout& layout) {
  uint32_t location = kNoNormalOutput;
  uint32_t count = std::min<uint32_t>(layout.colorCount, static_cast<uint32_t>(layout.colors.size()));
  for (uint32_t i = 0; i < count; ++i) {
    if (layout.colors[i].kind == gfx::ColorTargetKind::SceneNormals) {
      location = i;
    }
  }
  return location;
}

wgpu::ShaderModule build_shader(const ShaderConfig& config, const gfx::RenderTargetLayout& layout, DstAlphaMode mode) {
  uint32_t normalLocation = normal_output_location(layout);
  std::string text = build_shader_source(config, mode, normalLocation);
  std::string label = fmt::format("GX Shader {:x}", shader_hash(config, mode, normalLocation));
  wgpu::ShaderSourceWGSL source;
  source.code = wgpu::StringView(text.c_str(), WGPU_STRLEN);
  wgpu::ShaderModuleDescriptor desc;
  desc.nextInChain = &source;
  desc.label = wgpu::StringView(label.c_str(), WGPU_STRLEN);
  return webgpu::g_device.CreateShaderModule(&desc);
}

}  // namespace dadaza::gx
