#pragma once
// Pipelines by configuration. A configuration record (clear, GX or UI) and, for clear and GX, the render-target
// layout name a 64-bit pipeline key; draws store the key and the encoder looks the pipeline up by it. Pipelines
// are compiled on one worker thread, foreground requests before the background backlog; a draw whose pipeline
// is not ready yet is skipped. Every configuration ever requested is remembered with the frame of its first
// use and queued again, in that order, at start-up and whenever the scene layout changes.
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "gfx/gfx.hpp"
#include "gfx/hash.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::gx {
struct PipelineConfig;
}
namespace dadaza::rmlui {
struct PipelineConfig;
}
namespace dadaza::gfx::clear {
struct PipelineConfig;
}

namespace dadaza::gfx {

// A compiled pipeline; `alpha` is an optional first pass that writes only alpha. An empty `main` records a
// compilation that failed.
struct CompiledPipeline {
  wgpu::RenderPipeline main;
  wgpu::RenderPipeline alpha;
};

enum class PipelineRequest : uint8_t { Background = 0, Normal = 1, Blocking = 2 };

// The kinds of configuration: their type number (the seed of the configuration key) and whether the layout
// enters the pipeline key. Clear and GX pipelines are requested without waiting; UI pipelines block.
template <typename Config>
struct PipelineKindTraits;
template <>
struct PipelineKindTraits<clear::PipelineConfig> {
  static constexpr uint8_t kType = 0;
  static constexpr bool kUsesLayout = true;
};
template <>
struct PipelineKindTraits<gx::PipelineConfig> {
  static constexpr uint8_t kType = 1;
  static constexpr bool kUsesLayout = true;
};
template <>
struct PipelineKindTraits<rmlui::PipelineConfig> {
  static constexpr uint8_t kType = 2;
  static constexpr bool kUsesLayout = false;
};

// The targets of the open pass as a pipeline layout (recording.hpp).
RenderTargetLayout get_render_target_layout();

namespace detail {

inline constexpr uint8_t kPipelineKindCount = 3;

// How the cache compiles one configuration type; registered by the first request of that type.
struct PipelineKind {
  uint8_t type = 0;
  uint32_t size = 0;
  bool usesLayout = false;
  CompiledPipeline (*create)(const void* record, const RenderTargetLayout& layout) = nullptr;
};
void register_pipeline_kind(const PipelineKind& kind);

inline CompiledPipeline to_compiled(CompiledPipeline pipeline) { return pipeline; }
inline CompiledPipeline to_compiled(wgpu::RenderPipeline pipeline) { return {std::move(pipeline), {}}; }

template <typename Config>
CompiledPipeline create_from_record(const void* record, const RenderTargetLayout& layout) {
  Config config;
  std::memcpy(static_cast<void*>(&config), record, sizeof(Config));
  if constexpr (PipelineKindTraits<Config>::kUsesLayout) {
    return to_compiled(create_pipeline(config, layout));
  } else {
    (void)layout;
    return to_compiled(create_pipeline(config));
  }
}

template <typename Config>
PipelineKind pipeline_kind() {
  static_assert(std::is_trivially_copyable_v<Config>);
  return {PipelineKindTraits<Config>::kType, static_cast<uint32_t>(sizeof(Config)),
          PipelineKindTraits<Config>::kUsesLayout, &create_from_record<Config>};
}

// The key of a configuration record: its bytes hashed with the type number as the seed.
uint64_t config_key(uint8_t type, const void* record, size_t size);
// The key of a pipeline: the layout's hash seeded with the configuration key (UI: the configuration key).
uint64_t pipeline_key(uint8_t type, uint64_t configKey, const RenderTargetLayout& layout);

template <typename Config>
uint64_t pipeline_id(const Config& config, const RenderTargetLayout& layout) {
  constexpr uint8_t type = PipelineKindTraits<Config>::kType;
  return pipeline_key(type, config_key(type, &config, sizeof(Config)), layout);
}

// Remembers the configuration (first use in `frame`), then returns its key, compiling or queuing it as the mode
// says. `persist` hands new or earlier first uses to the database writer.
uint64_t request_pipeline(const PipelineKind& kind, const void* record, uint32_t frame, bool persist,
                          const RenderTargetLayout& layout, PipelineRequest mode);
size_t known_pipeline_count();
// The first frame a configuration was used in; false when it is not known.
bool known_first_frame(uint64_t configKey, uint32_t& frame);
// Pipelines queued (foreground, background) and compiled or failed.
size_t queued_pipeline_count(bool background);
size_t stored_pipeline_count();
// The keys waiting in the foreground or background queue, front first.
std::vector<uint64_t> queued_pipeline_keys(bool background);

}  // namespace detail

namespace testing {
// The pipeline cache of the next initialize runs without its worker thread, as on a browser-hosted device.
void run_pipelines_without_worker(bool enabled);
}  // namespace testing

template <typename Config>
uint64_t find_pipeline(const Config& config, const RenderTargetLayout& layout) {
  static const detail::PipelineKind kind = detail::pipeline_kind<Config>();
  return detail::request_pipeline(kind, &config, current_frame(), true, layout, PipelineRequest::Normal);
}
template <typename Config>
uint64_t find_pipeline(const Config& config) {
  static const detail::PipelineKind kind = detail::pipeline_kind<Config>();
  return detail::request_pipeline(kind, &config, 0, true, RenderTargetLayout{}, PipelineRequest::Blocking);
}

// The key of the pipeline for a configuration under the layout of the open pass (UI pipelines: no layout).
template <typename Config>
uint64_t pipeline_ref(const Config& config) {
  if constexpr (PipelineKindTraits<Config>::kUsesLayout) {
    return find_pipeline(config, get_render_target_layout());
  } else {
    return find_pipeline(config);
  }
}

// True with new references in `out` once the pipeline is compiled; false for unknown, pending and failed keys,
// leaving `out` as it was.
bool get_pipeline(uint64_t id, CompiledPipeline& out);
// Sets the pipeline on the pass.
void bind_pipeline(const wgpu::RenderPipeline& pipeline, const wgpu::RenderPassEncoder& pass);
// Binds the pipeline of a key; false when it is not compiled (the caller skips its draw). Pipelines with an
// alpha pass are bound by their own draw code.
bool bind_pipeline(uint64_t id, const wgpu::RenderPassEncoder& pass);

void initialize_pipeline_cache();
void shutdown_pipeline_cache();
// From the frame's begin and end on the main thread: the scene layout check, and the compile budget when there
// is no worker thread.
void begin_pipeline_frame();
void end_pipeline_frame();
// Forgets every pipeline and configuration (shutdown).
void clear_pipelines();

}  // namespace dadaza::gfx
