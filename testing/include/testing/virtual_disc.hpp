#pragma once
// A disc made of files in memory, mounted through the SDK layer's virtual source, with reads that can
// be made to fail a number of times, and loose overlay files. Header-only: include it only from test
// programs that link the DVD layer (dadaza_narwick_dvd).
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "narwick/dvd.h"

namespace testing_support {

class VirtualDisc {
 public:
  VirtualDisc() = default;
  VirtualDisc(const VirtualDisc&) = delete;
  VirtualDisc& operator=(const VirtualDisc&) = delete;
  ~VirtualDisc() {
    if (m_overlaysApplied) {
      dadaza_dvd_overlay_files(nullptr, 0, nullptr);
    }
    dadaza_dvd_close();
  }

  VirtualDisc& file(const std::string& path, std::string bytes) {
    m_files[path].bytes = std::move(bytes);
    return *this;
  }
  // The next `count` reads of the file fail.
  VirtualDisc& failing_reads(const std::string& path, int count) {
    find(path).failures = count;
    return *this;
  }
  // Every read of the file fails.
  VirtualDisc& broken(const std::string& path) { return failing_reads(path, 1 << 30); }
  int reads(const std::string& path) { return find(path).reads; }

  bool mount() {
    std::vector<DadazaOverlayFile> files;
    for (auto& [path, entry] : m_files) {
      files.push_back(DadazaOverlayFile{path.c_str(), &entry, entry.bytes.size()});
    }
    return dadaza_dvd_open_virtual(files.data(), files.size(), &callbacks(), "KQ4E77") != FALSE;
  }

  // Loose files merged into the mounted disc's file table; replaces any set given before.
  void overlays(const std::map<std::string, std::string>& files) {
    m_overlays.clear();
    for (const auto& [path, bytes] : files) {
      m_overlays[path].bytes = bytes;
    }
    std::vector<DadazaOverlayFile> list;
    for (auto& [path, entry] : m_overlays) {
      list.push_back(DadazaOverlayFile{path.c_str(), &entry, entry.bytes.size()});
    }
    dadaza_dvd_overlay_callbacks(&callbacks());
    dadaza_dvd_overlay_files(list.data(), list.size(), nullptr);
    m_overlaysApplied = true;
  }

 private:
  struct Entry {
    std::string bytes;
    int failures = 0;
    int reads = 0;
  };
  struct Handle {
    Entry* entry;
    size_t position = 0;
  };

  Entry& find(const std::string& path) { return m_files[path]; }

  static void* open(void* user) { return new Handle{static_cast<Entry*>(user)}; }
  static void close(void* handle) { delete static_cast<Handle*>(handle); }
  static s64 read(void* handle, void* destination, u64 count) {
    auto* h = static_cast<Handle*>(handle);
    ++h->entry->reads;
    if (h->entry->failures > 0) {
      --h->entry->failures;
      return -1;
    }
    if (h->position >= h->entry->bytes.size()) {
      return 0;
    }
    const size_t n = std::min<size_t>(count, h->entry->bytes.size() - h->position);
    std::memcpy(destination, h->entry->bytes.data() + h->position, n);
    h->position += n;
    return static_cast<s64>(n);
  }
  static s64 seek(void* handle, s64 offset, s32 whence) {
    auto* h = static_cast<Handle*>(handle);
    if (whence != 0 || offset < 0) {
      return -1;
    }
    h->position = static_cast<size_t>(offset);
    return offset;
  }
  static const DadazaOverlayCallbacks& callbacks() {
    static const DadazaOverlayCallbacks instance{open, close, read, seek};
    return instance;
  }

  std::map<std::string, Entry> m_files;
  std::map<std::string, Entry> m_overlays;
  bool m_overlaysApplied = false;
};

}  // namespace testing_support
