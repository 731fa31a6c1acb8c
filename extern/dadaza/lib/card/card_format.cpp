#include "card/card_format.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

#include "card/big_endian.hpp"

namespace dadaza::card {
namespace {

s64 system_wall_clock() { return static_cast<s64>(std::time(nullptr)); }

std::atomic<detail::WallClock> s_wallClock{&system_wall_clock};

constexpr s64 kSecondsFrom1970To2000 = 946684800;

// Offsets of the directory's trailing words.
constexpr size_t kDirPadding = kMaxFiles * File::kSize;
constexpr size_t kDirCounter = 0x1FFA;
constexpr size_t kDirChecksum = 0x1FFC;

// "Given" codes take part in a match only with their exact length.
bool given(const char* code, size_t length) { return code != nullptr && std::strlen(code) == length; }

bool matches(const File& entry, const char* game, const char* maker) {
  if (given(game, 4) && std::memcmp(entry.game.data(), game, 4) != 0) {
    return false;
  }
  if (given(maker, 2) && std::memcmp(entry.maker.data(), maker, 2) != 0) {
    return false;
  }
  return true;
}

bool name_too_long(const char* name) { return name == nullptr || std::strlen(name) > 32; }

}  // namespace

void detail::set_wall_clock(WallClock clock) {
  s_wallClock.store(clock != nullptr ? clock : &system_wall_clock, std::memory_order_release);
}

void calculateChecksumBE(const u8* data, u64 count, u16& checksum, u16& inverse) {
  u16 sum = 0;
  u16 inv = 0;
  for (u64 i = 0; i < count; ++i) {
    u16 word = be::load16(data + i * 2);
    sum = static_cast<u16>(sum + word);
    inv = static_cast<u16>(inv + (word ^ 0xFFFF));
  }
  checksum = sum == 0xFFFF ? 0 : sum;
  inverse = inv == 0xFFFF ? 0 : inv;
}

u64 getVCTime() {
  s64 now = s_wallClock.load(std::memory_order_acquire)();
  std::time_t t = static_cast<std::time_t>(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  utc.tm_isdst = 0;
  s64 offset = now - static_cast<s64>(std::mktime(&utc));
  std::tm local{};
  localtime_r(&t, &local);
  if (local.tm_isdst > 0) {
    offset += 3600;
  }
  return static_cast<u64>(now + offset - kSecondsFrom1970To2000);
}

bool valid_card_size(u16 sizeMbits) {
  switch (sizeMbits) {
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128: return true;
    default: return false;
  }
}

// File

File::File()
    : reserved6(0xFF),
      bannerFlags(0xFF),
      modifiedTime(0xFFFFFFFF),
      iconAddress(0xFFFFFFFF),
      iconFormats(0xFFFF),
      iconSpeeds(0xFFFF),
      permissions(0xFF),
      copyCount(0xFF),
      firstBlock(0xFFFF),
      blockCount(0xFFFF),
      reserved3A(0xFFFF),
      commentAddress(0xFFFFFFFF) {
  game.fill(0xFF);
  maker.fill(0xFF);
  fileName.fill(static_cast<char>(0xFF));
}

File::File(const char* name)
    : game{},
      maker{},
      reserved6(0),
      bannerFlags(0),
      fileName{},
      modifiedTime(0),
      iconAddress(0),
      iconFormats(0),
      iconSpeeds(0),
      permissions(0),
      copyCount(0),
      firstBlock(0),
      blockCount(0),
      reserved3A(0),
      commentAddress(0) {
  setName(name);
}

void File::setName(const char* name) {
  fileName.fill(0);
  if (name != nullptr) {
    std::memcpy(fileName.data(), name, std::min<size_t>(std::strlen(name), fileName.size()));
  }
}

File File::from_be(const u8* b) {
  File f(static_cast<const char*>(nullptr));
  std::memcpy(f.game.data(), b + 0x00, 4);
  std::memcpy(f.maker.data(), b + 0x04, 2);
  f.reserved6 = b[0x06];
  f.bannerFlags = b[0x07];
  std::memcpy(f.fileName.data(), b + 0x08, 32);
  f.modifiedTime = be::load32(b + 0x28);
  f.iconAddress = be::load32(b + 0x2C);
  f.iconFormats = be::load16(b + 0x30);
  f.iconSpeeds = be::load16(b + 0x32);
  f.permissions = b[0x34];
  f.copyCount = b[0x35];
  f.firstBlock = be::load16(b + 0x36);
  f.blockCount = be::load16(b + 0x38);
  f.reserved3A = be::load16(b + 0x3A);
  f.commentAddress = be::load32(b + 0x3C);
  return f;
}

void File::to_be(u8* b) const {
  std::memcpy(b + 0x00, game.data(), 4);
  std::memcpy(b + 0x04, maker.data(), 2);
  b[0x06] = reserved6;
  b[0x07] = bannerFlags;
  std::memcpy(b + 0x08, fileName.data(), 32);
  be::store32(b + 0x28, modifiedTime);
  be::store32(b + 0x2C, iconAddress);
  be::store16(b + 0x30, iconFormats);
  be::store16(b + 0x32, iconSpeeds);
  b[0x34] = permissions;
  b[0x35] = copyCount;
  be::store16(b + 0x36, firstBlock);
  be::store16(b + 0x38, blockCount);
  be::store16(b + 0x3A, reserved3A);
  be::store32(b + 0x3C, commentAddress);
}

// Directory

Directory::Directory() {
  padding.fill(0xFF);
  updateCounter = 0;
  updateChecksum();
}

Directory Directory::from_be(const u8* block) {
  Directory dir;
  for (u32 i = 0; i < kMaxFiles; ++i) {
    dir.files[i] = File::from_be(block + i * File::kSize);
  }
  std::memcpy(dir.padding.data(), block + kDirPadding, kPaddingSize);
  dir.updateCounter = be::load16(block + kDirCounter);
  dir.checksum = be::load16(block + kDirChecksum);
  dir.checksumInverse = be::load16(block + kDirChecksum + 2);
  return dir;
}

void Directory::to_be(u8* block) const {
  for (u32 i = 0; i < kMaxFiles; ++i) {
    files[i].to_be(block + i * File::kSize);
  }
  std::memcpy(block + kDirPadding, padding.data(), kPaddingSize);
  be::store16(block + kDirCounter, updateCounter);
  be::store16(block + kDirChecksum, checksum);
  be::store16(block + kDirChecksum + 2, checksumInverse);
}

bool Directory::valid() const {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  u16 sum = 0;
  u16 inv = 0;
  calculateChecksumBE(block.data(), kDirChecksum / 2, sum, inv);
  return sum == checksum && inv == checksumInverse;
}

void Directory::updateChecksum() {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  calculateChecksumBE(block.data(), kDirChecksum / 2, checksum, checksumInverse);
}

File* Directory::getFile(u32 index) { return index < kMaxFiles ? &files[index] : nullptr; }

File* Directory::getFile(const char* game, const char* maker, const char* name) {
  if (name_too_long(name)) {
    return nullptr;
  }
  for (File& entry : files) {
    if (!entry.isFree() && matches(entry, game, maker) && std::strncmp(entry.fileName.data(), name, 32) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

File* Directory::getFirstFreeFile(const char* game, const char* maker, const char* name) {
  for (File& entry : files) {
    if (entry.isFree()) {
      entry = File(name);
      if (given(game, 4)) {
        std::memcpy(entry.game.data(), game, 4);
      }
      if (given(maker, 2)) {
        std::memcpy(entry.maker.data(), maker, 2);
      }
      return &entry;
    }
  }
  return nullptr;
}

File* Directory::getFirstNonFreeFile(u32 start, const char* game, const char* maker) {
  for (u32 i = start; i < kMaxFiles; ++i) {
    if (!files[i].isFree() && matches(files[i], game, maker)) {
      return &files[i];
    }
  }
  return nullptr;
}

s32 Directory::indexForFile(const File* file) const {
  if (file < files.data() || file >= files.data() + files.size()) {
    return -1;
  }
  return static_cast<s32>(file - files.data());
}

s32 Directory::numFreeFiles() const {
  return static_cast<s32>(std::count_if(files.begin(), files.end(), [](const File& f) { return f.isFree(); }));
}

// Block allocation table

BlockAllocationTable::BlockAllocationTable(u32 blockCount) {
  freeBlocks = static_cast<u16>(blockCount - kSystemBlocks);
  lastAllocated = kSystemBlocks - 1;
  updateChecksum();
}

BlockAllocationTable BlockAllocationTable::from_be(const u8* block) {
  BlockAllocationTable table;
  table.checksum = be::load16(block + 0);
  table.checksumInverse = be::load16(block + 2);
  table.updateCounter = be::load16(block + 4);
  table.freeBlocks = be::load16(block + 6);
  table.lastAllocated = be::load16(block + 8);
  for (u32 i = 0; i < kMapEntries; ++i) {
    table.map[i] = be::load16(block + 10 + i * 2);
  }
  return table;
}

void BlockAllocationTable::to_be(u8* block) const {
  be::store16(block + 0, checksum);
  be::store16(block + 2, checksumInverse);
  be::store16(block + 4, updateCounter);
  be::store16(block + 6, freeBlocks);
  be::store16(block + 8, lastAllocated);
  for (u32 i = 0; i < kMapEntries; ++i) {
    be::store16(block + 10 + i * 2, map[i]);
  }
}

bool BlockAllocationTable::valid() const {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  u16 sum = 0;
  u16 inv = 0;
  calculateChecksumBE(block.data() + 4, (kBlockSize - 4) / 2, sum, inv);
  return sum == checksum && inv == checksumInverse;
}

void BlockAllocationTable::updateChecksum() {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  calculateChecksumBE(block.data() + 4, (kBlockSize - 4) / 2, checksum, checksumInverse);
}

u16 BlockAllocationTable::getNextBlock(u16 block) const {
  if (block < kSystemBlocks || block > 4086) {
    return kChainEnd;
  }
  return map[block - kSystemBlocks];
}

u16 BlockAllocationTable::nextFreeBlock(u16 maxBlock, u16 start) const {
  if (freeBlocks == 0) {
    return kNoBlock;
  }
  // A damaged lastAllocated may point below the data area; never index before the map.
  u32 from = std::max<u32>(start, kSystemBlocks);
  u32 end = std::min<u32>(maxBlock, kMapEntries);
  for (u32 block = from; block < end; ++block) {
    if (map[block - kSystemBlocks] == 0) {
      return static_cast<u16>(block);
    }
  }
  if (start >= kSystemBlocks + 1) {
    u32 wrapEnd = std::min<u32>(start, end);
    for (u32 block = kSystemBlocks; block < wrapEnd; ++block) {
      if (map[block - kSystemBlocks] == 0) {
        return static_cast<u16>(block);
      }
    }
  }
  return kNoBlock;
}

u16 BlockAllocationTable::allocateBlocks(u16 count, u16 maxBlock) {
  if (count == 0) {
    return kNoBlock;
  }
  u16 first = nextFreeBlock(maxBlock, static_cast<u16>(lastAllocated + 1));
  if (first == kNoBlock) {
    return kNoBlock;
  }
  u16 block = first;
  for (u16 i = 0; i < count; ++i) {
    map[block - kSystemBlocks] = kChainEnd;
    if (i + 1 == count) {
      break;
    }
    u16 next = nextFreeBlock(maxBlock, static_cast<u16>(block + 1));
    if (next == kNoBlock) {
      return kNoBlock;
    }
    map[block - kSystemBlocks] = next;
    block = next;
  }
  lastAllocated = block;
  freeBlocks = static_cast<u16>(freeBlocks - count);
  return first;
}

bool BlockAllocationTable::clear(u16 first, u16 count) {
  std::vector<u16> blocks;
  u16 block = first;
  while (block != 0 && block != kChainEnd) {
    // Only the blocks the map describes can be released; more blocks than asked for means a loop.
    if (block < kSystemBlocks || block > 4086 || blocks.size() >= count) {
      return false;
    }
    blocks.push_back(block);
    block = getNextBlock(block);
  }
  if (block == 0 || blocks.size() != count) {
    return false;
  }
  for (u16 b : blocks) {
    map[b - kSystemBlocks] = 0;
  }
  freeBlocks = static_cast<u16>(freeBlocks + count);
  return true;
}

bool collect_chain(const BlockAllocationTable& table, u16 first, u16 maxBlock, std::vector<u16>& blocks) {
  blocks.clear();
  const u32 end = std::min<u32>(maxBlock, 4087);
  const size_t dataBlocks = end > kSystemBlocks ? end - kSystemBlocks : 0;
  u16 block = first;
  while (block != kChainEnd) {
    if (block < kSystemBlocks || block >= end || blocks.size() >= dataBlocks) {
      return false;
    }
    blocks.push_back(block);
    u16 next = table.getNextBlock(block);
    if (next == 0) {
      return false;
    }
    block = next;
  }
  return true;
}

// Header

CardHeader::CardHeader()
    : formatTime(~u64{0}),
      clockBias(0xFFFFFFFF),
      language(0xFFFFFFFF),
      reservedWord(0xFFFFFFFF),
      device(0xFFFF),
      sizeMbits(0xFFFF),
      encoding(0xFFFF),
      reservedTail(0xFFFF),
      checksum(0xFFFF),
      checksumInverse(0xFFFF) {
  serial.fill(0xFF);
  padding.fill(0xFF);
  tail.fill(0xFF);
}

CardHeader CardHeader::from_be(const u8* b) {
  CardHeader h;
  std::memcpy(h.serial.data(), b, 12);
  h.formatTime = be::load64(b + 0x00C);
  h.clockBias = be::load32(b + 0x014);
  h.language = be::load32(b + 0x018);
  h.reservedWord = be::load32(b + 0x01C);
  h.device = be::load16(b + 0x020);
  h.sizeMbits = be::load16(b + 0x022);
  h.encoding = be::load16(b + 0x024);
  std::memcpy(h.padding.data(), b + 0x026, kPaddingSize);
  h.reservedTail = be::load16(b + 0x1FA);
  h.checksum = be::load16(b + 0x1FC);
  h.checksumInverse = be::load16(b + 0x1FE);
  std::memcpy(h.tail.data(), b + 0x200, kTailSize);
  return h;
}

void CardHeader::to_be(u8* b) const {
  std::memcpy(b, serial.data(), 12);
  be::store64(b + 0x00C, formatTime);
  be::store32(b + 0x014, clockBias);
  be::store32(b + 0x018, language);
  be::store32(b + 0x01C, reservedWord);
  be::store16(b + 0x020, device);
  be::store16(b + 0x022, sizeMbits);
  be::store16(b + 0x024, encoding);
  std::memcpy(b + 0x026, padding.data(), kPaddingSize);
  be::store16(b + 0x1FA, reservedTail);
  be::store16(b + 0x1FC, checksum);
  be::store16(b + 0x1FE, checksumInverse);
  std::memcpy(b + 0x200, tail.data(), kTailSize);
}

bool CardHeader::valid() const {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  u16 sum = 0;
  u16 inv = 0;
  calculateChecksumBE(block.data(), 0x1FC / 2, sum, inv);
  return sum == checksum && inv == checksumInverse;
}

void CardHeader::updateChecksum() {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  calculateChecksumBE(block.data(), 0x1FC / 2, checksum, checksumInverse);
}

u64 CardHeader::serialNumber() const {
  std::array<u8, kBlockSize> block;
  to_be(block.data());
  return be::load64(block.data()) ^ be::load64(block.data() + 8) ^ be::load64(block.data() + 16) ^
         be::load64(block.data() + 24);
}

// Status

void file_status(const File& entry, CardStat& stat) {
  std::memcpy(stat.fileName.data(), entry.fileName.data(), 32);
  stat.length = static_cast<u32>(entry.blockCount) * kBlockSize;
  stat.modifiedTime = entry.modifiedTime;
  stat.gameCode = entry.game;
  stat.makerCode = entry.maker;
  stat.bannerFormat = entry.bannerFlags;
  stat.iconAddress = entry.iconAddress;
  stat.iconFormats = entry.iconFormats;
  stat.iconSpeeds = entry.iconSpeeds;
  stat.commentAddress = entry.commentAddress;

  if (entry.iconAddress == 0xFFFFFFFF) {
    stat.bannerOffset = 0xFFFFFFFF;
    stat.bannerPaletteOffset = 0xFFFFFFFF;
    stat.iconOffsets.fill(0xFFFFFFFF);
    stat.iconPaletteOffset = 0xFFFFFFFF;
    stat.dataOffset = entry.commentAddress + 64;
    return;
  }
  const u32 banner = entry.bannerFlags & 3;
  stat.bannerOffset = entry.iconAddress;
  stat.bannerPaletteOffset = stat.bannerOffset + (banner == 2 ? 6144u : banner == 1 ? 3584u : 0u);
  stat.iconOffsets[0] = stat.bannerPaletteOffset + (banner == 1 ? 512u : 0u);
  bool anyPalette = false;
  u32 end = stat.iconOffsets[0];
  for (u32 i = 0; i < 8; ++i) {
    const u32 code = (entry.iconFormats >> (2 * i)) & 3;
    const u32 size = code == 1 ? 1024u : code == 2 ? 2048u : 0u;
    anyPalette = anyPalette || code == 1;
    end = stat.iconOffsets[i] + size;
    if (i < 7) {
      stat.iconOffsets[i + 1] = end;
    }
  }
  if (anyPalette) {
    stat.iconPaletteOffset = end;
    stat.dataOffset = end + 512;
  } else {
    stat.iconPaletteOffset = 0xFFFFFFFF;
    stat.dataOffset = end;
  }
}

}  // namespace dadaza::card
