#pragma once
// Helpers shared by the front end's sources.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "webgpu/layer/api/format.hpp"
#include "webgpu/layer/api/objects.hpp"
#include "webgpu/null_device.hpp"

namespace dadaza::wgpu_impl {

std::recursive_mutex& api_mutex();
const webgpu::null::Controls& controls();
webgpu::null::Controls& mutable_controls();
void count_submit();
void count_present();
// Writes what a submitted command buffer carried out into the call log, one entry per command.
void log_submitted(const WGPUCommandBufferImpl& commands);
void fill_adapter_info(const WGPUAdapterImpl& adapter, WGPUAdapterInfo* info);
void fill_limits(const WGPULimits& source, uint32_t vertexStorage, uint32_t fragmentStorage, WGPULimits* out);

inline const WGPUChainedStruct* find_chain(const WGPUChainedStruct* chain, WGPUSType type) {
  for (int n = 0; chain != nullptr && n < 64; ++n, chain = chain->next) {
    if (chain->sType == type) {
      return chain;
    }
  }
  return nullptr;
}

template <typename T>
T* malloc_array(const std::vector<T>& values) {
  if (values.empty()) {
    return nullptr;
  }
  auto* out = static_cast<T*>(std::malloc(sizeof(T) * values.size()));
  std::memcpy(out, values.data(), sizeof(T) * values.size());
  return out;
}

inline WGPUStringView string_view_of(const std::string& text) { return {text.data(), text.size()}; }

// Hands a new object to the caller: a valid one, or an error object after reporting `problem`.
template <typename T>
T* finish_object(WGPUDeviceImpl& device, T* object, const std::string& problem) {
  if (!problem.empty()) {
    device.validation(problem);
    object->valid = false;
  }
  return object;
}

constexpr bool is_power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace dadaza::wgpu_impl
