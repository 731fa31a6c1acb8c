#pragma once
// The HD asset layer's hooks into the engine's archives: archives loaded into memory, and members
// copied out of archives, get their HD texture replacements registered.
#include <cstdint>
#include <string_view>

namespace vesk::avhd {

// An archive the engine loaded into memory by its disc entry number.
void register_mounted_hd_archive(int32_t entryNum, const void* bytes, uint64_t size);
// Forgets the record of an archive's bytes; unknown addresses are ignored.
void unregister_mounted_hd_archive(const void* bytes);
// A member copied out of an archive into memory of the caller's; `archiveByte` is any address inside the
// source archive's memory, or null.
void register_copied_hd_resource(int32_t entryNum, std::string_view name, const void* copy, uint64_t size,
                                 const void* archiveByte);

// Hands the three calls above to the engine's archives; called once at start-up.
void install_archive_hooks();

// The HD copy of an archive the game holds in memory; the bytes stay owned by the layer.
struct HdArchiveBytes {
  bool present = false;
  const void* data = nullptr;
  uint64_t size = 0;
};
// No HD content is read here yet: every archive answers "not present".
HdArchiveBytes try_load_hd_archive(std::string_view path);

}  // namespace vesk::avhd
