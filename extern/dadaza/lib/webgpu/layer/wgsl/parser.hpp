#pragma once
// Builds the syntax tree of a module from its tokens. Recursion is bounded by the nesting limit and every
// expression tree by the depth limit, so later passes may recurse over the tree.
#include <memory>
#include <vector>

#include "webgpu/layer/wgsl/ast.hpp"
#include "webgpu/layer/wgsl/lexer.hpp"

namespace dadaza::wgsl {

struct Limits;
std::unique_ptr<Module> parse(std::vector<Token>& tokens, const Limits& limits);

}  // namespace dadaza::wgsl
