#pragma once
// Writers of the sound layer's big-endian tables for tests: sequence collections (.bsc) and sound tables
// (.bst) with their items. Header-only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/audio_files.hpp"

namespace testing_support {

// A collection of sequence groups; `totalSizeDelta` is added to the stored total size (malformed files).
inline std::string write_bsc(const std::vector<std::vector<std::string>>& groups, int64_t totalSizeDelta = 0) {
  BeWriter w;
  w.bytes = "SC";
  w.u16(static_cast<uint16_t>(groups.size()));
  w.u32(0);
  const size_t groupOffsets = w.at();
  w.zeros(4 * groups.size());
  std::vector<size_t> seqOffsetSlots;
  for (size_t g = 0; g < groups.size(); ++g) {
    w.patch32(groupOffsets + 4 * g, static_cast<uint32_t>(w.at()));
    w.u32(static_cast<uint32_t>(groups[g].size()));
    for (size_t i = 0; i < groups[g].size(); ++i) {
      seqOffsetSlots.push_back(w.at());
      w.u32(0);
    }
  }
  size_t slot = 0;
  for (const auto& group : groups) {
    for (const std::string& seq : group) {
      w.align(4);
      w.patch32(seqOffsetSlots[slot++], static_cast<uint32_t>(w.at()));
      w.bytes += seq;
    }
  }
  w.align(4);
  w.patch32(4, static_cast<uint32_t>(static_cast<int64_t>(w.at()) + totalSizeDelta));
  return w.bytes;
}

struct BstItem {
  BstItem(uint8_t type_, std::string bytes_, std::string path_ = "", bool terminate_ = true)
      : type(type_), bytes(std::move(bytes_)), path(std::move(path_)), terminate(terminate_) {}

  uint8_t type = 0x51;
  // Empty: the entry's item offset is 0.
  std::string bytes;
  // For stream items: a path stored after the items, its offset written at item byte 4.
  std::string path;
  bool terminate = true;
};

struct BstGroup {
  bool present = true;
  std::vector<BstItem> items;
};

struct BstSection {
  bool present = true;
  std::vector<BstGroup> groups;
};

// Item images as the table stores them.
inline std::string bst_se_item(uint8_t priority, uint8_t volume, uint32_t swBits, float pitch) {
  BeWriter w;
  w.u8(priority);
  w.u8(volume);
  w.u16(0);
  w.u32(swBits);
  w.f32(pitch);
  return w.bytes;
}

inline std::string bst_seq_item(uint8_t priority, uint8_t volume, uint16_t resource) {
  BeWriter w;
  w.u8(priority);
  w.u8(volume);
  w.u16(resource);
  return w.bytes;
}

inline std::string bst_stream_item(uint8_t priority, uint8_t volume, uint16_t panMap) {
  BeWriter w;
  w.u8(priority);
  w.u8(volume);
  w.u16(panMap);
  w.u32(0);
  return w.bytes;
}

inline std::string write_bst(const std::vector<BstSection>& sections) {
  BeWriter w;
  w.tag("BST ");
  w.zeros(8);
  w.u32(16);
  w.u32(static_cast<uint32_t>(sections.size()));
  const size_t sectionSlots = w.at();
  w.zeros(4 * sections.size());
  struct Pending {
    size_t entry;
    const BstItem* item;
  };
  std::vector<Pending> pending;
  for (size_t s = 0; s < sections.size(); ++s) {
    if (!sections[s].present) {
      continue;
    }
    w.patch32(sectionSlots + 4 * s, static_cast<uint32_t>(w.at()));
    w.u32(static_cast<uint32_t>(sections[s].groups.size()));
    const size_t groupSlots = w.at();
    w.zeros(4 * sections[s].groups.size());
    for (size_t g = 0; g < sections[s].groups.size(); ++g) {
      const BstGroup& group = sections[s].groups[g];
      if (!group.present) {
        continue;
      }
      w.patch32(groupSlots + 4 * g, static_cast<uint32_t>(w.at()));
      w.u32(static_cast<uint32_t>(group.items.size()));
      w.u32(0);
      for (const BstItem& item : group.items) {
        pending.push_back({w.at(), &item});
        w.u32(static_cast<uint32_t>(item.type) << 24);
      }
    }
  }
  for (const Pending& p : pending) {
    if (p.item->bytes.empty()) {
      continue;
    }
    w.align(4);
    const size_t at = w.at();
    w.patch32(p.entry, (static_cast<uint32_t>(p.item->type) << 24) | static_cast<uint32_t>(at));
    w.bytes += p.item->bytes;
    if (!p.item->path.empty()) {
      const size_t pathAt = w.at();
      w.bytes += p.item->path;
      if (p.item->terminate) {
        w.u8(0);
      }
      w.patch32(at + 4, static_cast<uint32_t>(pathAt));
    }
  }
  if (pending.empty() || pending.back().item->terminate) {
    w.align(4);
  }
  return w.bytes;
}

}  // namespace testing_support
