#pragma once
// The table of WGSL sources every device must accept: the files of wgsl/corpus (later modules add theirs
// there) and the clear pipeline's variants. The GLSL emitter's tests run over the same table.
#include <string>
#include <vector>

namespace dadaza::wgsl {

struct CorpusEntry {
  std::string name;
  std::string source;
};

std::vector<CorpusEntry> accepted_corpus();
std::string corpus_file(const std::string& name);
// The clear pipeline's shader for its three flags and a layout of `colorCount` targets, target 0 colour and
// the others scene normals.
std::string clear_shader(bool color, bool alpha, bool depth, int colorCount);

}  // namespace dadaza::wgsl
