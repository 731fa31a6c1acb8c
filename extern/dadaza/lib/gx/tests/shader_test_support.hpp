#pragma once
// Helpers of the shader generator tests: text searches and a structural check of generated WGSL (balanced
// brackets, every referenced variable, member and function declared).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gx/shader.hpp"
#include "gx/shader_library.hpp"

namespace shader_test {

inline bool has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

inline size_t count_of(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  for (size_t pos = text.find(fragment); pos != std::string::npos; pos = text.find(fragment, pos + 1)) {
    ++n;
  }
  return n;
}

// The text between "struct <name> {" and the next "}".
inline std::string struct_body(const std::string& text, const std::string& name) {
  size_t start = text.find("struct " + name + " {");
  if (start == std::string::npos) {
    return {};
  }
  size_t end = text.find('}', start);
  return text.substr(start, end - start);
}

// Member names of a struct, in order.
inline std::vector<std::string> struct_members(const std::string& text, const std::string& name) {
  std::vector<std::string> members;
  std::string body = struct_body(text, name);
  static const std::regex member(R"(\n    (?:@[^\n]*\) )?(\w+):)");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it) {
    members.push_back((*it)[1]);
  }
  return members;
}

inline std::string strip_comments(const std::string& text) {
  static const std::regex comment(R"(//[^\n]*)");
  return std::regex_replace(text, comment, "");
}

// Problems found in a generated module; empty when it looks well formed.
// With `stripLibrary`, the fixed helper library is taken out first (its own check is a test of its own).
inline std::vector<std::string> structure_problems(const std::string& source, bool stripLibrary = true) {
  std::vector<std::string> problems;
  // The helper library is fixed text: checked once, then only its function names count.
  static const std::string library = dadaza::gx::kShaderLibrary;
  std::string body = source;
  bool withLibrary = false;
  if (size_t at = body.find(library); stripLibrary && at != std::string::npos) {
    body.erase(at, library.size());
    withLibrary = true;
  }
  std::string text = strip_comments(body);

  std::string stack;
  for (char c : text) {
    if (c == '(' || c == '{' || c == '[') {
      stack.push_back(c);
    } else if (c == ')' || c == '}' || c == ']') {
      char open = c == ')' ? '(' : c == '}' ? '{' : '[';
      if (stack.empty() || stack.back() != open) {
        problems.push_back(std::string("unbalanced ") + c);
        return problems;
      }
      stack.pop_back();
    }
  }
  if (!stack.empty()) {
    problems.push_back("unclosed " + stack);
  }
  if (has(text, "?")) {
    problems.push_back("a '?' component");
  }

  std::set<std::string> declared;
  static const std::regex decl(R"(\b(?:var|let|fn)\s+(\w+))");
  if (withLibrary) {
    static const std::string libraryText = strip_comments(library);
    for (auto it = std::sregex_iterator(libraryText.begin(), libraryText.end(), decl); it != std::sregex_iterator();
         ++it) {
      declared.insert((*it)[1]);
    }
  }
  for (auto it = std::sregex_iterator(text.begin(), text.end(), decl); it != std::sregex_iterator(); ++it) {
    declared.insert((*it)[1]);
  }
  for (const char* param : {"vidx", "iidx", "in", "p", "byte_off", "le", "frac", "v", "word_idx", "i"}) {
    declared.insert(param);
  }

  static const std::regex local(
      R"((^|[^.\w])(tex\d+(?:_uvw?|_samp)?|sampled\d+|t_IndTexCoord\d+|t_TexCoord|ind\d+_(?:coord|c0|c1|texel|uv)|tc\d+(?:_tmp|_proj)?|rast\d+|tevreg\d+|prev|in_\w+|bump_\w+|mv_pos\w*|mv_nrm|fogBase|fogF|fogZ|alphaCompare|pos_[ab]|pnmtxidx_[ab]|vidx_[ab]|use_b|clip\w*|ndc_[ab])\b(?!\s*:))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), local); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[2];
    if (!declared.count(name)) {
      problems.push_back("undeclared " + name);
    }
  }

  auto check_members = [&](const std::string& prefix, std::vector<std::string> members) {
    std::set<std::string> known(members.begin(), members.end());
    std::regex use("\\b" + prefix + R"(\.(\w+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), use); it != std::sregex_iterator(); ++it) {
      std::string name = (*it)[1];
      if (!known.count(name)) {
        problems.push_back("no member " + prefix + "." + name);
      }
    }
  };
  check_members("ubuf", struct_members(text, "Uniform"));
  check_members("imm", struct_members(text, "Immediate"));
  check_members("in", struct_members(text, "VertexOutput"));
  std::vector<std::string> outs = struct_members(text, "VertexOutput");
  for (const std::string& m : struct_members(text, "FragmentOutput")) {
    outs.push_back(m);
  }
  check_members("out", outs);

  static const std::set<std::string> builtins = {
      "vec2f", "vec3f", "vec4f", "vec2u", "vec3u", "vec4u", "vec2i", "vec3i", "vec4i", "vec2", "vec3", "f32", "u32", "i32",
      "select", "clamp", "mix", "round", "dot", "normalize", "max", "min", "sqrt", "floor", "exp2", "textureSampleBias",
      "extractBits", "arrayLength", "unpack4x8unorm", "FragmentOutput", "if", "for", "return", "fn", "vs_main", "fs_main", "group", "binding", "location", "builtin",
      "blend_src"};
  static const std::regex call(R"(\b(\w+)\()");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    if (!builtins.count(name) && !declared.count(name)) {
      problems.push_back("unknown function " + name);
    }
  }

  std::set<std::string> locations;
  static const std::regex location(R"(@location\((\d+)\) \w+:)");
  std::string outputs = struct_body(text, "VertexOutput");
  for (auto it = std::sregex_iterator(outputs.begin(), outputs.end(), location); it != std::sregex_iterator(); ++it) {
    if (!locations.insert((*it)[1]).second) {
      problems.push_back("location used twice: " + std::string((*it)[1]));
    }
  }
  return problems;
}

// The source of `config` with the default mode and no normal output.
inline std::string source_of(const dadaza::gx::ShaderConfig& config,
                             dadaza::gx::DstAlphaMode mode = dadaza::gx::DstAlphaMode::None,
                             uint32_t normalLocation = dadaza::gx::kNoNormalOutput) {
  return dadaza::gx::build_shader_source(config, mode, normalLocation);
}

}  // namespace shader_test
