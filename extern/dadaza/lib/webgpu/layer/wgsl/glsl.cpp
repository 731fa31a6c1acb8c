#include "webgpu/layer/wgsl/glsl.hpp"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace dadaza::wgsl::glsl {
namespace emitter {

// GLSL 4.50 keywords and reserved words, and the builtin functions the emitted code may call: a WGSL name
// equal to one of them is renamed.
constexpr std::string_view kReserved[] = {
    "attribute", "const", "uniform", "varying", "buffer", "shared", "coherent", "volatile", "restrict",
    "readonly", "writeonly", "atomic_uint", "layout", "centroid", "flat", "smooth", "noperspective", "patch",
    "sample", "break", "continue", "do", "for", "while", "switch", "case", "default", "if", "else", "subroutine",
    "in", "out", "inout", "float", "double", "int", "void", "bool", "true", "false", "invariant", "precise",
    "discard", "return", "mat2", "mat3", "mat4", "dmat2", "dmat3", "dmat4", "mat2x2", "mat2x3", "mat2x4",
    "mat3x2", "mat3x3", "mat3x4", "mat4x2", "mat4x3", "mat4x4", "vec2", "vec3", "vec4", "ivec2", "ivec3", "ivec4",
    "bvec2", "bvec3", "bvec4", "dvec2", "dvec3", "dvec4", "uint", "uvec2", "uvec3", "uvec4", "lowp", "mediump",
    "highp", "precision", "sampler1D", "sampler2D", "sampler3D", "samplerCube", "sampler2DMS", "isampler2D",
    "usampler2D", "isampler2DMS", "usampler2DMS", "sampler2DShadow", "image2D", "struct", "common", "partition",
    "active", "asm", "class", "union", "enum", "typedef", "template", "this", "resource", "goto", "inline",
    "noinline", "public", "static", "extern", "external", "interface", "long", "short", "half", "fixed",
    "unsigned", "superp", "input", "output", "hvec2", "hvec3", "hvec4", "fvec2", "fvec3", "fvec4", "filter",
    "sizeof", "cast", "namespace", "using", "main",
    // builtin functions
    "texture", "textureLod", "texelFetch", "textureSize", "textureQueryLevels", "mix", "roundEven", "round",
    "trunc", "floor", "ceil", "fract", "mod", "min", "max", "clamp", "step", "smoothstep", "abs", "sign", "sqrt",
    "inversesqrt", "exp", "exp2", "log", "log2", "pow", "sin", "cos", "tan", "asin", "acos", "atan", "tanh",
    "radians", "degrees", "length", "distance", "dot", "cross", "normalize", "reflect", "transpose",
    "determinant", "greaterThan", "greaterThanEqual", "lessThan", "lessThanEqual", "equal", "notEqual", "not",
    "all", "any", "floatBitsToUint", "floatBitsToInt", "uintBitsToFloat", "intBitsToFloat", "bitfieldExtract",
    "bitfieldInsert", "bitfieldReverse", "bitCount", "findMSB", "findLSB", "packUnorm4x8", "packSnorm4x8",
    "unpackUnorm4x8", "unpackSnorm4x8", "packHalf2x16", "unpackHalf2x16", "dFdx", "dFdy", "fwidth", "fma",
};

bool needs_rename(std::string_view name) {
  return std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved) ||
         name.find("__") != std::string_view::npos || name.substr(0, 3) == "gl_" || name.substr(0, 3) == "wg_";
}

struct EmitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string float_text(double value) {
  std::string s = fmt::format("{}", static_cast<float>(value));
  if (s.find_first_of(".en") == std::string::npos) {
    s += ".0";
  }
  return s;
}

struct Instance {
  const Function* function;
  std::vector<std::string> roots;  // per pointer parameter, in order
  std::string name;
};

struct UnitKey {
  const VarDecl* texture;
  const VarDecl* sampler;  // null for a texture used alone
};

class Emitter {
 public:
  Emitter(const Module& m, const EntryPoint& ep, const PipelineLayoutInfo* layout)
      : m_(m), ep_(ep), layout_(layout) {}

  Program run() {
    Program p;
    try {
      collect_names();
      plan_bindings();
      plan_textures();
      request(ep_.function, {});
      for (size_t i = 0; i < instances_.size(); ++i) {
        emit_instance(i);
      }
      std::string entryMain = entry_main();
      p.source = assemble(entryMain);
      p.reflection = std::move(reflection_);
    } catch (const EmitError& e) {
      p.error = e.what();
    }
    return p;
  }

 private:
  // ---- Names ----

  void collect_stmt_names(const Stmt& s, uint32_t depth) {
    if (depth > 256) {
      return;
    }
    if (s.decl) {
      used_.insert(s.decl->name);
    }
    for (const auto& b : s.body) {
      collect_stmt_names(*b, depth + 1);
    }
    for (const Stmt* x : {s.elseStmt.get(), s.init.get(), s.update.get()}) {
      if (x) {
        collect_stmt_names(*x, depth + 1);
      }
    }
  }

  void collect_names() {
    for (const auto& s : m_.structs) {
      used_.insert(s->name);
      for (const Member& mem : s->members) {
        used_.insert(mem.name);
      }
    }
    for (const auto& g : m_.globals) {
      used_.insert(g->name);
      globalNames_.insert(g->name);
    }
    for (const auto& f : m_.functions) {
      used_.insert(f->name);
      for (const auto& p : f->params) {
        used_.insert(p->name);
      }
      for (const auto& s : f->body) {
        collect_stmt_names(*s, 0);
      }
    }
  }

  // A stand-in for a name GLSL cannot take: no double underscores, no reserved prefix, a trailing mark.
  static std::string renamed_base(const std::string& name) {
    std::string base;
    for (char c : name) {
      if (!(c == '_' && !base.empty() && base.back() == '_')) {
        base += c;
      }
    }
    if (base.rfind("gl_", 0) == 0 || base.rfind("wg_", 0) == 0) {
      base = "u" + base;
    }
    return base.back() == '_' ? base + "r" : base + "_";
  }

  std::string fresh(const std::string& base) {
    std::string name = base;
    for (int n = 1; used_.count(name) != 0; ++n) {
      name = fmt::format("{}{}", base, n);
    }
    used_.insert(name);
    return name;
  }

  std::string name_of(const void* key, const std::string& wgslName, bool local) {
    auto it = names_.find(key);
    if (it != names_.end()) {
      return it->second;
    }
    bool clash = needs_rename(wgslName) || (local && globalNames_.count(wgslName) != 0);
    std::string name = clash ? fresh(renamed_base(wgslName)) : wgslName;
    names_[key] = name;
    return name;
  }

  std::string member_name(const Member& m) {
    return needs_rename(m.name) ? name_of(&m, m.name, false) : m.name;
  }

  std::string struct_name(const StructDecl* s) {
    if (std::find(usedStructs_.begin(), usedStructs_.end(), s) == usedStructs_.end()) {
      usedStructs_.push_back(s);
    }
    return name_of(s, s->name, false);
  }

  // ---- Types ----

  std::string type_text(const Type* t) {
    ScalarKind s = t->scalar;
    const char* prefix = s == ScalarKind::Bool ? "b" : (s == ScalarKind::I32 || s == ScalarKind::AbstractInt) ? "i"
                                                   : s == ScalarKind::U32                                    ? "u"
                                                                                                             : "";
    switch (t->kind) {
      case TypeKind::Void:
        return "void";
      case TypeKind::Scalar:
        return s == ScalarKind::Bool ? "bool" : *prefix == 'i' ? "int" : *prefix == 'u' ? "uint" : "float";
      case TypeKind::Vector:
        return fmt::format("{}vec{}", prefix, t->width);
      case TypeKind::Matrix:
        return t->width == t->rows ? fmt::format("mat{}", t->width) : fmt::format("mat{}x{}", t->width, t->rows);
      case TypeKind::Array:
        return t->count == 0 ? type_text(t->element) + "[]" : fmt::format("{}[{}]", type_text(t->element), t->count);
      case TypeKind::Struct:
        return struct_name(t->structure);
      default:
        throw EmitError(fmt::format("type '{}' has no GLSL form here", type_name(t)));
    }
  }

  static std::string zero_scalar(ScalarKind s) {
    switch (s) {
      case ScalarKind::Bool:
        return "false";
      case ScalarKind::U32:
        return "0u";
      case ScalarKind::F32:
      case ScalarKind::AbstractFloat:
        return "0.0";
      default:
        return "0";
    }
  }

  std::string zero(const Type* t) {
    switch (t->kind) {
      case TypeKind::Scalar:
        return zero_scalar(t->scalar);
      case TypeKind::Vector:
      case TypeKind::Matrix:
        return fmt::format("{}({})", type_text(t), zero_scalar(t->scalar));
      case TypeKind::Array: {
        if (t->count <= 16) {
          std::vector<std::string> parts(t->count, zero(t->element));
          return fmt::format("{}({})", type_text(t), fmt::join(parts, ", "));
        }
        // Long arrays are zeroed by a loop in a helper rather than a constructor of thousands of values.
        std::string key = "zero " + type_text(t);
        if (auto it = zeroHelpers_.find(key); it != zeroHelpers_.end()) {
          return it->second + "()";
        }
        std::string fn = fresh("wg_zero");
        zeroHelpers_[key] = fn;
        helpers_.push_back(fmt::format("{0} {1}() {{\n  {0} r;\n  for (int i = 0; i < {2}; ++i) {{\n    r[i] = {3};\n  "
                                       "}}\n  return r;\n}}\n",
                                       type_text(t), fn, t->count, zero(t->element)));
        return fn + "()";
      }
      case TypeKind::Struct: {
        std::vector<std::string> parts;
        for (const Member& mem : t->structure->members) {
          parts.push_back(zero(mem.type));
        }
        return fmt::format("{}({})", type_text(t), fmt::join(parts, ", "));
      }
      default:
        throw EmitError(fmt::format("'{}' has no zero value", type_name(t)));
    }
  }

  // ---- Bindings ----

  void plan_bindings() {
    auto slot_of = [&](const BindingInfo& b, bool uniform) -> uint32_t {
      std::vector<std::pair<uint32_t, uint32_t>> keys;
      if (layout_ != nullptr) {
        for (const LayoutBinding& l : layout_->bindings) {
          bool isUniform = l.kind == BindingKind::UniformBuffer;
          bool isStorage = l.kind == BindingKind::StorageBuffer || l.kind == BindingKind::ReadOnlyStorageBuffer;
          if ((uniform && isUniform) || (!uniform && isStorage)) {
            keys.emplace_back(l.group, l.binding);
          }
        }
      } else {
        for (const BindingInfo& o : ep_.bindings) {
          bool isUniform = o.kind == BindingKind::UniformBuffer;
          bool isStorage = o.kind == BindingKind::StorageBuffer || o.kind == BindingKind::ReadOnlyStorageBuffer;
          if ((uniform && isUniform) || (!uniform && isStorage)) {
            keys.emplace_back(o.group, o.binding);
          }
        }
      }
      std::sort(keys.begin(), keys.end());
      auto it = std::find(keys.begin(), keys.end(), std::pair{b.group, b.binding});
      if (it == keys.end()) {
        throw EmitError(fmt::format("'{}' (group {}, binding {}) is not in the pipeline layout", b.name, b.group,
                                    b.binding));
      }
      return static_cast<uint32_t>(it - keys.begin());
    };
    for (const BindingInfo& b : ep_.bindings) {
      if (b.kind == BindingKind::Texture || b.kind == BindingKind::Sampler) {
        continue;
      }
      bool uniform = b.kind == BindingKind::UniformBuffer;
      BufferSlot slot;
      slot.group = b.group;
      slot.binding = b.binding;
      slot.slot = slot_of(b, uniform);
      slot.block = fresh(fmt::format("wg_{}_{}", uniform ? "ubo" : "ssbo", b.name));
      (uniform ? reflection_.uniformBuffers : reflection_.storageBuffers).push_back(slot);
      globals_ += buffer_block(*b.var, slot, uniform);
    }
    if (ep_.immediate != nullptr) {
      reflection_.immediateLocation = 0;
      reflection_.immediateSize = ep_.immediateSize;
      immName_ = fresh("wg_imm");
      globals_ += fmt::format("layout(location = 0) uniform uvec4 {}[{}];\n", immName_, (ep_.immediateSize + 15) / 16);
    }
  }

  std::string buffer_block(const VarDecl& v, const BufferSlot& slot, bool uniform) {
    const Type* t = v.type;
    if (uniform && uses_two_row_matrix(t, 0)) {
      throw EmitError(fmt::format("uniform buffer '{}' holds a matrix with two rows, which the GLSL emitter does not "
                                  "lay out",
                                  v.name));
    }
    std::string head = uniform ? fmt::format("layout(std140, binding = {}) uniform {}", slot.slot, slot.block)
                               : fmt::format("layout(std430, binding = {}) {}buffer {}", slot.slot,
                                             v.access == Access::Read ? "readonly " : "", slot.block);
    std::string name = name_of(&v, v.name, false);
    if (t->kind == TypeKind::Struct) {
      std::string members;
      for (const Member& mem : t->structure->members) {
        members += fmt::format("  {};\n", declaration(mem.type, member_name(mem)));
      }
      flattened_.insert(&v);
      return fmt::format("{} {{\n{}}} {};\n", head, members, name);
    }
    return fmt::format("{} {{\n  {};\n}};\n", head, declaration(t, name));
  }

  bool uses_two_row_matrix(const Type* t, uint32_t depth) {
    if (depth > 64) {
      return false;
    }
    switch (t->kind) {
      case TypeKind::Matrix:
        return t->rows == 2;
      case TypeKind::Array:
        return uses_two_row_matrix(t->element, depth + 1);
      case TypeKind::Struct:
        for (const Member& mem : t->structure->members) {
          if (uses_two_row_matrix(mem.type, depth + 1)) {
            return true;
          }
        }
        return false;
      default:
        return false;
    }
  }

  // `T name` for any type: GLSL puts runtime-sized array brackets after the name.
  std::string declaration(const Type* t, const std::string& name) {
    if (t->kind == TypeKind::Array && t->count == 0) {
      return fmt::format("{} {}[]", type_text(t->element), name);
    }
    return fmt::format("{} {}", type_text(t), name);
  }

  // ---- Textures ----

  void walk_expr(const Expr& e, uint32_t depth) {
    if (depth > 1024) {
      return;
    }
    if (e.kind == ExprKind::Call && e.callKind == CallKind::Builtin) {
      switch (e.builtin) {
        case Builtin::TextureSample:
        case Builtin::TextureSampleBias:
        case Builtin::TextureSampleLevel:
          add_unit({e.args[0]->decl, e.args[1]->decl});
          break;
        case Builtin::TextureLoad:
        case Builtin::TextureDimensions:
        case Builtin::TextureNumLevels:
          alone_.push_back(e.args[0]->decl);
          break;
        default:
          break;
      }
    }
    for (const Expr* x : {e.lhs.get(), e.rhs.get()}) {
      if (x) {
        walk_expr(*x, depth + 1);
      }
    }
    for (const auto& a : e.args) {
      walk_expr(*a, depth + 1);
    }
  }

  void walk_stmt(const Stmt& s, uint32_t depth) {
    if (depth > 256) {
      return;
    }
    if (s.decl && s.decl->init) {
      walk_expr(*s.decl->init, 0);
    }
    for (const Expr* x : {s.lhs.get(), s.value.get()}) {
      if (x) {
        walk_expr(*x, 0);
      }
    }
    for (const auto& b : s.body) {
      walk_stmt(*b, depth + 1);
    }
    for (const Stmt* x : {s.elseStmt.get(), s.init.get(), s.update.get()}) {
      if (x) {
        walk_stmt(*x, depth + 1);
      }
    }
  }

  void add_unit(UnitKey k) {
    for (const UnitKey& u : units_) {
      if (u.texture == k.texture && u.sampler == k.sampler) {
        return;
      }
    }
    units_.push_back(k);
  }

  void plan_textures() {
    for (const Function* f : ep_.functions) {
      for (const auto& s : f->body) {
        walk_stmt(*s, 0);
      }
    }
    for (const VarDecl* t : alone_) {
      bool paired = std::any_of(units_.begin(), units_.end(), [&](const UnitKey& u) { return u.texture == t; });
      if (!paired) {
        add_unit({t, nullptr});
      }
    }
    auto key = [](const VarDecl* v) { return v ? std::pair{*v->attrs.group, *v->attrs.binding} : std::pair{0u, 0u}; };
    std::sort(units_.begin(), units_.end(), [&](const UnitKey& a, const UnitKey& b) {
      return std::tuple(key(a.texture), a.sampler != nullptr, key(a.sampler)) <
             std::tuple(key(b.texture), b.sampler != nullptr, key(b.sampler));
    });
    for (size_t i = 0; i < units_.size(); ++i) {
      const UnitKey& u = units_[i];
      TextureUnit unit;
      unit.unit = static_cast<uint32_t>(i);
      unit.textureGroup = *u.texture->attrs.group;
      unit.textureBinding = *u.texture->attrs.binding;
      if (u.sampler) {
        unit.hasSampler = true;
        unit.samplerGroup = *u.sampler->attrs.group;
        unit.samplerBinding = *u.sampler->attrs.binding;
      }
      unit.name = fresh(u.sampler ? fmt::format("wg_tex_{}_{}", u.texture->name, u.sampler->name)
                                  : fmt::format("wg_tex_{}", u.texture->name));
      const char* type = "sampler2D";
      switch (u.texture->type->texture) {
        case TextureKind::Sint2D:
          type = "isampler2D";
          break;
        case TextureKind::Uint2D:
          type = "usampler2D";
          break;
        case TextureKind::DepthMultisampled2D:
          type = "sampler2DMS";
          break;
        default:
          break;
      }
      globals_ += fmt::format("layout(binding = {}) uniform {} {};\n", unit.unit, type, unit.name);
      reflection_.textureUnits.push_back(unit);
    }
  }

  const std::string& unit_for(const VarDecl* texture, const VarDecl* sampler) {
    for (size_t i = 0; i < units_.size(); ++i) {
      if (units_[i].texture == texture && (sampler == nullptr || units_[i].sampler == sampler)) {
        return reflection_.textureUnits[i].name;
      }
    }
    throw EmitError("a texture use has no unit");
  }

  // ---- Functions ----

  size_t request(const Function* f, std::vector<std::string> roots) {
    for (size_t i = 0; i < instances_.size(); ++i) {
      if (instances_[i].function == f && instances_[i].roots == roots) {
        return i;
      }
    }
    Instance inst{f, roots, {}};
    if (roots.empty()) {
      inst.name = name_of(f, f->name, false);
    } else {
      std::string base = f->name;
      for (const std::string& r : roots) {
        base += "_";
        for (char c : r) {
          base += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
        }
      }
      inst.name = fresh(needs_rename(base) ? renamed_base(base) : base);
    }
    instances_.push_back(std::move(inst));
    return instances_.size() - 1;
  }

  void emit_instance(size_t index) {
    Instance inst = instances_[index];
    const Function& f = *inst.function;
    roots_.clear();
    size_t r = 0;
    std::vector<std::string> params;
    for (const auto& p : f.params) {
      if (p->type->kind == TypeKind::Pointer) {
        roots_[p.get()] = inst.roots[r++];
        continue;
      }
      params.push_back(declaration(p->type, name_of(p.get(), p->name, true)));
    }
    std::string signature = fmt::format("{} {}({})", type_text(f.returnType), inst.name, fmt::join(params, ", "));
    std::string body;
    for (const auto& s : f.body) {
      statement(*s, 1, body);
    }
    prototypes_.push_back(signature + ";\n");
    bodies_.push_back(fmt::format("{} {{\n{}}}\n", signature, body));
  }

  // ---- Statements ----

  static std::string indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

  std::string simple(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Let:
      case StmtKind::Var: {
        const VarDecl& v = *s.decl;
        std::string init = v.init ? ex(*v.init) : zero(v.type);
        return fmt::format("{} = {}", declaration(v.type, name_of(&v, v.name, true)), init);
      }
      case StmtKind::Assign: {
        std::string target = ex(*s.lhs, true);
        if (s.op == Op::None) {
          return fmt::format("{} = {}", target, ex(*s.value));
        }
        return fmt::format("{} = {}", target, binary(s.op, *s.lhs, *s.value, s.lhs->type, target, ex(*s.value)));
      }
      case StmtKind::Increment:
        return ex(*s.lhs, true) + "++";
      case StmtKind::Decrement:
        return ex(*s.lhs, true) + "--";
      case StmtKind::Call:
        return ex(*s.lhs);
      case StmtKind::Phony:
        return ex(*s.value);
      default:
        throw EmitError("unexpected statement");
    }
  }

  void statement(const Stmt& s, int level, std::string& out) {
    std::string pad = indent(level);
    switch (s.kind) {
      case StmtKind::Block:
        out += pad + "{\n";
        for (const auto& b : s.body) {
          statement(*b, level + 1, out);
        }
        out += pad + "}\n";
        return;
      case StmtKind::If: {
        out += fmt::format("{}if ({}) {{\n", pad, ex(*s.value));
        for (const auto& b : s.body) {
          statement(*b, level + 1, out);
        }
        const Stmt* e = s.elseStmt.get();
        if (e == nullptr) {
          out += pad + "}\n";
          return;
        }
        out += pad + "} else {\n";
        if (e->kind == StmtKind::Block) {
          for (const auto& b : e->body) {
            statement(*b, level + 1, out);
          }
        } else {
          statement(*e, level + 1, out);
        }
        out += pad + "}\n";
        return;
      }
      case StmtKind::For: {
        std::string init = s.init ? simple(*s.init) : std::string();
        std::string cond = s.value ? ex(*s.value) : std::string();
        std::string update = s.update ? simple(*s.update) : std::string();
        out += fmt::format("{}for ({}; {}; {}) {{\n", pad, init, cond, update);
        for (const auto& b : s.body) {
          statement(*b, level + 1, out);
        }
        out += pad + "}\n";
        return;
      }
      case StmtKind::Break:
        out += pad + "break;\n";
        return;
      case StmtKind::Continue:
        out += pad + "continue;\n";
        return;
      case StmtKind::Discard:
        out += pad + "discard;\n";
        return;
      case StmtKind::Return:
        out += s.value ? fmt::format("{}return {};\n", pad, ex(*s.value)) : pad + "return;\n";
        return;
      default:
        out += pad + simple(s) + ";\n";
        return;
    }
  }

  // ---- Expressions ----

  std::string literal(const Expr& e) {
    ScalarKind s = e.type->scalar;
    if (e.kind == ExprKind::BoolLiteral) {
      return e.boolValue ? "true" : "false";
    }
    double value = e.kind == ExprKind::IntLiteral ? static_cast<double>(e.intValue) : e.floatValue;
    switch (s) {
      case ScalarKind::F32:
      case ScalarKind::AbstractFloat:
        return float_text(value);
      case ScalarKind::U32:
        return fmt::format("{}u", e.intValue);
      default:
        return e.intValue > 0x7FFFFFFF ? fmt::format("int({}u)", e.intValue) : fmt::format("{}", e.intValue);
    }
  }

  // Static offset of a member or constant-index path into the immediate block.
  bool immediate_path(const Expr& e, const Type*& type, uint32_t& offset, uint32_t depth) {
    if (depth > 512) {
      return false;
    }
    if (e.kind == ExprKind::Ident) {
      if (e.decl && e.decl->kind == DeclKind::Global && e.decl->space == AddressSpace::Immediate) {
        type = e.decl->type;
        offset = 0;
        return true;
      }
      return false;
    }
    if (e.kind == ExprKind::Member && e.memberIndex >= 0) {
      if (!immediate_path(*e.lhs, type, offset, depth + 1)) {
        return false;
      }
      const Member& mem = type->structure->members[static_cast<size_t>(e.memberIndex)];
      offset += mem.offset;
      type = mem.type;
      return true;
    }
    if (e.kind == ExprKind::Index && e.rhs->kind == ExprKind::IntLiteral) {
      if (!immediate_path(*e.lhs, type, offset, depth + 1)) {
        return false;
      }
      uint32_t i = static_cast<uint32_t>(e.rhs->intValue);
      if (type->kind == TypeKind::Array) {
        TypeLayout el = layout_of(type->element);
        offset += i * ((el.size + el.align - 1) / el.align * el.align);
        type = type->element;
        return true;
      }
      if (type->kind == TypeKind::Matrix) {
        offset += i * (type->rows == 2 ? 8u : 16u);
        type = types_vector_f32(type->rows);
        return true;
      }
    }
    return false;
  }

  const Type* types_vector_f32(uint32_t n) { return localTypes_.vector(ScalarKind::F32, n); }

  std::string immediate_load(const Type* t, uint32_t offset, uint32_t depth) {
    if (depth > 64) {
      throw EmitError("immediate data nested too deeply");
    }
    switch (t->kind) {
      case TypeKind::Scalar:
      case TypeKind::Vector: {
        uint32_t n = t->components();
        std::string words = fmt::format("{}[{}]", immName_, offset / 16);
        uint32_t first = (offset % 16) / 4;
        if (!(first == 0 && n == 4)) {
          words += "." + std::string("xyzw").substr(first, n);
        }
        if (t->scalar == ScalarKind::F32) {
          return fmt::format("uintBitsToFloat({})", words);
        }
        if (t->scalar == ScalarKind::I32) {
          return fmt::format("{}({})", type_text(t), words);
        }
        return words;
      }
      case TypeKind::Matrix: {
        std::vector<std::string> columns;
        for (uint32_t c = 0; c < t->width; ++c) {
          columns.push_back(immediate_load(types_vector_f32(t->rows), offset + c * (t->rows == 2 ? 8u : 16u), depth + 1));
        }
        return fmt::format("{}({})", type_text(t), fmt::join(columns, ", "));
      }
      case TypeKind::Array: {
        TypeLayout el = layout_of(t->element);
        uint32_t stride = (el.size + el.align - 1) / el.align * el.align;
        std::vector<std::string> parts;
        for (uint32_t i = 0; i < t->count; ++i) {
          parts.push_back(immediate_load(t->element, offset + i * stride, depth + 1));
        }
        return fmt::format("{}({})", type_text(t), fmt::join(parts, ", "));
      }
      case TypeKind::Struct: {
        std::vector<std::string> parts;
        for (const Member& mem : t->structure->members) {
          parts.push_back(immediate_load(mem.type, offset + mem.offset, depth + 1));
        }
        return fmt::format("{}({})", type_text(t), fmt::join(parts, ", "));
      }
      default:
        throw EmitError("immediate data of this type is not lowered");
    }
  }

  // A value, or with `place` a storage location (assignment target, pointer root).
  std::string ex(const Expr& e, bool place = false) {
    switch (e.kind) {
      case ExprKind::IntLiteral:
      case ExprKind::FloatLiteral:
      case ExprKind::BoolLiteral:
        return literal(e);
      case ExprKind::Ident:
        return identifier(e, place);
      case ExprKind::Member: {
        const Type* t;
        uint32_t offset;
        if (!place && immediate_path(e, t, offset, 0)) {
          return immediate_load(t, offset, 0);
        }
        std::string base = base_text(*e.lhs);
        if (!e.swizzle.empty()) {
          std::string letters;
          for (uint8_t i : e.swizzle) {
            letters += "xyzw"[i];
          }
          return base + "." + letters;
        }
        return base + "." + member_name(e.lhs->type->structure->members[static_cast<size_t>(e.memberIndex)]);
      }
      case ExprKind::Index: {
        const Type* t;
        uint32_t offset;
        if (!place && immediate_path(e, t, offset, 0)) {
          return immediate_load(t, offset, 0);
        }
        return fmt::format("{}[{}]", base_text(*e.lhs), ex(*e.rhs));
      }
      case ExprKind::Unary:
        return unary(e);
      case ExprKind::Binary:
        return binary(e.op, *e.lhs, *e.rhs, e.type, ex(*e.lhs), ex(*e.rhs));
      case ExprKind::Call:
        return call(e);
    }
    throw EmitError("unexpected expression");
  }

  // The base of a member or index access: memory stays memory, values keep their brackets.
  std::string base_text(const Expr& b) {
    if (b.isRef || b.implicitDeref) {
      const Type* t;
      uint32_t offset;
      if (immediate_path(b, t, offset, 0)) {
        return ex(b);
      }
      return ex(b, true);
    }
    return ex(b);
  }

  std::string identifier(const Expr& e, bool place) {
    const VarDecl* d = e.decl;
    if (d->kind == DeclKind::Param && d->type->kind == TypeKind::Pointer) {
      return roots_.at(d);
    }
    if (d->kind != DeclKind::Global) {
      return name_of(d, d->name, true);
    }
    if (d->space == AddressSpace::Immediate) {
      return immediate_load(d->type, 0, 0);
    }
    std::string name = name_of(d, d->name, false);
    if (!place && flattened_.count(d) != 0) {
      std::vector<std::string> parts;
      for (const Member& mem : d->type->structure->members) {
        parts.push_back(name + "." + member_name(mem));
      }
      return fmt::format("{}({})", type_text(d->type), fmt::join(parts, ", "));
    }
    return name;
  }

  std::string unary(const Expr& e) {
    switch (e.op) {
      case Op::Negate:
        return "(-" + ex(*e.lhs) + ")";
      case Op::Not:
        return e.type->is_vector() ? "not(" + ex(*e.lhs) + ")" : "(!" + ex(*e.lhs) + ")";
      case Op::Complement:
        return "(~" + ex(*e.lhs) + ")";
      case Op::AddressOf:
      case Op::Deref:
        return ex(*e.lhs, true);
      default:
        throw EmitError("unexpected operator");
    }
  }

  std::string helper(const std::string& key, const std::string& text) {
    if (helperKeys_.insert(key).second) {
      helpers_.push_back(text);
    }
    return key;
  }

  std::string binary(Op op, const Expr& le, const Expr& re, const Type* result, const std::string& l,
                     const std::string& r) {
    const Type* lt = le.type;
    const Type* rt = re.type;
    bool vector = lt->is_vector() || rt->is_vector();
    switch (op) {
      case Op::Mod:
        if (result->scalar == ScalarKind::F32) {
          // WGSL's float remainder truncates; GLSL's mod floors.
          std::string tl = type_text(lt);
          std::string tr = type_text(rt);
          helper("fmod " + tl + tr,
                 fmt::format("{0} wg_fmod({1} a, {2} b) {{\n  return (a - (b * trunc((a / b))));\n}}\n",
                             type_text(result), tl, tr));
          return fmt::format("wg_fmod({}, {})", l, r);
        }
        return integer_division(op, le, re, result, l, r);
      case Op::Div:
        if (result->scalar == ScalarKind::I32 || result->scalar == ScalarKind::U32) {
          return integer_division(op, le, re, result, l, r);
        }
        return fmt::format("({} / {})", l, r);
      case Op::Shl:
      case Op::Shr: {
        if (re.kind == ExprKind::IntLiteral && re.intValue < 32) {
          return fmt::format("({} {} {})", l, op == Op::Shl ? "<<" : ">>", r);
        }
        // WGSL takes the shift amount modulo the bit width; GLSL leaves wide shifts undefined.
        std::string mask = rt->is_vector() ? fmt::format("uvec{}(31u)", rt->width) : "31u";
        return fmt::format("({} {} ({} & {}))", l, op == Op::Shl ? "<<" : ">>", r, mask);
      }
      case Op::And:
      case Op::Or:
      case Op::Xor:
        if (result->scalar == ScalarKind::Bool) {
          // Both sides are evaluated, as WGSL's non-short-circuit operators do.
          std::string ut = result->is_vector() ? fmt::format("uvec{}", result->width) : "uint";
          return fmt::format("{}(({}({}) {} {}({})))", type_text(result), ut, l, op_text(op), ut, r);
        }
        return fmt::format("({} {} {})", l, op_text(op), r);
      case Op::Equal:
      case Op::NotEqual:
      case Op::Less:
      case Op::LessEqual:
      case Op::Greater:
      case Op::GreaterEqual:
        if (vector) {
          const char* fn = op == Op::Equal       ? "equal"
                           : op == Op::NotEqual  ? "notEqual"
                           : op == Op::Less      ? "lessThan"
                           : op == Op::LessEqual ? "lessThanEqual"
                           : op == Op::Greater   ? "greaterThan"
                                                 : "greaterThanEqual";
          return fmt::format("{}({}, {})", fn, l, r);
        }
        return fmt::format("({} {} {})", l, op_text(op), r);
      default:
        return fmt::format("({} {} {})", l, op_text(op), r);
    }
  }

  // WGSL defines integer division and remainder by zero (and of the most negative value by -1); GLSL does not,
  // and leaves the sign of a remainder of negative values open. A non-zero literal divisor needs no guard.
  std::string integer_division(Op op, const Expr& le, const Expr& re, const Type* result, const std::string& l,
                               const std::string& r) {
    const char* symbol = op == Op::Div ? "/" : "%";
    bool signedInt = result->scalar == ScalarKind::I32;
    if (re.kind == ExprKind::IntLiteral && re.intValue != 0 && (!signedInt || op == Op::Div)) {
      return fmt::format("({} {} {})", l, symbol, r);
    }
    std::string t = type_text(result);
    std::string tl = type_text(le.type);
    std::string tr = type_text(re.type);
    const char* name = op == Op::Div ? "wg_div" : "wg_rem";
    std::string zero = signedInt ? "0" : "0u";
    std::string keep;
    std::string value = op == Op::Div ? "a / b" : "a - (a / b) * b";
    std::string kept = op == Op::Div ? "a" : fmt::format("{}({})", t, zero);
    std::string body;
    if (result->is_vector()) {
      std::string u = fmt::format("uvec{}", result->width);
      keep = fmt::format("{0}(equal(b, {1}({2})))", u, t, zero);
      if (signedInt) {
        keep += fmt::format(" | ({0}(equal(a, {1}(-2147483647 - 1))) & {0}(equal(b, {1}(-1))))", u, t);
      }
      body = fmt::format("  bvec{0} keep = bvec{0}({1});\n  {2} safe = mix(b, {2}(1), keep);\n", result->width, keep,
                         t);
      std::string safeValue = op == Op::Div ? "a / safe" : "a - (a / safe) * safe";
      body += fmt::format("  return mix({}, {}, keep);\n", safeValue, kept);
    } else {
      keep = signedInt ? "b == 0 || (a == -2147483647 - 1 && b == -1)" : "b == 0u";
      body = fmt::format("  return ({}) ? {} : {};\n", keep, kept, value);
    }
    helper(fmt::format("{} {}{}", name, tl, tr),
           fmt::format("{0} {1}({2} a0, {3} b0) {{\n  {0} a = {0}(a0);\n  {0} b = {0}(b0);\n{4}}}\n", t, name, tl, tr,
                       body));
    return fmt::format("{}({}, {})", name, l, r);
  }

  std::string args_text(const Expr& e, size_t from = 0) {
    std::vector<std::string> parts;
    for (size_t i = from; i < e.args.size(); ++i) {
      parts.push_back(ex(*e.args[i]));
    }
    return fmt::format("{}", fmt::join(parts, ", "));
  }

  std::string pointer_root(const Expr& a) {
    if (a.kind == ExprKind::Unary && a.op == Op::AddressOf) {
      return ex(*a.lhs, true);
    }
    if (a.kind == ExprKind::Ident && a.decl && roots_.count(a.decl) != 0) {
      return roots_.at(a.decl);
    }
    throw EmitError("a pointer argument that is not a buffer");
  }

  std::string convert(const Type* to, const Expr& arg) {
    std::string x = ex(arg);
    const Type* from = arg.type;
    if (from->scalar == ScalarKind::F32 && (to->scalar == ScalarKind::I32 || to->scalar == ScalarKind::U32)) {
      // WGSL saturates float to integer conversions.
      const char* bounds = to->scalar == ScalarKind::I32 ? "-2147483648.0, 2147483520.0" : "0.0, 4294967040.0";
      return fmt::format("{}(clamp({}, {}))", type_text(to), x, bounds);
    }
    return fmt::format("{}({})", type_text(to), x);
  }

  std::string call(const Expr& e) {
    switch (e.callKind) {
      case CallKind::Function: {
        const Function& f = *e.callee;
        std::vector<std::string> roots;
        std::vector<std::string> values;
        for (size_t i = 0; i < e.args.size(); ++i) {
          if (f.params[i]->type->kind == TypeKind::Pointer) {
            roots.push_back(pointer_root(*e.args[i]));
          } else {
            values.push_back(ex(*e.args[i]));
          }
        }
        size_t inst = request(&f, roots);
        return fmt::format("{}({})", instances_[inst].name, fmt::join(values, ", "));
      }
      case CallKind::StructConstruct:
      case CallKind::Construct:
        if (e.args.empty()) {
          return zero(e.type);
        }
        if (e.type->kind == TypeKind::Scalar && e.args[0]->type == e.type) {
          return ex(*e.args[0]);
        }
        return fmt::format("{}({})", type_text(e.type), args_text(e));
      case CallKind::Convert:
        return convert(e.type, *e.args[0]);
      case CallKind::Bitcast: {
        const Type* from = e.args[0]->type;
        const Type* to = e.type;
        std::string x = ex(*e.args[0]);
        if (from->scalar == to->scalar) {
          return x;
        }
        if (from->scalar == ScalarKind::F32) {
          return fmt::format("{}({})", to->scalar == ScalarKind::U32 ? "floatBitsToUint" : "floatBitsToInt", x);
        }
        if (to->scalar == ScalarKind::F32) {
          return fmt::format("{}({})", from->scalar == ScalarKind::U32 ? "uintBitsToFloat" : "intBitsToFloat", x);
        }
        return fmt::format("{}({})", type_text(to), x);
      }
      case CallKind::Builtin:
        return builtin(e);
      case CallKind::Unresolved:
        break;
    }
    throw EmitError("unresolved call");
  }

  std::string builtin(const Expr& e) {
    auto a = [&](size_t i) { return ex(*e.args[i]); };
    auto same = [&](const char* glsl) { return fmt::format("{}({})", glsl, args_text(e)); };
    const Type* t = e.type;
    switch (e.builtin) {
      case Builtin::Abs:
        return t->scalar == ScalarKind::U32 ? a(0) : same("abs");
      case Builtin::Acos: return same("acos");
      case Builtin::Asin: return same("asin");
      case Builtin::Atan: return same("atan");
      case Builtin::Atan2: return same("atan");
      case Builtin::Ceil: return same("ceil");
      case Builtin::Clamp: return same("clamp");
      case Builtin::Cos: return same("cos");
      case Builtin::Cross: return same("cross");
      case Builtin::Degrees: return same("degrees");
      case Builtin::Determinant: return same("determinant");
      case Builtin::Distance: return same("distance");
      case Builtin::Dpdx: return same("dFdx");
      case Builtin::Dpdy: return same("dFdy");
      case Builtin::Exp: return same("exp");
      case Builtin::Exp2: return same("exp2");
      case Builtin::Floor: return same("floor");
      case Builtin::Fma: return same("fma");
      case Builtin::Fract: return same("fract");
      case Builtin::Fwidth: return same("fwidth");
      case Builtin::InverseSqrt: return same("inversesqrt");
      case Builtin::Length: return same("length");
      case Builtin::Log: return same("log");
      case Builtin::Log2: return same("log2");
      case Builtin::Max: return same("max");
      case Builtin::Min: return same("min");
      case Builtin::Mix: return same("mix");
      case Builtin::Normalize: return same("normalize");
      case Builtin::Pow: return same("pow");
      case Builtin::Radians: return same("radians");
      case Builtin::Reflect: return same("reflect");
      case Builtin::Round: return same("roundEven");
      case Builtin::Saturate: return fmt::format("clamp({}, 0.0, 1.0)", a(0));
      case Builtin::Sign: return same("sign");
      case Builtin::Sin: return same("sin");
      case Builtin::Smoothstep: return same("smoothstep");
      case Builtin::Sqrt: return same("sqrt");
      case Builtin::Step: return same("step");
      case Builtin::Tan: return same("tan");
      case Builtin::Tanh: return same("tanh");
      case Builtin::Transpose: return same("transpose");
      case Builtin::Trunc: return same("trunc");
      case Builtin::All: return t == e.args[0]->type ? a(0) : same("all");
      case Builtin::Any: return e.args[0]->type->is_vector() ? same("any") : a(0);
      case Builtin::Dot:
        if (t->scalar != ScalarKind::F32) {
          std::string vt = type_text(e.args[0]->type);
          std::string body;
          for (uint32_t i = 0; i < e.args[0]->type->width; ++i) {
            body += fmt::format("{}(a.{} * b.{})", i ? " + " : "", "xyzw"[i], "xyzw"[i]);
          }
          helper("dot " + vt, fmt::format("{} wg_dot({} a, {} b) {{\n  return {};\n}}\n", type_text(t), vt, vt, body));
          return same("wg_dot");
        }
        return same("dot");
      case Builtin::Select: {
        const Type* c = e.args[2]->type;
        if (c->is_vector()) {
          return fmt::format("mix({}, {}, {})", a(0), a(1), a(2));
        }
        return fmt::format("({} ? {} : {})", a(2), a(1), a(0));
      }
      case Builtin::CountOneBits:
        return t->scalar == ScalarKind::U32 ? fmt::format("{}(bitCount({}))", type_text(t), a(0)) : same("bitCount");
      case Builtin::ReverseBits: return same("bitfieldReverse");
      case Builtin::FirstLeadingBit:
        return t->scalar == ScalarKind::U32 ? fmt::format("{}(findMSB({}))", type_text(t), a(0)) : same("findMSB");
      case Builtin::FirstTrailingBit:
        return t->scalar == ScalarKind::U32 ? fmt::format("{}(findLSB({}))", type_text(t), a(0)) : same("findLSB");
      case Builtin::ExtractBits: {
        std::string tt = type_text(t);
        helper("extractBits " + tt,
               fmt::format("{0} wg_extractBits({0} e, uint offset, uint count) {{\n  uint o = min(offset, 32u);\n  "
                           "uint c = min(count, 32u - o);\n  return c == 0u ? {0}(0) : bitfieldExtract(e, int(o), "
                           "int(c));\n}}\n",
                           tt));
        return same("wg_extractBits");
      }
      case Builtin::InsertBits: {
        std::string tt = type_text(t);
        helper("insertBits " + tt,
               fmt::format("{0} wg_insertBits({0} e, {0} n, uint offset, uint count) {{\n  uint o = min(offset, 32u);\n"
                           "  uint c = min(count, 32u - o);\n  return c == 0u ? e : bitfieldInsert(e, n, int(o), "
                           "int(c));\n}}\n",
                           tt));
        return same("wg_insertBits");
      }
      case Builtin::Pack4x8unorm: return same("packUnorm4x8");
      case Builtin::Pack4x8snorm: return same("packSnorm4x8");
      case Builtin::Pack2x16float: return same("packHalf2x16");
      case Builtin::Unpack4x8unorm: return same("unpackUnorm4x8");
      case Builtin::Unpack4x8snorm: return same("unpackSnorm4x8");
      case Builtin::Unpack2x16float: return same("unpackHalf2x16");
      case Builtin::ArrayLength:
        return fmt::format("uint({}.length())", pointer_root(*e.args[0]));
      case Builtin::TextureDimensions: {
        const VarDecl* tex = e.args[0]->decl;
        std::string unit = unit_for(tex, nullptr);
        if (tex->type->texture == TextureKind::DepthMultisampled2D) {
          return fmt::format("uvec2(textureSize({}))", unit);
        }
        return fmt::format("uvec2(textureSize({}, {}))", unit, e.args.size() > 1 ? "int(" + a(1) + ")" : "0");
      }
      case Builtin::TextureNumLevels:
        return fmt::format("uint(textureQueryLevels({}))", unit_for(e.args[0]->decl, nullptr));
      case Builtin::TextureLoad: {
        const VarDecl* tex = e.args[0]->decl;
        std::string load = fmt::format("texelFetch({}, ivec2({}), int({}))", unit_for(tex, nullptr), a(1), a(2));
        bool depth = tex->type->texture == TextureKind::Depth2D || tex->type->texture == TextureKind::DepthMultisampled2D;
        return depth ? load + ".x" : load;
      }
      case Builtin::TextureSample:
      case Builtin::TextureSampleBias:
      case Builtin::TextureSampleLevel: {
        const VarDecl* tex = e.args[0]->decl;
        std::string unit = unit_for(tex, e.args[1]->decl);
        std::string s;
        if (e.builtin == Builtin::TextureSample) {
          s = fmt::format("texture({}, {})", unit, a(2));
        } else if (e.builtin == Builtin::TextureSampleBias) {
          s = fmt::format("texture({}, {}, {})", unit, a(2), a(3));
        } else {
          s = fmt::format("textureLod({}, {}, float({}))", unit, a(2), a(3));
        }
        return tex->type->texture == TextureKind::Depth2D ? s + ".x" : s;
      }
      default:
        break;
    }
    throw EmitError(fmt::format("builtin '{}' is not lowered", e.name));
  }

  // ---- Entry point ----

  struct IoSlot {
    std::string name;
    const Type* type;
    const Attributes* attrs;
  };

  void io_slots(const Type* t, const Attributes& attrs, const std::string& name, std::vector<IoSlot>& out) {
    if (t->kind == TypeKind::Struct) {
      for (const Member& mem : t->structure->members) {
        out.push_back({mem.name, mem.type, &mem.attrs});
      }
    } else {
      out.push_back({name, t, &attrs});
    }
  }

  static std::string interpolation(const Attributes& a) {
    std::string q;
    if (a.interpolation == Interpolation::Flat) {
      q = "flat ";
    } else if (a.interpolation == Interpolation::Linear) {
      q = "noperspective ";
    }
    if (a.sampling == Sampling::Centroid) {
      q += "centroid ";
    } else if (a.sampling == Sampling::Sample) {
      q += "sample ";
    }
    return q;
  }

  std::string input_value(const IoSlot& s) {
    const Attributes& a = *s.attrs;
    switch (a.builtin) {
      case BuiltinValue::VertexIndex:
        return "uint(gl_VertexID)";
      case BuiltinValue::InstanceIndex:
        reflection_.usesInstanceIndex = true;
        return "uint(gl_InstanceID)";
      case BuiltinValue::Position:
        return "gl_FragCoord";
      case BuiltinValue::FrontFacing:
        return "gl_FrontFacing";
      case BuiltinValue::SampleIndex:
        return "uint(gl_SampleID)";
      case BuiltinValue::SampleMask:
        return "uint(gl_SampleMaskIn[0])";
      case BuiltinValue::LocalInvocationId:
        return "gl_LocalInvocationID";
      case BuiltinValue::LocalInvocationIndex:
        return "gl_LocalInvocationIndex";
      case BuiltinValue::GlobalInvocationId:
        return "gl_GlobalInvocationID";
      case BuiltinValue::WorkgroupId:
        return "gl_WorkGroupID";
      case BuiltinValue::NumWorkgroups:
        return "gl_NumWorkGroups";
      default:
        break;
    }
    uint32_t loc = *a.location;
    bool vertex = ep_.stage == Stage::Vertex;
    std::string name = fresh(fmt::format("{}{}", vertex ? "wg_in_" : "wg_vary_", loc));
    globals_ += fmt::format("layout(location = {}) {}in {};\n", loc, vertex ? std::string() : interpolation(a),
                            declaration(s.type, name));
    if (vertex) {
      reflection_.vertexInputs.push_back(loc);
    }
    return name;
  }

  std::string output_target(const IoSlot& s, std::string& declarations) {
    const Attributes& a = *s.attrs;
    switch (a.builtin) {
      case BuiltinValue::Position:
        if (a.invariant) {
          declarations += "invariant gl_Position;\n";
        }
        return "gl_Position";
      case BuiltinValue::FragDepth:
        return "gl_FragDepth";
      case BuiltinValue::SampleMask:
        return "gl_SampleMask[0]";
      default:
        break;
    }
    uint32_t loc = *a.location;
    if (ep_.stage == Stage::Vertex) {
      std::string name = fresh(fmt::format("wg_vary_{}", loc));
      declarations += fmt::format("layout(location = {}) {}out {};\n", loc, interpolation(a), declaration(s.type, name));
      return name;
    }
    uint32_t index = a.blendSrc.value_or(0);
    std::string name = fresh(a.blendSrc ? fmt::format("wg_out_{}_{}", loc, index) : fmt::format("wg_out_{}", loc));
    declarations += a.blendSrc
                        ? fmt::format("layout(location = {}, index = {}) out {};\n", loc, index, declaration(s.type, name))
                        : fmt::format("layout(location = {}) out {};\n", loc, declaration(s.type, name));
    reflection_.fragmentOutputs.push_back({loc, index, name});
    return name;
  }

  std::string entry_main() {
    const Function& f = *ep_.function;
    std::vector<std::string> args;
    for (const auto& p : f.params) {
      std::vector<IoSlot> slots;
      io_slots(p->type, p->attrs, p->name, slots);
      std::vector<std::string> values;
      for (const IoSlot& s : slots) {
        values.push_back(input_value(s));
      }
      args.push_back(p->type->kind == TypeKind::Struct
                         ? fmt::format("{}({})", type_text(p->type), fmt::join(values, ", "))
                         : values[0]);
    }
    std::string call = fmt::format("{}({})", instances_[0].name, fmt::join(args, ", "));
    std::string body;
    std::string declarations;
    if (f.returnType->kind == TypeKind::Void) {
      body = fmt::format("  {};\n", call);
    } else {
      std::string result = fresh("wg_result");
      body = fmt::format("  {} {} = {};\n", type_text(f.returnType), result, call);
      std::vector<IoSlot> slots;
      io_slots(f.returnType, f.returnAttrs, "result", slots);
      for (const IoSlot& s : slots) {
        std::string target = output_target(s, declarations);
        std::string value = f.returnType->kind == TypeKind::Struct
                                ? result + "." + member_name(*member_of(f.returnType, s.name))
                                : result;
        if (s.attrs->builtin == BuiltinValue::SampleMask) {
          value = "int(" + value + ")";
        }
        body += fmt::format("  {} = {};\n", target, value);
      }
    }
    std::sort(reflection_.fragmentOutputs.begin(), reflection_.fragmentOutputs.end(),
              [](const FragmentOutput& x, const FragmentOutput& y) {
                return std::pair(x.location, x.index) < std::pair(y.location, y.index);
              });
    globals_ += declarations;
    return fmt::format("void main() {{\n{}}}\n", body);
  }

  static const Member* member_of(const Type* t, const std::string& name) {
    for (const Member& m : t->structure->members) {
      if (m.name == name) {
        return &m;
      }
    }
    return nullptr;
  }

  // ---- Assembly ----

  void struct_text(const StructDecl* s, std::vector<const StructDecl*>& done, std::string& out, uint32_t depth) {
    if (depth > 64 || std::find(done.begin(), done.end(), s) != done.end()) {
      return;
    }
    for (const Member& mem : s->members) {
      const Type* t = mem.type;
      while (t->kind == TypeKind::Array) {
        t = t->element;
      }
      if (t->kind == TypeKind::Struct) {
        struct_text(t->structure, done, out, depth + 1);
      }
    }
    done.push_back(s);
    std::string members;
    for (const Member& mem : s->members) {
      members += fmt::format("  {};\n", declaration(mem.type, member_name(mem)));
    }
    out += fmt::format("struct {} {{\n{}}};\n", name_of(s, s->name, false), members);
  }

  std::string assemble(const std::string& entryMain) {
    std::string out = "#version 450\n";
    if (ep_.stage == Stage::Compute) {
      reflection_.workgroupSize = ep_.workgroupSize;
      out += fmt::format("layout(local_size_x = {}, local_size_y = {}, local_size_z = {}) in;\n", ep_.workgroupSize[0],
                         ep_.workgroupSize[1], ep_.workgroupSize[2]);
    }
    if (ep_.stage == Stage::Vertex) {
      out += "out gl_PerVertex {\n  vec4 gl_Position;\n};\n";
    }
    reflection_.stage = ep_.stage;
    std::string structs;
    std::vector<const StructDecl*> done;
    for (size_t i = 0; i < usedStructs_.size(); ++i) {  // grows while member types are named
      struct_text(usedStructs_[i], done, structs, 0);
    }
    out += structs;
    out += globals_;
    for (const std::string& h : helpers_) {
      out += h;
    }
    for (const std::string& p : prototypes_) {
      out += p;
    }
    for (size_t i = bodies_.size(); i-- > 0;) {
      out += bodies_[i];
    }
    out += entryMain;
    return out;
  }

  const Module& m_;
  const EntryPoint& ep_;
  const PipelineLayoutInfo* layout_;
  Reflection reflection_;
  std::unordered_set<std::string> used_;
  std::unordered_set<std::string> globalNames_;
  std::unordered_map<const void*, std::string> names_;
  std::vector<const StructDecl*> usedStructs_;
  std::unordered_set<const VarDecl*> flattened_;
  std::vector<UnitKey> units_;
  std::vector<const VarDecl*> alone_;
  std::vector<Instance> instances_;
  std::unordered_map<const VarDecl*, std::string> roots_;
  std::vector<std::string> prototypes_;
  std::vector<std::string> bodies_;
  std::vector<std::string> helpers_;
  std::unordered_set<std::string> helperKeys_;
  std::map<std::string, std::string> zeroHelpers_;
  std::string globals_;
  std::string immName_;
  TypeTable localTypes_;
};

}  // namespace emitter

Program emit(const Module& module, const EntryPoint& entry, const PipelineLayoutInfo* layout) {
  return emitter::Emitter(module, entry, layout).run();
}

}  // namespace dadaza::wgsl::glsl
