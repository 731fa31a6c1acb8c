#include "webgpu/layer/wgsl/parser.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>

#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgsl {
namespace parser {

constexpr std::string_view kKeywords[] = {
    "alias", "break", "case", "const", "const_assert", "continue", "continuing", "default", "diagnostic",
    "discard", "else", "enable", "false", "fn", "for", "if", "let", "loop", "override", "requires", "return",
    "struct", "switch", "true", "var", "while",
};

// Words of WGSL that our subset leaves out; meeting one is a clear refusal, not a syntax error.
constexpr std::string_view kOutsideSubset[] = {"alias", "const", "const_assert", "override", "loop", "while",
                                               "switch", "diagnostic", "requires", "continuing"};

bool is_keyword(std::string_view s) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), s) != std::end(kKeywords);
}

bool outside_subset(std::string_view s) {
  return std::find(std::begin(kOutsideSubset), std::end(kOutsideSubset), s) != std::end(kOutsideSubset);
}

// Names whose template list follows directly in an expression (`vec3<f32>(...)`, `bitcast<u32>(x)`).
bool takes_template(std::string_view s) {
  return s == "vec2" || s == "vec3" || s == "vec4" || s == "array" || s == "bitcast" || s == "ptr" ||
         (s.size() == 6 && s.substr(0, 3) == "mat" && s[4] == 'x');
}

class Parser {
 public:
  Parser(std::vector<Token>& tokens, const Limits& limits) : toks_(tokens), limits_(limits) {}

  std::unique_ptr<Module> module() {
    auto m = std::make_unique<Module>();
    while (is_ident("enable")) {
      Location at = next().loc;
      do {
        Token name = expect_ident("extension name");
        if (name.text != "dual_source_blending") {
          throw SourceError(name.loc, fmt::format("extension '{}' is outside the supported WGSL subset", name.text));
        }
        m->dualSourceBlending = true;
      } while (accept(","));
      expect(";");
      (void)at;
    }
    while (peek().kind != TokenKind::End) {
      if (accept(";")) {
        continue;
      }
      if (m->order.size() >= limits_.maxDeclarations) {
        throw SourceError(peek().loc, fmt::format("more than {} module declarations", limits_.maxDeclarations));
      }
      Attributes attrs = attributes();
      const Token& t = peek();
      if (t.kind != TokenKind::Ident) {
        throw SourceError(t.loc, fmt::format("expected a declaration, found '{}'", t.text));
      }
      if (t.text == "enable") {
        throw SourceError(t.loc, "'enable' must come before every declaration");
      }
      if (t.text == "struct") {
        no_attributes(attrs, "a structure");
        m->order.push_back({Declaration::Kind::Struct, m->structs.size()});
        m->structs.push_back(structure());
      } else if (t.text == "var") {
        auto v = variable(DeclKind::Global);
        v->attrs = attrs;
        expect(";");
        m->order.push_back({Declaration::Kind::Global, m->globals.size()});
        m->globals.push_back(std::move(v));
      } else if (t.text == "fn") {
        auto f = function();
        f->attrs = attrs;
        m->order.push_back({Declaration::Kind::Function, m->functions.size()});
        m->functions.push_back(std::move(f));
      } else if (t.text == "let") {
        throw SourceError(t.loc, "'let' is not allowed at module scope");
      } else if (outside_subset(t.text)) {
        throw SourceError(t.loc, fmt::format("'{}' is outside the supported WGSL subset", t.text));
      } else {
        throw SourceError(t.loc, fmt::format("expected a declaration, found '{}'", t.text));
      }
    }
    return m;
  }

 private:
  // ---- Tokens ----

  const Token& peek(size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
  const Token& next() {
    const Token& t = toks_[pos_];
    if (pos_ + 1 < toks_.size()) {
      ++pos_;
    }
    return t;
  }
  bool is_punct(std::string_view p, size_t ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::Punct && t.text == p;
  }
  bool is_ident(std::string_view word) const {
    return peek().kind == TokenKind::Ident && peek().text == word;
  }
  bool accept(std::string_view p) {
    if (is_punct(p)) {
      next();
      return true;
    }
    return false;
  }
  static std::string describe(const Token& t) {
    return t.kind == TokenKind::End ? std::string("the end of the source") : fmt::format("'{}'", t.text);
  }
  const Token& expect(std::string_view p) {
    if (!is_punct(p)) {
      throw SourceError(peek().loc, fmt::format("expected '{}', found {}", p, describe(peek())));
    }
    return next();
  }
  Token expect_ident(std::string_view what) {
    const Token& t = peek();
    if (t.kind != TokenKind::Ident) {
      throw SourceError(t.loc, fmt::format("expected {}, found {}", what, describe(t)));
    }
    if (outside_subset(t.text)) {
      throw SourceError(t.loc, fmt::format("'{}' is outside the supported WGSL subset", t.text));
    }
    if (is_keyword(t.text)) {
      throw SourceError(t.loc, fmt::format("expected {}, found keyword '{}'", what, t.text));
    }
    return next();
  }
  Token declared_name(std::string_view what) {
    Token t = expect_ident(what);
    if (t.text.substr(0, 2) == "__") {
      throw SourceError(t.loc, fmt::format("identifier '{}' must not start with two underscores", t.text));
    }
    if (t.text == "_") {
      throw SourceError(t.loc, "'_' cannot be declared");
    }
    return t;
  }
  // Closes a template list; a `>>` or `>=` gives up its first character.
  void close_template() {
    Token& t = toks_[pos_];
    if (t.kind == TokenKind::Punct && t.text.size() > 1 && t.text[0] == '>') {
      t.text.remove_prefix(1);
      ++t.loc.column;
      return;
    }
    expect(">");
  }

  struct Nest {
    Nest(Parser& p, Location at) : parser(p) {
      if (++parser.nesting_ > parser.limits_.maxNesting) {
        throw SourceError(at, fmt::format("nesting deeper than {} levels", parser.limits_.maxNesting));
      }
    }
    ~Nest() { --parser.nesting_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    Parser& parser;
  };

  // ---- Attributes ----

  uint32_t attribute_number(std::string_view name) {
    const Token& t = next();
    if (t.kind != TokenKind::Int || t.intValue > 0xFFFFFFFFll) {
      throw SourceError(t.loc, fmt::format("@{} needs a non-negative integer literal", name));
    }
    return static_cast<uint32_t>(t.intValue);
  }

  Attributes attributes() {
    Attributes a;
    while (peek().kind == TokenKind::At) {
      Location at = next().loc;
      if (!a.any) {
        a.at = at;
        a.any = true;
      }
      Token name = next();
      if (name.kind != TokenKind::Ident) {
        throw SourceError(name.loc, "expected an attribute name");
      }
      std::string_view n = name.text;
      auto once = [&](bool already) {
        if (already) {
          throw SourceError(name.loc, fmt::format("attribute @{} given twice", n));
        }
      };
      if (n == "vertex" || n == "fragment" || n == "compute") {
        once(a.stage != Stage::None);
        a.stage = n == "vertex" ? Stage::Vertex : n == "fragment" ? Stage::Fragment : Stage::Compute;
      } else if (n == "invariant") {
        once(a.invariant);
        a.invariant = true;
      } else if (n == "location" || n == "group" || n == "binding" || n == "blend_src") {
        std::optional<uint32_t>& slot = n == "location" ? a.location
                                        : n == "group"  ? a.group
                                        : n == "binding" ? a.binding
                                                         : a.blendSrc;
        once(slot.has_value());
        expect("(");
        slot = attribute_number(n);
        accept(",");
        expect(")");
      } else if (n == "builtin") {
        once(a.builtin != BuiltinValue::None);
        expect("(");
        Token v = expect_ident("a builtin value name");
        a.builtin = builtin_value(v);
        accept(",");
        expect(")");
      } else if (n == "interpolate") {
        once(a.interpolation != Interpolation::Default);
        expect("(");
        Token v = expect_ident("an interpolation type");
        a.interpolation = v.text == "perspective" ? Interpolation::Perspective
                          : v.text == "linear"    ? Interpolation::Linear
                          : v.text == "flat"      ? Interpolation::Flat
                                                  : Interpolation::Default;
        if (a.interpolation == Interpolation::Default) {
          throw SourceError(v.loc, fmt::format("unknown interpolation type '{}'", v.text));
        }
        if (accept(",") && !is_punct(")")) {
          Token s = expect_ident("an interpolation sampling");
          a.sampling = s.text == "center"     ? Sampling::Center
                       : s.text == "centroid" ? Sampling::Centroid
                       : s.text == "sample"   ? Sampling::Sample
                                              : Sampling::Default;
          if (a.sampling == Sampling::Default) {
            throw SourceError(s.loc, fmt::format("unknown interpolation sampling '{}'", s.text));
          }
          accept(",");
        }
        expect(")");
      } else if (n == "workgroup_size") {
        once(a.workgroupSize.has_value());
        expect("(");
        std::array<uint32_t, 3> size{1, 1, 1};
        for (int i = 0; i < 3; ++i) {
          Location l = peek().loc;
          uint32_t v = attribute_number(n);
          if (v == 0) {
            throw SourceError(l, "@workgroup_size values must be at least 1");
          }
          size[i] = v;
          if (!accept(",") || is_punct(")")) {
            break;
          }
        }
        expect(")");
        a.workgroupSize = size;
      } else if (n == "align" || n == "size" || n == "id" || n == "must_use" || n == "diagnostic") {
        throw SourceError(name.loc, fmt::format("attribute @{} is outside the supported WGSL subset", n));
      } else {
        throw SourceError(name.loc, fmt::format("unknown attribute @{}", n));
      }
    }
    return a;
  }

  static BuiltinValue builtin_value(const Token& t) {
    static constexpr std::pair<std::string_view, BuiltinValue> kNames[] = {
        {"vertex_index", BuiltinValue::VertexIndex},
        {"instance_index", BuiltinValue::InstanceIndex},
        {"position", BuiltinValue::Position},
        {"front_facing", BuiltinValue::FrontFacing},
        {"frag_depth", BuiltinValue::FragDepth},
        {"sample_index", BuiltinValue::SampleIndex},
        {"sample_mask", BuiltinValue::SampleMask},
        {"local_invocation_id", BuiltinValue::LocalInvocationId},
        {"local_invocation_index", BuiltinValue::LocalInvocationIndex},
        {"global_invocation_id", BuiltinValue::GlobalInvocationId},
        {"workgroup_id", BuiltinValue::WorkgroupId},
        {"num_workgroups", BuiltinValue::NumWorkgroups},
    };
    for (const auto& [name, value] : kNames) {
      if (t.text == name) {
        return value;
      }
    }
    throw SourceError(t.loc, fmt::format("unknown builtin value '{}'", t.text));
  }

  void no_attributes(const Attributes& a, std::string_view what) {
    if (a.any) {
      throw SourceError(a.at, fmt::format("attributes are not allowed on {}", what));
    }
  }

  // ---- Types ----

  TypeExprPtr type_expr() {
    Nest nest(*this, peek().loc);
    auto t = std::make_unique<TypeExpr>();
    Token name = expect_ident("a type");
    t->loc = name.loc;
    t->name = std::string(name.text);
    if (accept("<")) {
      template_args(*t);
    }
    return t;
  }

  void template_args(TypeExpr& t) {
    do {
      if (peek().kind == TokenKind::Int) {
        const Token& n = next();
        auto arg = std::make_unique<TypeExpr>();
        arg->loc = n.loc;
        arg->isNumber = true;
        arg->number = n.intValue;
        t.args.push_back(std::move(arg));
      } else {
        t.args.push_back(type_expr());
      }
    } while (accept(",") && !is_punct(">") && !is_punct(">>") && !is_punct(">="));
    close_template();
  }

  // ---- Declarations ----

  std::unique_ptr<StructDecl> structure() {
    next();  // struct
    auto s = std::make_unique<StructDecl>();
    Token name = declared_name("a structure name");
    s->name = std::string(name.text);
    s->loc = name.loc;
    expect("{");
    while (!is_punct("}")) {
      if (s->members.size() >= limits_.maxDeclarations) {
        throw SourceError(peek().loc, fmt::format("more than {} structure members", limits_.maxDeclarations));
      }
      Member m;
      m.attrs = attributes();
      Token mn = declared_name("a member name");
      m.name = std::string(mn.text);
      m.loc = mn.loc;
      expect(":");
      m.typeSyntax = type_expr();
      s->members.push_back(std::move(m));
      if (!accept(",")) {
        break;
      }
    }
    expect("}");
    accept(";");
    return s;
  }

  std::unique_ptr<VarDecl> variable(DeclKind kind) {
    Location at = next().loc;  // var
    auto v = std::make_unique<VarDecl>();
    v->kind = kind;
    if (accept("<")) {
      v->explicitSpace = true;
      Token space = expect_ident("an address space");
      if (space.text == "uniform") {
        v->space = AddressSpace::Uniform;
        v->access = Access::Read;
      } else if (space.text == "storage") {
        v->space = AddressSpace::Storage;
        v->access = Access::Read;
      } else if (space.text == "immediate") {
        v->space = AddressSpace::Immediate;
        v->access = Access::Read;
      } else if (space.text == "function") {
        v->space = AddressSpace::Function;
      } else if (space.text == "private" || space.text == "workgroup") {
        throw SourceError(space.loc, fmt::format("address space '{}' is outside the supported WGSL subset",
                                                 space.text));
      } else {
        throw SourceError(space.loc, fmt::format("unknown address space '{}'", space.text));
      }
      if (accept(",")) {
        Token access = expect_ident("an access mode");
        if (access.text == "read") {
          v->access = Access::Read;
        } else if (access.text == "read_write") {
          v->access = Access::ReadWrite;
        } else if (access.text == "write") {
          throw SourceError(access.loc, "access mode 'write' is outside the supported WGSL subset");
        } else {
          throw SourceError(access.loc, fmt::format("unknown access mode '{}'", access.text));
        }
        if (v->space != AddressSpace::Storage) {
          throw SourceError(access.loc, "only storage variables take an access mode");
        }
      }
      close_template();
    } else if (kind == DeclKind::Global) {
      v->space = AddressSpace::Handle;
      v->access = Access::Read;
    }
    Token name = declared_name("a variable name");
    v->name = std::string(name.text);
    v->loc = name.loc;
    (void)at;
    if (accept(":")) {
      v->typeSyntax = type_expr();
    }
    if (accept("=")) {
      v->init = expression();
    }
    return v;
  }

  std::unique_ptr<Function> function() {
    next();  // fn
    auto f = std::make_unique<Function>();
    Token name = declared_name("a function name");
    f->name = std::string(name.text);
    f->loc = name.loc;
    expect("(");
    while (!is_punct(")")) {
      if (f->params.size() >= 255) {
        throw SourceError(peek().loc, "more than 255 parameters");
      }
      auto p = std::make_unique<VarDecl>();
      p->kind = DeclKind::Param;
      p->attrs = attributes();
      Token pn = declared_name("a parameter name");
      p->name = std::string(pn.text);
      p->loc = pn.loc;
      expect(":");
      p->typeSyntax = type_expr();
      f->params.push_back(std::move(p));
      if (!accept(",")) {
        break;
      }
    }
    expect(")");
    if (accept("->")) {
      f->returnAttrs = attributes();
      f->returnSyntax = type_expr();
    }
    f->body = block();
    return f;
  }

  // ---- Statements ----

  std::vector<StmtPtr> block() {
    Nest nest(*this, peek().loc);
    expect("{");
    std::vector<StmtPtr> body;
    while (!is_punct("}")) {
      if (peek().kind == TokenKind::End) {
        expect("}");
      }
      if (accept(";")) {
        continue;
      }
      body.push_back(statement());
    }
    next();
    return body;
  }

  StmtPtr statement() {
    auto s = std::make_unique<Stmt>();
    const Token& t = peek();
    s->loc = t.loc;
    if (t.kind == TokenKind::At) {
      throw SourceError(t.loc, "attributes on statements are outside the supported WGSL subset");
    }
    if (is_punct("{")) {
      s->kind = StmtKind::Block;
      s->body = block();
      return s;
    }
    if (t.kind == TokenKind::Ident) {
      std::string_view w = t.text;
      if (w == "if") {
        return if_statement();
      }
      if (w == "for") {
        return for_statement();
      }
      if (w == "return") {
        next();
        s->kind = StmtKind::Return;
        if (!is_punct(";")) {
          s->value = expression();
        }
        expect(";");
        return s;
      }
      if (w == "break" || w == "continue" || w == "discard") {
        next();
        s->kind = w == "break" ? StmtKind::Break : w == "continue" ? StmtKind::Continue : StmtKind::Discard;
        if (s->kind == StmtKind::Break && is_ident("if")) {
          throw SourceError(peek().loc, "'break if' is outside the supported WGSL subset");
        }
        expect(";");
        return s;
      }
      if (outside_subset(w)) {
        throw SourceError(t.loc, fmt::format("'{}' is outside the supported WGSL subset", w));
      }
    }
    s = simple_statement();
    expect(";");
    return s;
  }

  // let, var, assignment, increment, call: the statements a for header may hold too.
  StmtPtr simple_statement() {
    auto s = std::make_unique<Stmt>();
    const Token& t = peek();
    s->loc = t.loc;
    if (t.kind == TokenKind::Ident && (t.text == "let" || t.text == "var")) {
      bool isLet = t.text == "let";
      if (isLet) {
        next();
        auto v = std::make_unique<VarDecl>();
        v->kind = DeclKind::Let;
        Token name = declared_name("a name");
        v->name = std::string(name.text);
        v->loc = name.loc;
        if (accept(":")) {
          v->typeSyntax = type_expr();
        }
        if (!is_punct("=")) {
          throw SourceError(peek().loc, fmt::format("'let {}' needs an initializer", v->name));
        }
        next();
        v->init = expression();
        s->decl = std::move(v);
      } else {
        s->decl = variable(DeclKind::Var);
        if (s->decl->explicitSpace && s->decl->space != AddressSpace::Function) {
          throw SourceError(s->decl->loc, "a variable inside a function must be in the function address space");
        }
        s->decl->space = AddressSpace::Function;
        s->decl->access = Access::ReadWrite;
      }
      s->kind = isLet ? StmtKind::Let : StmtKind::Var;
      return s;
    }
    if (t.kind == TokenKind::Ident && t.text == "_" && is_punct("=", 1)) {
      next();
      next();
      s->kind = StmtKind::Phony;
      s->value = expression();
      return s;
    }
    ExprPtr lhs = unary();
    if (accept("++")) {
      s->kind = StmtKind::Increment;
      s->lhs = std::move(lhs);
      return s;
    }
    if (accept("--")) {
      s->kind = StmtKind::Decrement;
      s->lhs = std::move(lhs);
      return s;
    }
    static constexpr std::pair<std::string_view, Op> kAssign[] = {
        {"=", Op::None}, {"+=", Op::Add}, {"-=", Op::Sub}, {"*=", Op::Mul}, {"/=", Op::Div}, {"%=", Op::Mod},
        {"&=", Op::And}, {"|=", Op::Or},  {"^=", Op::Xor}, {">>=", Op::Shr}, {"<<=", Op::Shl},
    };
    for (const auto& [text, op] : kAssign) {
      if (is_punct(text)) {
        next();
        s->kind = StmtKind::Assign;
        s->op = op;
        s->lhs = std::move(lhs);
        s->value = expression();
        return s;
      }
    }
    if (lhs->kind != ExprKind::Call) {
      throw SourceError(peek().loc, fmt::format("expected an assignment or a call, found {}", describe(peek())));
    }
    s->kind = StmtKind::Call;
    s->lhs = std::move(lhs);
    return s;
  }

  StmtPtr if_statement() {
    Nest nest(*this, peek().loc);
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::If;
    s->loc = next().loc;
    s->value = expression();
    s->body = block();
    if (is_ident("else")) {
      next();
      if (is_ident("if")) {
        s->elseStmt = if_statement();
      } else {
        s->elseStmt = std::make_unique<Stmt>();
        s->elseStmt->kind = StmtKind::Block;
        s->elseStmt->loc = peek().loc;
        s->elseStmt->body = block();
      }
    }
    return s;
  }

  StmtPtr for_statement() {
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::For;
    s->loc = next().loc;
    expect("(");
    if (!is_punct(";")) {
      s->init = simple_statement();
    }
    expect(";");
    if (!is_punct(";")) {
      s->value = expression();
    }
    expect(";");
    if (!is_punct(")")) {
      s->update = simple_statement();
      if (s->update->kind == StmtKind::Let || s->update->kind == StmtKind::Var) {
        throw SourceError(s->update->loc, "a for loop's update cannot declare");
      }
    }
    expect(")");
    s->body = block();
    return s;
  }

  // ---- Expressions (WGSL's grammar: bitwise and short-circuit operators do not mix without brackets) ----

  ExprPtr make_binary(Op op, Location at, ExprPtr lhs, ExprPtr rhs) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->op = op;
    e->loc = at;
    e->depth = std::max(lhs->depth, rhs->depth) + 1;
    if (e->depth > limits_.maxExpressionDepth) {
      throw SourceError(at, fmt::format("expression deeper than {} levels", limits_.maxExpressionDepth));
    }
    e->lhs = std::move(lhs);
    e->rhs = std::move(rhs);
    return e;
  }

  ExprPtr expression() {
    Nest nest(*this, peek().loc);
    ExprPtr lhs = unary();
    for (auto [text, op] : {std::pair{"&", Op::And}, std::pair{"|", Op::Or}, std::pair{"^", Op::Xor}}) {
      if (is_punct(text)) {
        while (is_punct(text)) {
          Location at = next().loc;
          lhs = make_binary(op, at, std::move(lhs), unary());
        }
        if (is_binary_operator()) {
          throw SourceError(peek().loc, fmt::format("'{}' after '{}' needs brackets", peek().text, text));
        }
        return lhs;
      }
    }
    lhs = relational_rest(std::move(lhs));
    for (auto [text, op] : {std::pair{"&&", Op::LogicalAnd}, std::pair{"||", Op::LogicalOr}}) {
      if (is_punct(text)) {
        while (is_punct(text)) {
          Location at = next().loc;
          lhs = make_binary(op, at, std::move(lhs), relational_rest(unary()));
        }
        if (is_punct("&&") || is_punct("||")) {
          throw SourceError(peek().loc, fmt::format("'{}' after '{}' needs brackets", peek().text, text));
        }
        return lhs;
      }
    }
    return lhs;
  }

  bool is_binary_operator() const {
    const Token& t = peek();
    if (t.kind != TokenKind::Punct) {
      return false;
    }
    for (std::string_view p : {"&", "|", "^", "&&", "||", "+", "-", "*", "/", "%", "<<", ">>", "<", ">", "<=",
                               ">=", "==", "!="}) {
      if (t.text == p) {
        return true;
      }
    }
    return false;
  }

  ExprPtr relational_rest(ExprPtr lhs) {
    lhs = shift_rest(std::move(lhs));
    static constexpr std::pair<std::string_view, Op> kRel[] = {
        {"==", Op::Equal},  {"!=", Op::NotEqual}, {"<", Op::Less},
        {"<=", Op::LessEqual}, {">", Op::Greater}, {">=", Op::GreaterEqual},
    };
    for (const auto& [text, op] : kRel) {
      if (is_punct(text)) {
        Location at = next().loc;
        ExprPtr rhs = shift_rest(unary());
        return make_binary(op, at, std::move(lhs), std::move(rhs));
      }
    }
    return lhs;
  }

  ExprPtr shift_rest(ExprPtr lhs) {
    if (is_punct("<<") || is_punct(">>")) {
      Op op = peek().text == "<<" ? Op::Shl : Op::Shr;
      Location at = next().loc;
      return make_binary(op, at, std::move(lhs), unary());
    }
    lhs = multiplicative_rest(std::move(lhs));
    while (is_punct("+") || is_punct("-")) {
      Op op = peek().text == "+" ? Op::Add : Op::Sub;
      Location at = next().loc;
      lhs = make_binary(op, at, std::move(lhs), multiplicative_rest(unary()));
    }
    return lhs;
  }

  ExprPtr multiplicative_rest(ExprPtr lhs) {
    while (is_punct("*") || is_punct("/") || is_punct("%")) {
      Op op = peek().text == "*" ? Op::Mul : peek().text == "/" ? Op::Div : Op::Mod;
      Location at = next().loc;
      lhs = make_binary(op, at, std::move(lhs), unary());
    }
    return lhs;
  }

  ExprPtr unary() {
    Nest nest(*this, peek().loc);
    static constexpr std::pair<std::string_view, Op> kUnary[] = {
        {"-", Op::Negate}, {"!", Op::Not}, {"~", Op::Complement}, {"&", Op::AddressOf}, {"*", Op::Deref},
    };
    for (const auto& [text, op] : kUnary) {
      if (is_punct(text)) {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Unary;
        e->op = op;
        e->loc = next().loc;
        e->lhs = unary();
        e->depth = e->lhs->depth + 1;
        return e;
      }
    }
    if (is_punct("&&")) {  // `&&x` is two address-of operators
      throw SourceError(peek().loc, "expected an expression, found '&&'");
    }
    return postfix(primary());
  }

  ExprPtr postfix(ExprPtr e) {
    for (;;) {
      if (is_punct("[")) {
        Nest nest(*this, peek().loc);
        auto idx = std::make_unique<Expr>();
        idx->kind = ExprKind::Index;
        idx->loc = next().loc;
        idx->lhs = std::move(e);
        idx->rhs = expression();
        expect("]");
        idx->depth = std::max(idx->lhs->depth, idx->rhs->depth) + 1;
        e = std::move(idx);
      } else if (is_punct(".")) {
        auto m = std::make_unique<Expr>();
        m->kind = ExprKind::Member;
        m->loc = next().loc;
        Token name = expect_ident("a member name");
        m->name = std::string(name.text);
        m->lhs = std::move(e);
        m->depth = m->lhs->depth + 1;
        e = std::move(m);
      } else {
        break;
      }
      if (e->depth > limits_.maxExpressionDepth) {
        throw SourceError(e->loc, fmt::format("expression deeper than {} levels", limits_.maxExpressionDepth));
      }
    }
    return e;
  }

  ExprPtr primary() {
    auto e = std::make_unique<Expr>();
    const Token& t = peek();
    e->loc = t.loc;
    if (t.kind == TokenKind::Int || t.kind == TokenKind::Float) {
      e->kind = t.kind == TokenKind::Int ? ExprKind::IntLiteral : ExprKind::FloatLiteral;
      e->intValue = t.intValue;
      e->floatValue = t.floatValue;
      e->suffix = t.suffix;
      next();
      return e;
    }
    if (accept("(")) {
      ExprPtr inner = expression();
      expect(")");
      return inner;
    }
    if (t.kind != TokenKind::Ident) {
      throw SourceError(t.loc, fmt::format("expected an expression, found {}", describe(t)));
    }
    if (t.text == "true" || t.text == "false") {
      e->kind = ExprKind::BoolLiteral;
      e->boolValue = t.text == "true";
      next();
      return e;
    }
    Token name = expect_ident("an expression");
    e->name = std::string(name.text);
    if (takes_template(name.text) && is_punct("<")) {
      next();
      e->templ = std::make_unique<TypeExpr>();
      e->templ->loc = name.loc;
      e->templ->name = e->name;
      template_args(*e->templ);
      if (!is_punct("(")) {
        throw SourceError(peek().loc, fmt::format("expected '(' after '{}<...>'", e->name));
      }
    }
    if (is_punct("(")) {
      Nest nest(*this, peek().loc);
      next();
      e->kind = ExprKind::Call;
      uint32_t depth = 0;
      while (!is_punct(")")) {
        e->args.push_back(expression());
        depth = std::max(depth, e->args.back()->depth);
        if (e->args.size() > 255) {
          throw SourceError(e->args.back()->loc, "more than 255 arguments");
        }
        if (!accept(",")) {
          break;
        }
      }
      expect(")");
      e->depth = depth + 1;
      if (e->depth > limits_.maxExpressionDepth) {
        throw SourceError(e->loc, fmt::format("expression deeper than {} levels", limits_.maxExpressionDepth));
      }
      return e;
    }
    e->kind = ExprKind::Ident;
    return e;
  }

  std::vector<Token>& toks_;
  const Limits& limits_;
  size_t pos_ = 0;
  uint32_t nesting_ = 0;
};

}  // namespace parser

std::unique_ptr<Module> parse(std::vector<Token>& tokens, const Limits& limits) {
  return parser::Parser(tokens, limits).module();
}

}  // namespace dadaza::wgsl
