#pragma once
// Turns WGSL text into tokens. Comments and blank space are dropped; numbers carry their values.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "webgpu/layer/wgsl/ast.hpp"

namespace dadaza::wgsl {

// Raised inside the front end for a refused source; `check` turns it into a diagnostic.
struct SourceError : std::runtime_error {
  SourceError(Location at, const std::string& message) : std::runtime_error(message), loc(at) {}
  Location loc;
};

enum class TokenKind : uint8_t { End, Ident, Int, Float, Punct, At };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
  Location loc;
  int64_t intValue = 0;
  double floatValue = 0.0;
  char suffix = 0;
};

struct Limits;
std::vector<Token> tokenize(std::string_view source, const Limits& limits);

}  // namespace dadaza::wgsl
