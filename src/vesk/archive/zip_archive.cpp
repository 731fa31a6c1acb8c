#include "vesk/archive/zip_archive.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <unordered_set>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "zuzuvavi/io.hpp"

namespace vesk::archive {

struct ZipArchive::Impl {
  zuzuvavi::io::RandomAccessFile file;
  zip_t* reader = nullptr;
  PackageFormat format = PackageFormat::Plain;
  bool initialised = false;
  std::mutex mutex;
  uint64_t entry_limit = ZipArchive::kDefaultEntryLimit;
  // Read cursor and last error of the source that libzip reads through.
  uint64_t position = 0;
  zip_error_t error{};

  Impl() { zip_error_init(&error); }
  ~Impl() {
    if (initialised) {
      zip_discard(reader);
    }
    file.close();
    zip_error_fini(&error);
  }
};

namespace {

constexpr uint32_t kLocalHeaderMagic = 0x04034B50;  // "PK\3\4"
constexpr uint32_t kDosDirectoryAttribute = 0x10;
// Entries are read and written in blocks of this size, whatever their length.
constexpr uint64_t kZipReadBlock = 1 << 20;

// libzip's source over our file: positional reads, so the archive never goes through a stdio stream.
zip_int64_t read_zip(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* impl = static_cast<ZipArchive::Impl*>(user);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      impl->position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      std::error_code error;
      const uint64_t count =
          impl->file.read_at(impl->position, {static_cast<std::byte*>(data), static_cast<size_t>(length)}, error);
      // An error reads as a short count; libzip reports the truncation itself.
      impl->position += count;
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = impl->file.size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&impl->error, data, length);
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t target = zip_source_seek_compute_offset(impl->position, impl->file.size, data, length,
                                                                &impl->error);
      if (target < 0) {
        return -1;
      }
      impl->position = static_cast<uint64_t>(target);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(impl->position);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&impl->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

bool is_directory_entry(zip_t* reader, zip_uint64_t index, std::string_view name) {
  if (!name.empty() && name.back() == '/') {
    return true;
  }
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(reader, index, 0, &opsys, &attributes) != 0) {
    return false;
  }
  return (attributes & kDosDirectoryAttribute) != 0;
}

std::optional<ZipEntryStat> stat_index(zip_t* reader, zip_uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(reader, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
    return std::nullopt;
  }
  ZipEntryStat entry;
  entry.index = index;
  entry.name = stat.name;
  entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
  entry.compressed_size = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
  entry.is_directory = is_directory_entry(reader, index, entry.name);
  return entry;
}

// libzip's own text for a failure; a failure it left unrecorded still gets a text that says what happened.
std::string libzip_message(zip_error_t* error, const char* fallback) {
  if (error == nullptr || zip_error_code_zip(error) == ZIP_ER_OK) {
    return fallback;
  }
  return zip_error_strerror(error);
}

[[noreturn]] void throw_read_failure(const ZipEntryStat& entry, const std::string& why) {
  throw std::runtime_error(fmt::format("Reading {} from ZIP failed: {}", entry.name, why));
}

// Hands the entry's bytes to `sink` a block at a time, then has libzip check the whole entry's CRC.
template <typename Sink>
void read_entry_blocks(zip_t* reader, const ZipEntryStat& entry, Sink&& sink) {
  zip_file_t* file = zip_fopen_index(reader, entry.index, 0);
  if (file == nullptr) {
    throw_read_failure(entry, libzip_message(zip_get_error(reader), "the entry could not be opened"));
  }
  struct Closer {
    zip_file_t* file;
    ~Closer() { zip_fclose(file); }
  } closer{file};
  std::vector<std::byte> block(static_cast<size_t>(std::min<uint64_t>(entry.size, kZipReadBlock)) + 1);
  uint64_t done = 0;
  while (done < entry.size) {
    const uint64_t want = std::min<uint64_t>(entry.size - done, kZipReadBlock);
    const zip_int64_t count = zip_fread(file, block.data(), want);
    if (count < 0) {
      throw_read_failure(entry, libzip_message(zip_file_get_error(file), "the entry could not be read"));
    }
    if (count == 0) {
      throw_read_failure(entry, "the entry ends before its recorded size");
    }
    sink(std::span<const std::byte>(block.data(), static_cast<size_t>(count)));
    done += static_cast<uint64_t>(count);
  }
  // Reading past the end makes libzip check the CRC of the whole entry.
  const zip_int64_t tail = zip_fread(file, block.data(), 1);
  if (tail < 0) {
    throw_read_failure(entry, libzip_message(zip_file_get_error(file), "the entry could not be read"));
  }
  if (tail > 0) {
    throw_read_failure(entry, "the entry is longer than its recorded size");
  }
}

// An entry's recorded sizes are only claims: its stored bytes must fit in the archive, and what it expands to
// in memory must stay under the configured limit. Checked before anything is allocated or written.
void check_entry_sizes(const ZipEntryStat& entry, uint64_t archive_size, uint64_t limit) {
  if (entry.compressed_size > archive_size) {
    throw_read_failure(entry, fmt::format("it claims {} stored bytes, more than the archive's {}",
                                          entry.compressed_size, archive_size));
  }
  if (entry.size > limit) {
    throw_read_failure(entry, fmt::format("not enough memory for {} bytes (the limit is {})", entry.size, limit));
  }
}

// The buffer grows with the bytes actually read, never ahead of them to the recorded size.
std::vector<std::byte> extract(zip_t* reader, const ZipEntryStat& entry) {
  std::vector<std::byte> bytes;
  read_entry_blocks(reader, entry, [&](std::span<const std::byte> block) {
    bytes.insert(bytes.end(), block.begin(), block.end());
  });
  return bytes;
}

// Unix file type bits of an entry's external attributes, when a Unix system wrote it.
bool is_symlink_entry(zip_t* reader, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(reader, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX) {
    return false;
  }
  return ((attributes >> 16) & 0170000u) == 0120000u;
}

// Backslashes are separators in names written on the other platform.
std::string slash_separated(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace

std::optional<ZipEntryStat> stat_zip_entry(zip* reader, std::string_view name) {
  if (reader == nullptr || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string key(name);
  const zip_int64_t index = zip_name_locate(reader, key.c_str(), 0);
  if (index < 0) {
    return std::nullopt;
  }
  return stat_index(reader, static_cast<zip_uint64_t>(index));
}

bool is_safe_entry_name(std::string_view name) {
  return name.find('\0') == std::string_view::npos && zuzuvavi::io::detail::safe_relative_path(name);
}

ZipArchive::ZipArchive(const std::filesystem::path& path) : m_impl(std::make_unique<Impl>()) {
  auto opened = zuzuvavi::io::RandomAccessFile::open(path);
  if (opened.status != zuzuvavi::io::Status::ok) {
    throw std::runtime_error(opened.error);
  }
  m_impl->file = std::move(opened.file);

  std::array<std::byte, 4> magic{};
  std::error_code error;
  const uint64_t count = m_impl->file.read_at(0, magic, error);
  if (error) {
    throw std::runtime_error(fmt::format("Reading ZIP magic failed: {}", error.message()));
  }
  const uint32_t value = static_cast<uint32_t>(magic[0]) | static_cast<uint32_t>(magic[1]) << 8 |
                         static_cast<uint32_t>(magic[2]) << 16 | static_cast<uint32_t>(magic[3]) << 24;
  if (count != magic.size() || value != kLocalHeaderMagic) {
    throw std::runtime_error("File does not have ZIP magic");
  }

  zip_error_t sourceError;
  zip_error_init(&sourceError);
  zip_source_t* source = zip_source_function_create(read_zip, m_impl.get(), &sourceError);
  if (source == nullptr) {
    std::string message = zip_error_strerror(&sourceError);
    zip_error_fini(&sourceError);
    throw std::runtime_error(fmt::format("Opening ZIP failed: {}", message));
  }
  zip_t* reader = zip_open_from_source(source, ZIP_RDONLY, &sourceError);
  if (reader == nullptr) {
    zip_source_free(source);
    std::string message = zip_error_strerror(&sourceError);
    zip_error_fini(&sourceError);
    throw std::runtime_error(fmt::format("Opening ZIP failed: {}", message));
  }
  zip_error_fini(&sourceError);
  m_impl->reader = reader;
  m_impl->initialised = true;

  // Two entries of one name would let a check read one and extraction write the other.
  int modManifests = 0;
  std::unordered_set<std::string> names;
  const zip_int64_t entries = zip_get_num_entries(reader, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    auto entry = stat_index(reader, static_cast<zip_uint64_t>(i));
    if (!entry) {
      continue;
    }
    if (!names.insert(slash_separated(entry->name)).second) {
      throw std::runtime_error(fmt::format("ZIP archive holds more than one entry named {}", entry->name));
    }
    if (!entry->is_directory && entry->name == "mod.json") {
      ++modManifests;
    }
  }
  m_impl->format = modManifests == 1 ? PackageFormat::ModPackage : PackageFormat::Plain;
}

ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&& other) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    m_impl.reset();
    m_impl = std::move(other.m_impl);
  }
  return *this;
}

PackageFormat ZipArchive::package_format() const { return m_impl->format; }

void ZipArchive::set_entry_limit(uint64_t bytes) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->entry_limit = bytes;
}

std::vector<std::byte> ZipArchive::read_file(std::string_view name) const {
  std::lock_guard lock(m_impl->mutex);
  auto entry = stat_zip_entry(m_impl->reader, name);
  if (!entry) {
    throw std::runtime_error(fmt::format("File does not exist: {}", name));
  }
  check_entry_sizes(*entry, m_impl->file.size, m_impl->entry_limit);
  return extract(m_impl->reader, *entry);
}

std::vector<std::string> ZipArchive::file_names() const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<std::string> names;
  const zip_int64_t entries = zip_get_num_entries(m_impl->reader, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    auto entry = stat_index(m_impl->reader, static_cast<zip_uint64_t>(i));
    if (entry && !entry->is_directory) {
      names.push_back(std::move(entry->name));
    }
  }
  return names;
}

bool ZipArchive::file_exists(const std::string& name) const {
  std::lock_guard lock(m_impl->mutex);
  auto entry = stat_zip_entry(m_impl->reader, name);
  return entry && !entry->is_directory;
}

bool ZipArchive::directory_exists(const std::string& name) const {
  std::lock_guard lock(m_impl->mutex);
  auto entry = stat_zip_entry(m_impl->reader, name);
  return entry && entry->is_directory;
}

uint64_t ZipArchive::file_size(const std::string& name) const {
  std::lock_guard lock(m_impl->mutex);
  auto entry = stat_zip_entry(m_impl->reader, name);
  if (!entry) {
    throw std::runtime_error(fmt::format("Unable to locate file in ZIP: {}", name));
  }
  return entry->size;
}

void ZipArchive::extract_all(const std::filesystem::path& folder) const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<ZipEntryStat> entries;
  const zip_int64_t count = zip_get_num_entries(m_impl->reader, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto entry = stat_index(m_impl->reader, static_cast<zip_uint64_t>(i));
    if (!entry) {
      throw std::runtime_error(fmt::format("Reading entry {} of ZIP failed: {}", i,
                                           libzip_message(zip_get_error(m_impl->reader), "no entry record")));
    }
    if (!is_safe_entry_name(entry->name)) {
      throw std::runtime_error(fmt::format("ZIP entry would leave its folder: {}", entry->name));
    }
    // Extraction streams to disk (zeros stay sparse): only the stored size is checked here.
    check_entry_sizes(*entry, m_impl->file.size, std::numeric_limits<uint64_t>::max());
    entries.push_back(std::move(*entry));
  }
  // A file or link entry cannot also be a folder that later entries go into; through a link they would
  // land somewhere else entirely.
  std::unordered_set<std::string> leaves;
  for (const ZipEntryStat& entry : entries) {
    if (!entry.is_directory) {
      leaves.insert(slash_separated(entry.name));
    }
  }
  for (const ZipEntryStat& entry : entries) {
    const std::string name = slash_separated(entry.name);
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      const std::string parent = name.substr(0, slash);
      if (leaves.count(parent) == 0) {
        continue;
      }
      for (const ZipEntryStat& other : entries) {
        if (slash_separated(other.name) == parent && is_symlink_entry(m_impl->reader, other.index)) {
          throw std::runtime_error(fmt::format("ZIP entry lies below a symbolic link: {}", entry.name));
        }
      }
      throw std::runtime_error(fmt::format("ZIP entry lies below a file entry: {}", entry.name));
    }
  }
  for (const ZipEntryStat& entry : entries) {
    const std::filesystem::path target = folder / zuzuvavi::io::fs_path_from_utf8(slash_separated(entry.name));
    if (entry.is_directory) {
      std::filesystem::create_directories(target);
      continue;
    }
    std::filesystem::create_directories(target.parent_path());
    auto out = zuzuvavi::io::open(zuzuvavi::io::fs_path_to_string(target), zuzuvavi::io::File::Mode::write);
    if (out.status != zuzuvavi::io::Status::ok) {
      throw std::runtime_error(out.error);
    }
    // Blocks of zeros are skipped over rather than written, so a sparse entry stays sparse on disk.
    static const std::vector<std::byte> zero_block(kZipReadBlock);
    uint64_t position = 0;
    uint64_t written = 0;
    auto fail_write = [&]() {
      throw std::runtime_error(out.file.error.empty() ? "Writing " + entry.name + " failed" : out.file.error);
    };
    read_entry_blocks(m_impl->reader, entry, [&](std::span<const std::byte> block) {
      const bool zeros = block.size() <= zero_block.size() &&
                         std::memcmp(block.data(), zero_block.data(), block.size()) == 0;
      if (!zeros) {
        if (position != written && !out.file.seek(position)) {
          fail_write();
        }
        if (!out.file.write(block)) {
          fail_write();
        }
        written = position + block.size();
      }
      position += block.size();
    });
    if (position != written) {
      const std::byte last{0};
      if (!out.file.seek(position - 1) || !out.file.write(std::span<const std::byte>(&last, 1))) {
        fail_write();
      }
    }
    if (!out.file.close()) {
      throw std::runtime_error(out.file.error);
    }
  }
}

}  // namespace vesk::archive
