#include "gfx/pipeline_cache.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "dadaza/logging.hpp"
#include "dadaza/thread.hpp"
#include "gfx/encoding.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/gpu_cache.hpp"

namespace dadaza::gfx {
namespace pipeline_cache {

const Module Log("dadaza::gfx::pipeline_cache");

// Compilations a frame may start when there is no worker thread: while fewer than this many were counted.
constexpr uint64_t kPipelinesPerFrameBudget = 4;

struct KnownPipeline {
  uint8_t type = 0;
  std::vector<uint8_t> record;
  uint32_t firstFrame = 0;
};

struct PendingPipeline {
  uint64_t key = 0;
  std::function<CompiledPipeline()> factory;
};

std::mutex g_pipelineMutex;
absl::flat_hash_map<uint64_t, CompiledPipeline> g_pipelines;
absl::flat_hash_map<uint64_t, KnownPipeline> g_knownPipelines;
std::deque<PendingPipeline> g_pipelineQueue;
std::deque<PendingPipeline> g_backgroundPipelineQueue;
absl::flat_hash_set<uint64_t> g_pendingPipelines;
std::array<detail::PipelineKind, detail::kPipelineKindCount> g_kinds{};
uint64_t g_pipelinesPerFrame = 0;
std::condition_variable g_pipelineQueueCv;
std::condition_variable g_pipelineReadyCv;

thread::Thread g_pipelineThread;
std::atomic<bool> g_asyncPipelines{false};
std::atomic<bool> g_pipelineThreadEnd{false};
std::atomic<bool> g_gpuCachePrunePending{false};
std::atomic<bool> g_runWithoutWorker{false};
std::atomic<bool> g_running{false};

uint64_t g_lastSceneLayoutHash = 0;

// The pipeline last set on the pass being encoded (render worker).
WGPURenderPipeline g_currentPipeline = nullptr;
WGPURenderPassEncoder g_currentPass = nullptr;
bool g_sceneLayoutKnown = false;

std::atomic_ref<uint32_t> queued_counter() { return std::atomic_ref<uint32_t>(detail::resources().stats.queuedPipelines); }
std::atomic_ref<uint32_t> created_counter() {
  return std::atomic_ref<uint32_t>(detail::resources().stats.createdPipelines);
}

uint32_t pipeline_count(const CompiledPipeline& pipeline) {
  return (pipeline.main ? 1u : 0u) + (pipeline.alpha ? 1u : 0u);
}

void notify_pipeline_ready(bool wasQueued, uint32_t created) {
  created_counter().fetch_add(created);
  if (wasQueued && queued_counter().fetch_sub(1) == 1 && g_gpuCachePrunePending.exchange(false)) {
    // The start-up backlog is done: blobs this run has not touched by now are stale.
    webgpu::cache_prune();
  }
  g_pipelineReadyCv.notify_all();
}

// Runs a factory on the calling thread with the mutex held (no worker thread) and stores its result.
void compile_inline(std::unique_lock<std::mutex>& lock, uint64_t key, const std::function<CompiledPipeline()>& factory,
                    bool wasQueued) {
  CompiledPipeline result = factory();
  uint32_t created = pipeline_count(result);
  g_pipelines.try_emplace(key, std::move(result));
  g_pipelinesPerFrame += std::max<uint32_t>(1, created);
  lock.unlock();
  notify_pipeline_ready(wasQueued, created);
}

std::deque<PendingPipeline>::iterator find_pending_pipeline(std::deque<PendingPipeline>& queue, uint64_t key) {
  return std::find_if(queue.begin(), queue.end(), [key](const PendingPipeline& entry) { return entry.key == key; });
}

// Without a worker: the queued entry of a key, taken out of whichever queue holds it.
std::optional<PendingPipeline> take_pending_pipeline(uint64_t key) {
  for (std::deque<PendingPipeline>* queue : {&g_pipelineQueue, &g_backgroundPipelineQueue}) {
    auto it = find_pending_pipeline(*queue, key);
    if (it != queue->end()) {
      PendingPipeline entry = std::move(*it);
      queue->erase(it);
      return entry;
    }
  }
  return std::nullopt;
}

// A key waiting in the background queue moves to the foreground: to the front when blocking, else the back.
void promote_pending_pipeline(uint64_t key, PipelineRequest mode) {
  if (mode == PipelineRequest::Background) {
    return;
  }
  auto it = find_pending_pipeline(g_backgroundPipelineQueue, key);
  if (it == g_backgroundPipelineQueue.end()) {
    return;
  }
  PendingPipeline entry = std::move(*it);
  g_backgroundPipelineQueue.erase(it);
  if (mode == PipelineRequest::Blocking) {
    g_pipelineQueue.push_front(std::move(entry));
  } else {
    g_pipelineQueue.push_back(std::move(entry));
  }
}

uint64_t wait_for_pipeline(uint64_t key) {
  std::unique_lock lock(g_pipelineMutex);
  g_pipelineReadyCv.wait(lock, [key] { return g_pipelines.contains(key) || g_pipelineThreadEnd.load(); });
  return key;
}

uint64_t find_pipeline_impl(uint64_t key, std::function<CompiledPipeline()> factory, PipelineRequest mode) {
  std::unique_lock lock(g_pipelineMutex);
  if (g_pipelines.contains(key)) {
    return key;  // failed entries too: they are not retried
  }
  bool async = g_asyncPipelines.load();
  if (!g_running.load()) {
    // Before the cache runs nothing compiles and nobody waits: the request is queued for the start.
    if (g_pendingPipelines.insert(key).second) {
      g_pipelineQueue.push_back(PendingPipeline{key, std::move(factory)});
      queued_counter().fetch_add(1);
    }
    return key;
  }
  if (!g_pendingPipelines.contains(key)) {
    if (!async && (mode == PipelineRequest::Blocking || g_pipelinesPerFrame <= kPipelinesPerFrameBudget)) {
      compile_inline(lock, key, factory, false);
      return key;
    }
    PendingPipeline entry{key, std::move(factory)};
    if (mode == PipelineRequest::Blocking) {
      g_pipelineQueue.push_front(std::move(entry));
    } else if (mode == PipelineRequest::Normal) {
      g_pipelineQueue.push_back(std::move(entry));
    } else {
      g_backgroundPipelineQueue.push_back(std::move(entry));
    }
    g_pendingPipelines.insert(key);
    queued_counter().fetch_add(1);
    lock.unlock();
    g_pipelineQueueCv.notify_one();
    return mode == PipelineRequest::Blocking ? wait_for_pipeline(key) : key;
  }
  if (mode == PipelineRequest::Blocking && !async) {
    if (std::optional<PendingPipeline> entry = take_pending_pipeline(key)) {
      g_pendingPipelines.erase(key);
      compile_inline(lock, key, entry->factory, true);
      return key;
    }
    lock.unlock();
    return wait_for_pipeline(key);
  }
  promote_pending_pipeline(key, mode);
  lock.unlock();
  if (mode == PipelineRequest::Background) {
    return key;
  }
  g_pipelineQueueCv.notify_one();
  return mode == PipelineRequest::Blocking ? wait_for_pipeline(key) : key;
}

// The worker thread's body; without a worker, run inline at the end of a frame until the budget is spent.
void pipeline_worker() {
  bool moreQueued = false;
  for (;;) {
    bool async = g_asyncPipelines.load();
    PendingPipeline entry;
    {
      std::unique_lock lock(g_pipelineMutex);
      if (!async && g_pipelinesPerFrame > kPipelinesPerFrameBudget) {
        return;
      }
      bool empty = g_pipelineQueue.empty() && g_backgroundPipelineQueue.empty();
      if (!async && empty) {
        return;
      }
      if (async && !moreQueued) {
        g_pipelineQueueCv.wait(lock, [] {
          return !g_pipelineQueue.empty() || !g_backgroundPipelineQueue.empty() || g_pipelineThreadEnd.load();
        });
      }
      if (g_pipelineThreadEnd.load()) {
        return;
      }
      std::deque<PendingPipeline>& queue = !g_pipelineQueue.empty() ? g_pipelineQueue : g_backgroundPipelineQueue;
      if (queue.empty()) {
        moreQueued = false;
        continue;
      }
      entry = std::move(queue.front());
      queue.pop_front();
    }
    if (!entry.factory) {
      Log.fatal("Pipeline {:x} was queued without a factory", entry.key);
    }
    CompiledPipeline result = entry.factory();
    uint32_t created = pipeline_count(result);
    {
      std::lock_guard lock(g_pipelineMutex);
      g_pipelines.try_emplace(entry.key, std::move(result));
      g_pendingPipelines.erase(entry.key);
      moreQueued = !g_pipelineQueue.empty() || !g_backgroundPipelineQueue.empty();
      if (!async) {
        g_pipelinesPerFrame += std::max<uint32_t>(1, created);
      }
    }
    notify_pipeline_ready(true, created);
  }
}

std::function<CompiledPipeline()> make_factory(const detail::PipelineKind& kind, std::vector<uint8_t> record,
                                               const RenderTargetLayout& layout) {
  return [create = kind.create, record = std::move(record), layout]() { return create(record.data(), layout); };
}

uint64_t resolve_pipeline(const detail::PipelineKind& kind, uint64_t configKey, std::vector<uint8_t> record,
                          const RenderTargetLayout& layout, PipelineRequest mode) {
  uint64_t key = detail::pipeline_key(kind.type, configKey, layout);
  return find_pipeline_impl(key, make_factory(kind, std::move(record), layout), mode);
}

// Remembers a configuration; the entry's first frame becomes the smaller of the stored and the given one.
void remember_pipeline_config(const detail::PipelineKind& kind, uint64_t configKey, const uint8_t* record,
                              uint32_t frame) {
  std::lock_guard lock(g_pipelineMutex);
  g_kinds[kind.type] = kind;
  auto [it, inserted] = g_knownPipelines.try_emplace(configKey);
  if (inserted) {
    it->second.type = kind.type;
    it->second.record.assign(record, record + kind.size);
    it->second.firstFrame = frame;
  }
  it->second.firstFrame = std::min(it->second.firstFrame, frame);
}

// Queues every remembered configuration in the background for the scene layout, and for its single-target,
// single-sample form when that differs, oldest first use first.
void rebuild_pipeline_cache() {
  RenderTargetLayout scene = scene_render_target_layout();
  RenderTargetLayout single = scene;
  single.colorCount = 1;
  single.sampleCount = 1;
  finalize_render_target_layout(single);
  g_lastSceneLayoutHash = scene.hash;
  g_sceneLayoutKnown = true;

  std::vector<KnownPipeline> known;
  std::array<detail::PipelineKind, detail::kPipelineKindCount> kinds;
  {
    std::lock_guard lock(g_pipelineMutex);
    known.reserve(g_knownPipelines.size());
    for (const auto& [key, entry] : g_knownPipelines) {
      known.push_back(entry);
    }
    kinds = g_kinds;
  }
  std::sort(known.begin(), known.end(),
            [](const KnownPipeline& a, const KnownPipeline& b) { return a.firstFrame < b.firstFrame; });
  for (KnownPipeline& entry : known) {
    const detail::PipelineKind& kind = kinds[entry.type];
    if (kind.create == nullptr || kind.size != entry.record.size()) {
      continue;
    }
    uint64_t configKey = detail::config_key(kind.type, entry.record.data(), entry.record.size());
    resolve_pipeline(kind, configKey, entry.record, scene, PipelineRequest::Background);
    if (single.hash != scene.hash) {
      resolve_pipeline(kind, configKey, std::move(entry.record), single, PipelineRequest::Background);
    }
  }
}

void stop_pipeline_worker() {
  if (!g_pipelineThread.joinable()) {
    return;
  }
  {
    std::lock_guard lock(g_pipelineMutex);
    g_pipelineThreadEnd.store(true);
  }
  g_pipelineQueueCv.notify_all();
  g_pipelineReadyCv.notify_all();
  g_pipelineThread.join();
  g_asyncPipelines.store(false);
}

void reset_pipeline_state() {
  std::lock_guard lock(g_pipelineMutex);
  g_pipelinesPerFrame = 0;
  g_gpuCachePrunePending.store(false);
  g_pipelines.clear();
  g_knownPipelines.clear();
  g_sceneLayoutKnown = false;
  g_pipelineQueue.clear();
  g_backgroundPipelineQueue.clear();
  g_pendingPipelines.clear();
  queued_counter().store(0);
  created_counter().store(0);
}

}  // namespace pipeline_cache

namespace detail {

void register_pipeline_kind(const PipelineKind& kind) {
  if (kind.type >= kPipelineKindCount) {
    pipeline_cache::Log.fatal("Unknown pipeline type {}", kind.type);
  }
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  pipeline_cache::g_kinds[kind.type] = kind;
}

uint64_t config_key(uint8_t type, const void* record, size_t size) { return xxh3_bytes(record, size, type); }

uint64_t pipeline_key(uint8_t type, uint64_t configKey, const RenderTargetLayout& layout) {
  // UI pipelines do not depend on the target layout.
  return type == PipelineKindTraits<rmlui::PipelineConfig>::kType ? configKey : xxh3_hash(layout.hash, configKey);
}

uint64_t request_pipeline(const PipelineKind& kind, const void* record, uint32_t frame, bool persist,
                          const RenderTargetLayout& layout, PipelineRequest mode) {
  (void)persist;  // the database writer takes new first uses once it exists
  const auto* bytes = static_cast<const uint8_t*>(record);
  uint64_t configKey = config_key(kind.type, bytes, kind.size);
  pipeline_cache::remember_pipeline_config(kind, configKey, bytes, frame);
  return pipeline_cache::resolve_pipeline(kind, configKey, std::vector<uint8_t>(bytes, bytes + kind.size), layout,
                                          mode);
}

size_t known_pipeline_count() {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  return pipeline_cache::g_knownPipelines.size();
}

bool known_first_frame(uint64_t configKey, uint32_t& frame) {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  auto it = pipeline_cache::g_knownPipelines.find(configKey);
  if (it == pipeline_cache::g_knownPipelines.end()) {
    return false;
  }
  frame = it->second.firstFrame;
  return true;
}

size_t queued_pipeline_count(bool background) {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  return background ? pipeline_cache::g_backgroundPipelineQueue.size() : pipeline_cache::g_pipelineQueue.size();
}

std::vector<uint64_t> queued_pipeline_keys(bool background) {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  std::vector<uint64_t> keys;
  for (const pipeline_cache::PendingPipeline& entry :
       background ? pipeline_cache::g_backgroundPipelineQueue : pipeline_cache::g_pipelineQueue) {
    keys.push_back(entry.key);
  }
  return keys;
}

size_t stored_pipeline_count() {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  return pipeline_cache::g_pipelines.size();
}

}  // namespace detail

namespace testing {
void run_pipelines_without_worker(bool enabled) { pipeline_cache::g_runWithoutWorker.store(enabled); }
}  // namespace testing

bool get_pipeline(uint64_t id, CompiledPipeline& out) {
  std::lock_guard lock(pipeline_cache::g_pipelineMutex);
  auto it = pipeline_cache::g_pipelines.find(id);
  if (it == pipeline_cache::g_pipelines.end() || !it->second.main) {
    return false;
  }
  out = it->second;
  return true;
}

void bind_pipeline(const wgpu::RenderPipeline& pipeline, const wgpu::RenderPassEncoder& pass) {
  // The memo holds no references: the encoder resets it whenever a pass begins or ends.
  if (pipeline.Get() == pipeline_cache::g_currentPipeline && pass.Get() == pipeline_cache::g_currentPass) {
    return;
  }
  pass.SetPipeline(pipeline);
  pipeline_cache::g_currentPipeline = pipeline.Get();
  pipeline_cache::g_currentPass = pass.Get();
}

namespace detail {
void reset_bound_pipeline() {
  pipeline_cache::g_currentPipeline = nullptr;
  pipeline_cache::g_currentPass = nullptr;
}
}  // namespace detail

bool bind_pipeline(uint64_t id, const wgpu::RenderPassEncoder& pass) {
  CompiledPipeline pipeline;
  if (!get_pipeline(id, pipeline)) {
    return false;
  }
  if (pipeline.alpha) {
    pipeline_cache::Log.fatal("Prepass pipelines require individual binding");
  }
  bind_pipeline(pipeline.main, pass);
  return true;
}

void initialize_pipeline_cache() {
  using namespace pipeline_cache;
  g_pipelineThreadEnd.store(false);
  g_gpuCachePrunePending.store(false);
  bool browser = webgpu::g_backendType == wgpu::BackendType::WebGPU;
  if (!browser && !g_runWithoutWorker.load() && !g_pipelineThread.joinable()) {
    g_asyncPipelines.store(true);
    g_pipelineThread = thread::Thread({"Dadaza pipeline worker", 0, 0}, [](std::stop_token) { pipeline_worker(); });
  }
  g_running.store(true);
  g_pipelineQueueCv.notify_all();
  rebuild_pipeline_cache();
}

void shutdown_pipeline_cache() {
  pipeline_cache::g_running.store(false);
  pipeline_cache::stop_pipeline_worker();
  pipeline_cache::reset_pipeline_state();
}

void begin_pipeline_frame() {
  using namespace pipeline_cache;
  if (!g_asyncPipelines.load()) {
    std::lock_guard lock(g_pipelineMutex);
    g_pipelinesPerFrame = 0;
  }
  RenderTargetLayout scene = scene_render_target_layout();
  if (g_sceneLayoutKnown && scene.hash == g_lastSceneLayoutHash) {
    return;
  }
  rebuild_pipeline_cache();
}

void end_pipeline_frame() {
  if (pipeline_cache::g_running.load() && !pipeline_cache::g_asyncPipelines.load()) {
    pipeline_cache::pipeline_worker();
  }
}

void clear_pipelines() { shutdown_pipeline_cache(); }

}  // namespace dadaza::gfx
