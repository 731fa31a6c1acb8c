#include <fmt/format.h>

#include "webgpu/layer/wgsl/ast.hpp"

namespace dadaza::wgsl {
namespace types {

bool same(const Type& a, const Type& b) {
  return a.kind == b.kind && a.scalar == b.scalar && a.width == b.width && a.rows == b.rows && a.count == b.count &&
         a.element == b.element && a.structure == b.structure && a.texture == b.texture && a.space == b.space &&
         a.access == b.access;
}

uint32_t round_up(uint32_t align, uint32_t value) { return (value + align - 1) / align * align; }

}  // namespace types

const Type* TypeTable::get(const Type& key) {
  for (const Type& t : types_) {
    if (types::same(t, key)) {
      return &t;
    }
  }
  types_.push_back(key);
  return &types_.back();
}

const Type* TypeTable::scalar(ScalarKind s) {
  Type t;
  t.kind = TypeKind::Scalar;
  t.scalar = s;
  return get(t);
}

const Type* TypeTable::vector(ScalarKind s, uint32_t n) {
  Type t;
  t.kind = TypeKind::Vector;
  t.scalar = s;
  t.width = n;
  return get(t);
}

const Type* TypeTable::matrix(uint32_t columns, uint32_t rows) {
  Type t;
  t.kind = TypeKind::Matrix;
  t.scalar = ScalarKind::F32;
  t.width = columns;
  t.rows = rows;
  return get(t);
}

const Type* TypeTable::array(const Type* element, uint32_t count) {
  Type t;
  t.kind = TypeKind::Array;
  t.element = element;
  t.count = count;
  if (element->kind == TypeKind::Scalar || element->kind == TypeKind::Vector || element->kind == TypeKind::Array) {
    t.scalar = element->scalar;  // lets abstract arrays be recognised
  }
  return get(t);
}

const Type* TypeTable::structure(const StructDecl* decl) {
  Type t;
  t.kind = TypeKind::Struct;
  t.structure = decl;
  return get(t);
}

const Type* TypeTable::pointer(AddressSpace space, const Type* store, Access access) {
  Type t;
  t.kind = TypeKind::Pointer;
  t.space = space;
  t.element = store;
  t.access = access;
  return get(t);
}

const Type* TypeTable::texture(TextureKind kind) {
  Type t;
  t.kind = TypeKind::Texture;
  t.texture = kind;
  return get(t);
}

const Type* TypeTable::sampler() {
  Type t;
  t.kind = TypeKind::Sampler;
  return get(t);
}

const Type* TypeTable::with_scalar(const Type* type, ScalarKind s) {
  switch (type->kind) {
    case TypeKind::Scalar:
      return scalar(s);
    case TypeKind::Vector:
      return vector(s, type->width);
    case TypeKind::Array:
      return array(with_scalar(type->element, s), type->count);
    default:
      return type;
  }
}

std::string scalar_name(ScalarKind s) {
  switch (s) {
    case ScalarKind::Bool:
      return "bool";
    case ScalarKind::I32:
      return "i32";
    case ScalarKind::U32:
      return "u32";
    case ScalarKind::F32:
      return "f32";
    case ScalarKind::AbstractInt:
      return "abstract-int";
    case ScalarKind::AbstractFloat:
      return "abstract-float";
  }
  return "?";
}

std::string type_name(const Type* type) {
  if (type == nullptr) {
    return "?";
  }
  switch (type->kind) {
    case TypeKind::Void:
      return "void";
    case TypeKind::Scalar:
      return scalar_name(type->scalar);
    case TypeKind::Vector:
      return fmt::format("vec{}<{}>", type->width, scalar_name(type->scalar));
    case TypeKind::Matrix:
      return fmt::format("mat{}x{}<f32>", type->width, type->rows);
    case TypeKind::Array:
      return type->count == 0 ? fmt::format("array<{}>", type_name(type->element))
                              : fmt::format("array<{}, {}>", type_name(type->element), type->count);
    case TypeKind::Struct:
      return type->structure->name;
    case TypeKind::Pointer: {
      const char* space = type->space == AddressSpace::Storage    ? "storage"
                          : type->space == AddressSpace::Uniform  ? "uniform"
                          : type->space == AddressSpace::Function ? "function"
                                                                  : "immediate";
      return fmt::format("ptr<{}, {}{}>", space, type_name(type->element),
                         type->space == AddressSpace::Storage && type->access == Access::ReadWrite ? ", read_write"
                                                                                                   : "");
    }
    case TypeKind::Texture:
      switch (type->texture) {
        case TextureKind::Float2D:
          return "texture_2d<f32>";
        case TextureKind::Sint2D:
          return "texture_2d<i32>";
        case TextureKind::Uint2D:
          return "texture_2d<u32>";
        case TextureKind::Depth2D:
          return "texture_depth_2d";
        case TextureKind::DepthMultisampled2D:
          return "texture_depth_multisampled_2d";
      }
      return "texture";
    case TypeKind::Sampler:
      return "sampler";
  }
  return "?";
}

TypeLayout layout_of(const Type* type) {
  switch (type->kind) {
    case TypeKind::Scalar:
      return {4, 4};
    case TypeKind::Vector:
      return {4 * type->width, type->width == 2 ? 8u : 16u};
    case TypeKind::Matrix: {
      uint32_t align = type->rows == 2 ? 8 : 16;
      return {type->width * align, align};
    }
    case TypeKind::Array: {
      TypeLayout e = layout_of(type->element);
      uint32_t stride = types::round_up(e.align, e.size);
      return {stride * (type->count == 0 ? 1 : type->count), e.align};
    }
    case TypeKind::Struct:
      return type->structure->layout;
    default:
      return {0, 1};
  }
}

const char* op_text(Op op) {
  switch (op) {
    case Op::Add:
      return "+";
    case Op::Sub:
    case Op::Negate:
      return "-";
    case Op::Mul:
    case Op::Deref:
      return "*";
    case Op::Div:
      return "/";
    case Op::Mod:
      return "%";
    case Op::And:
    case Op::AddressOf:
      return "&";
    case Op::Or:
      return "|";
    case Op::Xor:
      return "^";
    case Op::Shl:
      return "<<";
    case Op::Shr:
      return ">>";
    case Op::LogicalAnd:
      return "&&";
    case Op::LogicalOr:
      return "||";
    case Op::Equal:
      return "==";
    case Op::NotEqual:
      return "!=";
    case Op::Less:
      return "<";
    case Op::LessEqual:
      return "<=";
    case Op::Greater:
      return ">";
    case Op::GreaterEqual:
      return ">=";
    case Op::Not:
      return "!";
    case Op::Complement:
      return "~";
    case Op::None:
      break;
  }
  return "";
}

const char* stage_name(Stage stage) {
  switch (stage) {
    case Stage::Vertex:
      return "vertex";
    case Stage::Fragment:
      return "fragment";
    case Stage::Compute:
      return "compute";
    case Stage::None:
      break;
  }
  return "none";
}

const char* builtin_value_name(BuiltinValue value) {
  switch (value) {
    case BuiltinValue::VertexIndex:
      return "vertex_index";
    case BuiltinValue::InstanceIndex:
      return "instance_index";
    case BuiltinValue::Position:
      return "position";
    case BuiltinValue::FrontFacing:
      return "front_facing";
    case BuiltinValue::FragDepth:
      return "frag_depth";
    case BuiltinValue::SampleIndex:
      return "sample_index";
    case BuiltinValue::SampleMask:
      return "sample_mask";
    case BuiltinValue::LocalInvocationId:
      return "local_invocation_id";
    case BuiltinValue::LocalInvocationIndex:
      return "local_invocation_index";
    case BuiltinValue::GlobalInvocationId:
      return "global_invocation_id";
    case BuiltinValue::WorkgroupId:
      return "workgroup_id";
    case BuiltinValue::NumWorkgroups:
      return "num_workgroups";
    case BuiltinValue::None:
      break;
  }
  return "none";
}

const EntryPoint* Module::entry_point(std::string_view name) const {
  for (const EntryPoint& e : entryPoints) {
    if (e.name == name) {
      return &e;
    }
  }
  return nullptr;
}

}  // namespace dadaza::wgsl
