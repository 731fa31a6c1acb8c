#pragma once
// The archives' lookup tables: per directory, the first entry of each stored name and hash; the loaded
// addresses found so far; and whether the archive's loose-file folder exists in this overlay generation.
#include <absl/container/flat_hash_map.h>

#include <mutex>
#include <vector>

#include "narwick/types.h"

class JKRArchiveLookup {
 public:
  static constexpr u32 kNoLink = 0xFFFFFFFFu;
  static u64 nameKey(u32 node, u16 hash) { return (static_cast<u64>(node) << 16) | hash; }

  // A node's entries of one stored hash, in entry order: the first link's place by (node, hash), and
  // each link's next.
  struct NameLink {
    u32 entry;
    u32 next;
  };
  absl::flat_hash_map<u64, u32> names;
  std::vector<NameLink> links;
  bool namesBuilt = false;

  std::mutex addressLock;
  absl::flat_hash_map<const void*, u32> byAddress;
  bool addressesSeeded = false;
  // Two entries share data: an address may belong to more than one, and only the scan picks the first.
  bool sharedData = false;

  u64 looseGeneration = ~0ull;
  bool looseFolder = true;
};
