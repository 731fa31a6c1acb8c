#pragma once
// What the replacement registry, its lookups, its loading workers and its GPU cache share inside the renderer.
// Lock order: the registry mutex first, the job mutex inside it; a worker takes the registry mutex only to store
// a preview and never while it holds the job mutex.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gfx/texture.hpp"
#include "gfx/texture_convert.hpp"
#include "gfx/texture_replacement.hpp"
#include "narwick/gx_struct.h"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::texture::detail {

enum class EntryKind { Raw, File, Virtual };

// Shared by a virtual entry and the worker reading it: removal cancels, then waits until no read runs.
struct VirtualReadState {
  std::mutex mutex;
  std::condition_variable changed;
  bool readRunning = false;
  bool cancelled = false;
};

struct Entry {
  uint64_t id = 0;
  int32_t priority = 0;
  uint64_t sequence = 0;
  EntryKind kind = EntryKind::File;
  const std::byte* data = nullptr;
  uint64_t size = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 0;
  uint32_t format = 0;
  std::string name;
  std::filesystem::path file;
  std::string virtualPath;
  VirtualFileSource source;
  std::shared_ptr<VirtualReadState> readState;
  bool synchronous = false;
  // The small end of the mip chain, stored by a worker; complete when it starts at level 0.
  std::optional<gfx::ConvertedTexture> preview;
  bool previewComplete = false;
};

// The GPU texture of one key.
struct SelectedCache {
  std::shared_ptr<gfx::TextureRef> texture;
  uint64_t entryId = 0;
  uint64_t bytes = 0;
  std::list<ReplacementKey>::iterator lruPosition;
  bool full = false;
};

inline constexpr uint64_t kReplacementCacheLimit = 0x100000000ull;

struct Registry {
  std::mutex mutex;
  std::unordered_map<ReplacementKey, std::vector<Entry>, ReplacementKeyHash> entriesByKey;
  uint32_t sourceEntryCount = 0;
  uint64_t nextId = 1;
  uint64_t nextSequence = 1;
  std::unordered_set<uint64_t> failedIds;
  std::unordered_set<ReplacementKey, ReplacementKeyHash> reportedMisses;
  std::unordered_map<ReplacementKey, SelectedCache, ReplacementKeyHash> cacheByKey;
  std::list<ReplacementKey> lru;  // most recently used first
  uint64_t cacheBytes = 0;
  uint64_t cacheLimit = kReplacementCacheLimit;
};

Registry& registry();

// The candidate a key selects: the highest priority, the later registration among equals.
Entry* select_entry(std::vector<Entry>& entries);
Entry* find_entry_locked(Registry& r, const ReplacementKey& key, uint64_t id);

// What a load needs, copied under the registry mutex so that workers decode without it.
struct EntryLoadSnapshot {
  ReplacementKey key{};
  uint64_t id = 0;
  EntryKind kind = EntryKind::File;
  std::string name;
  std::filesystem::path file;
  std::string virtualPath;
  VirtualFileSource source;
  std::shared_ptr<VirtualReadState> readState;
};
EntryLoadSnapshot snapshot_entry(const ReplacementKey& key, const Entry& entry);

enum class JobKind : uint8_t { Preview = 0, Full = 1 };

struct LoadCompletion {
  JobKind kind = JobKind::Preview;
  EntryLoadSnapshot snapshot;
  std::optional<gfx::ConvertedTexture> texture;  // a successful full load only
  bool applied = false;                           // a preview was stored in its entry
};

// Loading workers.
void queue_thumbnail_load(const EntryLoadSnapshot& snapshot);
void queue_full_load(const EntryLoadSnapshot& snapshot);
void cancel_queued_jobs(uint64_t id);
void finish_full_load(uint64_t id);
size_t pending_full_load_count();
void start_worker_pool();
void stop_worker_pool();
// Workers for a machine with `hardwareThreads` threads: half of them, 1 to 4; an override other than 0 wins.
uint32_t worker_count_for(uint32_t hardwareThreads, uint32_t override);
std::optional<gfx::ConvertedTexture> load_file_replacement(const EntryLoadSnapshot& snapshot);
std::optional<gfx::ConvertedTexture> load_virtual_replacement(const EntryLoadSnapshot& snapshot);
struct Thumbnail {
  gfx::ConvertedTexture texture;
  bool complete = false;
};
std::optional<Thumbnail> load_thumbnail(const EntryLoadSnapshot& snapshot);
// Moves the finished full loads to the end of the ready list and returns the finished previews, in order.
std::vector<LoadCompletion> take_worker_completions();
// The ready list, the most recently requested first; the caller gives back what it keeps.
std::vector<LoadCompletion> take_ready_publishes();
void keep_ready_publishes(std::vector<LoadCompletion> kept);
void drop_ready_publishes();

// Whether the device samples `format` (BC and ASTC only with their features).
bool device_can_sample(wgpu::TextureFormat format);
// Whole texel blocks in both directions; otherwise a warning naming `name`.
bool validate_texture_size(wgpu::TextureFormat format, uint32_t width, uint32_t height, std::string_view name);

// GPU cache; the registry mutex is held.
void cache_replacement_locked(Registry& r, const ReplacementKey& key, uint64_t id,
                              std::shared_ptr<gfx::TextureRef> texture, bool full);
void touch_cached_replacement(Registry& r, const ReplacementKey& key);
void erase_cache_locked(Registry& r, const ReplacementKey& key);
void evict_replacement_cache_if_needed(Registry& r);
std::shared_ptr<gfx::TextureRef> create_converted_texture_handle(std::string_view name, uint64_t id,
                                                                 const gfx::ConvertedTexture& converted);
void dump_editable_texture_dds(const TextureSourceKey& key, const GXTexObj_& obj);
// The GX emulation drops what it resolved while `id` was selected and looks its bound textures up again.
void notify_replacement_changed(uint64_t id);
void clear_gx_static_cache();
// The palette loaded under a TLUT name, through the GX emulation.
std::optional<GXTlutObj_> loaded_tlut(uint32_t name);

}  // namespace dadaza::texture::detail
