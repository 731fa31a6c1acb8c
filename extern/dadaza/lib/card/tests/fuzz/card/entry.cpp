// libFuzzer entry point: the bytes as a raw card image (tables, directory, file chains, single-save export)
// and as one single-save file of the save-folder card, each opened and walked.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "card/card_raw_file.hpp"
#include "card/card_vci_folder.hpp"
#include "card/vci.hpp"
#include "dadaza/config.h"

namespace card_fuzz {

void quiet_sink(DadazaLogLevel, const char*, const char*, uint32_t) {}

std::filesystem::path scratch() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  return base / ("vellumire-card-fuzz-" + std::to_string(getpid()));
}

// Reads a little of every file the card lists through both ways of reaching it.
template <typename Card>
void walk_files(Card& card) {
  std::array<uint8_t, 8192> buffer{};
  for (u32 index = 0; index < 128; ++index) {
    dadaza::card::CardStat stat{};
    card.getStatus(index, stat);
    dadaza::card::FileHandle handle;
    if (card.openFile(index, handle) != dadaza::card::ECardResult::Ready) {
      continue;
    }
    card.fileRead(handle, buffer.data(), 512);
    card.seek(handle, 8000, dadaza::card::SeekOrigin::Begin);
    card.fileRead(handle, buffer.data(), buffer.size());
    card.getStatus(handle, stat);
    card.closeFile(handle);
  }
  s32 freeBytes = 0;
  s32 freeFiles = 0;
  card.getFreeBlocks(freeBytes, freeFiles);
}

void raw_image(const uint8_t* data, size_t size) {
  const int fd = memfd_create("card", 0);
  if (fd < 0) {
    return;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) {
      break;
    }
    written += static_cast<size_t>(n);
  }
  dadaza::card::CardRawFile card;
  card.InitCard("KQ4E", "77");
  if (written == size && card.open("/proc/self/fd/" + std::to_string(fd))) {
    walk_files(card);
    std::vector<uint8_t> exported(0x10000);
    for (auto handle = card.firstFile(); handle.index != dadaza::card::kNoFile; handle = card.nextFile(handle)) {
      if (const char* name = card.getFilename(handle)) {
        card.extractVci(name, exported.data(), exported.size());
      }
    }
    u64 serial = 0;
    card.getSerial(serial);
    u16 checksum = 0;
    u16 inverse = 0;
    card.getChecksum(checksum, inverse);
    card.close();
  }
  close(fd);
}

void save_folder(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = scratch();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  {
    std::ofstream out(folder / dadaza::card::vci_filename("KQ4E", "77", "save"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  dadaza::card::CardVciFolder card;
  card.InitCard("KQ4E", "77");
  if (card.open(folder)) {
    walk_files(card);
    card.close();
  }
  std::filesystem::remove_all(folder, ec);
}

}  // namespace card_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) {
    return 0;
  }
  const DadazaLogCallback sink = dadaza::g_config.logSink;
  dadaza::g_config.logSink = &card_fuzz::quiet_sink;
  card_fuzz::raw_image(data, size);
  card_fuzz::save_folder(data, size);
  dadaza::g_config.logSink = sink;
  return 0;
}
