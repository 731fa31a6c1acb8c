// Replacement lookups of the GX texture path: wildcards, the selected candidate, cached GPU textures and previews,
// synchronous loads, and the report of content keys that have no replacement.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include <fmt/format.h>

#include "dadaza/config.h"
#include "dadaza/logging.hpp"
#include "gfx/texture.hpp"
#include "gfx/texture_replacement_internal.hpp"

namespace dadaza::texture::detail {
namespace replacement_lookup {

const Module Log("dadaza::texture");

bool dumping() { return g_config.dumpTextures != 0; }

bool has_entries(const Registry& r, const ReplacementKey& key) {
  auto found = r.entriesByKey.find(key);
  return found != r.entriesByKey.end() && !found->second.empty();
}

// The key itself, then any palette, then any image with the real palette; never both wildcards.
std::optional<TextureSourceKey> find_source_replacement_key_locked(const Registry& r, const TextureSourceKey& key) {
  if (has_entries(r, key)) {
    return key;
  }
  if (key.hasTlut) {
    TextureSourceKey anyPalette = key;
    anyPalette.tlutHash = kAnyTlutHash;
    if (has_entries(r, anyPalette)) {
      return anyPalette;
    }
  }
  TextureSourceKey anyImage = key;
  anyImage.textureHash = kAnyTextureHash;
  if (has_entries(r, anyImage)) {
    return anyImage;
  }
  return std::nullopt;
}

// A raw or synchronous entry made into a GPU texture now, on the asking thread.
std::shared_ptr<gfx::TextureRef> load_entry_handle(Registry& r, const ReplacementKey& key, Entry& entry) {
  if (r.failedIds.contains(entry.id)) {
    return nullptr;
  }
  std::shared_ptr<gfx::TextureRef> texture;
  if (entry.kind == EntryKind::Raw) {
    std::string label = entry.name.empty() ? fmt::format("{}", entry.id) : entry.name;
    if (validate_texture_size(gfx::gx_texture_wgpu_format(entry.format), entry.width, entry.height, label)) {
      texture = gfx::new_static_texture_2d(
          entry.width, entry.height, entry.mipCount, entry.format,
          std::span(reinterpret_cast<const uint8_t*>(entry.data), static_cast<size_t>(entry.size)), false, label);
      texture->isReplacement = true;
    }
  } else {
    std::optional<gfx::ConvertedTexture> decoded = entry.kind == EntryKind::File
                                                       ? load_file_replacement(snapshot_entry(key, entry))
                                                       : load_virtual_replacement(snapshot_entry(key, entry));
    if (decoded) {
      texture = create_converted_texture_handle(entry.name, entry.id, *decoded);
    }
  }
  if (!texture) {
    r.failedIds.insert(entry.id);
    return nullptr;
  }
  cache_replacement_locked(r, key, entry.id, texture, true);
  return texture;
}

std::optional<gfx::texture_replacement::ReplacementResult> find_replacement_for_key_locked(Registry& r,
                                                                                         const ReplacementKey& key) {
  auto found = r.entriesByKey.find(key);
  if (found == r.entriesByKey.end()) {
    return std::nullopt;
  }
  Entry* entry = select_entry(found->second);
  if (entry == nullptr) {
    return std::nullopt;
  }
  uint64_t id = entry->id;
  auto cached = r.cacheByKey.find(key);
  if (cached != r.cacheByKey.end() && cached->second.entryId == id) {
    touch_cached_replacement(r, key);
    if (!cached->second.full && !r.failedIds.contains(id)) {
      queue_full_load(snapshot_entry(key, *entry));
    }
    return gfx::texture_replacement::ReplacementResult{cached->second.texture, id};
  }
  if (cached != r.cacheByKey.end()) {
    erase_cache_locked(r, key);
  }
  if (entry->kind == EntryKind::Raw || entry->synchronous) {
    return gfx::texture_replacement::ReplacementResult{load_entry_handle(r, key, *entry), id};
  }
  std::shared_ptr<gfx::TextureRef> texture;
  if (entry->preview && device_can_sample(entry->preview->format) &&
      validate_texture_size(entry->preview->format, entry->preview->width, entry->preview->height, entry->name)) {
    texture = create_converted_texture_handle(entry->name, id, *entry->preview);
    cache_replacement_locked(r, key, id, texture, entry->previewComplete);
    if (entry->previewComplete) {
      return gfx::texture_replacement::ReplacementResult{texture, id};
    }
  }
  if (!r.failedIds.contains(id)) {
    queue_full_load(snapshot_entry(key, *entry));
  }
  return gfx::texture_replacement::ReplacementResult{texture, id};
}

std::string entry_path_for_log(const Entry& entry) {
  switch (entry.kind) {
    case EntryKind::File: return entry.file.string();
    case EntryKind::Virtual: return entry.virtualPath;
    case EntryKind::Raw: break;
  }
  return {};
}

const char* candidate_relation(const TextureSourceKey& missing, const TextureSourceKey& other) {
  bool sameHash = missing.textureHash == other.textureHash;
  if (missing.width != other.width) {
    return sameHash ? "same texture hash" : nullptr;
  }
  bool sameHeight = missing.height == other.height;
  if (sameHeight && sameHash) {
    return "same texture/dimensions";
  }
  if (sameHeight) {
    return "same dimensions";
  }
  return sameHash ? "same texture hash" : "same width/format";
}

constexpr size_t kListedCandidates = 8;

// Once per key until the registry is cleared: the key, the registered keys that resemble it, and a dump.
void report_missing_key(Registry& r, const TextureSourceKey& key, const GXTexObj_& obj) {
  if (!r.reportedMisses.insert(key).second) {
    return;
  }
  std::string missing = format_source_key_for_log(key);
  Log.report(DADAZA_LOG_WARNING, "texture_replacement: missing runtime key {}", missing);
  size_t omitted = 0;
  size_t listed = 0;
  for (auto& [registered, entries] : r.entriesByKey) {
    const auto* other = std::get_if<TextureSourceKey>(&registered);
    if (other == nullptr || other->format != key.format || other->hasTlut != key.hasTlut) {
      continue;
    }
    const char* relation = candidate_relation(key, *other);
    Entry* selected = select_entry(entries);
    if (relation == nullptr || selected == nullptr) {
      continue;
    }
    if (listed < kListedCandidates) {
      ++listed;
      Log.report(DADAZA_LOG_WARNING, "texture_replacement: candidate ({}) {} path={}", relation,
                 format_source_key_for_log(*other), entry_path_for_log(*selected));
    } else {
      ++omitted;
    }
  }
  if (omitted > 0) {
    Log.report(DADAZA_LOG_WARNING, "texture_replacement: omitted {} additional candidate(s) for missing key {}",
               omitted, missing);
  }
  dump_editable_texture_dds(key, obj);
}

bool has_replacement_locked(Registry& r, const GXTexObj_& obj, const GXTlutObj_* tlut) {
  if (r.entriesByKey.empty()) {
    return false;
  }
  if (obj.data != nullptr && has_entries(r, TexturePointerKey{obj.data})) {
    return true;
  }
  if (r.sourceEntryCount == 0) {
    return false;
  }
  TextureSourceKey key = tlut != nullptr ? build_source_key(obj, *tlut) : build_source_key(obj);
  return find_source_replacement_key_locked(r, key).has_value();
}

}  // namespace replacement_lookup
}  // namespace dadaza::texture::detail

namespace dadaza::texture {

bool has_replacement(const GXTexObj_* obj, const GXTlutObj_* tlut) {
  if (obj == nullptr) {
    return false;
  }
  detail::Registry& r = detail::registry();
  std::lock_guard lock(r.mutex);
  return detail::replacement_lookup::has_replacement_locked(r, *obj, tlut);
}

}  // namespace dadaza::texture

namespace dadaza::gfx::texture_replacement {

std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj) {
  if (obj.data == nullptr) {
    return std::nullopt;
  }
  texture::detail::Registry& r = texture::detail::registry();
  std::lock_guard lock(r.mutex);
  return texture::detail::replacement_lookup::find_replacement_for_key_locked(r,
                                                                             texture::TexturePointerKey{obj.data});
}

std::optional<ReplacementResult> find_source_replacement(const GXTexObj_& obj,
                                                         const dadaza::texture::TextureSourceKey& key) {
  namespace lookup = texture::detail::replacement_lookup;
  texture::detail::Registry& r = texture::detail::registry();
  std::lock_guard lock(r.mutex);
  if (r.sourceEntryCount == 0 && !lookup::dumping()) {
    return std::nullopt;
  }
  if (auto found = lookup::find_source_replacement_key_locked(r, key)) {
    return lookup::find_replacement_for_key_locked(r, *found);
  }
  if (lookup::dumping()) {
    lookup::report_missing_key(r, key, obj);
  }
  return std::nullopt;
}

bool should_build_source_key() {
  texture::detail::Registry& r = texture::detail::registry();
  std::lock_guard lock(r.mutex);
  return r.sourceEntryCount > 0 || texture::detail::replacement_lookup::dumping();
}

bool has_replacement(const GXTexObj_& obj) { return texture::has_replacement(&obj, nullptr); }

bool has_replacement(const GXTexObj_& obj, const GXTlutObj_& tlut) { return texture::has_replacement(&obj, &tlut); }

std::string build_texture_replacement_name(const GXTexObj_& obj) {
  return texture::format_replacement_filename(texture::build_source_key(obj));
}

std::string build_texture_replacement_name(const dadaza::texture::TextureSourceKey& key) {
  return texture::format_replacement_filename(key);
}

void shutdown() {
  texture::clear_replacements();
  texture::detail::stop_worker_pool();
}

}  // namespace dadaza::gfx::texture_replacement
