// libFuzzer entry point: a .sxa archive opened from the bytes (footer, tables, the file tree walk), then its
// files found by path and read through the block cache.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "vesk/avhd/sxa_archive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) {
    return 0;
  }
  // The archive opens files by path: the bytes go into an anonymous file named through /proc.
  const int fd = memfd_create("archive", 0);
  if (fd < 0) {
    return 0;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) {
      break;
    }
    written += static_cast<size_t>(n);
  }
  std::string error;
  auto archive = written == size ? vesk::avhd::SxaArchive::open("/proc/self/fd/" + std::to_string(fd), &error) : nullptr;
  if (archive != nullptr) {
    std::array<uint8_t, 256> buffer{};
    int budget = 16;
    for (const auto& file : archive->contentFiles) {
      if (budget-- == 0) {
        break;
      }
      archive->findContentFile(file.path);
      archive->readRange(file.offset, file.size, 0, buffer.data(), buffer.size());
      archive->readRange(file.offset, file.size, file.size / 2, buffer.data(), buffer.size());
      // Whole reads allocate the recorded size: only small ones, so the fuzzer's memory limit stays meaningful.
      if (file.size <= (1u << 20)) {
        archive->readContentFile(file.normalizedPath);
      }
    }
    for (const char* path : {"main.rpx", "res/Object/Always.arc", "../x", ""}) {
      const vesk::avhd::SxaFileEntry* code = archive->findCodeFile(path);
      if (code != nullptr && code->size <= (1u << 20)) {
        archive->readCodeFile(path);
      }
    }
  }
  close(fd);
  return 0;
}
