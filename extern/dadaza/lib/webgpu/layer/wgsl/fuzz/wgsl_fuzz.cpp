// Fuzz entry for the WGSL front end and the GLSL emitter: any bytes must give a module or a located error,
// within the limits, and every entry point of an accepted module must lower to GLSL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "webgpu/layer/wgsl/glsl.hpp"
#include "webgpu/layer/wgsl/wgsl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  dadaza::wgsl::CheckResult result = dadaza::wgsl::check(source);
  if (result.ok()) {
    for (const dadaza::wgsl::EntryPoint& entry : result.module->entryPoints) {
      (void)dadaza::wgsl::check_layout(entry, {});
      dadaza::wgsl::glsl::Program program = dadaza::wgsl::glsl::emit(*result.module, entry);
      if (program.error.empty() == program.source.empty()) {
        std::abort();  // a program is either text or a reason
      }
    }
  }
  return 0;
}
