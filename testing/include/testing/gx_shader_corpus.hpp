#pragma once
// Representative GX shader configurations, each with the destination-alpha mode and normal output location it
// is generated with: plain and textured draws, every vertex attribute form, lighting, texture-coordinate
// generation, indirect texturing, TEV operations, alpha tests, fog, lines and points, and the output forms.
// The last entries hold values outside their tables, which the generator replaces by stand-ins.
#include <cstdint>
#include <string>
#include <vector>

#include "gx/shader.hpp"

namespace testing_support {

struct GxShaderCase {
  std::string name;
  dadaza::gx::ShaderConfig config;
  dadaza::gx::DstAlphaMode mode = dadaza::gx::DstAlphaMode::None;
  uint32_t normalLocation = dadaza::gx::kNoNormalOutput;
  bool usesStandIns = false;  // holds values outside their tables
};

const std::vector<GxShaderCase>& gx_shader_corpus();

// The WGSL text of one case.
std::string gx_shader_text(const GxShaderCase& entry);

}  // namespace testing_support
