#include "migration.hpp"

#include <algorithm>
#include <iterator>
#include <set>
#include <system_error>

#include "backend.hpp"
#include "paths.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace fs = std::filesystem;

namespace zuzuvavi::data::detail {
namespace {

const Log MigrationLog("zuzuvavi::data");

std::string migration_text(const fs::path& path) { return io::fs_path_to_string(path); }

// `path` is `folder` or lies inside it; both already normalized.
bool normalized_inside(const fs::path& folder, const fs::path& path) {
  fs::path relative = path.lexically_relative(folder);
  if (relative.empty()) {
    return path == folder;
  }
  if (relative == ".") {
    return true;
  }
  if (relative.is_absolute()) {
    return false;
  }
  return *relative.begin() != "..";
}

// The entry's own place: its folder resolved, the entry itself not, so a link is judged where it lies.
fs::path normalized_entry(const fs::path& entry) { return normalized_path(entry.parent_path()) / entry.filename(); }

struct Migration {
  MigrationCounts counts;
  // Source folders out of which this migration took something; only these (and the folders they leave
  // empty above them) may be removed afterwards.
  std::set<fs::path> touched;

  void moved_out(const fs::path& entry) { touched.insert(entry.parent_path()); }

  bool try_rename_entry(const fs::path& entry, const fs::path& destination) {
    if (path_exists_or_symlink(destination)) {
      return false;
    }
    std::error_code ec;
    fs::create_directories(destination.parent_path(), ec);
    if (ec) {
      return false;
    }
    fs::rename(entry, destination, ec);
    return !ec;
  }

  bool ensure_parent(const fs::path& destination) {
    std::error_code ec;
    fs::path parent = destination.parent_path();
    fs::create_directories(parent, ec);
    if (ec) {
      ++counts.failures;
      MigrationLog.warn("Failed to create migration target parent '{}': {}", migration_text(parent), ec.message());
      return false;
    }
    return true;
  }

  void remove_migrated_source(const fs::path& entry) {
    std::error_code ec;
    if (fs::remove(entry, ec)) {
      ++counts.sources_removed;
      moved_out(entry);
      return;
    }
    ++counts.failures;
    MigrationLog.warn("Migrated '{}' but failed to remove the source: {}", migration_text(entry),
             ec ? ec.message() : std::string("source still exists"));
  }

  void migrate_regular_file(const fs::path& entry, const fs::path& destination) {
    if (path_exists_or_symlink(destination)) {
      ++counts.existing_targets_skipped;
      return;
    }
    if (try_rename_entry(entry, destination)) {
      ++counts.files_moved;
      ++counts.sources_removed;
      moved_out(entry);
      return;
    }
    if (!ensure_parent(destination)) {
      return;
    }
    std::error_code ec;
    bool copied = fs::copy_file(entry, destination, fs::copy_options::skip_existing, ec);
    if (ec) {
      ++counts.failures;
      MigrationLog.warn("Failed to migrate file '{}' to '{}': {}", migration_text(entry), migration_text(destination), ec.message());
      // A half-copied file must not pass for the data at the next start; the source still holds it all.
      std::error_code ignored;
      fs::remove(destination, ignored);
      return;
    }
    if (copied) {
      ++counts.files_moved;
      remove_migrated_source(entry);
    } else {
      ++counts.existing_targets_skipped;
    }
  }

  void migrate_symlink(const fs::path& entry, const fs::path& destination) {
    if (path_exists_or_symlink(destination)) {
      ++counts.existing_targets_skipped;
      return;
    }
    if (!ensure_parent(destination)) {
      return;
    }
    std::error_code ec;
    fs::copy_symlink(entry, destination, ec);
    if (ec) {
      ++counts.failures;
      MigrationLog.warn("Failed to migrate symlink '{}' to '{}': {}", migration_text(entry), migration_text(destination), ec.message());
      return;
    }
    ++counts.symlinks_moved;
    remove_migrated_source(entry);
  }

  // Removes, deepest first, the touched folders and their parents up to the source that are empty now.
  void remove_emptied_directories(const fs::path& root, bool may_remove_root, const fs::path& protected_folder) {
    std::set<fs::path> candidates;
    for (const fs::path& folder : touched) {
      for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        if (p == root) {
          if (may_remove_root) {
            candidates.insert(p);
          }
          break;
        }
        if (!normalized_inside(root, p) || !candidates.insert(p).second) {
          break;
        }
      }
    }
    std::vector<fs::path> ordered(candidates.begin(), candidates.end());
    auto depth = [](const fs::path& p) { return std::distance(p.begin(), p.end()); };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const fs::path& a, const fs::path& b) { return depth(a) > depth(b); });
    fs::path normalized_protected = protected_folder.empty() ? fs::path() : normalized_path(protected_folder);
    for (const fs::path& folder : ordered) {
      std::error_code ec;
      fs::file_status status = fs::symlink_status(folder, ec);
      if (ec || !fs::is_directory(status) || !fs::is_empty(folder, ec) || ec) {
        continue;
      }
      if (!normalized_protected.empty() && normalized_path(folder) == normalized_protected) {
        continue;
      }
      if (fs::remove(folder, ec)) {
        ++counts.empty_directories_removed;
      }
    }
  }
};

}  // namespace

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool path_exists_or_symlink(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  if (ec) {
    return false;
  }
  return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

bool is_same_or_inside(const fs::path& folder, const fs::path& path) {
  return normalized_inside(normalized_path(folder), normalized_path(path));
}

bool matches_migration_rules(const fs::path& entry, const fs::path& source, const MigrationRules& rules,
                             bool is_directory) {
  fs::path relative = entry.lexically_relative(source);
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
    return false;
  }
  if (contains(rules.directories, io::fs_path_to_string(*relative.begin()))) {
    return true;
  }
  if (is_directory || std::distance(relative.begin(), relative.end()) > 1) {
    return false;
  }
  std::string name = io::fs_path_to_string(relative.filename());
  if (contains(rules.files, name) || contains(rules.extensions, io::fs_path_to_string(relative.extension()))) {
    return true;
  }
  return std::any_of(rules.patterns.begin(), rules.patterns.end(), [&](const FilenamePattern& pattern) {
    return name.starts_with(pattern.prefix) && name.ends_with(pattern.suffix);
  });
}

MigrationCounts migrate_directory(const fs::path& source, const fs::path& target, const fs::path& protected_folder,
                                  const MigrationRules& rules, MigrationSource kind) {
  Migration m;
  if (source.empty() || target.empty() || same_path(source, target)) {
    return m.counts;
  }
  const fs::path root = without_trailing_separator(source);
  std::error_code ec;
  fs::file_status status = fs::status(root, ec);
  if (status.type() == fs::file_type::not_found) {
    return m.counts;
  }
  if (ec) {
    m.counts.failures = 1;
    MigrationLog.warn("Failed to inspect migration source '{}': {}", migration_text(root), ec.message());
    return m.counts;
  }
  fs::create_directories(target, ec);
  if (ec) {
    m.counts.failures = 1;
    MigrationLog.warn("Failed to create migration target '{}': {}", migration_text(target), ec.message());
    return m.counts;
  }
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    m.counts.failures = 1;
    MigrationLog.warn("Failed to begin migration scan for '{}': {}", migration_text(root), ec.message());
    return m.counts;
  }

  const fs::path normalized_target = normalized_path(target);
  // Only a target inside the source can be met by the scan. A source inside the target (an old preference
  // folder under a new custom folder) is moved like any other.
  const bool target_in_source = normalized_inside(normalized_path(root), normalized_target);

  for (const fs::recursive_directory_iterator end; it != end;) {
    const fs::path entry = it->path();
    fs::file_status own = fs::symlink_status(entry, ec);
    if (ec) {
      ++m.counts.failures;
      MigrationLog.warn("Failed to inspect migration source '{}': {}", migration_text(entry), ec.message());
    } else {
      const bool is_directory = own.type() == fs::file_type::directory;
      const fs::path relative = entry.lexically_relative(root);
      if (target_in_source && normalized_inside(normalized_target, normalized_entry(entry))) {
        ++m.counts.inside_target_skipped;
        if (is_directory) {
          it.disable_recursion_pending();
        }
      } else if (relative.native() == kDescriptorFileName) {
        ++m.counts.descriptors_skipped;
        if (is_directory) {
          it.disable_recursion_pending();
        }
      } else if (!matches_migration_rules(entry, root, rules, is_directory)) {
        ++m.counts.unmatched_skipped;
        if (is_directory) {
          it.disable_recursion_pending();
        }
      } else {
        const fs::path destination = target / relative;
        switch (own.type()) {
          case fs::file_type::symlink:
            m.migrate_symlink(entry, destination);
            break;
          case fs::file_type::directory:
            if (m.try_rename_entry(entry, destination)) {
              ++m.counts.directories_moved;
              ++m.counts.sources_removed;
              m.moved_out(entry);
              it.disable_recursion_pending();
            } else {
              std::error_code create_error;
              fs::create_directories(destination, create_error);
              if (create_error) {
                ++m.counts.failures;
                MigrationLog.warn("Failed to create migration target directory '{}': {}", migration_text(destination),
                         create_error.message());
                it.disable_recursion_pending();
              } else {
                ++m.counts.directories_moved;
              }
            }
            break;
          case fs::file_type::regular:
            m.migrate_regular_file(entry, destination);
            break;
          default:
            ++m.counts.unmatched_skipped;
            break;
        }
      }
    }
    ec.clear();
    it.increment(ec);
    if (ec) {
      ++m.counts.failures;
      MigrationLog.warn("Migration scan error under '{}': {}", migration_text(root), ec.message());
      ec.clear();
    }
  }

  const bool may_remove_root = kind == MigrationSource::LegacyPreferenceFolder;
  m.remove_emptied_directories(root, may_remove_root, protected_folder);

  const MigrationCounts& c = m.counts;
  if (c.files_moved != 0 || c.symlinks_moved != 0 || c.sources_removed != 0 || c.existing_targets_skipped != 0 ||
      c.failures != 0) {
    MigrationLog.info(
        "Finished data migration from '{}' to '{}': {} files, {} symlinks, {} sources removed, {} existing "
        "targets skipped, {} failures",
        migration_text(root), migration_text(target), c.files_moved, c.symlinks_moved, c.sources_removed, c.existing_targets_skipped,
        c.failures);
  }
  return m.counts;
}

}  // namespace zuzuvavi::data::detail
