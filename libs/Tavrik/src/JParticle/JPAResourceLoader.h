#pragma once
// Reads a particle container ("JPAC2-10") into a resource manager.
#include "narwick/types.h"

class JPAResourceManager;

class JPAResourceLoader {
 public:
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kEntryHeadSize = 8;
  static constexpr u32 kBlockHeadSize = 8;
  static constexpr u32 kTextureHeadSize = 32;

  JPAResourceLoader(const u8* data, JPAResourceManager* manager);
  JPAResourceLoader(const u8* data, u32 size, JPAResourceManager* manager);

  // Loads only when bytes 4 to 7 are "2-10". The first form trusts the data's own sizes; the second reads
  // nothing at or past `size`. A container whose frame does not hold together loads nothing; an effect
  // whose blocks are malformed or use undefined kinds is left out. True when everything was loaded.
  bool load_jpc(const u8* data, JPAResourceManager* manager);
  bool load_jpc(const u8* data, u32 size, JPAResourceManager* manager);
};
