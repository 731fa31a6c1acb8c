#pragma once
// The host-side card back-end behind each CARD slot, and the records the CARD calls exchange with it.
#include <array>
#include <filesystem>

#include "dadaza/logging.hpp"
#include "narwick/types.h"

namespace dadaza::card {

inline constexpr Module Log("dadaza::card");

enum class ECardResult : s32 {
  Ready = 0,
  NoCard = -3,
  NoFile = -4,
  IoError = -5,
  Corrupted = -6,
  AlreadyExists = -7,
  NoDirectorySlot = -8,
  InsufficientSpace = -9,
  OutOfRange = -11,
  NameTooLong = -12,
  Fatal = -128,
};

enum class ECardSlot : u32 { A = 0, B = 1 };

// Card size in megabits.
enum class ECardSize : u16 { Mbit4 = 4, Mbit8 = 8, Mbit16 = 16, Mbit32 = 32, Mbit64 = 64, Mbit128 = 128 };

// The card's character-set code, stored and returned unchanged.
enum class EEncoding : u16 { ANSI = 0, SJIS = 1 };

enum class SeekOrigin : s32 { Begin = 0, Current = 1, End = 2 };

inline constexpr u32 kBlockSize = 8192;
inline constexpr u32 kMaxFiles = 127;
inline constexpr u32 kNoFile = 0xFFFFFFFF;

struct FileHandle {
  u32 index = kNoFile;
  s32 offset = 0;
};

struct CardStat {
  std::array<char, 32> fileName{};
  u32 length = 0;
  u32 modifiedTime = 0;
  std::array<u8, 4> gameCode{};
  std::array<u8, 2> makerCode{};
  u8 bannerFormat = 0;
  u32 iconAddress = 0;
  u16 iconFormats = 0;
  u16 iconSpeeds = 0;
  u32 commentAddress = 0;
  u32 bannerOffset = 0;
  u32 bannerPaletteOffset = 0;
  std::array<u32, 8> iconOffsets{};
  u32 iconPaletteOffset = 0;
  u32 dataOffset = 0;
};

struct ProbeResults {
  ECardResult result = ECardResult::NoCard;
  u32 cardSize = 0;
  u32 sectorSize = 0;
};

class ICard {
 public:
  virtual ~ICard() = default;
  virtual void InitCard(const char* game, const char* maker) = 0;
  virtual ECardResult openFile(u32 index, FileHandle& handle) = 0;
  virtual ECardResult openFile(const char* name, FileHandle& handle) = 0;
  virtual ECardResult createFile(const char* name, u64 size, FileHandle& handle) = 0;
  virtual ECardResult closeFile(FileHandle& handle) = 0;
  virtual ECardResult deleteFile(u32 index) = 0;
  virtual ECardResult deleteFile(const char* name) = 0;
  virtual void deleteFile(const FileHandle& handle) = 0;
  virtual ECardResult renameFile(const char* oldName, const char* newName) = 0;
  virtual ECardResult fileWrite(FileHandle& handle, const void* data, u64 size) = 0;
  virtual ECardResult fileRead(FileHandle& handle, void* buffer, u64 size) = 0;
  virtual void seek(FileHandle& handle, s32 offset, SeekOrigin origin) = 0;
  virtual ECardResult getStatus(u32 index, CardStat& stat) = 0;
  virtual ECardResult getStatus(const FileHandle& handle, CardStat& stat) = 0;
  virtual ECardResult setStatus(u32 index, const CardStat& stat) = 0;
  virtual ECardResult setStatus(const FileHandle& handle, const CardStat& stat) = 0;
  virtual void setCurrentGame(const char* game) = 0;
  virtual const char* getCurrentGame() const = 0;
  virtual void setCurrentMaker(const char* maker) = 0;
  virtual const char* getCurrentMaker() const = 0;
  virtual void getSerial(u64& serial) = 0;
  virtual void getChecksum(u16& checksum, u16& inverse) = 0;
  virtual void getFreeBlocks(s32& freeBytes, s32& freeFiles) = 0;
  virtual void getEncoding(u16& encoding) = 0;
  virtual ECardResult format(ECardSlot slot, ECardSize size, EEncoding encoding) = 0;
  virtual ECardResult commit() = 0;
  virtual bool open(const std::filesystem::path& path) = 0;
  virtual void close() = 0;
  virtual const std::filesystem::path& cardFilename() const = 0;
  virtual ECardResult getError() = 0;
  virtual ProbeResults probeCardFile(const std::filesystem::path& path) const = 0;
};

}  // namespace dadaza::card
