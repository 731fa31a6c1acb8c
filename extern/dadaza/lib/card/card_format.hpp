#pragma once
// The console's memory-card layout: header block, file entries, directory, block allocation table,
// their checksums and the card clock. All of it is big-endian on the card; these types hold host order
// and convert whole blocks with from_be/to_be.
#include <array>
#include <vector>

#include "narwick/card/card_interface.hpp"

namespace dadaza::card {

inline constexpr u32 kSystemBlocks = 5;
inline constexpr u32 kMapEntries = 4091;
inline constexpr u16 kChainEnd = 0xFFFF;
inline constexpr u16 kNoBlock = 0xFFFF;

// Sums the big-endian words at `data`; a result of 0xFFFF is stored as 0.
void calculateChecksumBE(const u8* data, u64 count, u16& checksum, u16& inverse);

// The card clock: local wall-clock seconds since 2000-01-01 00:00:00.
u64 getVCTime();

namespace detail {
// Seconds since 1970 UTC; tests fix it.
using WallClock = s64 (*)();
void set_wall_clock(WallClock clock);
}  // namespace detail

// Megabit sizes a card can have.
bool valid_card_size(u16 sizeMbits);

struct File {
  static constexpr size_t kSize = 64;

  std::array<u8, 4> game;
  std::array<u8, 2> maker;
  u8 reserved6;
  u8 bannerFlags;
  std::array<char, 32> fileName;
  u32 modifiedTime;
  u32 iconAddress;
  u16 iconFormats;
  u16 iconSpeeds;
  u8 permissions;
  u8 copyCount;
  u16 firstBlock;
  u16 blockCount;
  u16 reserved3A;
  u32 commentAddress;

  // A free entry: 64 bytes of 0xFF.
  File();
  // 64 zero bytes with the name (at most 32 characters).
  explicit File(const char* name);

  static File from_be(const u8* bytes);
  void to_be(u8* bytes) const;

  bool isFree() const { return game[0] == 0xFF; }
  void setName(const char* name);
};

class Directory {
 public:
  static constexpr size_t kPaddingSize = 58;

  std::array<File, kMaxFiles> files;
  std::array<u8, kPaddingSize> padding;
  u16 updateCounter = 0;
  u16 checksum = 0;
  u16 checksumInverse = 0;

  Directory();
  static Directory from_be(const u8* block);
  void to_be(u8* block) const;

  bool valid() const;
  void updateChecksum();

  File* getFile(u32 index);
  File* getFile(const char* game, const char* maker, const char* name);
  File* getFirstFreeFile(const char* game, const char* maker, const char* name);
  File* getFirstNonFreeFile(u32 start, const char* game, const char* maker);
  s32 indexForFile(const File* file) const;
  s32 numFreeFiles() const;
  bool hasFreeFile() const { return numFreeFiles() > 0; }
};

class BlockAllocationTable {
 public:
  u16 checksum = 0;
  u16 checksumInverse = 0;
  u16 updateCounter = 0;
  u16 freeBlocks = 0;
  u16 lastAllocated = 0;
  // Entry n describes block n + 5: 0 free, 0xFFFF end of a chain, else the next block.
  std::array<u16, kMapEntries> map{};

  // An all-zero table (no card loaded).
  BlockAllocationTable() = default;
  explicit BlockAllocationTable(u32 blockCount);
  static BlockAllocationTable from_be(const u8* block);
  void to_be(u8* block) const;

  bool valid() const;
  void updateChecksum();

  u16 getNextBlock(u16 block) const;
  u16 nextFreeBlock(u16 maxBlock, u16 start) const;
  u16 allocateBlocks(u16 count, u16 maxBlock);
  bool clear(u16 first, u16 count);
};

// Follows a file's chain from `first`; false for any chain a sound card cannot hold (a block outside the
// data area of a card of `maxBlock` blocks, a free block inside the chain, or a loop).
bool collect_chain(const BlockAllocationTable& table, u16 first, u16 maxBlock, std::vector<u16>& blocks);

struct CardHeader {
  static constexpr size_t kPaddingSize = 468;
  static constexpr size_t kTailSize = kBlockSize - 512;

  std::array<u8, 12> serial;
  u64 formatTime;
  u32 clockBias;
  u32 language;
  u32 reservedWord;
  u16 device;
  u16 sizeMbits;
  u16 encoding;
  std::array<u8, kPaddingSize> padding;
  u16 reservedTail;
  u16 checksum;
  u16 checksumInverse;
  // The rest of the block; kept as found.
  std::array<u8, kTailSize> tail;

  // 8192 bytes of 0xFF.
  CardHeader();
  static CardHeader from_be(const u8* block);
  void to_be(u8* block) const;

  bool valid() const;
  void updateChecksum();
  // XOR of the four big-endian 64-bit words of bytes 0 to 31.
  u64 serialNumber() const;
};

// The status record of an entry, with the offsets of banner, icons and data derived from it.
void file_status(const File& entry, CardStat& stat);

}  // namespace dadaza::card
