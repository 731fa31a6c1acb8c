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

ReplacementRegistration register_replacement(const ReplacementKey& key, const RawTextureReplacement& texture,
                                             ReplacementOptions options);
ReplacementRegistration register_file_replacement(const ReplacementKey& key, const std::filesystem::path& file,
                                                  ReplacementOptions options);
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

// Inspection: how many candidates are registered, and which one a key selects now.
size_t registered_replacement_count();
std::optional<uint64_t> selected_replacement_id(const ReplacementKey& key);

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

}  // namespace dadaza::gfx::texture_replacement
