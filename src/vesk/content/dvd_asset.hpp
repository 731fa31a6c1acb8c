#pragma once
// Reads of data tables that lived inside the console executables: from the disc's main executable by a
// per-version address, and from the HD edition's executable by an address hint or a byte pattern.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "vesk/content/version.hpp"

namespace vesk {

struct OffsetVersion {
  version::GameVersion version;
  uint32_t offset;  // a file offset or a virtual address, by use
};

// The offset of the running game version; a version missing from the list ends the program.
uint32_t GetOffsetForVersion(std::initializer_list<OffsetVersion> offsets);

// Main executable of the mounted disc.
void EnsureNwkParsed();
int32_t NwkVaToFileOffset(uint32_t address);
bool LoadNwkAsset(void* destination, std::initializer_list<OffsetVersion> addresses, int32_t size);

// Modules of the disc: a module file read from the version's offset, or a module in the module archive
// "RELS.arc" by resource type and name. Data missing for the running version ends the program.
bool LoadRelAsset(void* destination, const char* fileName, std::initializer_list<OffsetVersion> offsets,
                  int32_t size);
bool LoadArchivedRelAsset(void* destination, uint32_t type, const char* name,
                          std::initializer_list<OffsetVersion> offsets, int32_t size);

// HD edition's executable; false (never fatal) when it is missing, so callers fall back to the disc.
bool LoadRpxAsset(void* destination, uint32_t addressHint, int32_t size, const uint8_t* pattern,
                  size_t patternLength, bool alignedSearch);

namespace detail {
uint16_t read_be16(const uint8_t* p);
uint32_t read_be32(const uint8_t* p);
// Forgets the parsed executables, as at program start.
void reset_embedded_assets();
}  // namespace detail

}  // namespace vesk
