#pragma once
// The syntax tree of a WGSL module, with what the checker learns about it written into the same nodes.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dadaza::wgsl {

struct Location {
  uint32_t line = 1;
  uint32_t column = 1;
};

// ---- Types -------------------------------------------------------------------------------------------------------

enum class ScalarKind : uint8_t { Bool, I32, U32, F32, AbstractInt, AbstractFloat };
enum class TypeKind : uint8_t { Void, Scalar, Vector, Matrix, Array, Struct, Pointer, Texture, Sampler };
enum class TextureKind : uint8_t { Float2D, Sint2D, Uint2D, Depth2D, DepthMultisampled2D };
enum class AddressSpace : uint8_t { Function, Uniform, Storage, Immediate, Handle };
enum class Access : uint8_t { Read, ReadWrite };

struct StructDecl;

struct Type {
  TypeKind kind = TypeKind::Void;
  ScalarKind scalar = ScalarKind::Bool;  // scalar, vector and matrix components
  uint32_t width = 0;                    // vector size, matrix columns
  uint32_t rows = 0;                     // matrix rows
  uint32_t count = 0;                    // array length, 0 for a runtime-sized array
  const Type* element = nullptr;         // array element, pointer store type
  const StructDecl* structure = nullptr;
  TextureKind texture = TextureKind::Float2D;
  AddressSpace space = AddressSpace::Function;  // pointers
  Access access = Access::Read;                 // pointers

  bool is_scalar() const { return kind == TypeKind::Scalar; }
  bool is_vector() const { return kind == TypeKind::Vector; }
  bool is_numeric_scalar_or_vector() const {
    return (kind == TypeKind::Scalar || kind == TypeKind::Vector) && scalar != ScalarKind::Bool;
  }
  bool is_abstract() const {
    return (kind == TypeKind::Scalar || kind == TypeKind::Vector || kind == TypeKind::Array) &&
           (scalar == ScalarKind::AbstractInt || scalar == ScalarKind::AbstractFloat);
  }
  // Components of a scalar (1) or vector; 0 for everything else.
  uint32_t components() const { return kind == TypeKind::Scalar ? 1 : kind == TypeKind::Vector ? width : 0; }
};

// Owns every type of one module; equal types are one object, so types compare by address.
class TypeTable {
 public:
  const Type* get(const Type& key);
  const Type* void_type() { return get(Type{}); }
  const Type* scalar(ScalarKind s);
  const Type* vector(ScalarKind s, uint32_t n);
  const Type* scalar_or_vector(ScalarKind s, uint32_t n) { return n <= 1 ? scalar(s) : vector(s, n); }
  const Type* matrix(uint32_t columns, uint32_t rows);
  const Type* array(const Type* element, uint32_t count);
  const Type* structure(const StructDecl* decl);
  const Type* pointer(AddressSpace space, const Type* store, Access access);
  const Type* texture(TextureKind kind);
  const Type* sampler();
  // The same shape with another component kind (for conversions of abstract values).
  const Type* with_scalar(const Type* type, ScalarKind s);

 private:
  std::deque<Type> types_;
};

std::string type_name(const Type* type);
std::string scalar_name(ScalarKind s);

// Memory layout of host-shareable types.
struct TypeLayout {
  uint32_t size = 0;
  uint32_t align = 0;
};
TypeLayout layout_of(const Type* type);

// ---- Attributes --------------------------------------------------------------------------------------------------

enum class Stage : uint8_t { None, Vertex, Fragment, Compute };

enum class BuiltinValue : uint8_t {
  None,
  VertexIndex,
  InstanceIndex,
  Position,
  FrontFacing,
  FragDepth,
  SampleIndex,
  SampleMask,
  LocalInvocationId,
  LocalInvocationIndex,
  GlobalInvocationId,
  WorkgroupId,
  NumWorkgroups,
};

enum class Interpolation : uint8_t { Default, Perspective, Linear, Flat };
enum class Sampling : uint8_t { Default, Center, Centroid, Sample };

struct Attributes {
  std::optional<uint32_t> location;
  std::optional<uint32_t> group;
  std::optional<uint32_t> binding;
  std::optional<uint32_t> blendSrc;
  BuiltinValue builtin = BuiltinValue::None;
  Interpolation interpolation = Interpolation::Default;
  Sampling sampling = Sampling::Default;
  bool invariant = false;
  Stage stage = Stage::None;
  std::optional<std::array<uint32_t, 3>> workgroupSize;
  Location at;  // first attribute, for messages
  bool any = false;
};

// ---- Syntax ------------------------------------------------------------------------------------------------------

// A type as written: a name with template arguments (types, numbers or words such as `storage`).
struct TypeExpr {
  Location loc;
  std::string name;
  bool isNumber = false;
  int64_t number = 0;
  std::vector<std::unique_ptr<TypeExpr>> args;
};
using TypeExprPtr = std::unique_ptr<TypeExpr>;

enum class ExprKind : uint8_t { IntLiteral, FloatLiteral, BoolLiteral, Ident, Call, Member, Index, Unary, Binary };

enum class Op : uint8_t {
  None,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  And,
  Or,
  Xor,
  Shl,
  Shr,
  LogicalAnd,
  LogicalOr,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Negate,
  Not,
  Complement,
  AddressOf,
  Deref,
};
const char* op_text(Op op);

enum class CallKind : uint8_t { Unresolved, Function, Builtin, Construct, Convert, StructConstruct, Bitcast };

enum class Builtin : uint16_t {
  None,
  Abs, Acos, All, Any, ArrayLength, Asin, Atan, Atan2, Ceil, Clamp, Cos, Cross, Degrees, Determinant, Distance,
  Dot, Dpdx, Dpdy, Exp, Exp2, ExtractBits, Floor, Fma, Fract, Fwidth, InsertBits, InverseSqrt, Length, Log, Log2,
  Max, Min, Mix, Normalize, Pack2x16float, Pack4x8snorm, Pack4x8unorm, Pow, Radians, Reflect, ReverseBits, Round,
  Saturate, Select, Sign, Sin, Smoothstep, Sqrt, Step, Tan, Tanh, Transpose, Trunc, CountOneBits, FirstLeadingBit,
  FirstTrailingBit, Unpack2x16float, Unpack4x8snorm, Unpack4x8unorm, TextureDimensions, TextureLoad, TextureSample,
  TextureSampleBias, TextureSampleLevel, TextureSampleCompare, TextureNumLevels,
};

struct VarDecl;
struct Function;

struct Expr {
  ExprKind kind = ExprKind::IntLiteral;
  Location loc;
  uint32_t depth = 1;  // height of this subtree, bounded by the parser

  int64_t intValue = 0;
  double floatValue = 0.0;
  bool boolValue = false;
  char suffix = 0;  // 'i', 'u', 'f' or 0

  Op op = Op::None;
  std::string name;  // identifier, member, called name
  TypeExprPtr templ;  // vec3<f32>(...), bitcast<f32>(...)
  std::unique_ptr<Expr> lhs;  // operand, base of a member or index
  std::unique_ptr<Expr> rhs;  // second operand, index
  std::vector<std::unique_ptr<Expr>> args;

  // Filled by the checker.
  const Type* type = nullptr;  // of the value (the store type of a reference)
  bool isRef = false;          // names memory (a `var`, buffer, member or element of one)
  bool writable = false;       // a reference that may be assigned
  bool implicitDeref = false;  // a pointer read through by a member or index access
  AddressSpace space = AddressSpace::Function;
  const VarDecl* decl = nullptr;     // identifiers
  const Function* callee = nullptr;  // calls of our own functions
  CallKind callKind = CallKind::Unresolved;
  Builtin builtin = Builtin::None;
  const Type* constructed = nullptr;  // constructors, conversions, bitcast target
  std::vector<uint8_t> swizzle;       // vector member access
  int memberIndex = -1;               // structure member access
};
using ExprPtr = std::unique_ptr<Expr>;

enum class DeclKind : uint8_t { Global, Param, Let, Var };

struct VarDecl {
  DeclKind kind = DeclKind::Var;
  std::string name;
  Location loc;
  TypeExprPtr typeSyntax;
  ExprPtr init;
  Attributes attrs;
  AddressSpace space = AddressSpace::Function;
  Access access = Access::ReadWrite;
  bool explicitSpace = false;
  const Type* type = nullptr;  // filled by the checker
};

enum class StmtKind : uint8_t {
  Block, Let, Var, Assign, Increment, Decrement, If, For, Break, Continue, Return, Discard, Call, Phony,
};

struct Stmt {
  StmtKind kind = StmtKind::Block;
  Location loc;
  std::unique_ptr<VarDecl> decl;  // let, var
  ExprPtr lhs;                    // assignment target, call, phony value
  ExprPtr value;                  // assigned value, condition, returned value
  Op op = Op::None;               // compound assignment
  std::vector<std::unique_ptr<Stmt>> body;  // block, if's then, for's body
  std::unique_ptr<Stmt> elseStmt;           // if: a block or another if
  std::unique_ptr<Stmt> init;               // for
  std::unique_ptr<Stmt> update;             // for
};
using StmtPtr = std::unique_ptr<Stmt>;

struct Member {
  std::string name;
  Location loc;
  TypeExprPtr typeSyntax;
  Attributes attrs;
  const Type* type = nullptr;
  uint32_t offset = 0;
};

struct StructDecl {
  std::string name;
  Location loc;
  std::vector<Member> members;
  // Filled by the checker.
  bool resolved = false;
  bool resolving = false;
  TypeLayout layout;
  bool hasRuntimeArray = false;
};

struct Function {
  std::string name;
  Location loc;
  Attributes attrs;
  std::vector<std::unique_ptr<VarDecl>> params;
  TypeExprPtr returnSyntax;
  Attributes returnAttrs;
  std::vector<StmtPtr> body;
  // Filled by the checker.
  const Type* returnType = nullptr;
  std::vector<const Function*> callees;  // in first-call order, no repeats
  std::vector<const VarDecl*> globals;   // module variables named directly, no repeats
  bool fragmentOnly = false;             // discard, derivatives or implicit-level sampling
  Location fragmentOnlyAt;
};

// A module declaration in source order.
struct Declaration {
  enum class Kind : uint8_t { Struct, Global, Function } kind;
  size_t index;
};

// ---- What checking gives each entry point ------------------------------------------------------------------------

enum class BindingKind : uint8_t { UniformBuffer, StorageBuffer, ReadOnlyStorageBuffer, Texture, Sampler };

struct BindingInfo {
  uint32_t group = 0;
  uint32_t binding = 0;
  BindingKind kind = BindingKind::UniformBuffer;
  TextureKind texture = TextureKind::Float2D;
  uint64_t minSize = 0;  // buffers: the fixed part plus one element of a runtime-sized array
  std::string name;
  const VarDecl* var = nullptr;
};

struct IoVar {
  uint32_t location = 0;
  ScalarKind scalar = ScalarKind::F32;
  uint32_t components = 1;
  std::optional<uint32_t> blendSrc;
  Interpolation interpolation = Interpolation::Default;
  Sampling sampling = Sampling::Default;
  std::string name;
};

struct EntryPoint {
  std::string name;
  Stage stage = Stage::None;
  const Function* function = nullptr;
  std::vector<BindingInfo> bindings;  // sorted by group and binding
  std::vector<IoVar> inputs;          // sorted by location
  std::vector<IoVar> outputs;         // sorted by location, then blend source
  std::vector<BuiltinValue> builtinInputs;
  std::vector<BuiltinValue> builtinOutputs;
  const VarDecl* immediate = nullptr;
  uint32_t immediateSize = 0;
  std::array<uint32_t, 3> workgroupSize{0, 0, 0};
  std::vector<const Function*> functions;  // every function reached, callees before callers, the entry last
  std::vector<const VarDecl*> globals;     // every module variable reached, in declaration order
};

struct Module {
  bool dualSourceBlending = false;
  std::vector<std::unique_ptr<StructDecl>> structs;
  std::vector<std::unique_ptr<VarDecl>> globals;
  std::vector<std::unique_ptr<Function>> functions;
  std::vector<Declaration> order;
  std::vector<EntryPoint> entryPoints;
  TypeTable types;

  const EntryPoint* entry_point(std::string_view name) const;
};

const char* stage_name(Stage stage);
const char* builtin_value_name(BuiltinValue value);

}  // namespace dadaza::wgsl
