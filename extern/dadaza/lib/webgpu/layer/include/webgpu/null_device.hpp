#pragma once
// The headless "null" backend of our WebGPU layer: every call is validated and recorded, buffers keep their
// bytes in memory, nothing is drawn. Tests read the call log and steer the device through its controls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webgpu/webgpu.h"

namespace dadaza::webgpu::null {

struct CallRecord {
  uint64_t sequence = 0;
  std::string name;    // entry point without its "wgpu" prefix, e.g. "DeviceCreateBuffer"
  std::string args;    // "device=#3, descriptor={label=\"x\", ...}"
  std::string result;  // empty for void calls
};

// The most recent calls, oldest first (the log keeps a bounded number).
std::vector<CallRecord> call_log();
void clear_call_log();
size_t count_calls(std::string_view name);
// Calls whose name equals `name`, oldest first.
std::vector<CallRecord> calls_named(std::string_view name);
void set_call_recording(bool enabled);
bool call_recording();
void set_call_log_capacity(size_t records);

struct Controls {
  bool adapterUnavailable = false;                              // adapter requests answer Unavailable
  bool deviceRequestFails = false;                              // device requests answer Error
  std::vector<WGPUSurfaceGetCurrentTextureStatus> surfaceStatuses;  // used one per GetCurrentTexture, then optimal
  WGPUStatus presentStatus = WGPUStatus_Success;
  std::vector<WGPUTextureFormat> surfaceFormats;                // empty: the default list
  std::vector<WGPUPresentMode> presentModes;                    // empty: the default list
  WGPUAdapterType adapterType = WGPUAdapterType_CPU;
  std::optional<std::vector<WGPUFeatureName>> adapterFeatures;  // none: the null adapter's own list
  std::optional<WGPULimits> adapterLimits;                       // none: the null adapter's own limits
  // How mappings requested from now on end: Success, or Aborted, CallbackCancelled or Error.
  WGPUMapAsyncStatus mapStatus = WGPUMapAsyncStatus_Success;
  // Mappings requested from now on stay pending until complete_held_maps() (or Unmap/Destroy).
  bool holdMaps = false;
};
Controls controls();
void set_controls(const Controls& controls);
void reset_controls();

// Finishes every held mapping (from any thread): its callback fires as its mode allows.
void complete_held_maps();
size_t held_map_count();
// Reports an error on the device as if a call had failed validation (or run out of memory).
void inject_error(WGPUDevice device, WGPUErrorType type, std::string_view message);
// Loses the device as a driver would (Unknown or FailedCreation reasons, say): its lost callback fires once.
void lose_device(WGPUDevice device, WGPUDeviceLostReason reason, std::string_view message);
// Sends a message to the device's logging callback, else to the instance's.
void send_log_message(WGPUDevice device, WGPULoggingType type, std::string_view message);

// The blob-cache callbacks that the device descriptor brought.
struct CacheCallbacks {
  std::string isolationKey;
  WGPUDawnLoadCacheDataFunction load = nullptr;
  WGPUDawnStoreCacheDataFunction store = nullptr;
  void* userdata = nullptr;
};
CacheCallbacks cache_callbacks(WGPUDevice device);

uint64_t submit_count();
uint64_t present_count();
// Objects alive in the layer (all kinds).
size_t live_objects();
// A copy of a buffer's bytes as the device holds them.
std::vector<uint8_t> buffer_contents(WGPUBuffer buffer);
// A copy of one level of a texture as the device holds it: its layers (or slices) of tightly packed rows.
std::vector<uint8_t> texture_contents(WGPUTexture texture, uint32_t mipLevel);
// The WGSL text a shader module was made from (empty for other sources).
std::string shader_code(WGPUShaderModule module);

}  // namespace dadaza::webgpu::null
