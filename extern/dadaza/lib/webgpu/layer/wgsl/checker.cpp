#include "webgpu/layer/wgsl/checker.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "webgpu/layer/wgsl/lexer.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgsl {
namespace checker {

constexpr std::pair<std::string_view, Builtin> kBuiltins[] = {
    {"abs", Builtin::Abs},
    {"acos", Builtin::Acos},
    {"all", Builtin::All},
    {"any", Builtin::Any},
    {"arrayLength", Builtin::ArrayLength},
    {"asin", Builtin::Asin},
    {"atan", Builtin::Atan},
    {"atan2", Builtin::Atan2},
    {"ceil", Builtin::Ceil},
    {"clamp", Builtin::Clamp},
    {"cos", Builtin::Cos},
    {"countOneBits", Builtin::CountOneBits},
    {"cross", Builtin::Cross},
    {"degrees", Builtin::Degrees},
    {"determinant", Builtin::Determinant},
    {"distance", Builtin::Distance},
    {"dot", Builtin::Dot},
    {"dpdx", Builtin::Dpdx},
    {"dpdy", Builtin::Dpdy},
    {"exp", Builtin::Exp},
    {"exp2", Builtin::Exp2},
    {"extractBits", Builtin::ExtractBits},
    {"firstLeadingBit", Builtin::FirstLeadingBit},
    {"firstTrailingBit", Builtin::FirstTrailingBit},
    {"floor", Builtin::Floor},
    {"fma", Builtin::Fma},
    {"fract", Builtin::Fract},
    {"fwidth", Builtin::Fwidth},
    {"insertBits", Builtin::InsertBits},
    {"inverseSqrt", Builtin::InverseSqrt},
    {"length", Builtin::Length},
    {"log", Builtin::Log},
    {"log2", Builtin::Log2},
    {"max", Builtin::Max},
    {"min", Builtin::Min},
    {"mix", Builtin::Mix},
    {"normalize", Builtin::Normalize},
    {"pack2x16float", Builtin::Pack2x16float},
    {"pack4x8snorm", Builtin::Pack4x8snorm},
    {"pack4x8unorm", Builtin::Pack4x8unorm},
    {"pow", Builtin::Pow},
    {"radians", Builtin::Radians},
    {"reflect", Builtin::Reflect},
    {"reverseBits", Builtin::ReverseBits},
    {"round", Builtin::Round},
    {"saturate", Builtin::Saturate},
    {"select", Builtin::Select},
    {"sign", Builtin::Sign},
    {"sin", Builtin::Sin},
    {"smoothstep", Builtin::Smoothstep},
    {"sqrt", Builtin::Sqrt},
    {"step", Builtin::Step},
    {"tan", Builtin::Tan},
    {"tanh", Builtin::Tanh},
    {"textureDimensions", Builtin::TextureDimensions},
    {"textureLoad", Builtin::TextureLoad},
    {"textureNumLevels", Builtin::TextureNumLevels},
    {"textureSample", Builtin::TextureSample},
    {"textureSampleBias", Builtin::TextureSampleBias},
    {"textureSampleLevel", Builtin::TextureSampleLevel},
    {"transpose", Builtin::Transpose},
    {"trunc", Builtin::Trunc},
    {"unpack2x16float", Builtin::Unpack2x16float},
    {"unpack4x8snorm", Builtin::Unpack4x8snorm},
    {"unpack4x8unorm", Builtin::Unpack4x8unorm},
};

// WGSL builtins that our subset leaves out: naming one is a clear refusal.
constexpr std::string_view kOutsideBuiltins[] = {
    "textureStore", "textureGather", "textureGatherCompare", "textureSampleCompare", "textureSampleCompareLevel",
    "textureSampleGrad", "textureSampleBaseClampToEdge", "textureNumLayers", "textureNumSamples", "atomicLoad",
    "atomicStore", "atomicAdd", "atomicSub", "atomicMax", "atomicMin", "atomicAnd", "atomicOr", "atomicXor",
    "atomicExchange", "atomicCompareExchangeWeak", "workgroupBarrier", "storageBarrier", "textureBarrier",
    "workgroupUniformLoad", "modf", "frexp", "ldexp", "quantizeToF16", "pack2x16snorm", "pack2x16unorm",
    "unpack2x16snorm", "unpack2x16unorm", "dot4I8Packed", "dot4U8Packed", "pack4xI8", "pack4xU8",
    "unpack4xI8", "unpack4xU8", "faceForward", "refract", "acosh", "asinh", "atanh", "cosh", "sinh",
    "dpdxCoarse", "dpdxFine", "dpdyCoarse", "dpdyFine", "fwidthCoarse", "fwidthFine", "subgroupAdd",
    "subgroupBroadcast", "countLeadingZeros", "countTrailingZeros",
};

constexpr std::string_view kOutsideTypes[] = {
    "f16", "atomic", "sampler_comparison", "texture_1d", "texture_2d_array", "texture_3d", "texture_cube",
    "texture_cube_array", "texture_multisampled_2d", "texture_depth_2d_array", "texture_depth_cube",
    "texture_depth_cube_array", "texture_storage_1d", "texture_storage_2d", "texture_storage_2d_array",
    "texture_storage_3d", "texture_external", "vec2h", "vec3h", "vec4h",
};

Builtin builtin_named(std::string_view name) {
  for (const auto& [n, b] : kBuiltins) {
    if (n == name) {
      return b;
    }
  }
  return Builtin::None;
}

template <typename List>
bool listed(const List& list, std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

bool is_integer(ScalarKind s) { return s == ScalarKind::I32 || s == ScalarKind::U32 || s == ScalarKind::AbstractInt; }
bool is_abstract(ScalarKind s) { return s == ScalarKind::AbstractInt || s == ScalarKind::AbstractFloat; }

ScalarKind concrete(ScalarKind s) {
  return s == ScalarKind::AbstractInt ? ScalarKind::I32 : s == ScalarKind::AbstractFloat ? ScalarKind::F32 : s;
}

// The kind both sides convert to, if any.
std::optional<ScalarKind> common_scalar(ScalarKind a, ScalarKind b) {
  if (a == b) {
    return a;
  }
  auto one_way = [](ScalarKind from, ScalarKind to) -> bool {
    if (from == ScalarKind::AbstractInt) {
      return to == ScalarKind::I32 || to == ScalarKind::U32 || to == ScalarKind::F32 || to == ScalarKind::AbstractFloat;
    }
    return from == ScalarKind::AbstractFloat && to == ScalarKind::F32;
  };
  if (one_way(a, b)) {
    return b;
  }
  if (one_way(b, a)) {
    return a;
  }
  return std::nullopt;
}

bool converts(const Type* from, const Type* to) {
  if (from == to) {
    return true;
  }
  if (!from->is_abstract() || from->kind != to->kind) {
    return false;
  }
  if (from->kind == TypeKind::Array) {
    return from->count == to->count && converts(from->element, to->element);
  }
  if (from->kind == TypeKind::Vector && from->width != to->width) {
    return false;
  }
  auto c = common_scalar(from->scalar, to->scalar);
  return c && *c == to->scalar;
}

bool constructible(const Type* t) {
  switch (t->kind) {
    case TypeKind::Scalar:
    case TypeKind::Vector:
    case TypeKind::Matrix:
      return true;
    case TypeKind::Array:
      return t->count != 0 && constructible(t->element);
    case TypeKind::Struct:
      return !t->structure->hasRuntimeArray;
    default:
      return false;
  }
}

bool host_shareable(const Type* t) {
  switch (t->kind) {
    case TypeKind::Scalar:
      return t->scalar != ScalarKind::Bool;
    case TypeKind::Vector:
    case TypeKind::Matrix:
      return t->scalar != ScalarKind::Bool;
    case TypeKind::Array:
      return host_shareable(t->element);
    case TypeKind::Struct:
      for (const Member& m : t->structure->members) {
        if (!host_shareable(m.type)) {
          return false;
        }
      }
      return true;
    default:
      return false;
  }
}

enum Behaviour : uint8_t { kNext = 1, kReturn = 2, kBreak = 4, kContinue = 8 };

struct IoItem {
  std::string name;
  const Type* type;
  const Attributes* attrs;
  Location loc;
};

class Checker {
 public:
  Checker(Module& m, const Limits& limits) : m_(m), types_(m.types), limits_(limits) {}

  void run() {
    collect_names();
    for (auto& s : m_.structs) {
      resolve_struct(*s, 0);
    }
    for (auto& g : m_.globals) {
      global(*g);
    }
    for (auto& f : m_.functions) {
      signature(*f);
    }
    for (auto& f : m_.functions) {
      body(*f);
    }
    no_recursion();
    for (auto& f : m_.functions) {
      if (f->attrs.stage != Stage::None) {
        entry_point(*f);
      }
    }
  }

 private:
  [[noreturn]] static void fail(Location at, const std::string& message) { throw SourceError(at, message); }

  // ---- Module names ----

  static bool predeclared(std::string_view name) {
    static constexpr std::string_view kTypes[] = {
        "bool", "i32", "u32", "f32", "vec2", "vec3", "vec4", "vec2f", "vec3f", "vec4f", "vec2i", "vec3i", "vec4i",
        "vec2u", "vec3u", "vec4u", "array", "ptr", "sampler", "texture_2d", "texture_depth_2d",
        "texture_depth_multisampled_2d", "bitcast",
    };
    if (listed(kTypes, name) || listed(kOutsideTypes, name) || builtin_named(name) != Builtin::None ||
        listed(kOutsideBuiltins, name)) {
      return true;
    }
    return name.size() >= 6 && name.substr(0, 3) == "mat" && name[4] == 'x';
  }

  void collect_names() {
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& name, Location at) {
      if (predeclared(name)) {
        fail(at, fmt::format("'{}' is a predeclared name and cannot be declared again", name));
      }
      if (!seen.insert(name).second) {
        fail(at, fmt::format("'{}' is declared twice", name));
      }
    };
    for (const Declaration& d : m_.order) {
      switch (d.kind) {
        case Declaration::Kind::Struct: {
          StructDecl& s = *m_.structs[d.index];
          add(s.name, s.loc);
          structs_[s.name] = &s;
          break;
        }
        case Declaration::Kind::Global: {
          VarDecl& v = *m_.globals[d.index];
          add(v.name, v.loc);
          globals_[v.name] = &v;
          break;
        }
        case Declaration::Kind::Function: {
          Function& f = *m_.functions[d.index];
          add(f.name, f.loc);
          functions_[f.name] = &f;
          break;
        }
      }
    }
  }

  // ---- Types ----

  const Type* resolve_type(const TypeExpr& t, uint32_t depth) {
    if (depth > limits_.maxNesting) {
      fail(t.loc, fmt::format("types nested deeper than {} levels", limits_.maxNesting));
    }
    if (t.isNumber) {
      fail(t.loc, "expected a type, found a number");
    }
    const std::string& n = t.name;
    auto no_args = [&]() {
      if (!t.args.empty()) {
        fail(t.loc, fmt::format("type '{}' takes no template arguments", n));
      }
    };
    auto scalar_arg = [&](size_t i) -> ScalarKind {
      const Type* e = resolve_type(*t.args[i], depth + 1);
      if (e->kind != TypeKind::Scalar) {
        fail(t.args[i]->loc, fmt::format("'{}' needs a scalar component type", n));
      }
      return e->scalar;
    };
    if (n == "bool" || n == "i32" || n == "u32" || n == "f32") {
      no_args();
      return types_.scalar(n == "bool" ? ScalarKind::Bool : n == "i32" ? ScalarKind::I32
                                                        : n == "u32" ? ScalarKind::U32
                                                                     : ScalarKind::F32);
    }
    if ((n == "vec2" || n == "vec3" || n == "vec4")) {
      if (t.args.size() != 1) {
        fail(t.loc, fmt::format("'{}' needs one component type", n));
      }
      return types_.vector(scalar_arg(0), static_cast<uint32_t>(n[3] - '0'));
    }
    if (n.size() == 5 && n.substr(0, 3) == "vec" && n[3] >= '2' && n[3] <= '4' &&
        (n[4] == 'f' || n[4] == 'i' || n[4] == 'u')) {
      no_args();
      return types_.vector(n[4] == 'f' ? ScalarKind::F32 : n[4] == 'i' ? ScalarKind::I32 : ScalarKind::U32,
                           static_cast<uint32_t>(n[3] - '0'));
    }
    if (n.size() >= 6 && n.substr(0, 3) == "mat" && n[4] == 'x' && n[3] >= '2' && n[3] <= '4' && n[5] >= '2' &&
        n[5] <= '4' && (n.size() == 6 || (n.size() == 7 && n[6] == 'f'))) {
      if (n.size() == 6) {
        if (t.args.size() != 1 || scalar_arg(0) != ScalarKind::F32) {
          fail(t.loc, fmt::format("'{}' needs the component type f32", n));
        }
      } else {
        no_args();
      }
      return types_.matrix(static_cast<uint32_t>(n[3] - '0'), static_cast<uint32_t>(n[5] - '0'));
    }
    if (n == "array") {
      if (t.args.empty() || t.args.size() > 2) {
        fail(t.loc, "'array' needs an element type and an optional length");
      }
      const Type* e = resolve_type(*t.args[0], depth + 1);
      if (!constructible(e) && !(e->kind == TypeKind::Struct && !e->structure->hasRuntimeArray)) {
        fail(t.args[0]->loc, fmt::format("'{}' cannot be an array element", type_name(e)));
      }
      uint32_t count = 0;
      if (t.args.size() == 2) {
        const TypeExpr& c = *t.args[1];
        if (!c.isNumber) {
          fail(c.loc, "array lengths must be integer literals in the supported WGSL subset");
        }
        if (c.number < 1 || c.number > limits_.maxArrayCount) {
          fail(c.loc, fmt::format("array length {} is outside 1 to {}", c.number, limits_.maxArrayCount));
        }
        count = static_cast<uint32_t>(c.number);
      }
      return types_.array(e, count);
    }
    if (n == "ptr") {
      if (t.args.size() < 2 || t.args.size() > 3 || t.args[0]->isNumber) {
        fail(t.loc, "'ptr' needs an address space, a store type and an optional access mode");
      }
      if (t.args[0]->name != "storage") {
        fail(t.args[0]->loc, "only pointers to storage buffers are in the supported WGSL subset");
      }
      const Type* store = resolve_type(*t.args[1], depth + 1);
      if (!host_shareable(store)) {
        fail(t.args[1]->loc, fmt::format("'{}' cannot be stored in a storage buffer", type_name(store)));
      }
      Access access = Access::Read;
      if (t.args.size() == 3) {
        const std::string& a = t.args[2]->name;
        if (a == "read_write") {
          access = Access::ReadWrite;
        } else if (a != "read") {
          fail(t.args[2]->loc, fmt::format("unknown access mode '{}'", a));
        }
      }
      return types_.pointer(AddressSpace::Storage, store, access);
    }
    if (n == "texture_2d") {
      if (t.args.size() != 1) {
        fail(t.loc, "'texture_2d' needs a sampled type");
      }
      ScalarKind s = scalar_arg(0);
      if (s == ScalarKind::Bool) {
        fail(t.loc, "'texture_2d' needs f32, i32 or u32");
      }
      return types_.texture(s == ScalarKind::F32 ? TextureKind::Float2D
                            : s == ScalarKind::I32 ? TextureKind::Sint2D
                                                   : TextureKind::Uint2D);
    }
    if (n == "texture_depth_2d" || n == "texture_depth_multisampled_2d") {
      no_args();
      return types_.texture(n == "texture_depth_2d" ? TextureKind::Depth2D : TextureKind::DepthMultisampled2D);
    }
    if (n == "sampler") {
      no_args();
      return types_.sampler();
    }
    if (listed(kOutsideTypes, n)) {
      fail(t.loc, fmt::format("type '{}' is outside the supported WGSL subset", n));
    }
    if (auto it = structs_.find(n); it != structs_.end()) {
      no_args();
      resolve_struct(*it->second, depth + 1);
      return types_.structure(it->second);
    }
    fail(t.loc, fmt::format("unknown type '{}'", n));
  }

  void resolve_struct(StructDecl& s, uint32_t depth) {
    if (s.resolved) {
      return;
    }
    if (s.resolving) {
      fail(s.loc, fmt::format("structure '{}' contains itself", s.name));
    }
    if (depth > limits_.maxNesting) {
      fail(s.loc, fmt::format("structures nested deeper than {} levels", limits_.maxNesting));
    }
    s.resolving = true;
    if (s.members.empty()) {
      fail(s.loc, fmt::format("structure '{}' has no members", s.name));
    }
    std::unordered_set<std::string> names;
    uint32_t offset = 0;
    uint32_t align = 1;
    for (size_t i = 0; i < s.members.size(); ++i) {
      Member& m = s.members[i];
      if (!names.insert(m.name).second) {
        fail(m.loc, fmt::format("member '{}' is declared twice", m.name));
      }
      m.type = resolve_type(*m.typeSyntax, depth + 1);
      bool last = i + 1 == s.members.size();
      if (m.type->kind == TypeKind::Array && m.type->count == 0) {
        if (!last) {
          fail(m.loc, "only the last member may be a runtime-sized array");
        }
        s.hasRuntimeArray = true;
      } else if (m.type->kind == TypeKind::Struct && m.type->structure->hasRuntimeArray) {
        fail(m.loc, "a structure holding a runtime-sized array cannot be a member");
      } else if (!constructible(m.type)) {
        fail(m.loc, fmt::format("'{}' cannot be a structure member", type_name(m.type)));
      }
      if (m.attrs.group || m.attrs.binding || m.attrs.stage != Stage::None || m.attrs.workgroupSize) {
        fail(m.attrs.at, "this attribute is not allowed on a structure member");
      }
      TypeLayout l = layout_of(m.type);
      offset = (offset + l.align - 1) / l.align * l.align;
      m.offset = offset;
      offset += l.size;
      align = std::max(align, l.align);
    }
    s.layout = {(offset + align - 1) / align * align, align};
    s.resolving = false;
    s.resolved = true;
  }

  // A uniform buffer's arrays need a 16-byte stride, and its structures 16-byte alignment.
  void uniform_layout(const Type* t, Location at, uint32_t depth) {
    if (depth > limits_.maxNesting) {
      return;
    }
    if (t->kind == TypeKind::Array) {
      TypeLayout e = layout_of(t->element);
      uint32_t stride = (e.size + e.align - 1) / e.align * e.align;
      if (stride % 16 != 0) {
        fail(at, fmt::format("'{}' in a uniform buffer needs an element stride that is a multiple of 16, not {}",
                             type_name(t), stride));
      }
      uniform_layout(t->element, at, depth + 1);
    } else if (t->kind == TypeKind::Struct) {
      const StructDecl& s = *t->structure;
      for (size_t i = 0; i < s.members.size(); ++i) {
        const Member& m = s.members[i];
        if (m.type->kind == TypeKind::Struct && m.offset % 16 != 0) {
          fail(m.loc, fmt::format("member '{}' of a uniform buffer structure must start at a multiple of 16", m.name));
        }
        if (i > 0 && s.members[i - 1].type->kind == TypeKind::Struct) {
          const Member& prev = s.members[i - 1];
          uint32_t end = prev.offset + layout_of(prev.type).size;
          if (m.offset < (end + 15) / 16 * 16) {
            fail(m.loc, fmt::format("member '{}' follows a structure too closely for a uniform buffer", m.name));
          }
        }
        uniform_layout(m.type, m.loc, depth + 1);
      }
    }
  }

  // ---- Module variables ----

  void global(VarDecl& v) {
    if (!v.typeSyntax) {
      fail(v.loc, fmt::format("module variable '{}' needs a type", v.name));
    }
    v.type = resolve_type(*v.typeSyntax, 0);
    const Attributes& a = v.attrs;
    if (a.location || a.builtin != BuiltinValue::None || a.blendSrc || a.stage != Stage::None || a.workgroupSize ||
        a.interpolation != Interpolation::Default || a.invariant) {
      fail(a.at, fmt::format("this attribute is not allowed on module variable '{}'", v.name));
    }
    if (v.init) {
      fail(v.init->loc, fmt::format("module variable '{}' cannot have an initializer", v.name));
    }
    bool resource = v.space != AddressSpace::Immediate;
    switch (v.space) {
      case AddressSpace::Handle:
        if (v.type->kind != TypeKind::Texture && v.type->kind != TypeKind::Sampler) {
          fail(v.loc, fmt::format("module variable '{}' of type '{}' needs an address space", v.name,
                                  type_name(v.type)));
        }
        break;
      case AddressSpace::Uniform:
      case AddressSpace::Storage:
      case AddressSpace::Immediate:
        if (!host_shareable(v.type)) {
          fail(v.loc, fmt::format("'{}' cannot be stored in a buffer", type_name(v.type)));
        }
        if (v.space != AddressSpace::Storage && !constructible(v.type)) {
          fail(v.loc, fmt::format("'{}' cannot hold a runtime-sized array", v.name));
        }
        if (v.space == AddressSpace::Uniform) {
          uniform_layout(v.type, v.loc, 0);
        }
        break;
      case AddressSpace::Function:
        fail(v.loc, "module variables cannot be in the function address space");
    }
    if (resource) {
      if (!a.group || !a.binding) {
        fail(v.loc, fmt::format("resource '{}' needs @group and @binding", v.name));
      }
      auto key = std::pair{*a.group, *a.binding};
      auto [it, fresh] = bindings_.emplace(key, &v);
      if (!fresh) {
        fail(v.loc, fmt::format("binding (group {}, binding {}) is declared twice: '{}' and '{}'", *a.group,
                                *a.binding, it->second->name, v.name));
      }
    } else if (a.group || a.binding) {
      fail(a.at, fmt::format("immediate data '{}' cannot have @group or @binding", v.name));
    }
  }

  // ---- Functions ----

  void signature(Function& f) {
    const Attributes& a = f.attrs;
    if (a.location || a.group || a.binding || a.builtin != BuiltinValue::None || a.blendSrc ||
        a.interpolation != Interpolation::Default || a.invariant) {
      fail(a.at, fmt::format("this attribute is not allowed on function '{}'", f.name));
    }
    if (a.workgroupSize && a.stage != Stage::Compute) {
      fail(a.at, "@workgroup_size belongs to compute entry points");
    }
    if (a.stage == Stage::Compute && !a.workgroupSize) {
      fail(f.loc, fmt::format("compute entry point '{}' needs @workgroup_size", f.name));
    }
    std::unordered_set<std::string> names;
    for (auto& p : f.params) {
      if (!names.insert(p->name).second) {
        fail(p->loc, fmt::format("parameter '{}' is declared twice", p->name));
      }
      p->type = resolve_type(*p->typeSyntax, 0);
      if (p->type->kind == TypeKind::Pointer) {
        if (a.stage != Stage::None) {
          fail(p->loc, "entry point parameters cannot be pointers");
        }
      } else if (!constructible(p->type)) {
        fail(p->loc, fmt::format("parameter '{}' of type '{}' is outside the supported WGSL subset", p->name,
                                 type_name(p->type)));
      }
      if (a.stage == Stage::None && p->attrs.any) {
        fail(p->attrs.at, "attributes on parameters belong to entry points");
      }
    }
    f.returnType = f.returnSyntax ? resolve_type(*f.returnSyntax, 0) : types_.void_type();
    if (f.returnSyntax && !constructible(f.returnType)) {
      fail(f.returnSyntax->loc, fmt::format("'{}' cannot be returned", type_name(f.returnType)));
    }
    if (a.stage == Stage::None && f.returnAttrs.any) {
      fail(f.returnAttrs.at, "attributes on results belong to entry points");
    }
  }

  void body(Function& f) {
    current_ = &f;
    scopes_.clear();
    scopes_.emplace_back();
    for (auto& p : f.params) {
      scopes_.back()[p->name] = p.get();
    }
    uint8_t b = statements(f.body);
    if (f.returnType->kind != TypeKind::Void && (b & kNext) != 0) {
      fail(f.loc, fmt::format("function '{}' does not return a value on every path", f.name));
    }
    current_ = nullptr;
  }

  void no_recursion() {
    // Iterative depth-first search: a call chain that comes back to a function on the stack is recursion.
    std::unordered_map<const Function*, int> state;  // 1 on the stack, 2 done
    for (auto& root : m_.functions) {
      if (state[root.get()] != 0) {
        continue;
      }
      std::vector<std::pair<const Function*, size_t>> stack{{root.get(), 0}};
      state[root.get()] = 1;
      while (!stack.empty()) {
        auto& [f, next] = stack.back();
        if (next < f->callees.size()) {
          const Function* c = f->callees[next++];
          int& s = state[c];
          if (s == 1) {
            fail(c->loc, fmt::format("function '{}' calls itself through '{}': recursion is not allowed", c->name,
                                     f->name));
          }
          if (s == 0) {
            s = 1;
            stack.emplace_back(c, 0);
          }
        } else {
          state[f] = 2;
          stack.pop_back();
        }
      }
    }
  }

  // ---- Statements ----

  struct ScopeGuard {
    explicit ScopeGuard(Checker& c) : checker(c) { checker.scopes_.emplace_back(); }
    ~ScopeGuard() { checker.scopes_.pop_back(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    Checker& checker;
  };

  uint8_t statements(std::vector<StmtPtr>& list) {
    uint8_t b = kNext;
    for (auto& s : list) {
      uint8_t sb = statement(*s);
      if ((b & kNext) != 0) {
        b = static_cast<uint8_t>((b & ~kNext) | sb);
      }
    }
    return b;
  }

  void declare(VarDecl& v) {
    auto& scope = scopes_.back();
    if (scope.count(v.name) != 0) {
      fail(v.loc, fmt::format("'{}' is declared twice in the same scope", v.name));
    }
    scope[v.name] = &v;
  }

  void condition(Expr& e, const char* what) {
    const Type* t = value(e);
    if (t != types_.scalar(ScalarKind::Bool)) {
      fail(e.loc, fmt::format("{} must be bool, not '{}'", what, type_name(t)));
    }
  }

  uint8_t statement(Stmt& s) {
    switch (s.kind) {
      case StmtKind::Block: {
        ScopeGuard scope(*this);
        return statements(s.body);
      }
      case StmtKind::Let:
      case StmtKind::Var:
        local(*s.decl);
        return kNext;
      case StmtKind::Assign:
        assignment(s);
        return kNext;
      case StmtKind::Increment:
      case StmtKind::Decrement: {
        writable_target(*s.lhs);
        const Type* t = s.lhs->type;
        if (t->kind != TypeKind::Scalar || (t->scalar != ScalarKind::I32 && t->scalar != ScalarKind::U32)) {
          fail(s.lhs->loc, fmt::format("'{}' needs an i32 or u32 variable, not '{}'",
                                       s.kind == StmtKind::Increment ? "++" : "--", type_name(t)));
        }
        return kNext;
      }
      case StmtKind::If: {
        condition(*s.value, "an if condition");
        uint8_t b;
        {
          ScopeGuard scope(*this);
          b = statements(s.body);
        }
        b |= s.elseStmt ? statement(*s.elseStmt) : static_cast<uint8_t>(kNext);
        return b;
      }
      case StmtKind::For: {
        ScopeGuard scope(*this);
        if (s.init) {
          statement(*s.init);
        }
        if (s.value) {
          condition(*s.value, "a for condition");
        }
        if (s.update) {
          statement(*s.update);
        }
        ++loops_;
        uint8_t b;
        {
          ScopeGuard inner(*this);
          b = statements(s.body);
        }
        --loops_;
        // A loop without a condition or a break never falls through.
        uint8_t out = static_cast<uint8_t>((b & kReturn) | ((s.value || (b & kBreak) != 0) ? static_cast<uint8_t>(kNext) : uint8_t{0}));
        return out == 0 ? static_cast<uint8_t>(kReturn) : out;
      }
      case StmtKind::Break:
      case StmtKind::Continue:
        if (loops_ == 0) {
          fail(s.loc, fmt::format("'{}' outside a loop", s.kind == StmtKind::Break ? "break" : "continue"));
        }
        return s.kind == StmtKind::Break ? kBreak : kContinue;
      case StmtKind::Return: {
        const Type* want = current_->returnType;
        if (!s.value) {
          if (want->kind != TypeKind::Void) {
            fail(s.loc, fmt::format("function '{}' must return a '{}'", current_->name, type_name(want)));
          }
          return kReturn;
        }
        if (want->kind == TypeKind::Void) {
          fail(s.value->loc, fmt::format("function '{}' returns no value", current_->name));
        }
        convert_value(*s.value, want, "return value");
        return kReturn;
      }
      case StmtKind::Discard:
        fragment_only(s.loc);
        return kNext;
      case StmtKind::Call: {
        call(*s.lhs, true);
        return kNext;
      }
      case StmtKind::Phony:
        expr(*s.value);
        if (s.value->type->kind == TypeKind::Void) {
          fail(s.value->loc, "the call gives no value to discard");
        }
        concretize(*s.value);
        return kNext;
    }
    return kNext;
  }

  void local(VarDecl& v) {
    const Type* declared = v.typeSyntax ? resolve_type(*v.typeSyntax, 0) : nullptr;
    if (declared && !constructible(declared)) {
      fail(v.typeSyntax->loc, fmt::format("'{}' cannot be the type of '{}'", type_name(declared), v.name));
    }
    if (v.init) {
      if (declared) {
        convert_value(*v.init, declared, fmt::format("the initializer of '{}'", v.name));
        v.type = declared;
      } else {
        v.type = value(*v.init);
        concretize(*v.init);
        v.type = v.init->type;
        if (!constructible(v.type)) {
          fail(v.init->loc, fmt::format("'{}' cannot be the type of '{}'", type_name(v.type), v.name));
        }
      }
    } else {
      if (!declared) {
        fail(v.loc, fmt::format("'{}' needs a type or an initializer", v.name));
      }
      v.type = declared;
    }
    declare(v);
  }

  void writable_target(Expr& e) {
    expr(e);
    if (!e.isRef) {
      const VarDecl* d = root_decl(e);
      if (d && d->kind == DeclKind::Let) {
        fail(e.loc, fmt::format("cannot assign to '{}': it is a let", d->name));
      }
      if (d && d->kind == DeclKind::Param) {
        fail(e.loc, fmt::format("cannot assign to parameter '{}'", d->name));
      }
      fail(e.loc, "cannot assign to this expression");
    }
    if (!e.writable) {
      const VarDecl* d = root_decl(e);
      fail(e.loc, fmt::format("cannot assign to '{}': it is read-only", d ? d->name : std::string("this")));
    }
  }

  static const VarDecl* root_decl(const Expr& e) {
    const Expr* x = &e;
    for (int guard = 0; x && guard < 1024; ++guard) {
      if (x->kind == ExprKind::Ident) {
        return x->decl;
      }
      if (x->kind == ExprKind::Member || x->kind == ExprKind::Index ||
          (x->kind == ExprKind::Unary && x->op == Op::Deref)) {
        x = x->lhs.get();
      } else {
        return nullptr;
      }
    }
    return nullptr;
  }

  void assignment(Stmt& s) {
    writable_target(*s.lhs);
    const Type* target = s.lhs->type;
    if (s.op == Op::None) {
      convert_value(*s.value, target, "the assigned value");
      return;
    }
    const Type* v = value(*s.value);
    const Type* r = binary_type(s.op, s.loc, *s.lhs, *s.value, target, v);
    if (r != target) {
      fail(s.loc, fmt::format("'{}=' gives '{}' but the target is '{}'", op_text(s.op), type_name(r),
                              type_name(target)));
    }
  }

  void fragment_only(Location at) {
    if (current_ && !current_->fragmentOnly) {
      current_->fragmentOnly = true;
      current_->fragmentOnlyAt = at;
    }
  }

  // ---- Expressions ----

  // Checks `e` as a plain value (no pointers, textures only where named).
  const Type* value(Expr& e) {
    expr(e);  // checks once; a second call only reads the result
    if (e.type->kind == TypeKind::Void) {
      fail(e.loc, fmt::format("'{}' gives no value", e.name));
    }
    if (e.type->kind == TypeKind::Pointer) {
      fail(e.loc, "a pointer can only be passed to a function");
    }
    return e.type;
  }

  void concretize(Expr& e) {
    if (e.type->is_abstract()) {
      materialize(e, types_.with_scalar(e.type, concrete(e.type->scalar)));
    }
  }

  void convert_value(Expr& e, const Type* target, const std::string& what) {
    const Type* t = value(e);
    if (t == target) {
      return;
    }
    if (!converts(t, target)) {
      fail(e.loc, fmt::format("{} is '{}' but '{}' is needed", what, type_name(t), type_name(target)));
    }
    materialize(e, target);
  }

  void check_int_range(int64_t v, ScalarKind s, Location at) {
    if ((s == ScalarKind::I32 && (v < INT32_MIN || v > INT32_MAX)) ||
        (s == ScalarKind::U32 && (v < 0 || v > UINT32_MAX))) {
      fail(at, fmt::format("value {} does not fit in {}", v, scalar_name(s)));
    }
  }

  // Gives an abstract expression its concrete type, down to its literals.
  void materialize(Expr& e, const Type* target) {
    if (!e.type->is_abstract() || e.type == target) {
      return;
    }
    e.type = target;
    ScalarKind s = target->scalar;
    switch (e.kind) {
      case ExprKind::IntLiteral:
        check_int_range(e.intValue, s, e.loc);
        break;
      case ExprKind::FloatLiteral:
        if (s == ScalarKind::F32 && std::fabs(e.floatValue) > FLT_MAX) {
          fail(e.loc, "value cannot be represented in f32");
        }
        break;
      case ExprKind::Unary:
        if (e.op == Op::Negate && e.lhs->kind == ExprKind::IntLiteral) {
          check_int_range(-e.lhs->intValue, s, e.loc);
          e.lhs->type = target;
        } else {
          materialize(*e.lhs, target);
        }
        break;
      case ExprKind::Binary:
        materialize(*e.lhs, types_.with_scalar(e.lhs->type, s));
        if (e.op != Op::Shl && e.op != Op::Shr) {
          materialize(*e.rhs, types_.with_scalar(e.rhs->type, s));
        }
        break;
      case ExprKind::Call:
        if (e.callKind == CallKind::Construct) {
          e.constructed = target;
          const Type* part = target->kind == TypeKind::Array ? target->element : nullptr;
          for (auto& a : e.args) {
            materialize(*a, part ? part : types_.with_scalar(a->type, s));
          }
        } else if (e.callKind == CallKind::Builtin) {
          for (auto& a : e.args) {
            if (a->type->is_abstract()) {
              materialize(*a, types_.with_scalar(a->type, s));
            }
          }
        }
        break;
      default:
        break;
    }
  }

  void expr(Expr& e) {
    if (e.type) {
      return;
    }
    switch (e.kind) {
      case ExprKind::IntLiteral:
        e.type = types_.scalar(e.suffix == 'u'   ? ScalarKind::U32
                               : e.suffix == 'i' ? ScalarKind::I32
                               : e.suffix == 'f' ? ScalarKind::F32
                                                 : ScalarKind::AbstractInt);
        if (e.suffix == 'f') {
          e.kind = ExprKind::FloatLiteral;
          e.floatValue = static_cast<double>(e.intValue);
        }
        return;
      case ExprKind::FloatLiteral:
        e.type = types_.scalar(e.suffix == 'f' ? ScalarKind::F32 : ScalarKind::AbstractFloat);
        if (e.suffix == 'f' && std::fabs(e.floatValue) > FLT_MAX) {
          fail(e.loc, "value cannot be represented in f32");
        }
        return;
      case ExprKind::BoolLiteral:
        e.type = types_.scalar(ScalarKind::Bool);
        return;
      case ExprKind::Ident:
        identifier(e);
        return;
      case ExprKind::Call:
        call(e, false);
        return;
      case ExprKind::Member:
        member(e);
        return;
      case ExprKind::Index:
        index(e);
        return;
      case ExprKind::Unary:
        unary(e);
        return;
      case ExprKind::Binary: {
        const Type* l = value(*e.lhs);
        const Type* r = value(*e.rhs);
        e.type = binary_type(e.op, e.loc, *e.lhs, *e.rhs, l, r);
        return;
      }
    }
  }

  VarDecl* lookup(const std::string& name) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if (auto f = it->find(name); f != it->end()) {
        return f->second;
      }
    }
    if (auto g = globals_.find(name); g != globals_.end()) {
      return g->second;
    }
    return nullptr;
  }

  void identifier(Expr& e) {
    VarDecl* d = lookup(e.name);
    if (!d) {
      if (functions_.count(e.name) != 0) {
        fail(e.loc, fmt::format("function '{}' used as a value", e.name));
      }
      if (structs_.count(e.name) != 0 || predeclared(e.name)) {
        fail(e.loc, fmt::format("'{}' is not a value", e.name));
      }
      fail(e.loc, fmt::format("unknown name '{}'", e.name));
    }
    e.decl = d;
    e.type = d->type;
    switch (d->kind) {
      case DeclKind::Let:
      case DeclKind::Param:
        break;
      case DeclKind::Var:
        e.isRef = true;
        e.writable = true;
        e.space = AddressSpace::Function;
        break;
      case DeclKind::Global:
        if (std::find(current_->globals.begin(), current_->globals.end(), d) == current_->globals.end()) {
          current_->globals.push_back(d);
        }
        e.space = d->space;
        if (d->space != AddressSpace::Handle) {
          e.isRef = true;
          e.writable = d->space == AddressSpace::Storage && d->access == Access::ReadWrite;
        }
        break;
    }
  }

  // A pointer base of a member or index access reads through the pointer.
  void through_pointer(Expr& base) {
    if (base.type->kind == TypeKind::Pointer) {
      const Type* p = base.type;
      base.isRef = true;
      base.space = p->space;
      base.writable = p->access == Access::ReadWrite;
      base.type = p->element;
      base.implicitDeref = true;
    }
  }

  void member(Expr& e) {
    expr(*e.lhs);
    Expr& base = *e.lhs;
    through_pointer(base);
    const Type* t = base.type;
    if (t->kind == TypeKind::Vector) {
      const std::string& n = e.name;
      bool xyzw = n.find_first_not_of("xyzw") == std::string::npos;
      bool rgba = n.find_first_not_of("rgba") == std::string::npos;
      if ((!xyzw && !rgba) || n.empty() || n.size() > 4) {
        fail(e.loc, fmt::format("invalid swizzle '{}'", n));
      }
      for (char c : n) {
        uint8_t i = static_cast<uint8_t>(xyzw ? std::string_view("xyzw").find(c) : std::string_view("rgba").find(c));
        if (i >= t->width) {
          fail(e.loc, fmt::format("swizzle '{}' reaches past a {}-component vector", n, t->width));
        }
        e.swizzle.push_back(i);
      }
      if (t->is_abstract()) {
        concretize(base);
        t = base.type;
      }
      e.type = types_.scalar_or_vector(t->scalar, static_cast<uint32_t>(n.size()));
      if (n.size() == 1) {
        e.isRef = base.isRef;
        e.writable = base.writable;
        e.space = base.space;
      }
      return;
    }
    if (t->kind == TypeKind::Struct) {
      const StructDecl& s = *t->structure;
      for (size_t i = 0; i < s.members.size(); ++i) {
        if (s.members[i].name == e.name) {
          e.memberIndex = static_cast<int>(i);
          e.type = s.members[i].type;
          e.isRef = base.isRef;
          e.writable = base.writable;
          e.space = base.space;
          return;
        }
      }
      fail(e.loc, fmt::format("structure '{}' has no member '{}'", s.name, e.name));
    }
    fail(e.loc, fmt::format("'{}' has no member '{}'", type_name(t), e.name));
  }

  void index(Expr& e) {
    expr(*e.lhs);
    Expr& base = *e.lhs;
    through_pointer(base);
    if (base.type->kind == TypeKind::Void) {
      fail(base.loc, "the call gives no value");
    }
    if (base.type->is_abstract()) {
      concretize(base);
    }
    const Type* t = base.type;
    const Type* i = value(*e.rhs);
    if (i->kind != TypeKind::Scalar || !is_integer(i->scalar)) {
      fail(e.rhs->loc, fmt::format("an index must be i32 or u32, not '{}'", type_name(i)));
    }
    concretize(*e.rhs);
    uint32_t count = 0;
    if (t->kind == TypeKind::Vector) {
      e.type = types_.scalar(t->scalar);
      count = t->width;
    } else if (t->kind == TypeKind::Matrix) {
      e.type = types_.vector(ScalarKind::F32, t->rows);
      count = t->width;
    } else if (t->kind == TypeKind::Array) {
      e.type = t->element;
      count = t->count;
      if (count == 0 && !base.isRef) {
        fail(e.loc, "a runtime-sized array can only be indexed in memory");
      }
    } else {
      fail(e.loc, fmt::format("'{}' cannot be indexed", type_name(t)));
    }
    if (e.rhs->kind == ExprKind::IntLiteral && count != 0 && e.rhs->intValue >= count) {
      fail(e.rhs->loc, fmt::format("index {} is out of bounds for '{}'", e.rhs->intValue, type_name(t)));
    }
    e.isRef = base.isRef;
    e.writable = base.writable;
    e.space = base.space;
  }

  void unary(Expr& e) {
    if (e.op == Op::AddressOf) {
      expr(*e.lhs);
      Expr& x = *e.lhs;
      if (!x.isRef || (x.kind == ExprKind::Member && !x.swizzle.empty()) ||
          (x.kind == ExprKind::Index && x.lhs->type->kind == TypeKind::Vector)) {
        fail(e.loc, "'&' needs a variable, a member or an array element");
      }
      if (x.space != AddressSpace::Storage) {
        fail(e.loc, "only pointers to storage buffers are in the supported WGSL subset");
      }
      const VarDecl* root = root_decl(x);
      e.type = types_.pointer(AddressSpace::Storage, x.type,
                              root && root->access == Access::ReadWrite ? Access::ReadWrite : Access::Read);
      return;
    }
    if (e.op == Op::Deref) {
      expr(*e.lhs);
      if (e.lhs->type->kind != TypeKind::Pointer) {
        fail(e.loc, fmt::format("'*' needs a pointer, not '{}'", type_name(e.lhs->type)));
      }
      const Type* p = e.lhs->type;
      e.type = p->element;
      e.isRef = true;
      e.space = p->space;
      e.writable = p->access == Access::ReadWrite;
      return;
    }
    const Type* t = value(*e.lhs);
    bool ok = false;
    if (e.op == Op::Negate) {
      ok = t->is_numeric_scalar_or_vector() && t->scalar != ScalarKind::U32;
    } else if (e.op == Op::Not) {
      ok = (t->is_scalar() || t->is_vector()) && t->scalar == ScalarKind::Bool;
    } else if (e.op == Op::Complement) {
      ok = (t->is_scalar() || t->is_vector()) && is_integer(t->scalar);
    }
    if (!ok) {
      fail(e.loc, fmt::format("'{}' cannot be applied to '{}'", op_text(e.op), type_name(t)));
    }
    e.type = t;
  }

  [[noreturn]] void mismatch(Op op, Location at, const Type* l, const Type* r) {
    fail(at, fmt::format("type mismatch in binary operation: '{}' {} '{}'", type_name(l), op_text(op), type_name(r)));
  }

  // Result type of `l op r`; converts abstract operands where the other side decides.
  const Type* binary_type(Op op, Location at, Expr& le, Expr& re, const Type* l, const Type* r) {
    auto shaped = [](const Type* t) { return t->kind == TypeKind::Scalar || t->kind == TypeKind::Vector; };
    switch (op) {
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::Mod: {
        if (l->kind == TypeKind::Matrix || r->kind == TypeKind::Matrix) {
          return matrix_op(op, at, le, re, l, r);
        }
        if (!shaped(l) || !shaped(r) || l->scalar == ScalarKind::Bool || r->scalar == ScalarKind::Bool) {
          mismatch(op, at, l, r);
        }
        if (l->is_vector() && r->is_vector() && l->width != r->width) {
          mismatch(op, at, l, r);
        }
        auto s = common_scalar(l->scalar, r->scalar);
        if (!s) {
          mismatch(op, at, l, r);
        }
        materialize(le, types_.with_scalar(l, *s));
        materialize(re, types_.with_scalar(r, *s));
        return types_.scalar_or_vector(*s, std::max(l->components(), r->components()));
      }
      case Op::And:
      case Op::Or:
      case Op::Xor: {
        if (!shaped(l) || !shaped(r) || l->components() != r->components()) {
          mismatch(op, at, l, r);
        }
        auto s = common_scalar(l->scalar, r->scalar);
        if (!s || (!is_integer(*s) && !(*s == ScalarKind::Bool && op != Op::Xor))) {
          mismatch(op, at, l, r);
        }
        materialize(le, types_.with_scalar(l, *s));
        materialize(re, types_.with_scalar(r, *s));
        return types_.with_scalar(l, *s);
      }
      case Op::Shl:
      case Op::Shr: {
        if (!shaped(l) || !shaped(r) || !is_integer(l->scalar) || l->components() != r->components()) {
          mismatch(op, at, l, r);
        }
        const Type* want = types_.with_scalar(r, ScalarKind::U32);
        if (!converts(r, want)) {
          fail(re.loc, fmt::format("a shift amount must be u32, not '{}'", type_name(r)));
        }
        materialize(re, want);
        return l;
      }
      case Op::LogicalAnd:
      case Op::LogicalOr: {
        const Type* b = types_.scalar(ScalarKind::Bool);
        if (l != b || r != b) {
          mismatch(op, at, l, r);
        }
        return b;
      }
      case Op::Equal:
      case Op::NotEqual:
      case Op::Less:
      case Op::LessEqual:
      case Op::Greater:
      case Op::GreaterEqual: {
        if (!shaped(l) || !shaped(r) || l->components() != r->components()) {
          mismatch(op, at, l, r);
        }
        auto s = common_scalar(l->scalar, r->scalar);
        if (!s || (*s == ScalarKind::Bool && op != Op::Equal && op != Op::NotEqual)) {
          mismatch(op, at, l, r);
        }
        materialize(le, types_.with_scalar(l, concrete(*s)));
        materialize(re, types_.with_scalar(r, concrete(*s)));
        return types_.scalar_or_vector(ScalarKind::Bool, l->components());
      }
      default:
        break;
    }
    mismatch(op, at, l, r);
  }

  const Type* matrix_op(Op op, Location at, Expr& le, Expr& re, const Type* l, const Type* r) {
    auto to_f32 = [&](Expr& e, const Type* t) -> const Type* {
      if (t->is_abstract()) {
        const Type* f = types_.with_scalar(t, ScalarKind::F32);
        materialize(e, f);
        return f;
      }
      return t;
    };
    l = to_f32(le, l);
    r = to_f32(re, r);
    const Type* f = types_.scalar(ScalarKind::F32);
    if (op == Op::Add || op == Op::Sub) {
      if (l == r) {
        return l;
      }
    } else if (op == Op::Mul) {
      if (l->kind == TypeKind::Matrix && r == f) {
        return l;
      }
      if (l == f && r->kind == TypeKind::Matrix) {
        return r;
      }
      if (l->kind == TypeKind::Matrix && r->kind == TypeKind::Vector && r->scalar == ScalarKind::F32 &&
          r->width == l->width) {
        return types_.vector(ScalarKind::F32, l->rows);
      }
      if (l->kind == TypeKind::Vector && l->scalar == ScalarKind::F32 && r->kind == TypeKind::Matrix &&
          l->width == r->rows) {
        return types_.vector(ScalarKind::F32, r->width);
      }
      if (l->kind == TypeKind::Matrix && r->kind == TypeKind::Matrix && l->width == r->rows) {
        return types_.matrix(r->width, l->rows);
      }
    }
    mismatch(op, at, l, r);
  }

  // ---- Calls ----

  void call(Expr& e, bool statement) {
    if (e.templ) {
      const std::string& n = e.templ->name;
      if (n == "bitcast") {
        bitcast(e);
      } else if (n == "ptr") {
        fail(e.loc, "a pointer type cannot be constructed");
      } else {
        construct(e, resolve_type(*e.templ, 0), false);
      }
    } else if (auto f = functions_.find(e.name); f != functions_.end() && !lookup(e.name)) {
      user_call(e, *f->second);
    } else if (auto s = structs_.find(e.name); s != structs_.end()) {
      struct_construct(e, types_.structure(s->second));
    } else if (e.name == "vec2" || e.name == "vec3" || e.name == "vec4" || e.name == "array") {
      construct(e, nullptr, true);
    } else if (Builtin b = builtin_named(e.name); b != Builtin::None) {
      e.callKind = CallKind::Builtin;
      e.builtin = b;
      builtin(e);
    } else if (listed(kOutsideBuiltins, e.name)) {
      fail(e.loc, fmt::format("'{}' is outside the supported WGSL subset", e.name));
    } else if (predeclared(e.name)) {
      TypeExpr t;
      t.loc = e.loc;
      t.name = e.name;
      construct(e, resolve_type(t, 0), false);
    } else if (lookup(e.name)) {
      fail(e.loc, fmt::format("'{}' is not a function", e.name));
    } else {
      fail(e.loc, fmt::format("unknown function '{}'", e.name));
    }
    if (statement && e.callKind != CallKind::Function) {
      fail(e.loc, fmt::format("the value of '{}' must be used", e.name));
    }
    if (!statement && e.type->kind == TypeKind::Void) {
      fail(e.loc, fmt::format("function '{}' gives no value", e.name));
    }
  }

  void user_call(Expr& e, Function& f) {
    if (f.attrs.stage != Stage::None) {
      fail(e.loc, fmt::format("entry point '{}' cannot be called", f.name));
    }
    e.callKind = CallKind::Function;
    e.callee = &f;
    if (e.args.size() != f.params.size()) {
      fail(e.loc, fmt::format("function '{}' takes {} arguments, not {}", f.name, f.params.size(), e.args.size()));
    }
    for (size_t i = 0; i < e.args.size(); ++i) {
      const Type* want = f.params[i]->type;
      if (want->kind == TypeKind::Pointer) {
        expr(*e.args[i]);
        if (e.args[i]->type != want) {
          fail(e.args[i]->loc, fmt::format("argument {} of '{}' is '{}' but '{}' is needed", i + 1, f.name,
                                           type_name(e.args[i]->type), type_name(want)));
        }
      } else {
        convert_value(*e.args[i], want, fmt::format("argument {} of '{}'", i + 1, f.name));
      }
    }
    if (std::find(current_->callees.begin(), current_->callees.end(), &f) == current_->callees.end()) {
      current_->callees.push_back(&f);
    }
    e.type = f.returnType;
  }

  void struct_construct(Expr& e, const Type* t) {
    const StructDecl& s = *t->structure;
    if (!constructible(t)) {
      fail(e.loc, fmt::format("structure '{}' cannot be constructed", s.name));
    }
    e.callKind = CallKind::StructConstruct;
    e.constructed = t;
    e.type = t;
    if (e.args.empty()) {
      return;
    }
    if (e.args.size() != s.members.size()) {
      fail(e.loc, fmt::format("'{}' has {} members, not {}", s.name, s.members.size(), e.args.size()));
    }
    for (size_t i = 0; i < e.args.size(); ++i) {
      convert_value(*e.args[i], s.members[i].type, fmt::format("member '{}'", s.members[i].name));
    }
  }

  void bitcast(Expr& e) {
    if (e.templ->args.size() != 1) {
      fail(e.loc, "'bitcast' needs one target type");
    }
    const Type* to = resolve_type(*e.templ->args[0], 1);
    if (e.args.size() != 1) {
      fail(e.loc, "'bitcast' takes one argument");
    }
    const Type* from = value(*e.args[0]);
    if (from->is_abstract()) {
      concretize(*e.args[0]);
      from = e.args[0]->type;
    }
    auto numeric32 = [](const Type* t) {
      return t->is_numeric_scalar_or_vector() && !is_abstract(t->scalar);
    };
    if (!numeric32(to) || !numeric32(from) || to->components() != from->components()) {
      fail(e.loc, fmt::format("cannot bitcast '{}' to '{}'", type_name(from), type_name(to)));
    }
    e.callKind = CallKind::Bitcast;
    e.constructed = to;
    e.type = to;
  }

  // Constructors and conversions of scalars, vectors, matrices and arrays. `t` null: inferred from arguments.
  void construct(Expr& e, const Type* t, bool inferred) {
    std::vector<const Type*> args;
    for (auto& a : e.args) {
      args.push_back(value(*a));
      if (args.back()->kind == TypeKind::Texture || args.back()->kind == TypeKind::Sampler) {
        fail(a->loc, "textures and samplers cannot be constructed from");
      }
    }
    e.callKind = CallKind::Construct;
    if (inferred) {
      t = infer_constructed(e, args);
    }
    if (!constructible(t)) {
      fail(e.loc, fmt::format("'{}' cannot be constructed", type_name(t)));
    }
    e.constructed = t;
    e.type = t;
    if (args.empty()) {
      return;
    }
    if (t->kind == TypeKind::Scalar) {
      if (args.size() != 1 || args[0]->kind != TypeKind::Scalar) {
        fail(e.loc, fmt::format("'{}' takes one scalar", type_name(t)));
      }
      if (converts(args[0], t)) {
        materialize(*e.args[0], t);
      } else {
        concretize(*e.args[0]);
        e.callKind = CallKind::Convert;
      }
      return;
    }
    if (t->kind == TypeKind::Vector) {
      if (args.size() == 1 && args[0]->kind == TypeKind::Vector) {
        if (args[0]->width != t->width) {
          fail(e.loc, fmt::format("cannot make '{}' from '{}'", type_name(t), type_name(args[0])));
        }
        if (converts(args[0], t)) {
          materialize(*e.args[0], t);
        } else {
          concretize(*e.args[0]);
          e.callKind = CallKind::Convert;
        }
        return;
      }
      uint32_t total = 0;
      for (size_t i = 0; i < args.size(); ++i) {
        const Type* a = args[i];
        if (a->kind != TypeKind::Scalar && a->kind != TypeKind::Vector) {
          fail(e.args[i]->loc, fmt::format("'{}' cannot be part of '{}'", type_name(a), type_name(t)));
        }
        const Type* want = types_.with_scalar(a, t->scalar);
        if (!converts(a, want)) {
          fail(e.args[i]->loc, fmt::format("'{}' cannot be part of '{}'", type_name(a), type_name(t)));
        }
        materialize(*e.args[i], want);
        total += a->components();
      }
      if (!(args.size() == 1 && total == 1) && total != t->width) {
        fail(e.loc, fmt::format("'{}' needs {} components, not {}", type_name(t), t->width, total));
      }
      return;
    }
    if (t->kind == TypeKind::Matrix) {
      const Type* column = types_.vector(ScalarKind::F32, t->rows);
      const Type* f = types_.scalar(ScalarKind::F32);
      if (args.size() == 1 && args[0] == t) {
        return;
      }
      const Type* want = args.size() == t->width ? column : args.size() == t->width * t->rows ? f : nullptr;
      if (!want) {
        fail(e.loc, fmt::format("'{}' needs {} columns or {} values", type_name(t), t->width, t->width * t->rows));
      }
      for (auto& a : e.args) {
        convert_value(*a, want, fmt::format("a part of '{}'", type_name(t)));
      }
      return;
    }
    if (t->kind == TypeKind::Array) {
      if (args.size() != t->count) {
        fail(e.loc, fmt::format("'{}' needs {} elements, not {}", type_name(t), t->count, args.size()));
      }
      for (auto& a : e.args) {
        convert_value(*a, t->element, fmt::format("an element of '{}'", type_name(t)));
      }
      return;
    }
    fail(e.loc, fmt::format("'{}' cannot be constructed", type_name(t)));
  }

  const Type* infer_constructed(Expr& e, const std::vector<const Type*>& args) {
    if (args.empty()) {
      fail(e.loc, fmt::format("'{}()' needs arguments or a component type", e.name));
    }
    if (e.name == "array") {
      const Type* el = args[0];
      for (const Type* a : args) {
        if (a == el) {
          continue;
        }
        if (converts(el, a)) {
          el = a;
        } else if (!converts(a, el)) {
          fail(e.loc, "array elements of different types");
        }
      }
      return types_.array(el, static_cast<uint32_t>(args.size()));
    }
    uint32_t n = static_cast<uint32_t>(e.name[3] - '0');
    std::optional<ScalarKind> s = args[0]->scalar;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i]->kind != TypeKind::Scalar && args[i]->kind != TypeKind::Vector) {
        fail(e.args[i]->loc, fmt::format("'{}' cannot be part of a vector", type_name(args[i])));
      }
      s = common_scalar(*s, args[i]->scalar);
      if (!s) {
        fail(e.loc, fmt::format("'{}' arguments of different component types", e.name));
      }
    }
    return types_.vector(*s, n);
  }

  // ---- Builtin functions ----

  void arity(Expr& e, size_t n) {
    if (e.args.size() != n) {
      fail(e.loc, fmt::format("'{}' takes {} arguments, not {}", e.name, n, e.args.size()));
    }
  }

  // All arguments of one numeric type (abstract values follow the others); returns it.
  const Type* same_numeric(Expr& e, bool floatOnly, size_t count = SIZE_MAX) {
    const Type* common = nullptr;
    count = std::min(count, e.args.size());
    for (size_t i = 0; i < count; ++i) {
      Expr* a = e.args[i].get();
      const Type* t = value(*a);
      if (!t->is_numeric_scalar_or_vector()) {
        fail(a->loc, fmt::format("'{}' does not take '{}'", e.name, type_name(t)));
      }
      if (!common) {
        common = t;
        continue;
      }
      if (t->components() != common->components()) {
        fail(a->loc, fmt::format("'{}' arguments differ: '{}' and '{}'", e.name, type_name(common), type_name(t)));
      }
      auto s = common_scalar(common->scalar, t->scalar);
      if (!s) {
        fail(a->loc, fmt::format("'{}' arguments differ: '{}' and '{}'", e.name, type_name(common), type_name(t)));
      }
      common = types_.with_scalar(common, *s);
    }
    if (floatOnly) {
      if (common->scalar == ScalarKind::AbstractInt || common->scalar == ScalarKind::AbstractFloat) {
        common = types_.with_scalar(common, ScalarKind::F32);
      }
      if (common->scalar != ScalarKind::F32) {
        fail(e.loc, fmt::format("'{}' needs floating-point arguments, not '{}'", e.name, type_name(common)));
      }
    }
    if (!common->is_abstract()) {
      for (size_t i = 0; i < count; ++i) {
        materialize(*e.args[i], common);
      }
    }
    return common;
  }

  const Type* float_vector(Expr& a) {
    const Type* t = value(a);
    if (t->is_abstract()) {
      materialize(a, types_.with_scalar(t, ScalarKind::F32));
      t = a.type;
    }
    if (t->kind != TypeKind::Vector || t->scalar != ScalarKind::F32) {
      fail(a.loc, fmt::format("a vector of f32 is needed, not '{}'", type_name(t)));
    }
    return t;
  }

  void expect_arg(Expr& a, const Type* want, const char* what) {
    convert_value(a, want, what);
  }

  const Type* integer_coords(Expr& a) {
    const Type* t = value(a);
    if (t->is_abstract()) {
      concretize(a);
      t = a.type;
    }
    if (t->kind != TypeKind::Vector || t->width != 2 || (t->scalar != ScalarKind::I32 && t->scalar != ScalarKind::U32)) {
      fail(a.loc, fmt::format("texture coordinates must be vec2<i32> or vec2<u32>, not '{}'", type_name(t)));
    }
    return t;
  }

  void integer_scalar(Expr& a, const char* what) {
    const Type* t = value(a);
    if (t->kind != TypeKind::Scalar || !is_integer(t->scalar)) {
      fail(a.loc, fmt::format("{} must be i32 or u32, not '{}'", what, type_name(t)));
    }
    concretize(a);
  }

  const Type* texture_arg(Expr& a) {
    const Type* t = value(a);
    if (t->kind != TypeKind::Texture) {
      fail(a.loc, fmt::format("a texture is needed, not '{}'", type_name(t)));
    }
    return t;
  }

  void builtin(Expr& e) {
    const Type* f32 = types_.scalar(ScalarKind::F32);
    const Type* u32 = types_.scalar(ScalarKind::U32);
    const Type* b = types_.scalar(ScalarKind::Bool);
    switch (e.builtin) {
      case Builtin::Acos: case Builtin::Asin: case Builtin::Atan: case Builtin::Ceil: case Builtin::Cos:
      case Builtin::Degrees: case Builtin::Exp: case Builtin::Exp2: case Builtin::Floor: case Builtin::Fract:
      case Builtin::InverseSqrt: case Builtin::Log: case Builtin::Log2: case Builtin::Radians: case Builtin::Round:
      case Builtin::Saturate: case Builtin::Sin: case Builtin::Sqrt: case Builtin::Tan: case Builtin::Tanh:
      case Builtin::Trunc:
        arity(e, 1);
        e.type = same_numeric(e, true);
        return;
      case Builtin::Dpdx: case Builtin::Dpdy: case Builtin::Fwidth:
        arity(e, 1);
        e.type = same_numeric(e, true);
        fragment_only(e.loc);
        return;
      case Builtin::Abs:
        arity(e, 1);
        e.type = same_numeric(e, false);
        return;
      case Builtin::Sign:
        arity(e, 1);
        e.type = same_numeric(e, false);
        if (e.type->scalar == ScalarKind::U32) {
          fail(e.loc, "'sign' does not take unsigned values");
        }
        return;
      case Builtin::Min: case Builtin::Max:
        arity(e, 2);
        e.type = same_numeric(e, false);
        return;
      case Builtin::Clamp:
        arity(e, 3);
        e.type = same_numeric(e, false);
        return;
      case Builtin::Pow: case Builtin::Atan2: case Builtin::Step:
        arity(e, 2);
        e.type = same_numeric(e, true);
        return;
      case Builtin::Fma: case Builtin::Smoothstep:
        arity(e, 3);
        e.type = same_numeric(e, true);
        return;
      case Builtin::Mix: {
        arity(e, 3);
        const Type* t = value(*e.args[2]);
        if (t->kind == TypeKind::Scalar && value(*e.args[0])->kind == TypeKind::Vector) {
          e.type = same_numeric(e, true, 2);
          convert_value(*e.args[2], f32, "the blend factor of 'mix'");
          return;
        }
        e.type = same_numeric(e, true);
        return;
      }
      case Builtin::Distance:
        arity(e, 2);
        same_numeric(e, true);
        e.type = f32;
        return;
      case Builtin::Length:
        arity(e, 1);
        same_numeric(e, true);
        e.type = f32;
        return;
      case Builtin::Normalize:
        arity(e, 1);
        e.type = float_vector(*e.args[0]);
        return;
      case Builtin::Reflect: {
        arity(e, 2);
        e.type = same_numeric(e, true);
        if (e.type->kind != TypeKind::Vector) {
          fail(e.loc, "'reflect' needs vectors");
        }
        return;
      }
      case Builtin::Cross:
        arity(e, 2);
        e.type = same_numeric(e, true);
        if (e.type != types_.vector(ScalarKind::F32, 3)) {
          fail(e.loc, "'cross' needs two vec3<f32>");
        }
        return;
      case Builtin::Dot: {
        arity(e, 2);
        const Type* t = same_numeric(e, false);
        if (t->kind != TypeKind::Vector) {
          fail(e.loc, "'dot' needs vectors");
        }
        if (t->is_abstract()) {
          t = types_.with_scalar(t, concrete(t->scalar));
          for (auto& a : e.args) {
            materialize(*a, t);
          }
        }
        e.type = types_.scalar(t->scalar);
        return;
      }
      case Builtin::Select: {
        arity(e, 3);
        const Type* c = value(*e.args[2]);
        const Type* t = nullptr;
        for (size_t i = 0; i < 2; ++i) {
          Expr* a = e.args[i].get();
          const Type* at = value(*a);
          if (at->kind != TypeKind::Scalar && at->kind != TypeKind::Vector) {
            fail(a->loc, fmt::format("'select' takes scalars or vectors, not '{}'", type_name(at)));
          }
          if (!t) {
            t = at;
            continue;
          }
          auto s = common_scalar(t->scalar, at->scalar);
          if (!s || at->components() != t->components()) {
            fail(a->loc, fmt::format("'select' values differ: '{}' and '{}'", type_name(t), type_name(at)));
          }
          t = types_.with_scalar(t, *s);
        }
        if (c->kind != TypeKind::Scalar && c->kind != TypeKind::Vector) {
          c = nullptr;
        }
        if (!c || c->scalar != ScalarKind::Bool) {
          fail(e.args[2]->loc, "the condition of 'select' must be bool or a vector of bool");
        }
        if (c->is_vector() && c->width != t->components()) {
          fail(e.args[2]->loc, fmt::format("'select' condition has {} components but the values have {}", c->width,
                                           t->components()));
        }
        if (!t->is_abstract()) {
          materialize(*e.args[0], t);
          materialize(*e.args[1], t);
        }
        e.type = t;
        return;
      }
      case Builtin::All: case Builtin::Any: {
        arity(e, 1);
        const Type* t = value(*e.args[0]);
        if ((t->kind != TypeKind::Scalar && t->kind != TypeKind::Vector) || t->scalar != ScalarKind::Bool) {
          fail(e.loc, fmt::format("'{}' needs bool values", e.name));
        }
        e.type = b;
        return;
      }
      case Builtin::CountOneBits: case Builtin::ReverseBits: case Builtin::FirstLeadingBit:
      case Builtin::FirstTrailingBit: {
        arity(e, 1);
        const Type* t = value(*e.args[0]);
        if (!t->is_numeric_scalar_or_vector() || !is_integer(t->scalar)) {
          fail(e.loc, fmt::format("'{}' needs integers", e.name));
        }
        concretize(*e.args[0]);
        e.type = e.args[0]->type;
        return;
      }
      case Builtin::ExtractBits: case Builtin::InsertBits: {
        bool insert = e.builtin == Builtin::InsertBits;
        arity(e, insert ? 4 : 3);
        const Type* t = value(*e.args[0]);
        if (!t->is_numeric_scalar_or_vector() || !is_integer(t->scalar)) {
          fail(e.args[0]->loc, fmt::format("'{}' needs an integer value, not '{}'", e.name, type_name(t)));
        }
        concretize(*e.args[0]);
        t = e.args[0]->type;
        size_t next = 1;
        if (insert) {
          expect_arg(*e.args[1], t, "the inserted bits");
          next = 2;
        }
        expect_arg(*e.args[next], u32, "the bit offset");
        expect_arg(*e.args[next + 1], u32, "the bit count");
        e.type = t;
        return;
      }
      case Builtin::Pack4x8unorm: case Builtin::Pack4x8snorm:
        arity(e, 1);
        expect_arg(*e.args[0], types_.vector(ScalarKind::F32, 4), "the packed value");
        e.type = u32;
        return;
      case Builtin::Pack2x16float:
        arity(e, 1);
        expect_arg(*e.args[0], types_.vector(ScalarKind::F32, 2), "the packed value");
        e.type = u32;
        return;
      case Builtin::Unpack4x8unorm: case Builtin::Unpack4x8snorm:
        arity(e, 1);
        expect_arg(*e.args[0], u32, "the packed value");
        e.type = types_.vector(ScalarKind::F32, 4);
        return;
      case Builtin::Unpack2x16float:
        arity(e, 1);
        expect_arg(*e.args[0], u32, "the packed value");
        e.type = types_.vector(ScalarKind::F32, 2);
        return;
      case Builtin::Transpose: case Builtin::Determinant: {
        arity(e, 1);
        const Type* t = value(*e.args[0]);
        if (t->kind != TypeKind::Matrix) {
          fail(e.loc, fmt::format("'{}' needs a matrix", e.name));
        }
        if (e.builtin == Builtin::Determinant) {
          if (t->width != t->rows) {
            fail(e.loc, "'determinant' needs a square matrix");
          }
          e.type = f32;
        } else {
          e.type = types_.matrix(t->rows, t->width);
        }
        return;
      }
      case Builtin::ArrayLength: {
        arity(e, 1);
        expr(*e.args[0]);
        const Type* p = e.args[0]->type;
        if (p->kind != TypeKind::Pointer || p->element->kind != TypeKind::Array || p->element->count != 0) {
          fail(e.loc, fmt::format("'arrayLength' needs a pointer to a runtime-sized array, not '{}'", type_name(p)));
        }
        e.type = u32;
        return;
      }
      case Builtin::TextureDimensions: case Builtin::TextureNumLevels: {
        if (e.args.empty() || e.args.size() > 2) {
          fail(e.loc, fmt::format("'{}' takes a texture and an optional level", e.name));
        }
        const Type* t = texture_arg(*e.args[0]);
        bool ms = t->texture == TextureKind::DepthMultisampled2D;
        if (e.args.size() == 2) {
          if (ms || e.builtin == Builtin::TextureNumLevels) {
            fail(e.args[1]->loc, fmt::format("'{}' takes no level here", e.name));
          }
          integer_scalar(*e.args[1], "the level");
        }
        if (e.builtin == Builtin::TextureNumLevels && ms) {
          fail(e.loc, "a multisampled texture has one level");
        }
        e.type = e.builtin == Builtin::TextureDimensions ? types_.vector(ScalarKind::U32, 2) : u32;
        return;
      }
      case Builtin::TextureLoad: {
        arity(e, 3);
        const Type* t = texture_arg(*e.args[0]);
        integer_coords(*e.args[1]);
        integer_scalar(*e.args[2], t->texture == TextureKind::DepthMultisampled2D ? "the sample index" : "the level");
        switch (t->texture) {
          case TextureKind::Float2D:
            e.type = types_.vector(ScalarKind::F32, 4);
            break;
          case TextureKind::Sint2D:
            e.type = types_.vector(ScalarKind::I32, 4);
            break;
          case TextureKind::Uint2D:
            e.type = types_.vector(ScalarKind::U32, 4);
            break;
          default:
            e.type = f32;
            break;
        }
        return;
      }
      case Builtin::TextureSample: case Builtin::TextureSampleBias: case Builtin::TextureSampleLevel: {
        arity(e, e.builtin == Builtin::TextureSample ? 3 : 4);
        const Type* t = texture_arg(*e.args[0]);
        bool depth = t->texture == TextureKind::Depth2D;
        if (t->texture != TextureKind::Float2D && !depth) {
          fail(e.args[0]->loc, fmt::format("'{}' cannot sample '{}'", e.name, type_name(t)));
        }
        if (depth && e.builtin == Builtin::TextureSampleBias) {
          fail(e.args[0]->loc, "'textureSampleBias' cannot sample a depth texture");
        }
        if (value(*e.args[1])->kind != TypeKind::Sampler) {
          fail(e.args[1]->loc, fmt::format("'{}' needs a sampler", e.name));
        }
        expect_arg(*e.args[2], types_.vector(ScalarKind::F32, 2), "the texture coordinates");
        if (e.builtin == Builtin::TextureSampleLevel && depth) {
          integer_scalar(*e.args[3], "the level");
        } else if (e.args.size() == 4) {
          expect_arg(*e.args[3], f32, e.builtin == Builtin::TextureSampleBias ? "the bias" : "the level");
        }
        if (e.builtin != Builtin::TextureSampleLevel) {
          fragment_only(e.loc);
        }
        e.type = depth ? f32 : types_.vector(ScalarKind::F32, 4);
        return;
      }
      default:
        fail(e.loc, fmt::format("'{}' is outside the supported WGSL subset", e.name));
    }
  }

  // ---- Entry points ----

  void io_items(const Type* t, const Attributes& attrs, const std::string& name, Location at,
                std::vector<IoItem>& out) {
    if (t->kind == TypeKind::Struct) {
      if (attrs.any) {
        fail(attrs.at, fmt::format("a structure of stage values takes its attributes on its members"));
      }
      for (const Member& m : t->structure->members) {
        if (m.type->kind == TypeKind::Struct) {
          fail(m.loc, "stage value structures cannot nest");
        }
        out.push_back({m.name, m.type, &m.attrs, m.loc});
      }
      return;
    }
    out.push_back({name, t, &attrs, at});
  }

  static BuiltinValue expected_builtin_check(BuiltinValue v, Stage stage, bool input, const char*& type) {
    struct Rule {
      BuiltinValue value;
      Stage stage;
      bool input;
      const char* type;
    };
    static constexpr Rule kRules[] = {
        {BuiltinValue::VertexIndex, Stage::Vertex, true, "u32"},
        {BuiltinValue::InstanceIndex, Stage::Vertex, true, "u32"},
        {BuiltinValue::Position, Stage::Vertex, false, "vec4<f32>"},
        {BuiltinValue::Position, Stage::Fragment, true, "vec4<f32>"},
        {BuiltinValue::FrontFacing, Stage::Fragment, true, "bool"},
        {BuiltinValue::FragDepth, Stage::Fragment, false, "f32"},
        {BuiltinValue::SampleIndex, Stage::Fragment, true, "u32"},
        {BuiltinValue::SampleMask, Stage::Fragment, true, "u32"},
        {BuiltinValue::SampleMask, Stage::Fragment, false, "u32"},
        {BuiltinValue::LocalInvocationId, Stage::Compute, true, "vec3<u32>"},
        {BuiltinValue::LocalInvocationIndex, Stage::Compute, true, "u32"},
        {BuiltinValue::GlobalInvocationId, Stage::Compute, true, "vec3<u32>"},
        {BuiltinValue::WorkgroupId, Stage::Compute, true, "vec3<u32>"},
        {BuiltinValue::NumWorkgroups, Stage::Compute, true, "vec3<u32>"},
    };
    for (const Rule& r : kRules) {
      if (r.value == v && r.stage == stage && r.input == input) {
        type = r.type;
        return v;
      }
    }
    return BuiltinValue::None;
  }

  void stage_values(EntryPoint& ep, std::vector<IoItem>& items, bool input) {
    std::set<std::pair<uint32_t, uint32_t>> locations;
    std::set<BuiltinValue> builtins;
    bool blend = false;
    for (const IoItem& it : items) {
      const Attributes& a = *it.attrs;
      bool isBuiltin = a.builtin != BuiltinValue::None;
      if (isBuiltin == a.location.has_value()) {
        fail(a.any ? a.at : it.loc,
             fmt::format("'{}' needs exactly one of @location and @builtin", it.name));
      }
      if (a.group || a.binding || a.stage != Stage::None || a.workgroupSize) {
        fail(a.at, fmt::format("this attribute is not allowed on stage value '{}'", it.name));
      }
      const char* where = input ? "input" : "output";
      if (isBuiltin) {
        const char* type = nullptr;
        if (expected_builtin_check(a.builtin, ep.stage, input, type) == BuiltinValue::None) {
          fail(a.at, fmt::format("builtin '{}' cannot be a {} {}", builtin_value_name(a.builtin),
                                 stage_name(ep.stage), where));
        }
        if (type_name(it.type) != type) {
          fail(it.loc, fmt::format("builtin '{}' must be '{}', not '{}'", builtin_value_name(a.builtin), type,
                                   type_name(it.type)));
        }
        if (!builtins.insert(a.builtin).second) {
          fail(a.at, fmt::format("builtin '{}' is used twice", builtin_value_name(a.builtin)));
        }
        if (a.interpolation != Interpolation::Default || a.blendSrc) {
          fail(a.at, "builtin values take no @interpolate or @blend_src");
        }
        if (a.invariant && a.builtin != BuiltinValue::Position) {
          fail(a.at, "@invariant belongs to the position builtin");
        }
        (input ? ep.builtinInputs : ep.builtinOutputs).push_back(a.builtin);
        continue;
      }
      if (ep.stage == Stage::Compute) {
        fail(a.at, "compute entry points have no locations");
      }
      if (!it.type->is_numeric_scalar_or_vector() || is_abstract(it.type->scalar)) {
        fail(it.loc, fmt::format("location value '{}' must be a numeric scalar or vector, not '{}'", it.name,
                                 type_name(it.type)));
      }
      if (a.invariant) {
        fail(a.at, "@invariant belongs to the position builtin");
      }
      bool interStage = (ep.stage == Stage::Vertex && !input) || (ep.stage == Stage::Fragment && input);
      if (!interStage && a.interpolation != Interpolation::Default) {
        fail(a.at, "@interpolate belongs to vertex outputs and fragment inputs");
      }
      if (interStage && it.type->scalar != ScalarKind::F32 && a.interpolation != Interpolation::Flat) {
        fail(it.loc, fmt::format("integer stage value '{}' needs @interpolate(flat)", it.name));
      }
      if (a.blendSrc) {
        if (ep.stage != Stage::Fragment || input) {
          fail(a.at, "@blend_src belongs to fragment outputs");
        }
        if (!m_.dualSourceBlending) {
          fail(a.at, "@blend_src needs 'enable dual_source_blending;'");
        }
        if (*a.blendSrc > 1 || *a.location != 0) {
          fail(a.at, "@blend_src must be 0 or 1 at location 0");
        }
        blend = true;
      }
      if (!locations.insert({*a.location, a.blendSrc.value_or(0)}).second) {
        fail(a.at, fmt::format("location {} is used twice", *a.location));
      }
      IoVar v;
      v.location = *a.location;
      v.scalar = it.type->scalar;
      v.components = it.type->components();
      v.blendSrc = a.blendSrc;
      v.interpolation = a.interpolation;
      v.sampling = a.sampling;
      v.name = it.name;
      (input ? ep.inputs : ep.outputs).push_back(v);
    }
    std::vector<IoVar>& list = input ? ep.inputs : ep.outputs;
    std::sort(list.begin(), list.end(), [](const IoVar& x, const IoVar& y) {
      return x.location != y.location ? x.location < y.location : x.blendSrc.value_or(0) < y.blendSrc.value_or(0);
    });
    if (blend) {
      if (list.size() != 2 || !list[0].blendSrc || !list[1].blendSrc || list[0].scalar != list[1].scalar ||
          list[0].components != list[1].components) {
        fail(ep.function->loc, "dual-source outputs must be exactly @blend_src(0) and @blend_src(1) of one type");
      }
    }
  }

  void entry_point(Function& f) {
    EntryPoint ep;
    ep.name = f.name;
    ep.stage = f.attrs.stage;
    ep.function = &f;
    if (f.attrs.workgroupSize) {
      ep.workgroupSize = *f.attrs.workgroupSize;
    }
    std::vector<IoItem> inputs;
    for (auto& p : f.params) {
      io_items(p->type, p->attrs, p->name, p->loc, inputs);
    }
    stage_values(ep, inputs, true);
    std::vector<IoItem> outputs;
    if (f.returnType->kind != TypeKind::Void) {
      if (ep.stage == Stage::Compute) {
        fail(f.loc, "compute entry points return nothing");
      }
      io_items(f.returnType, f.returnAttrs, "result", f.returnSyntax->loc, outputs);
    }
    stage_values(ep, outputs, false);
    if (ep.stage == Stage::Vertex &&
        std::find(ep.builtinOutputs.begin(), ep.builtinOutputs.end(), BuiltinValue::Position) ==
            ep.builtinOutputs.end()) {
      fail(f.loc, fmt::format("vertex entry point '{}' must output @builtin(position)", f.name));
    }
    reach(ep);
    m_.entryPoints.push_back(std::move(ep));
  }

  // Every function and module variable the entry point reaches, callees before callers.
  void reach(EntryPoint& ep) {
    std::unordered_set<const Function*> seen{ep.function};
    std::vector<std::pair<const Function*, size_t>> stack{{ep.function, 0}};
    std::unordered_set<const VarDecl*> globals;
    while (!stack.empty()) {
      auto& [f, next] = stack.back();
      if (next < f->callees.size()) {
        const Function* c = f->callees[next++];
        if (seen.insert(c).second) {
          stack.emplace_back(c, 0);
        }
        continue;
      }
      ep.functions.push_back(f);
      globals.insert(f->globals.begin(), f->globals.end());
      if (f->fragmentOnly && ep.stage != Stage::Fragment) {
        fail(f->fragmentOnlyAt, fmt::format("this is only allowed in fragment shaders, but {} entry point '{}' "
                                            "reaches it",
                                            stage_name(ep.stage), ep.name));
      }
      stack.pop_back();
    }
    for (auto& g : m_.globals) {
      if (globals.count(g.get()) == 0) {
        continue;
      }
      ep.globals.push_back(g.get());
      const VarDecl& v = *g;
      if (v.space == AddressSpace::Immediate) {
        if (ep.immediate) {
          fail(v.loc, fmt::format("entry point '{}' uses two immediate data blocks: '{}' and '{}'", ep.name,
                                  ep.immediate->name, v.name));
        }
        ep.immediate = &v;
        ep.immediateSize = (layout_of(v.type).size + 3) / 4 * 4;
        continue;
      }
      BindingInfo bi;
      bi.group = *v.attrs.group;
      bi.binding = *v.attrs.binding;
      bi.name = v.name;
      bi.var = &v;
      if (v.space == AddressSpace::Uniform) {
        bi.kind = BindingKind::UniformBuffer;
      } else if (v.space == AddressSpace::Storage) {
        bi.kind = v.access == Access::ReadWrite ? BindingKind::StorageBuffer : BindingKind::ReadOnlyStorageBuffer;
      } else if (v.type->kind == TypeKind::Texture) {
        bi.kind = BindingKind::Texture;
        bi.texture = v.type->texture;
      } else {
        bi.kind = BindingKind::Sampler;
      }
      if (bi.kind != BindingKind::Texture && bi.kind != BindingKind::Sampler) {
        bi.minSize = layout_of(v.type).size;
      }
      ep.bindings.push_back(bi);
    }
    std::sort(ep.bindings.begin(), ep.bindings.end(), [](const BindingInfo& x, const BindingInfo& y) {
      return x.group != y.group ? x.group < y.group : x.binding < y.binding;
    });
  }

  Module& m_;
  TypeTable& types_;
  const Limits& limits_;
  std::unordered_map<std::string, StructDecl*> structs_;
  std::unordered_map<std::string, VarDecl*> globals_;
  std::unordered_map<std::string, Function*> functions_;
  std::map<std::pair<uint32_t, uint32_t>, VarDecl*> bindings_;
  std::vector<std::unordered_map<std::string, VarDecl*>> scopes_;
  Function* current_ = nullptr;
  int loops_ = 0;
};

}  // namespace checker

void check_module(Module& module, const Limits& limits) { checker::Checker(module, limits).run(); }

}  // namespace dadaza::wgsl
