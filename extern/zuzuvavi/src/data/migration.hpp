#pragma once
// Moving the data of an earlier folder into the data folder: only what the rules name, never overwriting,
// by rename where possible and by copy and delete where not. Problems are logged and counted; nothing throws.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zuzuvavi/data.hpp"

namespace zuzuvavi::data::detail {

struct MigrationCounts {
  uint64_t directories_moved = 0;
  uint64_t files_moved = 0;
  uint64_t symlinks_moved = 0;
  uint64_t sources_removed = 0;
  uint64_t empty_directories_removed = 0;
  uint64_t existing_targets_skipped = 0;
  uint64_t descriptors_skipped = 0;
  uint64_t inside_target_skipped = 0;
  uint64_t unmatched_skipped = 0;
  uint64_t failures = 0;

  // An existing target was skipped or something failed: the move must be tried again.
  bool incomplete() const { return existing_targets_skipped != 0 || failures != 0; }
};

// What the source folder is to the application. Only a legacy preference folder is ours to remove once this
// migration has emptied it; an earlier data folder may be a folder of the user's (their documents).
enum class MigrationSource : uint32_t {
  PreviousFolder = 0,
  LegacyPreferenceFolder = 1,
};

MigrationCounts migrate_directory(const std::filesystem::path& source, const std::filesystem::path& target,
                                  const std::filesystem::path& protected_folder, const MigrationRules& rules,
                                  MigrationSource kind);

bool matches_migration_rules(const std::filesystem::path& entry, const std::filesystem::path& source,
                             const MigrationRules& rules, bool is_directory);
bool is_same_or_inside(const std::filesystem::path& folder, const std::filesystem::path& path);
bool path_exists_or_symlink(const std::filesystem::path& path);
bool contains(const std::vector<std::string>& list, std::string_view text);

}  // namespace zuzuvavi::data::detail
