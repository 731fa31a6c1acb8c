#pragma once
// The archives' lookup tables: per directory, the first entry of each stored name and hash; the loaded
// addresses found so far; and whether the archive's loose-file folder exists in this overlay generation.
#include <absl/container/flat_hash_map.h>

#include <mutex>
#include <string>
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
    // The entry's stored name and its length, read once when the table is built.
    const char* name;
    u32 length;
  };
  absl::flat_hash_map<u64, u32> names;
  std::vector<NameLink> links;
  bool namesBuilt = false;
  // Whole lower-case paths from the root to the file entry the component walk finds for them, for the
  // paths the walk answers without special cases (no dot entries, no long names, no stored '/' or upper
  // case); any other path is walked.
  absl::flat_hash_map<std::string, u32> paths;
  bool pathsBuilt = false;
  static constexpr u32 kMaxPathDepth = 32;
  static constexpr u32 kMaxPathLength = 511;

  std::mutex addressLock;
  absl::flat_hash_map<const void*, u32> byAddress;
  bool addressesSeeded = false;
  // Two entries share data: an address may belong to more than one, and only the scan picks the first.
  bool sharedData = false;

  u64 looseGeneration = ~0ull;
  bool looseFolder = true;
};
