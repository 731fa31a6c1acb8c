// libFuzzer entry point: the DVD layer mounts the bytes as a disc image and walks it: every directory through
// the directory calls, entry numbers to paths and back, and the first bytes of each file it reaches.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "narwick/dvd.h"

namespace dvd_fuzz {

constexpr int kMaxVisits = 512;

void walk(int& budget) {
  std::vector<s32> directories{0};
  std::array<char, 256> path{};
  std::array<uint8_t, 64> buffer{};
  while (!directories.empty() && budget > 0) {
    const s32 directory = directories.back();
    directories.pop_back();
    DVDDirCursor cursor{};
    if (!DVDFastOpenDir(directory, &cursor)) {
      continue;
    }
    DVDDirRecord record{};
    while (budget-- > 0 && DVDReadDir(&cursor, &record)) {
      const auto entry = static_cast<s32>(record.entryNum);
      if (DVDConvertEntrynumToPath(entry, path.data(), path.size())) {
        DVDConvertPathToEntrynum(path.data());
      }
      if (record.isDir) {
        directories.push_back(entry);
        continue;
      }
      DVDFileInfo file{};
      if (DVDFastOpen(entry, &file)) {
        DVDReadPrio(&file, buffer.data(), static_cast<s32>(buffer.size()), 0, 2);
        DVDClose(&file);
      }
    }
    DVDRewindDir(&cursor);
    DVDCloseDir(&cursor);
  }
}

}  // namespace dvd_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) {
    return 0;
  }
  // The DVD layer opens images by path: the bytes go into an anonymous file named through /proc.
  const int fd = memfd_create("disc", 0);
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
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (written == size && dadaza_dvd_open(path.c_str())) {
    int budget = dvd_fuzz::kMaxVisits;
    dvd_fuzz::walk(budget);
    DVDChangeDir("/");
    DVDConvertPathToEntrynum("/res/../res/./object.arc");
    DVDConvertPathToEntrynum("sound/stream.ast");
    u32 length = 0;
    DVDGetNWKLocation(&length);
    DVDGetFSTLocation();
    dadaza_dvd_close();
  }
  close(fd);
  return 0;
}
