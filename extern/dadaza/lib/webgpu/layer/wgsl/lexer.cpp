#include "webgpu/layer/wgsl/lexer.hpp"

#include <charconv>
#include <fmt/format.h>

#include "webgpu/layer/wgsl/wgsl.hpp"

namespace dadaza::wgsl {
namespace lexer {

bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_ident_start(c) || is_digit(c); }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Longest first, so that a prefix never wins over the whole operator.
constexpr std::string_view kPuncts[] = {
    ">>=", "<<=", "->", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "++", "--", "+=", "-=", "*=", "/=",
    "%=", "&=", "|=", "^=", "(", ")", "{", "}", "[", "]", "<", ">", ",", ";", ":", ".", "=", "+", "-", "*",
    "/", "%", "&", "|", "^", "!", "~",
};

class Lexer {
 public:
  Lexer(std::string_view source, const Limits& limits) : src_(source), limits_(limits) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skip_blank();
      Token t;
      t.loc = here();
      if (pos_ >= src_.size()) {
        t.kind = TokenKind::End;
        out.push_back(t);
        return out;
      }
      char c = src_[pos_];
      if (is_ident_start(c)) {
        size_t start = pos_;
        while (pos_ < src_.size() && is_ident_char(src_[pos_])) {
          advance();
        }
        t.kind = TokenKind::Ident;
        t.text = src_.substr(start, pos_ - start);
        if (t.text.size() > limits_.maxIdentifierLength) {
          throw SourceError(t.loc, fmt::format("identifier longer than {} characters", limits_.maxIdentifierLength));
        }
      } else if (is_digit(c) || (c == '.' && pos_ + 1 < src_.size() && is_digit(src_[pos_ + 1]))) {
        number(t);
      } else if (c == '@') {
        advance();
        t.kind = TokenKind::At;
        t.text = "@";
      } else {
        t.kind = TokenKind::Punct;
        for (std::string_view p : kPuncts) {
          if (src_.substr(pos_, p.size()) == p) {
            t.text = src_.substr(pos_, p.size());
            break;
          }
        }
        if (t.text.empty()) {
          unsigned byte = static_cast<unsigned char>(c);
          throw SourceError(t.loc, byte >= 0x20 && byte < 0x7F
                                       ? fmt::format("unexpected character '{}'", c)
                                       : fmt::format("unexpected byte 0x{:02X}", byte));
        }
        for (size_t i = 0; i < t.text.size(); ++i) {
          advance();
        }
      }
      out.push_back(t);
    }
  }

 private:
  Location here() const { return {line_, column_}; }

  void advance() {
    if (src_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++pos_;
  }

  void skip_blank() {
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        advance();
      } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
        while (pos_ < src_.size() && src_[pos_] != '\n') {
          advance();
        }
      } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
        block_comment();
      } else {
        return;
      }
    }
  }

  // Block comments nest; the depth is a counter, not recursion.
  void block_comment() {
    Location start = here();
    size_t depth = 0;
    while (pos_ < src_.size()) {
      if (src_[pos_] == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
        ++depth;
        advance();
        advance();
      } else if (src_[pos_] == '*' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
        --depth;
        advance();
        advance();
        if (depth == 0) {
          return;
        }
      } else {
        advance();
      }
    }
    throw SourceError(start, "unterminated block comment");
  }

  void number(Token& t) {
    size_t start = pos_;
    t.loc = here();
    bool isFloat = false;
    if (src_[pos_] == '0' && pos_ + 1 < src_.size() && (src_[pos_ + 1] == 'x' || src_[pos_ + 1] == 'X')) {
      advance();
      advance();
      size_t digits = pos_;
      while (pos_ < src_.size() && is_hex_digit(src_[pos_])) {
        advance();
      }
      if (pos_ == digits) {
        throw SourceError(t.loc, "hexadecimal literal without digits");
      }
      if (pos_ < src_.size() && (src_[pos_] == '.' || src_[pos_] == 'p' || src_[pos_] == 'P')) {
        throw SourceError(t.loc, "hexadecimal floating-point literals are outside the supported WGSL subset");
      }
      uint64_t value = 0;
      auto [end, ec] = std::from_chars(src_.data() + digits, src_.data() + pos_, value, 16);
      if (ec != std::errc() || value > 0x7FFFFFFFFFFFFFFFull) {
        throw SourceError(t.loc, "integer literal out of range");
      }
      t.intValue = static_cast<int64_t>(value);
    } else {
      while (pos_ < src_.size() && is_digit(src_[pos_])) {
        advance();
      }
      if (pos_ < src_.size() && src_[pos_] == '.') {
        isFloat = true;
        advance();
        while (pos_ < src_.size() && is_digit(src_[pos_])) {
          advance();
        }
      }
      if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
        isFloat = true;
        advance();
        if (pos_ < src_.size() && (src_[pos_] == '+' || src_[pos_] == '-')) {
          advance();
        }
        size_t digits = pos_;
        while (pos_ < src_.size() && is_digit(src_[pos_])) {
          advance();
        }
        if (pos_ == digits) {
          throw SourceError(t.loc, "exponent without digits");
        }
      }
      std::string_view body = src_.substr(start, pos_ - start);
      if (pos_ < src_.size() && (src_[pos_] == 'f' || src_[pos_] == 'h')) {
        isFloat = true;
      }
      if (isFloat) {
        double value = 0.0;
        auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
        if (ec != std::errc() || end != body.data() + body.size()) {
          throw SourceError(t.loc, "floating-point literal out of range");
        }
        t.floatValue = value;
      } else {
        if (body.size() > 1 && body[0] == '0') {
          throw SourceError(t.loc, "decimal literal with a leading zero");
        }
        uint64_t value = 0;
        auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, 10);
        if (ec != std::errc() || value > 0x7FFFFFFFFFFFFFFFull) {
          throw SourceError(t.loc, "integer literal out of range");
        }
        t.intValue = static_cast<int64_t>(value);
      }
    }
    if (pos_ < src_.size()) {
      char s = src_[pos_];
      if (!isFloat && (s == 'i' || s == 'u')) {
        t.suffix = s;
        advance();
      } else if (s == 'f') {
        t.suffix = 'f';
        advance();
      } else if (s == 'h') {
        throw SourceError(here(), "f16 is outside the supported WGSL subset");
      }
    }
    if (pos_ < src_.size() && is_ident_char(src_[pos_])) {
      throw SourceError(t.loc, fmt::format("invalid numeric literal '{}'", src_.substr(start, pos_ - start + 1)));
    }
    t.kind = isFloat ? TokenKind::Float : TokenKind::Int;
    t.text = src_.substr(start, pos_ - start);
    if (t.suffix == 'u' && t.intValue > 0xFFFFFFFFll) {
      throw SourceError(t.loc, fmt::format("value {} does not fit in u32", t.intValue));
    }
    if (t.suffix == 'i' && t.intValue > 0x7FFFFFFFll) {
      throw SourceError(t.loc, fmt::format("value {} does not fit in i32", t.intValue));
    }
  }

  std::string_view src_;
  const Limits& limits_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  uint32_t column_ = 1;
};

}  // namespace lexer

std::vector<Token> tokenize(std::string_view source, const Limits& limits) {
  if (source.size() > limits.maxSourceBytes) {
    throw SourceError(Location{}, fmt::format("source of {} bytes exceeds the limit of {} bytes", source.size(),
                                              limits.maxSourceBytes));
  }
  return lexer::Lexer(source, limits).run();
}

}  // namespace dadaza::wgsl
