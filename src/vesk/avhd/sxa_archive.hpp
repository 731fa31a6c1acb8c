#pragma once
// The Sollix edition's packed ".sxa" archive: footer, section tables, file tree, the chosen title folders'
// content and code indexes, and on-demand reads through a cache of decompressed 64 KiB zstd blocks.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_RWops;
struct ZSTD_DCtx_s;

namespace vesk::avhd {

struct SxaFileEntry {
  std::string path;            // below its content or code folder, names as stored, joined by "/"
  std::string normalizedPath;  // normalize_rel_path of `path`
  uint64_t offset = 0;         // position in the block stream
  uint64_t size = 0;
};

class SxaArchive {
  struct Private {};

 public:
  static constexpr uint64_t kBlockSize = 65536;
  static constexpr size_t kCacheSlots = 64;
  static constexpr uint64_t kMaxWholeFile = 0x20000000;

  struct OffsetRecord {
    uint64_t baseOffset = 0;
    std::array<uint16_t, 16> blockSizes{};
  };

  explicit SxaArchive(Private) {}
  ~SxaArchive();
  SxaArchive(const SxaArchive&) = delete;
  SxaArchive& operator=(const SxaArchive&) = delete;

  static std::shared_ptr<SxaArchive> open(const std::filesystem::path& path, std::string* error);

  const SxaFileEntry* findContentFile(std::string_view relPath) const;
  const SxaFileEntry* findCodeFile(std::string_view relPath) const;
  int64_t readRange(uint64_t fileOffset, uint64_t fileSize, uint64_t pos, uint8_t* dst, uint64_t len) const;
  std::optional<std::vector<uint8_t>> readWholeFile(uint64_t fileOffset, uint64_t fileSize) const;
  std::optional<std::vector<uint8_t>> readContentFile(std::string_view relPath) const;
  std::optional<std::vector<uint8_t>> readCodeFile(std::string_view relPath) const;

  std::filesystem::path path;
  std::string sourceDescription;
  bool hasGameData = false;
  uint64_t dataOffset = 0;
  uint64_t dataSize = 0;
  std::vector<OffsetRecord> offsetRecords;
  std::vector<SxaFileEntry> contentFiles;
  std::unordered_map<std::string, size_t> contentIndex;
  std::vector<SxaFileEntry> codeFiles;
  std::unordered_map<std::string, size_t> codeIndex;

 private:
  struct BlockCacheSlot {
    uint64_t blockIndex = ~uint64_t{0};
    uint64_t lastUse = 0;
    uint64_t size = 0;
    std::array<uint8_t, kBlockSize> data;
  };

  bool loadInternal(const std::filesystem::path& path, std::string* error);
  bool readBlockLocked(uint64_t blockIndex, BlockCacheSlot*& slot) const;

  mutable std::mutex mutex;
  SDL_RWops* file = nullptr;
  ZSTD_DCtx_s* dctx = nullptr;
  mutable std::vector<uint8_t> compressedScratch;
  mutable std::array<BlockCacheSlot, kCacheSlots> blockCache;
  mutable uint64_t blockUseCounter = 0;
};

std::string normalize_rel_path(std::string_view text);

// The process-wide one-entry archive cache, the archive-path test and validation.
bool is_sxa_path(const std::filesystem::path& path);
std::shared_ptr<SxaArchive> open_sxa_cached(const std::filesystem::path& path, std::string* error = nullptr);
bool validate_sxa_file(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace vesk::avhd
