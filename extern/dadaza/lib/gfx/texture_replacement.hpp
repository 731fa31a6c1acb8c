#pragma once
// Texture replacements: keys that name a game texture (by the address of its data or by its content), the
// file-name grammar of content keys, and the registry of replacement sources with the folder scan.
// Every function may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "narwick/gx_struct.h"

namespace dadaza::texture {

struct TexturePointerKey {
  const void* data = nullptr;
  bool operator==(const TexturePointerKey&) const = default;
};

inline constexpr uint64_t kAnyTextureHash = 0xFFFFFFFFFFFFFFFFull;
inline constexpr uint64_t kAnyTlutHash = 0xFFFFFFFFFFFFFFFEull;

struct TextureSourceKey {
  uint64_t textureHash = 0;
  uint64_t tlutHash = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  bool hasTlut = false;
  bool operator==(const TextureSourceKey&) const = default;
};

using ReplacementKey = std::variant<TexturePointerKey, TextureSourceKey>;

inline bool is_source_key(const ReplacementKey& key) { return key.index() == 1; }

struct ReplacementKeyHash {
  size_t operator()(const ReplacementKey& key) const;
};

// Content key of a replacement file name ("tex1_64x32_00000000deadbeef_14.dds"); nothing for other names.
std::optional<TextureSourceKey> parse_replacement_filename(std::string_view name);
std::string format_replacement_filename(const TextureSourceKey& key);
std::string format_source_key_for_log(const TextureSourceKey& key);
bool iequals_ascii(std::string_view a, std::string_view b);
int compare_ascii_ci(std::string_view a, std::string_view b);

struct ReplacementOptions {
  // Among the candidates of one key the highest wins; the later registration among equals.
  int32_t priority = 0;
  // Load on first use on the asking thread instead of queueing a preview.
  bool synchronous = false;
};

// Id 0 with a null pointer key is a refused registration.
struct ReplacementRegistration {
  uint64_t id = 0;
  ReplacementKey key{};
};

// The registrations of one folder scan. Destroying it unregisters nothing.
struct ReplacementGroup {
  std::vector<ReplacementRegistration> registrations;

  size_t size() const { return registrations.size(); }
  bool empty() const { return registrations.empty(); }
  void clear() { registrations.clear(); }
};

// Console texture data kept by the caller, unchanged, until its registration is removed.
struct RawTextureReplacement {
  const std::byte* data = nullptr;
  uint64_t size = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 0;
  uint32_t format = 0;
  std::string_view label;
};

// A mod's file source: fills `out` with the whole file named by the UTF-8 virtual path and returns true, or
// returns false when there is no such file. Called on texture workers only, never twice at once for one
// registration.
using VirtualReadCallback = bool (*)(void* user, const char* path, std::vector<uint8_t>& out);
struct VirtualFileSource {
  VirtualReadCallback read = nullptr;
  void* user = nullptr;
};

ReplacementRegistration register_replacement(const ReplacementKey& key, const RawTextureReplacement& texture,
                                             ReplacementOptions options);
ReplacementRegistration register_file_replacement(const ReplacementKey& key, const std::filesystem::path& file,
                                                  ReplacementOptions options);
// The key comes from the name after its last '/'. Only the priority of the options counts.
ReplacementRegistration register_virtual_replacement(std::string_view name, const VirtualFileSource& source,
                                                     ReplacementOptions options);
// When it returns, no read callback of the registration runs or will run again.
void unregister_replacement(const ReplacementRegistration& registration);
void unregister_replacements(std::span<const ReplacementRegistration> registrations);
void unregister_replacements(const ReplacementGroup& group);
// Every candidate of the key, whoever registered it.
void unregister_replacements(const ReplacementKey& key);
void clear_replacements();

// Registers every replacement file of the folder tree; the first file in name order wins a key.
ReplacementGroup load_replacement_directory(const std::filesystem::path& root, ReplacementOptions options);
void reload_replacement_directory(const std::filesystem::path& root, ReplacementGroup& group,
                                  ReplacementOptions options);

// The GX emulation forgets the textures it resolved, so that it sees a changed set of candidates. The SDK layer
// points this at the GX static texture cache; registrations and removals call it.
using StaticCacheClear = void (*)();
void set_static_texture_cache_clear(StaticCacheClear clear);

// The rest of what the renderer asks of the GX emulation, which sits above it: drop the textures resolved while a
// replacement was selected, look bound textures up again, and the palette loaded under a TLUT name (false when
// the slot holds none). The SDK layer sets them at start-up; unset hooks do nothing.
struct GxTextureHooks {
  void (*invalidateReplacement)(uint64_t id) = nullptr;
  void (*invalidateBindings)() = nullptr;
  bool (*loadedTlut)(uint32_t name, GXTlutObj_& out) = nullptr;
};
void set_gx_texture_hooks(const GxTextureHooks& hooks);

// Inspection: how many candidates are registered, and which one a key selects now.
size_t registered_replacement_count();
std::optional<uint64_t> selected_replacement_id(const ReplacementKey& key);
// The display name of a registered candidate ("TextureReplacement tex1_....dds", or a raw source's label).
std::optional<std::string> replacement_display_name(uint64_t id);

// The palette hash of a colour-indexed base level (formats 8, 9 and 10): XXH64 of the palette bytes from the
// smallest to the largest index used, counted in 2-byte entries; nothing when the palette is too short.
std::optional<uint64_t> compute_referenced_tlut_hash(uint32_t format, std::span<const uint8_t> baseLevel,
                                                     std::span<const uint8_t> palette);

// Content keys of a texture object. Width, height and format as the object reports them; the image hash over
// the base level when the data address is at least 0x10000; the palette hash with the palette object given, or
// else the one loaded under the object's TLUT name.
uint32_t texture_base_level_size(const GXTexObj_& obj);
TextureSourceKey build_source_key_base(const GXTexObj_& obj);
TextureSourceKey build_source_key(const GXTexObj_& obj);
TextureSourceKey build_source_key(const GXTexObj_& obj, const GXTlutObj_& tlut);
std::optional<uint64_t> compute_referenced_tlut_hash(const GXTexObj_& obj);
std::optional<uint64_t> compute_referenced_tlut_hash(const GXTexObj_& obj, std::span<const uint8_t> palette);

// Whether game code's texture is replaced; `tlut` may be null (the palette loaded for the object counts then).
bool has_replacement(const GXTexObj_* obj, const GXTlutObj_* tlut);

}  // namespace dadaza::texture

namespace dadaza::gfx {
struct TextureRef;
struct ConvertedTexture;
}

// Lookups of the GX texture path, the per-frame publishing of loaded replacements, and test hooks.
namespace dadaza::gfx::texture_replacement {

// An empty optional: no replacement. An engaged result with an empty texture: a replacement exists but has no
// GPU texture yet (still loading, or its load failed).
struct ReplacementResult {
  std::shared_ptr<TextureRef> texture;
  uint64_t replacementId = 0;
};

struct StreamingStats {
  uint64_t pendingFullLoads = 0;  // queued, running or waiting for upload
  uint64_t publishedCount = 0;    // of this call
  uint64_t publishedBytes = 0;
};

// By the object's data address.
std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj);
// By the content key the caller computed for the object: the key, then any palette, then any image.
std::optional<ReplacementResult> find_source_replacement(const GXTexObj_& obj,
                                                         const dadaza::texture::TextureSourceKey& key);
// True when something is registered under a content key, or texture dumping is on.
bool should_build_source_key();
bool has_replacement(const GXTexObj_& obj);
bool has_replacement(const GXTexObj_& obj, const GXTlutObj_& tlut);
// Once per frame, on the thread that ends GX frames: uploads finished loads within the frame's budget.
StreamingStats process_streaming();

// The canonical file name of a texture object (with its loaded palette) or of a key.
std::string build_texture_replacement_name(const GXTexObj_& obj);
std::string build_texture_replacement_name(const dadaza::texture::TextureSourceKey& key);
// Empties the registry and stops the loading workers; the renderer calls it when it shuts down.
void shutdown();

// Upload size of a decoded texture with 256-byte rows, and the per-frame budget of background uploads.
uint64_t converted_upload_bytes(const ConvertedTexture& texture);
bool publish_fits_budget(uint64_t publishedCount, uint64_t publishedBytes, uint64_t newBytes);

namespace testing {
// Workers take no job while paused; waking them all.
void set_workers_paused(bool paused);
// Takes effect only while no worker runs; 0 is automatic.
void set_worker_count(uint32_t count);
// Waits until at least `count` completions of `id` wait for the frame loop, or `timeoutMs` has passed.
bool wait_for_completions(uint64_t id, size_t count, uint32_t timeoutMs);
size_t running_worker_count();
// The GPU cache's limit in bytes (4 GiB unless a test sets another).
void set_cache_limit(uint64_t bytes);
uint64_t cached_bytes();
bool is_cached(const dadaza::texture::ReplacementKey& key);
}  // namespace testing

}  // namespace dadaza::gfx::texture_replacement
