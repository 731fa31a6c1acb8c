// Replacement loading workers: previews (the small end of a DDS chain) and full decodes with extra mip files,
// from files and from mods' virtual files.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "dadaza/logging.hpp"
#include "dadaza/thread.hpp"
#include "gfx/dds_io.hpp"
#include "gfx/png_io.hpp"
#include "gfx/texture_format.hpp"
#include "gfx/texture_replacement_internal.hpp"
#include "webgpu/gpu.hpp"

namespace fs = std::filesystem;

namespace dadaza::texture::detail {
namespace replacement_loader {

const Module Log("dadaza::texture");

constexpr uint32_t kPreviewMaxDimension = 64;

struct LoadJob {
  JobKind kind = JobKind::Preview;
  EntryLoadSnapshot snapshot;
};

struct JobState {
  std::mutex mutex;
  // Wakes on a stop request too, so that workers left at exit end when their threads are destroyed.
  std::condition_variable_any changed;
  std::deque<LoadJob> highPriority;  // full loads
  std::deque<LoadJob> lowPriority;   // previews
  std::unordered_set<uint64_t> pendingThumbnails;
  std::unordered_map<uint64_t, uint64_t> pendingFullLoads;  // id to its latest request number
  uint64_t requestSequence = 0;
  std::deque<LoadCompletion> completions;
  std::vector<LoadCompletion> readyPublishes;
  std::vector<thread::Thread> workers;
  bool paused = false;
  uint32_t countOverride = 0;
};

JobState& jobs() {
  static JobState state;
  return state;
}

bool extension_is(std::string_view path, std::string_view extension) {
  size_t dot = path.rfind('.');
  return dot != std::string_view::npos && iequals_ascii(path.substr(dot), extension);
}

bool is_dds_entry(const EntryLoadSnapshot& snapshot) {
  if (snapshot.kind == EntryKind::Virtual) {
    return extension_is(snapshot.virtualPath, ".dds");
  }
  return snapshot.kind == EntryKind::File && extension_is(snapshot.file.extension().string(), ".dds");
}

bool is_bc_format(wgpu::TextureFormat format) {
  return format >= wgpu::TextureFormat::BC1RGBAUnorm && format <= wgpu::TextureFormat::BC7RGBAUnormSrgb;
}

bool is_astc_format(wgpu::TextureFormat format) {
  return format >= wgpu::TextureFormat::ASTC4x4Unorm && format <= wgpu::TextureFormat::ASTC12x12UnormSrgb;
}

// Calls the mod's callback for one registration at a time; a removed registration reads nothing.
bool guarded_virtual_read(const EntryLoadSnapshot& snapshot, const std::string& path, std::vector<uint8_t>& out) {
  const std::shared_ptr<VirtualReadState>& state = snapshot.readState;
  if (!state || snapshot.source.read == nullptr) {
    return false;
  }
  {
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return state->cancelled || !state->readRunning; });
    if (state->cancelled) {
      return false;
    }
    state->readRunning = true;
  }
  bool ok = false;
  try {
    ok = snapshot.source.read(snapshot.source.user, path.c_str(), out);
  } catch (...) {
    Log.report(DADAZA_LOG_WARNING, "texture_replacement: virtual read callback threw for {}", path);
    ok = false;
  }
  bool cancelled = false;
  {
    std::lock_guard lock(state->mutex);
    state->readRunning = false;
    cancelled = state->cancelled;
  }
  state->changed.notify_all();
  return ok && !cancelled;
}

std::optional<gfx::ConvertedTexture> decode_bytes(std::string_view name, std::span<const uint8_t> bytes) {
  if (extension_is(name, ".png")) {
    return gfx::png::parse_png_bytes(bytes);
  }
  return gfx::dds::parse_dds_bytes(bytes);
}

std::optional<gfx::ConvertedTexture> load_texture_file(const fs::path& path) {
  if (extension_is(path.extension().string(), ".png")) {
    return gfx::png::load_png_file(path);
  }
  return gfx::dds::load_dds_file(path);
}

// An extra mip level: absent (the search ends quietly), unreadable (it ends with a warning) or decoded.
struct MipAbsent {};
struct MipUnreadable {};
using MipRead = std::variant<MipAbsent, MipUnreadable, gfx::ConvertedTexture>;

// The file name of extra mip `level` of a virtual path: the path up to its last '.', "_mip{}", then the rest.
std::string derive_virtual_mip_name(std::string_view path, uint32_t level) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return fmt::format("{}_mip{}", path, level);
  }
  return fmt::format("{}_mip{}{}", path.substr(0, dot), level, path.substr(dot));
}

// Decodes the base texture, checks it for the device, and appends extra mip files to a single-level one.
std::optional<gfx::ConvertedTexture> load_encoded_replacement(
    const std::string& name, std::optional<gfx::ConvertedTexture> base,
    const std::function<std::pair<std::string, MipRead>(uint32_t)>& readMip) {
  if (!base) {
    Log.report(DADAZA_LOG_WARNING, "texture_replacement: failed to load texture {}", name);
    return std::nullopt;
  }
  if ((is_bc_format(base->format) && !webgpu::g_bcTexturesSupported) ||
      (is_astc_format(base->format) && !webgpu::g_astcTexturesSupported)) {
    Log.report(DADAZA_LOG_WARNING, "texture_replacement: failed to load texture {} due to unsupported format: {}",
               name, static_cast<uint32_t>(base->format));
    return std::nullopt;
  }
  if (!validate_texture_size(base->format, base->width, base->height, name)) {
    return std::nullopt;
  }
  if (base->mips >= 2) {
    return base;
  }
  uint64_t levelBytes = gfx::calc_texture_size(base->format, base->width, base->height, 1);
  if (base->data.size() < levelBytes) {
    return std::nullopt;
  }
  std::vector<gfx::ConvertedTexture> extra;
  // A full chain ends at 1 x 1; names past it are not looked for.
  uint32_t chain = gfx::dds::max_mip_count(base->width, base->height);
  for (uint32_t d = 1; d < chain; ++d) {
    auto [mipName, read] = readMip(d);
    if (std::holds_alternative<MipAbsent>(read)) {
      break;
    }
    if (std::holds_alternative<MipUnreadable>(read)) {
      Log.report(DADAZA_LOG_WARNING, "texture_replacement: could not load mip {}", mipName);
      break;
    }
    auto& mip = std::get<gfx::ConvertedTexture>(read);
    uint32_t expectedWidth = std::max(1u, base->width >> d);
    uint32_t expectedHeight = std::max(1u, base->height >> d);
    if (mip.format != base->format || mip.width != expectedWidth || mip.height != expectedHeight) {
      Log.report(DADAZA_LOG_WARNING, "texture_replacement: expected {}x{} for mip {}, got {}x{}", expectedWidth,
                 expectedHeight, mipName, mip.width, mip.height);
      break;
    }
    if (mip.data.size() < gfx::calc_texture_size(mip.format, mip.width, mip.height, 1)) {
      Log.report(DADAZA_LOG_WARNING, "texture_replacement: could not slice first mip {}", mipName);
      break;
    }
    extra.push_back(std::move(mip));
  }
  if (extra.empty()) {
    return base;
  }
  auto mips = static_cast<uint32_t>(1 + extra.size());
  gfx::ConvertedTexture result;
  result.format = base->format;
  result.width = base->width;
  result.height = base->height;
  result.mips = mips;
  result.data.append(base->data.data(), static_cast<size_t>(levelBytes));
  for (uint32_t d = 1; d < mips; ++d) {
    const gfx::ConvertedTexture& mip = extra[d - 1];
    result.data.append(mip.data.data(),
                       static_cast<size_t>(gfx::calc_texture_size(mip.format, mip.width, mip.height, 1)));
  }
  if (result.data.size() != gfx::calc_texture_size(result.format, result.width, result.height, mips)) {
    return std::nullopt;
  }
  return result;
}

LoadCompletion run_job(const LoadJob& job) {
  LoadCompletion completion{job.kind, job.snapshot, std::nullopt, false};
  const EntryLoadSnapshot& snapshot = job.snapshot;
  if (job.kind == JobKind::Full) {
    completion.texture = snapshot.kind == EntryKind::Virtual ? load_virtual_replacement(snapshot)
                                                             : load_file_replacement(snapshot);
    return completion;
  }
  std::optional<Thumbnail> preview = load_thumbnail(snapshot);
  if (!preview || !device_can_sample(preview->texture.format) ||
      !validate_texture_size(preview->texture.format, preview->texture.width, preview->texture.height,
                             snapshot.name)) {
    return completion;
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (Entry* entry = find_entry_locked(r, snapshot.key, snapshot.id)) {
    entry->preview = std::move(preview->texture);
    entry->previewComplete = preview->complete;
    completion.applied = true;
  }
  return completion;
}

void worker_main(std::stop_token token) {
  JobState& s = jobs();
  for (;;) {
    LoadJob job;
    {
      std::unique_lock lock(s.mutex);
      s.changed.wait(lock, token, [&] { return !s.paused && (!s.highPriority.empty() || !s.lowPriority.empty()); });
      if (token.stop_requested()) {
        return;
      }
      std::deque<LoadJob>& queue = s.highPriority.empty() ? s.lowPriority : s.highPriority;
      job = std::move(queue.front());
      queue.pop_front();
    }
    LoadCompletion completion{job.kind, job.snapshot, std::nullopt, false};
    try {
      completion = run_job(job);
    } catch (const std::exception& e) {
      Log.report(DADAZA_LOG_WARNING, "texture_replacement: failed to load texture {}: {}", job.snapshot.name,
                 e.what());
    }
    {
      std::lock_guard lock(s.mutex);
      if (!token.stop_requested()) {
        if (job.kind == JobKind::Preview) {
          s.pendingThumbnails.erase(job.snapshot.id);
        }
        s.completions.push_back(std::move(completion));
      }
    }
    s.changed.notify_all();
  }
}

// The job mutex is held.
void start_locked(JobState& s) {
  if (!s.workers.empty()) {
    return;
  }
  uint32_t count = worker_count_for(std::thread::hardware_concurrency(), s.countOverride);
  for (uint32_t i = 0; i < count; ++i) {
    s.workers.emplace_back(thread::Options{fmt::format("Dadaza texture worker {}", i), 0, 0},
                           [](std::stop_token token) { worker_main(std::move(token)); });
  }
}

}  // namespace replacement_loader

using replacement_loader::jobs;
using replacement_loader::JobState;

uint32_t worker_count_for(uint32_t hardwareThreads, uint32_t override) {
  if (override != 0) {
    return override;
  }
  return std::clamp(hardwareThreads / 2, 1u, 4u);
}

void start_worker_pool() {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  replacement_loader::start_locked(s);
}

void stop_worker_pool() {
  JobState& s = jobs();
  std::vector<thread::Thread> workers;
  {
    std::lock_guard lock(s.mutex);
    s.highPriority.clear();
    s.lowPriority.clear();
    for (thread::Thread& worker : s.workers) {
      worker.request_stop();
    }
  }
  s.changed.notify_all();
  for (thread::Thread& worker : s.workers) {
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) {
      worker.join();
    }
  }
  {
    std::lock_guard lock(s.mutex);
    workers = std::move(s.workers);
    s.workers.clear();
    s.completions.clear();
    s.pendingThumbnails.clear();
    s.pendingFullLoads.clear();
    s.requestSequence = 0;
    s.paused = false;
  }
  drop_ready_publishes();
}

void queue_thumbnail_load(const EntryLoadSnapshot& snapshot) {
  if (!replacement_loader::is_dds_entry(snapshot)) {
    return;
  }
  JobState& s = jobs();
  {
    std::lock_guard lock(s.mutex);
    replacement_loader::start_locked(s);
    if (!s.pendingThumbnails.insert(snapshot.id).second) {
      return;
    }
    s.lowPriority.push_back({JobKind::Preview, snapshot});
  }
  s.changed.notify_one();
}

void queue_full_load(const EntryLoadSnapshot& snapshot) {
  JobState& s = jobs();
  {
    std::lock_guard lock(s.mutex);
    replacement_loader::start_locked(s);
    uint64_t request = ++s.requestSequence;
    auto [it, inserted] = s.pendingFullLoads.try_emplace(snapshot.id, request);
    if (!inserted) {
      it->second = request;
      return;
    }
    s.highPriority.push_back({JobKind::Full, snapshot});
  }
  s.changed.notify_one();
}

void cancel_queued_jobs(uint64_t id) {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  auto of_id = [id](const replacement_loader::LoadJob& job) { return job.snapshot.id == id; };
  size_t low = s.lowPriority.size();
  std::erase_if(s.lowPriority, of_id);
  if (s.lowPriority.size() != low) {
    s.pendingThumbnails.erase(id);
  }
  size_t high = s.highPriority.size();
  std::erase_if(s.highPriority, of_id);
  if (s.highPriority.size() != high) {
    s.pendingFullLoads.erase(id);
  }
}

void finish_full_load(uint64_t id) {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  s.pendingFullLoads.erase(id);
}

size_t pending_full_load_count() {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  return s.pendingFullLoads.size();
}

std::vector<LoadCompletion> take_worker_completions() {
  JobState& s = jobs();
  std::vector<LoadCompletion> previews;
  std::lock_guard lock(s.mutex);
  for (LoadCompletion& completion : s.completions) {
    if (completion.kind == JobKind::Full) {
      s.readyPublishes.push_back(std::move(completion));
    } else {
      previews.push_back(std::move(completion));
    }
  }
  s.completions.clear();
  return previews;
}

std::vector<LoadCompletion> take_ready_publishes() {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  auto request_of = [&](const LoadCompletion& completion) {
    auto it = s.pendingFullLoads.find(completion.snapshot.id);
    return it == s.pendingFullLoads.end() ? uint64_t{0} : it->second;
  };
  std::stable_sort(s.readyPublishes.begin(), s.readyPublishes.end(),
                   [&](const LoadCompletion& a, const LoadCompletion& b) { return request_of(a) > request_of(b); });
  return std::move(s.readyPublishes);
}

void keep_ready_publishes(std::vector<LoadCompletion> kept) {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  for (LoadCompletion& completion : s.readyPublishes) {
    kept.push_back(std::move(completion));
  }
  s.readyPublishes = std::move(kept);
}

void drop_ready_publishes() {
  JobState& s = jobs();
  std::vector<LoadCompletion> dropped;
  std::lock_guard lock(s.mutex);
  dropped.swap(s.readyPublishes);
}

std::optional<gfx::ConvertedTexture> load_file_replacement(const EntryLoadSnapshot& snapshot) {
  using namespace replacement_loader;
  const fs::path& path = snapshot.file;
  std::string stem = path.stem().string();
  std::string extension = path.extension().string();
  auto read_mip = [&](uint32_t level) -> std::pair<std::string, MipRead> {
    fs::path mipPath = path.parent_path() / fmt::format("{}_mip{}{}", stem, level, extension);
    std::error_code ec;
    if (!fs::is_regular_file(mipPath, ec)) {
      return {mipPath.string(), MipAbsent{}};
    }
    auto mip = load_texture_file(mipPath);
    if (!mip) {
      return {mipPath.string(), MipUnreadable{}};
    }
    return {mipPath.string(), std::move(*mip)};
  };
  return load_encoded_replacement(path.string(), load_texture_file(path), read_mip);
}

std::optional<gfx::ConvertedTexture> load_virtual_replacement(const EntryLoadSnapshot& snapshot) {
  using namespace replacement_loader;
  const std::string& path = snapshot.virtualPath;
  std::optional<gfx::ConvertedTexture> base;
  std::vector<uint8_t> bytes;
  if (guarded_virtual_read(snapshot, path, bytes)) {
    base = decode_bytes(path, bytes);
  }
  auto read_mip = [&](uint32_t level) -> std::pair<std::string, MipRead> {
    std::string mipPath = derive_virtual_mip_name(path, level);
    std::vector<uint8_t> mipBytes;
    if (!guarded_virtual_read(snapshot, mipPath, mipBytes)) {
      return {mipPath, MipAbsent{}};
    }
    auto mip = decode_bytes(path, mipBytes);
    if (!mip) {
      return {mipPath, MipUnreadable{}};
    }
    return {mipPath, std::move(*mip)};
  };
  return load_encoded_replacement(path, std::move(base), read_mip);
}

std::optional<Thumbnail> load_thumbnail(const EntryLoadSnapshot& snapshot) {
  using namespace replacement_loader;
  if (!is_dds_entry(snapshot)) {
    return std::nullopt;
  }
  std::optional<gfx::dds::MipTail> tail;
  if (snapshot.kind == EntryKind::Virtual) {
    std::vector<uint8_t> bytes;
    if (guarded_virtual_read(snapshot, snapshot.virtualPath, bytes)) {
      tail = gfx::dds::parse_dds_mip_tail(bytes, kPreviewMaxDimension);
    }
  } else {
    tail = gfx::dds::load_dds_mip_tail(snapshot.file, kPreviewMaxDimension);
  }
  if (!tail) {
    return std::nullopt;
  }
  return Thumbnail{std::move(tail->texture), tail->startsAtBase};
}

bool device_can_sample(wgpu::TextureFormat format) {
  if (replacement_loader::is_bc_format(format)) {
    return webgpu::g_bcTexturesSupported;
  }
  if (replacement_loader::is_astc_format(format)) {
    return webgpu::g_astcTexturesSupported;
  }
  return true;
}

bool validate_texture_size(wgpu::TextureFormat format, uint32_t width, uint32_t height, std::string_view name) {
  if (gfx::is_block_aligned(format, width, height)) {
    return true;
  }
  gfx::TextureFormatInfo info = gfx::format_info(format);
  replacement_loader::Log.report(
      DADAZA_LOG_WARNING,
      "texture_replacement: failed to load texture {} because {}x{} is not aligned to {}x{} texel blocks for format {}",
      name, width, height, info.blockWidth, info.blockHeight, static_cast<uint32_t>(format));
  return false;
}

}  // namespace dadaza::texture::detail

namespace dadaza::gfx::texture_replacement::testing {

void set_workers_paused(bool paused) {
  auto& s = dadaza::texture::detail::jobs();
  {
    std::lock_guard lock(s.mutex);
    s.paused = paused;
  }
  s.changed.notify_all();
}

void set_worker_count(uint32_t count) {
  auto& s = dadaza::texture::detail::jobs();
  std::lock_guard lock(s.mutex);
  if (s.workers.empty()) {
    s.countOverride = count;
  }
}

bool wait_for_completions(uint64_t id, size_t count, uint32_t timeoutMs) {
  auto& s = dadaza::texture::detail::jobs();
  std::unique_lock lock(s.mutex);
  return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    size_t found = 0;
    for (const auto& completion : s.completions) {
      found += completion.snapshot.id == id ? 1 : 0;
    }
    return found >= count;
  });
}

size_t running_worker_count() {
  auto& s = dadaza::texture::detail::jobs();
  std::lock_guard lock(s.mutex);
  return s.workers.size();
}

}  // namespace dadaza::gfx::texture_replacement::testing
