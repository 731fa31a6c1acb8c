#include "gfx/texture_replacement.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <xxhash.h>

#include "dadaza/config.h"
#include "dadaza/logging.hpp"
#include "gfx/texture_replacement_internal.hpp"

namespace fs = std::filesystem;

namespace dadaza::texture {
namespace {

const Module Log("dadaza::texture");

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<uint32_t> parse_decimal_u32(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0xFFFFFFFFull) {
      return std::nullopt;
    }
  }
  return static_cast<uint32_t>(value);
}

// "$" is the wildcard; otherwise hexadecimal digits, of which the low 64 bits count.
std::optional<uint64_t> parse_hash(std::string_view text, uint64_t wildcard) {
  if (text == "$") {
    return wildcard;
  }
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (char c : text) {
    uint64_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint64_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint64_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint64_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = (value << 4) | digit;
  }
  return value;
}

using detail::Entry;
using detail::EntryKind;
using detail::Registry;
using detail::VirtualReadState;
using detail::registry;
using ReadStates = std::vector<std::shared_ptr<VirtualReadState>>;

std::atomic<StaticCacheClear> g_staticCacheClear{nullptr};
std::atomic<void (*)(uint64_t)> g_invalidateReplacement{nullptr};
std::atomic<void (*)()> g_invalidateBindings{nullptr};
std::atomic<bool (*)(uint32_t, GXTlutObj_&)> g_loadedTlut{nullptr};

using detail::clear_gx_static_cache;

void cancel_read(const Entry& entry, ReadStates& kept) {
  if (!entry.readState) {
    return;
  }
  {
    std::lock_guard lock(entry.readState->mutex);
    entry.readState->cancelled = true;
  }
  entry.readState->changed.notify_all();
  kept.push_back(entry.readState);
}

// Outside the registry lock: a read callback may take its time.
void wait_for_reads(const ReadStates& states) {
  for (const auto& state : states) {
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return !state->readRunning; });
  }
}

ReplacementRegistration add_entry(const ReplacementKey& key, Entry entry, ReplacementOptions options) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  entry.id = r.nextId++;
  entry.sequence = r.nextSequence++;
  entry.priority = options.priority;
  entry.synchronous = options.synchronous;
  uint64_t id = entry.id;
  bool preview = entry.kind == EntryKind::Virtual || (entry.kind == EntryKind::File && !entry.synchronous);
  auto& entries = r.entriesByKey[key];
  entries.push_back(std::move(entry));
  if (is_source_key(key)) {
    ++r.sourceEntryCount;
  }
  if (preview) {
    detail::queue_thumbnail_load(detail::snapshot_entry(key, entries.back()));
  }
  detail::erase_cache_locked(r, key);
  clear_gx_static_cache();
  return {id, key};
}

bool refused(const ReplacementKey& key) {
  const auto* pointer = std::get_if<TexturePointerKey>(&key);
  return pointer != nullptr && pointer->data == nullptr;
}

// Removes one entry; the caller holds the registry lock.
bool remove_locked(Registry& r, const ReplacementRegistration& registration, ReadStates& kept) {
  if (registration.id == 0) {
    return false;
  }
  auto found = r.entriesByKey.find(registration.key);
  if (found == r.entriesByKey.end()) {
    return false;
  }
  auto& entries = found->second;
  auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == registration.id; });
  if (entry == entries.end()) {
    return false;
  }
  cancel_read(*entry, kept);
  detail::cancel_queued_jobs(entry->id);
  if (is_source_key(registration.key) && r.sourceEntryCount > 0) {
    --r.sourceEntryCount;
  }
  r.failedIds.erase(entry->id);
  detail::erase_cache_locked(r, registration.key);
  entries.erase(entry);
  if (entries.empty()) {
    r.entriesByKey.erase(found);
  }
  return true;
}

bool is_sidecar_mip(std::string_view stem) {
  auto at = stem.rfind("_mip");
  if (at == std::string_view::npos || at + 4 == stem.size()) {
    return false;
  }
  return std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(at + 4), stem.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Every component of `folder` equals the leading component of `path`, ignoring ASCII case.
bool inside_ci(const fs::path& folder, const fs::path& path) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty() && std::next(f) == folder.end()) {
      return true;
    }
    if (p == path.end() || !iequals_ascii(f->string(), p->string())) {
      return false;
    }
  }
  return true;
}

struct Candidate {
  fs::path file;
  std::vector<std::string> components;
};

bool compare_candidates(const Candidate& a, const Candidate& b) {
  size_t n = std::min(a.components.size(), b.components.size());
  for (size_t i = 0; i < n; ++i) {
    int ci = compare_ascii_ci(a.components[i], b.components[i]);
    if (ci != 0) {
      return ci < 0;
    }
    int bytes = a.components[i].compare(b.components[i]);
    if (bytes != 0) {
      return bytes < 0;
    }
  }
  return a.components.size() < b.components.size();
}

}  // namespace

size_t ReplacementKeyHash::operator()(const ReplacementKey& key) const {
  auto mix = [](size_t seed, uint64_t value) {
    return seed ^ (std::hash<uint64_t>{}(value) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
  };
  size_t seed = key.index();
  if (const auto* pointer = std::get_if<TexturePointerKey>(&key)) {
    return mix(seed, reinterpret_cast<uintptr_t>(pointer->data));
  }
  const auto& source = std::get<TextureSourceKey>(key);
  seed = mix(seed, source.textureHash);
  seed = mix(seed, source.tlutHash);
  seed = mix(seed, (static_cast<uint64_t>(source.width) << 32) | source.height);
  seed = mix(seed, (static_cast<uint64_t>(source.format) << 1) | (source.hasTlut ? 1 : 0));
  return seed;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) {
      return false;
    }
  }
  return true;
}

int compare_ascii_ci(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(ascii_lower(a[i]));
    auto cb = static_cast<unsigned char>(ascii_lower(b[i]));
    if (ca != cb) {
      return ca < cb ? -1 : 1;
    }
  }
  if (a.size() == b.size()) {
    return 0;
  }
  return a.size() < b.size() ? -1 : 1;
}

std::optional<TextureSourceKey> parse_replacement_filename(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view extension = name.substr(dot);
  if (!iequals_ascii(extension, ".dds") && !iequals_ascii(extension, ".png")) {
    return std::nullopt;
  }
  if (!name.starts_with("tex1_") || dot < 5) {
    return std::nullopt;
  }
  std::vector<std::string_view> fields;
  std::string_view stem = name.substr(0, dot);
  for (size_t start = 0;;) {
    size_t end = stem.find('_', start);
    fields.push_back(stem.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  if (fields.size() < 4 || fields.size() > 6 || fields[0] != "tex1") {
    return std::nullopt;
  }
  TextureSourceKey key;
  size_t x = fields[1].find('x');
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  auto width = parse_decimal_u32(fields[1].substr(0, x));
  auto height = parse_decimal_u32(fields[1].substr(x + 1));
  if (!width || !height) {
    return std::nullopt;
  }
  key.width = *width;
  key.height = *height;
  size_t hash_index = fields[2] == "m" ? 3 : 2;
  size_t count = fields.size() - hash_index;
  if (count != 2 && count != 3) {
    return std::nullopt;
  }
  auto hash = parse_hash(fields[hash_index], kAnyTextureHash);
  if (!hash) {
    return std::nullopt;
  }
  key.textureHash = *hash;
  size_t format_index = fields.size() - 1;
  if (fields.back() == "arb") {
    --format_index;
    --count;
  }
  auto format = parse_decimal_u32(fields[format_index]);
  if (!format) {
    return std::nullopt;
  }
  key.format = *format;
  if (count == 3) {
    auto tlut = parse_hash(fields[hash_index + 1], kAnyTlutHash);
    if (!tlut) {
      return std::nullopt;
    }
    key.tlutHash = *tlut;
    key.hasTlut = true;
  }
  return key;
}

std::string format_replacement_filename(const TextureSourceKey& key) {
  if (key.hasTlut) {
    return fmt::format("tex1_{}x{}_{:016x}_{:016x}_{}.dds", key.width, key.height, key.textureHash, key.tlutHash,
                       key.format);
  }
  return fmt::format("tex1_{}x{}_{:016x}_{}.dds", key.width, key.height, key.textureHash, key.format);
}

std::string format_source_key_for_log(const TextureSourceKey& key) {
  std::string texture = key.textureHash == kAnyTextureHash ? "$" : fmt::format("{:016x}", key.textureHash);
  if (key.hasTlut) {
    std::string tlut = key.tlutHash == kAnyTlutHash ? "$" : fmt::format("{:016x}", key.tlutHash);
    return fmt::format("{}x{} tex={} tlut={} fmt={}", key.width, key.height, texture, tlut, key.format);
  }
  return fmt::format("{}x{} tex={} fmt={}", key.width, key.height, texture, key.format);
}

ReplacementRegistration register_replacement(const ReplacementKey& key, const RawTextureReplacement& texture,
                                             ReplacementOptions options) {
  if (refused(key) || texture.data == nullptr || texture.size == 0 || texture.width == 0 || texture.height == 0 ||
      texture.mipCount == 0) {
    return {};
  }
  Entry entry;
  entry.kind = EntryKind::Raw;
  entry.data = texture.data;
  entry.size = texture.size;
  entry.width = texture.width;
  entry.height = texture.height;
  entry.mipCount = texture.mipCount;
  entry.format = texture.format;
  entry.name = std::string(texture.label);
  return add_entry(key, std::move(entry), options);
}

ReplacementRegistration register_file_replacement(const ReplacementKey& key, const fs::path& file,
                                                  ReplacementOptions options) {
  if (refused(key)) {
    return {};
  }
  Entry entry;
  entry.kind = EntryKind::File;
  entry.file = file;
  entry.name = "TextureReplacement " + file.filename().string();
  return add_entry(key, std::move(entry), options);
}

ReplacementRegistration register_virtual_replacement(std::string_view name, const VirtualFileSource& source,
                                                     ReplacementOptions options) {
  size_t slash = name.rfind('/');
  std::string_view fileName = slash == std::string_view::npos ? name : name.substr(slash + 1);
  auto key = parse_replacement_filename(fileName);
  if (source.read == nullptr || !key) {
    return {};
  }
  Entry entry;
  entry.kind = EntryKind::Virtual;
  entry.virtualPath = std::string(name);
  entry.source = source;
  entry.readState = std::make_shared<VirtualReadState>();
  entry.name = "TextureReplacement " + std::string(fileName);
  return add_entry(*key, std::move(entry), {options.priority, false});
}

void unregister_replacement(const ReplacementRegistration& registration) {
  unregister_replacements(std::span(&registration, 1));
}

void unregister_replacements(std::span<const ReplacementRegistration> registrations) {
  Registry& r = registry();
  ReadStates kept;
  {
    std::lock_guard lock(r.mutex);
    bool removed = false;
    for (const ReplacementRegistration& registration : registrations) {
      removed = remove_locked(r, registration, kept) || removed;
    }
    if (removed) {
      clear_gx_static_cache();
    }
  }
  wait_for_reads(kept);
}

void unregister_replacements(const ReplacementGroup& group) { unregister_replacements(std::span(group.registrations)); }

void unregister_replacements(const ReplacementKey& key) {
  Registry& r = registry();
  ReadStates kept;
  {
    std::lock_guard lock(r.mutex);
    auto found = r.entriesByKey.find(key);
    if (found == r.entriesByKey.end()) {
      return;
    }
    for (const Entry& entry : found->second) {
      cancel_read(entry, kept);
      detail::cancel_queued_jobs(entry.id);
      r.failedIds.erase(entry.id);
    }
    detail::erase_cache_locked(r, key);
    if (is_source_key(key)) {
      auto count = static_cast<uint32_t>(found->second.size());
      r.sourceEntryCount = r.sourceEntryCount > count ? r.sourceEntryCount - count : 0;
    }
    r.entriesByKey.erase(found);
    clear_gx_static_cache();
  }
  wait_for_reads(kept);
}

void clear_replacements() {
  Registry& r = registry();
  ReadStates kept;
  {
    std::lock_guard lock(r.mutex);
    for (const auto& [key, entries] : r.entriesByKey) {
      for (const Entry& entry : entries) {
        cancel_read(entry, kept);
        detail::cancel_queued_jobs(entry.id);
      }
    }
    r.entriesByKey.clear();
    r.cacheByKey.clear();
    r.lru.clear();
    r.cacheBytes = 0;
    r.failedIds.clear();
    r.reportedMisses.clear();
    r.sourceEntryCount = 0;
    clear_gx_static_cache();
  }
  wait_for_reads(kept);
}

void set_static_texture_cache_clear(StaticCacheClear clear) { g_staticCacheClear.store(clear); }

void set_gx_texture_hooks(const GxTextureHooks& hooks) {
  g_invalidateReplacement.store(hooks.invalidateReplacement);
  g_invalidateBindings.store(hooks.invalidateBindings);
  g_loadedTlut.store(hooks.loadedTlut);
}

namespace detail {

Registry& registry() {
  static Registry instance;
  return instance;
}

void clear_gx_static_cache() {
  if (StaticCacheClear clear = g_staticCacheClear.load()) {
    clear();
  }
}

void notify_replacement_changed(uint64_t id) {
  if (auto invalidate = g_invalidateReplacement.load()) {
    invalidate(id);
  }
  if (auto bindings = g_invalidateBindings.load()) {
    bindings();
  }
}

std::optional<GXTlutObj_> loaded_tlut(uint32_t name) {
  auto lookup = g_loadedTlut.load();
  GXTlutObj_ tlut{};
  if (name >= 20 || lookup == nullptr || !lookup(name, tlut) || tlut.data == nullptr) {
    return std::nullopt;
  }
  return tlut;
}

Entry* select_entry(std::vector<Entry>& entries) {
  Entry* best = nullptr;
  for (Entry& e : entries) {
    if (best == nullptr || e.priority > best->priority ||
        (e.priority == best->priority && e.sequence > best->sequence)) {
      best = &e;
    }
  }
  return best;
}

Entry* find_entry_locked(Registry& r, const ReplacementKey& key, uint64_t id) {
  auto found = r.entriesByKey.find(key);
  if (found == r.entriesByKey.end()) {
    return nullptr;
  }
  for (Entry& e : found->second) {
    if (e.id == id) {
      return &e;
    }
  }
  return nullptr;
}

EntryLoadSnapshot snapshot_entry(const ReplacementKey& key, const Entry& entry) {
  EntryLoadSnapshot snapshot;
  snapshot.key = key;
  snapshot.id = entry.id;
  snapshot.kind = entry.kind;
  snapshot.name = entry.name;
  snapshot.file = entry.file;
  snapshot.virtualPath = entry.virtualPath;
  snapshot.source = entry.source;
  snapshot.readState = entry.readState;
  return snapshot;
}

}  // namespace detail

std::optional<std::string> replacement_display_name(uint64_t id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const auto& [key, entries] : r.entriesByKey) {
    for (const Entry& entry : entries) {
      if (entry.id == id) {
        return entry.name;
      }
    }
  }
  return std::nullopt;
}

std::optional<uint64_t> compute_referenced_tlut_hash(uint32_t format, std::span<const uint8_t> baseLevel,
                                                     std::span<const uint8_t> palette) {
  if (format < 8 || format > 10 || baseLevel.empty() || palette.empty()) {
    return std::nullopt;
  }
  uint32_t smallest = 0xFFFF;
  uint32_t largest = 0;
  auto use = [&](uint32_t index) {
    smallest = std::min(smallest, index);
    largest = std::max(largest, index);
  };
  if (format == 8) {
    for (uint8_t byte : baseLevel) {
      use(byte & 0xFu);
      use(byte >> 4);
    }
  } else if (format == 9) {
    for (uint8_t byte : baseLevel) {
      use(byte);
    }
  } else {
    for (size_t i = 0; i + 1 < baseLevel.size(); i += 2) {
      use(((static_cast<uint32_t>(baseLevel[i]) << 8) | baseLevel[i + 1]) & 0x3FFFu);
    }
  }
  if (smallest > largest || palette.size() < (uint64_t{largest} + 1) * 2) {
    return std::nullopt;
  }
  return XXH64(palette.data() + smallest * 2, (largest - smallest + 1) * 2, 0);
}

size_t registered_replacement_count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  size_t count = 0;
  for (const auto& [key, entries] : r.entriesByKey) {
    count += entries.size();
  }
  return count;
}

std::optional<uint64_t> selected_replacement_id(const ReplacementKey& key) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto found = r.entriesByKey.find(key);
  if (found == r.entriesByKey.end() || found->second.empty()) {
    return std::nullopt;
  }
  return detail::select_entry(found->second)->id;
}

ReplacementGroup load_replacement_directory(const fs::path& root, ReplacementOptions options) {
  ReplacementGroup group;
  if (root.empty()) {
    return group;
  }
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) {
    return group;
  }
  fs::path dump_folder;
  if (g_config.cacheDir != nullptr && g_config.cacheDir[0] != '\0') {
    dump_folder = fs::path(g_config.cacheDir) / "texture_dumps";
  }
  if (g_config.dumpTextures != 0) {
    fs::create_directories(dump_folder, ec);
    if (dump_folder.empty() || ec) {
      return group;
    }
  }

  std::vector<Candidate> candidates;
  // Directory links are followed; each folder is entered once, so that a link loop ends.
  std::set<std::pair<dev_t, ino_t>> visited;
  auto first_visit = [&](const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
      return false;
    }
    return visited.emplace(info.st_dev, info.st_ino).second;
  };
  try {
    first_visit(root);
    auto walk_options = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
    fs::recursive_directory_iterator it(root, walk_options);
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
      // An entry whose status cannot be read is passed over; the rest of the folder is still scanned.
      std::error_code status_error;
      fs::file_status status = it->status(status_error);
      if (status_error) {
        continue;
      }
      if (fs::is_directory(status)) {
        if (!first_visit(it->path())) {
          it.disable_recursion_pending();
        }
        continue;
      }
      if (!fs::is_regular_file(status)) {
        continue;
      }
      const fs::path& file = it->path();
      if (!dump_folder.empty() && inside_ci(dump_folder, file)) {
        continue;
      }
      std::string extension = file.extension().string();
      if (!iequals_ascii(extension, ".dds") && !iequals_ascii(extension, ".png")) {
        continue;
      }
      if (is_sidecar_mip(file.stem().string())) {
        continue;
      }
      Candidate candidate{file, {}};
      fs::path relative = file.lexically_relative(root);
      if (relative.empty()) {
        candidate.components.push_back(file.filename().string());
      } else {
        for (const fs::path& part : relative) {
          candidate.components.push_back(part.string());
        }
      }
      candidates.push_back(std::move(candidate));
    }
    if (ec) {
      Log.report(DADAZA_LOG_WARNING, "Texture replacement scan of {} ended early: {}", root.string(), ec.message());
    }
  } catch (const std::exception& e) {
    Log.report(DADAZA_LOG_WARNING, "Texture replacement scan of {} ended early: {}", root.string(), e.what());
  }

  std::stable_sort(candidates.begin(), candidates.end(), compare_candidates);
  std::vector<TextureSourceKey> taken;
  for (const Candidate& candidate : candidates) {
    auto key = parse_replacement_filename(candidate.file.filename().string());
    if (!key || std::find(taken.begin(), taken.end(), *key) != taken.end()) {
      continue;
    }
    taken.push_back(*key);
    group.registrations.push_back(register_file_replacement(*key, candidate.file, options));
  }
  Log.report(DADAZA_LOG_INFO, "Loaded {} texture replacement registrations from {}", group.size(), root.string());
  return group;
}

void reload_replacement_directory(const fs::path& root, ReplacementGroup& group, ReplacementOptions options) {
  unregister_replacements(group);
  group = load_replacement_directory(root, options);
}

namespace {

uint32_t source_key_width(const GXTexObj_& obj) {
  if (obj.width != 0) {
    return obj.width;
  }
  return obj.image0 == 0xFFFFFFFF ? 0 : (obj.image0 & 0x3FF) + 1;
}

uint32_t source_key_height(const GXTexObj_& obj) {
  if (obj.height != 0) {
    return obj.height;
  }
  return obj.image0 == 0xFFFFFFFF ? 0 : ((obj.image0 >> 10) & 0x3FF) + 1;
}

uint32_t source_key_format(const GXTexObj_& obj) {
  return obj.format != 0xFFFFFFFF ? obj.format : (obj.image0 >> 20) & 0xF;
}

bool source_key_paletted(uint32_t format) { return format >= 8 && format <= 10; }

// Texel data counts only at addresses the game could have allocated.
bool source_key_has_data(const GXTexObj_& obj) { return reinterpret_cast<uintptr_t>(obj.data) >= 0x10000; }

// The tiled size of one level, as the console computes it for a buffer without mipmaps.
uint32_t source_key_tiled_size(uint32_t width, uint32_t height, uint32_t format) {
  auto w = static_cast<uint16_t>(width);
  auto h = static_cast<uint16_t>(height);
  uint32_t widthLog2 = 0;
  uint32_t heightLog2 = 0;
  switch (format) {
    case 0: case 8: case 14: case 32: case 48: widthLog2 = 3; heightLog2 = 3; break;
    case 1: case 2: case 9: case 17: case 34: case 39: case 40: case 41: case 42: case 57: case 58:
      widthLog2 = 3;
      heightLog2 = 2;
      break;
    case 3: case 4: case 5: case 6: case 10: case 19: case 22: case 35: case 43: case 44: case 60:
      widthLog2 = 2;
      heightLog2 = 2;
      break;
    default: break;
  }
  uint32_t tileBytes = (format & ~0x10u) == 6 ? 64 : 32;
  uint32_t tilesX = (uint32_t{w} + (1u << widthLog2) - 1) >> widthLog2;
  uint32_t tilesY = (uint32_t{h} + (1u << heightLog2) - 1) >> heightLog2;
  return tilesX * tilesY * tileBytes;
}

std::span<const uint8_t> source_key_base_bytes(const GXTexObj_& obj) {
  uint32_t size = texture_base_level_size(obj);
  if (!source_key_has_data(obj) || size == 0) {
    return {};
  }
  return {static_cast<const uint8_t*>(obj.data), size};
}

std::span<const uint8_t> source_key_tlut_bytes(const GXTlutObj_& tlut) {
  if (tlut.data == nullptr) {
    return {};
  }
  return {static_cast<const uint8_t*>(tlut.data), size_t{tlut.count} * (tlut.format == 3 ? 4 : 2)};
}

TextureSourceKey source_key_with_palette(const GXTexObj_& obj, const std::optional<GXTlutObj_>& tlut) {
  TextureSourceKey key = build_source_key_base(obj);
  if (key.hasTlut && tlut.has_value()) {
    key.tlutHash = compute_referenced_tlut_hash(obj, source_key_tlut_bytes(*tlut)).value_or(0);
  }
  return key;
}

}  // namespace

uint32_t texture_base_level_size(const GXTexObj_& obj) {
  uint32_t w = source_key_width(obj);
  uint32_t h = source_key_height(obj);
  uint32_t format = source_key_format(obj);
  switch (format) {
    case 0x41: return w * h;
    case 0x43: return 2 * w * h;
    case 0x46: return 4 * w * h;
    case 0x4E: return 8 * ((w + 3) / 4) * ((h + 3) / 4);
    default: return source_key_tiled_size(w, h, format);
  }
}

TextureSourceKey build_source_key_base(const GXTexObj_& obj) {
  TextureSourceKey key;
  key.width = source_key_width(obj);
  key.height = source_key_height(obj);
  key.format = source_key_format(obj);
  key.hasTlut = source_key_paletted(key.format);
  std::span<const uint8_t> base = source_key_base_bytes(obj);
  if (!base.empty()) {
    key.textureHash = XXH64(base.data(), base.size(), 0);
  }
  return key;
}

TextureSourceKey build_source_key(const GXTexObj_& obj) {
  std::optional<GXTlutObj_> tlut;
  if (source_key_paletted(source_key_format(obj))) {
    tlut = detail::loaded_tlut(obj.tlut);
  }
  return source_key_with_palette(obj, tlut);
}

TextureSourceKey build_source_key(const GXTexObj_& obj, const GXTlutObj_& tlut) {
  if (tlut.data == nullptr) {
    return build_source_key(obj);
  }
  return source_key_with_palette(obj, tlut);
}

std::optional<uint64_t> compute_referenced_tlut_hash(const GXTexObj_& obj, std::span<const uint8_t> palette) {
  return compute_referenced_tlut_hash(source_key_format(obj), source_key_base_bytes(obj), palette);
}

std::optional<uint64_t> compute_referenced_tlut_hash(const GXTexObj_& obj) {
  auto tlut = detail::loaded_tlut(obj.tlut);
  if (!tlut) {
    return std::nullopt;
  }
  return compute_referenced_tlut_hash(obj, source_key_tlut_bytes(*tlut));
}

}  // namespace dadaza::texture
