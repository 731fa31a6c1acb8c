#include "webgpu/layer/wgsl/tests/wgsl_corpus.hpp"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace dadaza::wgsl {

std::string corpus_file(const std::string& name) {
  std::ifstream in(std::filesystem::path(WGSL_CORPUS_DIR) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string clear_shader(bool color, bool alpha, bool depth, int colorCount) {
  std::string text =
      "@vertex\n"
      "fn vs_main(@builtin(vertex_index) vidx: u32) -> @builtin(position) vec4f {\n"
      "    let x = select(-1.0, 3.0, vidx == 2u);\n"
      "    let y = select(1.0, -3.0, vidx == 1u);\n"
      "    return vec4f(x, y, 0.0, 1.0);\n"
      "}\n";
  std::string outputs;
  std::string assignments;
  if (color || alpha) {
    outputs += fmt::format("    @location({}) color: vec4f,\n", 0);
    assignments += "    out.color = vec4f(1.0);\n";
  }
  if (depth) {
    for (int i = 1; i < colorCount; ++i) {
      outputs += fmt::format("    @location({0}) normal{0}: vec4f,\n", i);
      assignments += fmt::format("    out.normal{} = vec4f(0.0);\n", i);
    }
  }
  if (outputs.empty()) {
    return text + "\n@fragment\nfn fs_main() {\n}\n";
  }
  return text + fmt::format(
                    "\nstruct FragmentOutput {{\n{0}}};\n@fragment\nfn fs_main() -> FragmentOutput {{\n    var out: "
                    "FragmentOutput;\n{1}    return out;\n}}\n",
                    outputs, assignments);
}

std::vector<CorpusEntry> accepted_corpus() {
  std::vector<CorpusEntry> out;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(WGSL_CORPUS_DIR)) {
    if (entry.path().extension() == ".wgsl") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    out.push_back({path.filename().string(), corpus_file(path.filename().string())});
  }
  for (int flags = 0; flags < 8; ++flags) {
    for (int colorCount = 1; colorCount <= 2; ++colorCount) {
      bool color = (flags & 1) != 0;
      bool alpha = (flags & 2) != 0;
      bool depth = (flags & 4) != 0;
      out.push_back({fmt::format("clear color={} alpha={} depth={} targets={}", color, alpha, depth, colorCount),
                     clear_shader(color, alpha, depth, colorCount)});
    }
  }
  return out;
}

}  // namespace dadaza::wgsl
