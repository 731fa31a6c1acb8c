#pragma once
// Resolves names and types of a parsed module, validates it and fills in each entry point's interface.
#include "webgpu/layer/wgsl/ast.hpp"

namespace dadaza::wgsl {

struct Limits;
// Throws SourceError at the first problem.
void check_module(Module& module, const Limits& limits);

}  // namespace dadaza::wgsl
