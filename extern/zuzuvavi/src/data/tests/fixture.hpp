#pragma once
// Small folder trees for the data-folder tests: a made-up environment with its own folders, and tree
// builders and snapshots for migrations.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.hpp"
#include "zuzuvavi/data.hpp"

namespace data_test {

namespace fs = std::filesystem;

// One entry of a tree: a file ("name" with content), a folder ("name/") or a link ("name@target").
inline void build_tree(const fs::path& root, const std::vector<std::string>& entries) {
  fs::create_directories(root);
  for (const std::string& entry : entries) {
    if (entry.ends_with('/')) {
      fs::create_directories(root / entry.substr(0, entry.size() - 1));
    } else if (auto at = entry.find('@'); at != std::string::npos) {
      fs::path link = root / entry.substr(0, at);
      fs::create_directories(link.parent_path());
      fs::create_symlink(entry.substr(at + 1), link);
    } else {
      testing_support::write_file(root / entry, "data of " + entry);
    }
  }
}

// The tree in the same notation, sorted; links are not followed.
inline std::vector<std::string> snapshot(const fs::path& root) {
  std::vector<std::string> result;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(root, ec))) {
    return result;
  }
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string relative = it->path().lexically_relative(root).string();
    if (it->is_symlink()) {
      result.push_back(relative + "@" + fs::read_symlink(it->path()).string());
    } else if (it->is_directory()) {
      result.push_back(relative + "/");
    } else {
      result.push_back(relative);
    }
  }
  std::sort(result.begin(), result.end());
  return result;
}

inline zuzuvavi::data::MigrationRules host_like_rules() {
  zuzuvavi::data::MigrationRules rules;
  rules.directories = {"texture_replacements", "USA", "EUR", "JAP", "MemoryCardA.USA.raw.mods"};
  rules.files = {"config.json", "achievements.json", "imgui.ini"};
  rules.extensions = {".controller", ".vci"};
  rules.patterns = {{"MemoryCard", ".raw"}};
  return rules;
}

// Folders of a made-up desktop inside one temporary folder.
struct FakeDesktop {
  testing_support::TempDir root;
  fs::path preference = root.path() / "prefs" / "Vellumire";
  fs::path base = root.path() / "program";
  fs::path home = root.path() / "home";
  fs::path documents = root.path() / "home" / "Documents";
  std::vector<std::string> opened_urls;
  bool open_succeeds = true;

  FakeDesktop() {
    fs::create_directories(base);
    fs::create_directories(home);
  }

  zuzuvavi::data::detail::Environment environment() {
    zuzuvavi::data::detail::Environment env;
    env.preference_path = preference;
    env.base_path = base;
    env.home_path = home;
    env.documents_path = documents;
    env.open_url = [this](const std::string& url, std::string& error) {
      opened_urls.push_back(url);
      if (!open_succeeds) {
        error = "no handler";
      }
      return open_succeeds;
    };
    return env;
  }

  static zuzuvavi::data::Options options() {
    zuzuvavi::data::Options options;
    options.portable_directory = "data";
    options.migration = host_like_rules();
    return options;
  }

  zuzuvavi::data::Manager manager() { return zuzuvavi::data::Manager(options(), environment()); }
  zuzuvavi::data::Manager manager(zuzuvavi::data::Options o) { return zuzuvavi::data::Manager(std::move(o), environment()); }
  zuzuvavi::data::Manager manager(zuzuvavi::data::Options o, zuzuvavi::data::detail::Environment env) {
    return zuzuvavi::data::Manager(std::move(o), std::move(env));
  }
};

}  // namespace data_test
