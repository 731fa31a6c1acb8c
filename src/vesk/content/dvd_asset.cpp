#include "vesk/content/dvd_asset.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRDvdRipper.h"
#include "c/c_dylink.h"
#include "narwick/dvd.h"
#include "vesk/avhd/sxa_archive.hpp"
#include "vesk/content/hd_content.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk {
namespace {

const zuzuvavi::Log VeskLog("vesk");

constexpr uint32_t kNwkMinSize = 256;
constexpr int kNwkSections = 18;
constexpr size_t kElfHeaderSize = 52;
constexpr uint32_t kElfSectionHeaderMin = 40;
constexpr uint32_t kRpxCompressed = 0x08000000;
constexpr uint32_t kRpxDataStart = 0x10000000;
constexpr uint32_t kRpxDataEnd = 0x1FFFFFFF;
// A compressed section states its own inflated length; no data section of the executable comes near this.
constexpr uint32_t kMaxInflatedSection = 256u << 20;

struct NwkSection {
  uint32_t fileOffset;
  uint32_t address;
  uint32_t size;
};

const uint8_t* s_nwk = nullptr;
uint32_t s_nwkSize = 0;
std::vector<NwkSection> s_nwkSections;

struct RpxSection {
  uint32_t address;
  std::vector<uint8_t> data;
};

std::vector<RpxSection> s_rpxSections;
bool s_rpxTried = false;

bool s_relsMountTried = false;

// The bytes a module file holds: its decompressed size when it is stored compressed.
uint64_t rel_file_length(JKRDvdFile& file) {
  alignas(32) u8 header[32] = {};
  const s32 read = JKRDvdRipperRead(&file, header, sizeof(header), 0);
  const JKRCompression kind =
      read >= 8 ? JKRDecomp::checkCompressed(header, static_cast<u32>(read)) : COMPRESSION_NONE;
  if (kind == COMPRESSION_YAZ0 || kind == COMPRESSION_YAY0) {
    return JKRDecompExpandSize(header);
  }
  return static_cast<uint64_t>(file.getFileSize());
}

bool is_elf(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= kElfHeaderSize && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

std::optional<std::vector<uint8_t>> read_host_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    return std::vector<uint8_t>();
  }
  return bytes;
}

void parse_rpx(const std::vector<uint8_t>& elf, const std::string& source) {
  using detail::read_be16;
  using detail::read_be32;
  const uint64_t tableOffset = read_be32(elf.data() + 32);
  const uint32_t entrySize = read_be16(elf.data() + 46);
  const uint32_t count = read_be16(elf.data() + 48);
  if (entrySize < kElfSectionHeaderMin || elf.size() < tableOffset + uint64_t(count) * entrySize) {
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* h = elf.data() + tableOffset + uint64_t(i) * entrySize;
    uint32_t flags = read_be32(h + 8);
    uint32_t address = read_be32(h + 12);
    uint64_t offset = read_be32(h + 16);
    uint64_t size = read_be32(h + 20);
    if (address == 0 || size == 0 || address < kRpxDataStart || address > kRpxDataEnd) {
      continue;
    }
    if (offset + size > elf.size()) {
      continue;
    }
    const uint8_t* bytes = elf.data() + offset;
    RpxSection section{address, {}};
    if ((flags & kRpxCompressed) != 0) {
      if (size < 5) {
        continue;
      }
      uint32_t inflated = read_be32(bytes);
      if (inflated > kMaxInflatedSection) {
        continue;
      }
      section.data.resize(inflated);
      uLongf produced = inflated;
      int result = uncompress(section.data.data(), &produced, bytes + 4, static_cast<uLong>(size - 4));
      if (result != Z_OK || produced != inflated) {
        continue;
      }
    } else {
      section.data.assign(bytes, bytes + size);
    }
    s_rpxSections.push_back(std::move(section));
  }
  VeskLog.info("dvd_asset: loaded {} data sections from {}", s_rpxSections.size(), source);
}

bool EnsureRpxParsed() {
  if (s_rpxTried) {
    return !s_rpxSections.empty();
  }
  s_rpxTried = true;
  std::filesystem::path content = avhd_content_path();
  if (content.empty()) {
    return false;
  }
  std::string contentText = zuzuvavi::io::fs_path_to_string(content);
  if (avhd::is_sxa_path(content)) {
    std::optional<std::vector<uint8_t>> bytes;
    if (auto archive = avhd::open_sxa_cached(content)) {
      bytes = archive->readCodeFile("Yelvina.rpx");
    }
    if (!bytes || !is_elf(*bytes)) {
      VeskLog.warn("dvd_asset: Yelvina.rpx not found or invalid in .sxa '{}'", contentText);
      return false;
    }
    parse_rpx(*bytes, contentText + "::code/Yelvina.rpx");
  } else {
    // The edition keeps "code" beside "content".
    std::filesystem::path exe = content.parent_path() / "code" / "Yelvina.rpx";
    std::optional<std::vector<uint8_t>> bytes = read_host_file(exe);
    if (!bytes) {
      VeskLog.warn("dvd_asset: Yelvina.rpx not found at {}", zuzuvavi::io::fs_path_to_string(exe));
      return false;
    }
    if (!is_elf(*bytes)) {
      return false;
    }
    parse_rpx(*bytes, zuzuvavi::io::fs_path_to_string(exe));
  }
  return !s_rpxSections.empty();
}

bool starts_with(const uint8_t* data, const uint8_t* pattern, size_t length) {
  return data[0] == pattern[0] && std::memcmp(data, pattern, length) == 0;
}

bool search(void* destination, uint32_t hint, size_t size, const uint8_t* pattern, size_t patternLength,
            bool aligned) {
  for (const RpxSection& section : s_rpxSections) {
    if (section.data.size() < size) {
      continue;
    }
    for (size_t i = 0; i + size <= section.data.size(); ++i) {
      uint64_t address = uint64_t(section.address) + i;
      if (aligned && address % 32 != 0) {
        continue;
      }
      if (!starts_with(section.data.data() + i, pattern, patternLength)) {
        continue;
      }
      std::memcpy(destination, section.data.data() + i, size);
      VeskLog.info("dvd_asset: pattern-matched RPX asset at 0x{:08X} (hint 0x{:08X})", address, hint);
      return true;
    }
  }
  return false;
}

}  // namespace

namespace detail {

uint16_t read_be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t read_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void reset_embedded_assets() {
  s_nwk = nullptr;
  s_nwkSize = 0;
  s_nwkSections.clear();
  s_rpxSections.clear();
  s_rpxTried = false;
  s_relsMountTried = false;
}

}  // namespace detail

uint32_t GetOffsetForVersion(std::initializer_list<OffsetVersion> offsets) {
  version::GameVersion running = version::getGameVersion();
  for (const OffsetVersion& entry : offsets) {
    if (entry.version == running) {
      return entry.offset;
    }
  }
  VeskLog.fatal("Unable to find offset for this game version!");
}

void EnsureNwkParsed() {
  if (s_nwk != nullptr) {
    return;
  }
  u32 size = 0;
  const void* bytes = DVDGetNWKLocation(&size);
  if (bytes == nullptr || size < kNwkMinSize) {
    VeskLog.fatal("dvd_asset: DVDGetNWKLocation failed (size={})", size);
  }
  s_nwk = static_cast<const uint8_t*>(bytes);
  s_nwkSize = size;
  s_nwkSections.clear();
  for (int i = 0; i < kNwkSections; ++i) {
    NwkSection section{detail::read_be32(s_nwk + 0x00 + i * 4), detail::read_be32(s_nwk + 0x48 + i * 4),
                       detail::read_be32(s_nwk + 0x90 + i * 4)};
    if (section.fileOffset != 0 && section.size != 0) {
      s_nwkSections.push_back(section);
    }
  }
}

int32_t NwkVaToFileOffset(uint32_t address) {
  EnsureNwkParsed();
  for (const NwkSection& section : s_nwkSections) {
    if (section.address <= address && uint64_t(address) < uint64_t(section.address) + section.size) {
      return static_cast<int32_t>(address - section.address + section.fileOffset);
    }
  }
  VeskLog.fatal("dvd_asset: VA 0x{:08X} not found in any NWK section", address);
}

bool LoadNwkAsset(void* destination, std::initializer_list<OffsetVersion> addresses, int32_t size) {
  uint32_t address = GetOffsetForVersion(addresses);
  int32_t offset = NwkVaToFileOffset(address);
  if (offset < 0) {
    return false;
  }
  if (size > 0 && int64_t(offset) + size <= int64_t(s_nwkSize)) {
    std::memcpy(destination, s_nwk + offset, static_cast<size_t>(size));
    return true;
  }
  VeskLog.fatal("dvd_asset: NWK read out of range (offset={:#x} size={:#x} nwkSize={})", offset, size, s_nwkSize);
}

bool LoadRelAsset(void* destination, const char* fileName, std::initializer_list<OffsetVersion> offsets,
                  int32_t size) {
  const uint32_t offset = GetOffsetForVersion(offsets);
  JKRDvdFile file(fileName);
  // The read must lie inside the module: a short module would leave the caller's table half filled.
  if (!file.isAvailable() || size <= 0 || uint64_t(offset) + uint64_t(size) > rel_file_length(file) ||
      JKRDvdRipper::loadToMainRAM(&file, static_cast<u8*>(destination), EXPAND_SWITCH_UNKNOWN1,
                                  static_cast<u32>(size), nullptr, JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset,
                                  nullptr, nullptr) == nullptr) {
    VeskLog.fatal("dvd_asset: failed to load {} (offset={:#x} size={:#x})", fileName, offset, size);
  }
  return true;
}

bool LoadArchivedRelAsset(void* destination, uint32_t type, const char* name,
                          std::initializer_list<OffsetVersion> offsets, int32_t size) {
  JKRArchive* archive = DynamicModuleControl::sArchive;
  if (archive == nullptr && !s_relsMountTried) {
    s_relsMountTried = true;
    DynamicModuleControl::initialize();
    archive = DynamicModuleControl::sArchive;
  }
  if (archive == nullptr) {
    VeskLog.fatal("dvd_asset: RELS archive not mounted");
  }
  const uint32_t offset = GetOffsetForVersion(offsets);
  const void* resource = archive->getResource(type, name);
  if (resource == nullptr) {
    VeskLog.fatal("dvd_asset: {} not found in RELS archive", name);
  }
  // A member decompressed on its way in holds its expanded size; one still as stored, its stored size.
  uint64_t available = archive->getResSize(resource);
  if (JKRDecomp::checkCompressed(static_cast<const u8*>(resource), static_cast<u32>(std::min<uint64_t>(available, 4))) ==
      COMPRESSION_NONE) {
    available = std::max<uint64_t>(available, archive->getExpandedResSize(resource));
  }
  if (size <= 0 || uint64_t(offset) + uint64_t(size) > available) {
    VeskLog.fatal("dvd_asset: {} in RELS archive too short (offset={:#x} size={:#x} length={})", name, offset, size,
                  available);
  }
  std::memcpy(destination, static_cast<const u8*>(resource) + offset, static_cast<size_t>(size));
  return true;
}

bool LoadRpxAsset(void* destination, uint32_t addressHint, int32_t size, const uint8_t* pattern,
                  size_t patternLength, bool alignedSearch) {
  if (destination == nullptr || size <= 0 || !EnsureRpxParsed()) {
    return false;
  }
  const size_t wanted = static_cast<size_t>(size);
  const bool hasPattern = pattern != nullptr && patternLength != 0;
  const bool patternFits = hasPattern && patternLength <= wanted;
  if (addressHint != 0 && (!hasPattern || patternFits)) {
    for (const RpxSection& section : s_rpxSections) {
      if (addressHint < section.address) {
        continue;
      }
      uint64_t start = uint64_t(addressHint) - section.address;
      if (section.data.size() < start + wanted) {
        continue;
      }
      const uint8_t* at = section.data.data() + start;
      if (!hasPattern) {
        std::memcpy(destination, at, wanted);
        return true;
      }
      if (std::memcmp(at, pattern, patternLength) == 0) {
        std::memcpy(destination, at, wanted);
        return true;
      }
    }
  }
  if (!patternFits) {
    return false;
  }
  if (alignedSearch && search(destination, addressHint, wanted, pattern, patternLength, true)) {
    return true;
  }
  return search(destination, addressHint, wanted, pattern, patternLength, false);
}

}  // namespace vesk
