// Fuzz entry for the WGSL front end: any bytes must give a module or a located error, within the limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "webgpu/wgsl/wgsl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  dadaza::wgsl::CheckResult result = dadaza::wgsl::check(source);
  if (result.ok()) {
    for (const dadaza::wgsl::EntryPoint& entry : result.module->entryPoints) {
      (void)dadaza::wgsl::check_layout(entry, {});
    }
  }
  return 0;
}
