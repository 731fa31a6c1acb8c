#pragma once
// Read-only zip archives: mod packages and other zip files, read by entry name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace vesk::archive {

enum class PackageFormat : uint32_t {
  Plain = 0,       // a zip that is not a mod package
  ModPackage = 1,  // exactly one file entry named "mod.json", at the root
};

// What the reader knows of one entry.
struct ZipEntryStat {
  uint64_t index = 0;
  std::string name;
  uint64_t size = 0;             // uncompressed
  uint64_t compressed_size = 0;
  bool is_directory = false;
};

// Locates `name` exactly as given (no normalisation) and reads its record; nothing when either fails.
std::optional<ZipEntryStat> stat_zip_entry(zip* reader, std::string_view name);

// True when an entry name can be written below a folder without leaving it: relative, no drive prefix,
// no empty, "." or ".." component (either separator counts).
bool is_safe_entry_name(std::string_view name);

// Opens on construction, throws std::runtime_error on any failure. Every query but package_format holds the
// archive's lock for its whole run, so one archive may be shared between threads.
class ZipArchive {
 public:
  struct Impl;

  // read_file refuses entries recorded as larger than this unread; extraction streams and has no such limit.
  static constexpr uint64_t kDefaultEntryLimit = uint64_t{1} << 30;

  explicit ZipArchive(const std::filesystem::path& path);
  ~ZipArchive();
  ZipArchive(ZipArchive&& other) noexcept;
  ZipArchive& operator=(ZipArchive&& other) noexcept;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  PackageFormat package_format() const;
  // The largest entry read_file accepts (kDefaultEntryLimit unless set).
  void set_entry_limit(uint64_t bytes);
  std::vector<std::byte> read_file(std::string_view name) const;
  std::vector<std::string> file_names() const;
  bool file_exists(const std::string& name) const;
  bool directory_exists(const std::string& name) const;
  uint64_t file_size(const std::string& name) const;

  // Writes every entry below `folder`. Every name and stored size is checked first; an archive holding a
  // name that would leave the folder, or an entry claiming more stored bytes than the archive has, is
  // refused whole, before anything is written.
  void extract_all(const std::filesystem::path& folder) const;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace vesk::archive
