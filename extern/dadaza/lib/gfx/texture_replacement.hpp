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

// Inspection: how many candidates are registered, and which one a key selects now.
size_t registered_replacement_count();
std::optional<uint64_t> selected_replacement_id(const ReplacementKey& key);
// The display name of a registered candidate ("TextureReplacement tex1_....dds", or a raw source's label).
std::optional<std::string> replacement_display_name(uint64_t id);

// The palette hash of a colour-indexed base level (formats 8, 9 and 10): XXH64 of the palette bytes from the
// smallest to the largest index used, counted in 2-byte entries; nothing when the palette is too short.
std::optional<uint64_t> compute_referenced_tlut_hash(uint32_t format, std::span<const uint8_t> baseLevel,
                                                     std::span<const uint8_t> palette);

}  // namespace dadaza::texture

struct GXTexObj_;

namespace dadaza::gfx {
struct TextureRef;
}

// Lookups of the GX texture path. Loading replacements into GPU textures is not part of this build: no
// lookup finds one, and no source keys are asked for.
namespace dadaza::gfx::texture_replacement {

struct ReplacementResult {
  std::shared_ptr<TextureRef> texture;  // null while the replacement is still loading
  uint64_t key = 0;
};

struct StreamingStats {
  uint64_t pending = 0;
  uint64_t completed = 0;
  uint64_t bytesUploaded = 0;
};

std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj);
std::optional<ReplacementResult> find_source_replacement(const GXTexObj_& obj,
                                                         const dadaza::texture::TextureSourceKey& key);
bool should_build_source_key();
StreamingStats process_streaming();

// The canonical file name of a key.
std::string build_texture_replacement_name(const dadaza::texture::TextureSourceKey& key);
// Empties the registry; the renderer calls it when it shuts down.
void shutdown();

}  // namespace dadaza::gfx::texture_replacement
