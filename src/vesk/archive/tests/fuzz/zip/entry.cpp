// libFuzzer entry point: a zip package opened from the bytes, every query on its entries, each entry read
// and the whole package extracted into a scratch folder.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "vesk/archive/zip_archive.hpp"

namespace zip_fuzz {

// The archive opens files by path: the bytes go into an anonymous file named through /proc.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : m_fd(memfd_create("package", 0)) {
    size_t written = 0;
    while (m_fd >= 0 && written < size) {
      const ssize_t n = write(m_fd, data + written, size - written);
      if (n <= 0) {
        break;
      }
      written += static_cast<size_t>(n);
    }
    m_ok = m_fd >= 0 && written == size;
  }
  ~MemoryFile() {
    if (m_fd >= 0) {
      close(m_fd);
    }
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  bool ok() const { return m_ok; }
  std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

 private:
  int m_fd;
  bool m_ok = false;
};

void query(const vesk::archive::ZipArchive& archive) {
  archive.package_format();
  int budget = 32;
  for (const std::string& name : archive.file_names()) {
    if (budget-- == 0) {
      break;
    }
    archive.file_exists(name);
    archive.directory_exists(name + "/");
    try {
      archive.file_size(name);
      archive.read_file(name);
    } catch (const std::runtime_error&) {
    }
  }
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("vellumire-zip-fuzz-" + std::to_string(getpid()));
  try {
    archive.extract_all(scratch);
  } catch (const std::exception&) {
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace zip_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  zip_fuzz::MemoryFile file(data, size);
  if (!file.ok()) {
    return 0;
  }
  try {
    vesk::archive::ZipArchive archive(file.path());
    // Small enough that the fuzzer's own allocation limit is never the first to notice a claimed size.
    archive.set_entry_limit(64u << 20);
    zip_fuzz::query(archive);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
