// Archive lookups: prepared names, directories, paths, types, names, indices, ids and addresses.
#include <cstring>
#include <string>
#include <string_view>

#include <absl/strings/string_view.h>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRArchiveLookup.h"

namespace {

u16 hash_step(u16 hash, char c) { return static_cast<u16>(hash * 3 + static_cast<u8>(c)); }

// The program keeps the "C" locale, where only A to Z have lower-case forms.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void JKRArchive::CArcName::store(const char* name) {
  mHash = 0;
  u32 count = 0;
  for (; *name != '\0'; ++name) {
    const char c = lower(*name);
    mHash = hash_step(mHash, c);
    if (count < 256) {
      mData[count++] = c;
    }
  }
  mLength = static_cast<u16>(count);
  mData[count] = '\0';
}

const char* JKRArchive::CArcName::store(const char* path, char separator) {
  const char* end = path;
  while (*end != '\0' && *end != separator) {
    ++end;
  }
  const u32 length = static_cast<u32>(end - path);
  const u32 count = length < 256 ? length : 256;
  for (u32 i = 0; i < count; ++i) {
    mData[i] = lower(path[i]);
  }
  mData[count] = '\0';
  mLength = static_cast<u16>(count);
  // hash * 3 + c, two characters a step: hash * 9 + a * 3 + b.
  u32 hash = 0;
  u32 i = 0;
  for (; i + 2 <= length; i += 2) {
    hash = hash * 9 + static_cast<u8>(lower(path[i])) * 3u + static_cast<u8>(lower(path[i + 1]));
  }
  if (i < length) {
    hash = hash * 3 + static_cast<u8>(lower(path[i]));
  }
  mHash = static_cast<u16>(hash);
  if (*end == '\0') {
    return nullptr;
  }
  return end + 1;
}

const char* JKRArchive::getName(u32 nameOffset) const {
  if (mStringTable == nullptr || nameOffset >= mStringTableSize) {
    return "";
  }
  const char* name = mStringTable + nameOffset;
  if (std::memchr(name, '\0', mStringTableSize - nameOffset) == nullptr) {
    return "";
  }
  return name;
}

bool JKRArchive::isSameName(CArcName& name, u32 nameOffset, u16 hash) const {
  if (name.getHash() != hash) {
    return false;
  }
  return std::strcmp(getName(nameOffset), name.getString()) == 0;
}

void JKRArchive::buildLookup() {
  if (mLookup == nullptr) {
    mLookup = new JKRArchiveLookup;
  }
  JKRArchiveLookup& lookup = *mLookup;
  lookup.names.clear();
  lookup.links.clear();
  lookup.namesBuilt = false;
  {
    std::lock_guard guard(lookup.addressLock);
    lookup.byAddress.clear();
    lookup.addressesSeeded = false;
    lookup.sharedData = false;
  }
  // A malformed directory part whose nodes claim the same entries many times is searched as stored.
  u64 total = 0;
  for (u32 n = 0; n < mNodeCount; ++n) {
    u32 first;
    u32 count;
    if (nodeEntries(&mNodes[n], &first, &count)) {
      total += count;
    }
  }
  if (total > static_cast<u64>(mFileCount) * 4 + 1024) {
    return;
  }
  lookup.names.reserve(static_cast<size_t>(total));
  lookup.links.reserve(static_cast<size_t>(total));
  absl::flat_hash_map<u64, u32> tails;
  for (u32 n = 0; n < mNodeCount; ++n) {
    u32 first;
    u32 count;
    if (!nodeEntries(&mNodes[n], &first, &count)) {
      continue;
    }
    for (u32 i = first; i < first + count; ++i) {
      const u64 k = JKRArchiveLookup::nameKey(n, mFiles[i].getNameHash());
      const u32 link = static_cast<u32>(lookup.links.size());
      const char* stored = getName(mFiles[i].getNameOffset());
      lookup.links.push_back({i, JKRArchiveLookup::kNoLink, stored, static_cast<u32>(std::strlen(stored))});
      auto [tail, added] = tails.try_emplace(k, link);
      if (added) {
        lookup.names.emplace(k, link);
      } else {
        lookup.links[tail->second].next = link;
        tail->second = link;
      }
    }
  }
  lookup.namesBuilt = true;
  lookup.paths.clear();
  lookup.pathsBuilt = false;
  std::string prefix;
  if (mNodeCount != 0 && addWalkPaths(0, prefix, 0)) {
    lookup.pathsBuilt = true;
  } else {
    lookup.paths.clear();
  }
}

bool JKRArchive::addWalkPaths(u32 nodeIndex, std::string& prefix, u32 depth) const {
  JKRArchiveLookup& lookup = *mLookup;
  if (depth >= JKRArchiveLookup::kMaxPathDepth) {
    return true;  // deeper paths are walked
  }
  u32 first;
  u32 count;
  if (!nodeEntries(&mNodes[nodeIndex], &first, &count)) {
    return true;
  }
  // The names the walk finds first in this node: an entry whose stored hash is not its name's is never
  // found, and a later entry of a name found earlier is hidden.
  absl::flat_hash_map<std::string_view, bool> seen;
  for (u32 i = first; i < first + count; ++i) {
    const char* stored = getName(mFiles[i].getNameOffset());
    const std::string_view name(stored);
    u16 hash = 0;
    for (char c : name) {
      hash = hash_step(hash, c);
    }
    if (hash != mFiles[i].getNameHash() || !seen.try_emplace(name, true).second) {
      continue;
    }
    if (name.empty() || name.size() > 255 || name == "." || name == ".." ||
        name.find_first_of("/ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos ||
        prefix.size() + name.size() > JKRArchiveLookup::kMaxPathLength) {
      continue;
    }
    const size_t before = prefix.size();
    prefix.append(name);
    if (mFiles[i].isDirectory()) {
      const SDIDirEntry* child = nodeAt(mFiles[i].getDataOffset());
      if (child != nullptr) {
        prefix.push_back('/');
        if (!addWalkPaths(static_cast<u32>(child - mNodes), prefix, depth + 1)) {
          return false;
        }
      }
    } else {
      lookup.paths.try_emplace(prefix, i);
      if (lookup.paths.size() > static_cast<size_t>(mFileCount) * 4 + 1024) {
        return false;
      }
    }
    prefix.resize(before);
  }
  return true;
}

JKRArchive::SDIFileEntry* JKRArchive::findInNode(u32 nodeIndex, CArcName& name, u32 first, u32 count) const {
  if (mLookup != nullptr && mLookup->namesBuilt) {
    auto found = mLookup->names.find(JKRArchiveLookup::nameKey(nodeIndex, name.getHash()));
    if (found == mLookup->names.end()) {
      return nullptr;
    }
    const u32 length = name.getLength();
    for (u32 link = found->second; link != JKRArchiveLookup::kNoLink; link = mLookup->links[link].next) {
      const JKRArchiveLookup::NameLink& candidate = mLookup->links[link];
      if (candidate.length == length && std::memcmp(candidate.name, name.getString(), length) == 0) {
        return &mFiles[candidate.entry];
      }
    }
    return nullptr;
  }
  for (u32 i = first; i < first + count; ++i) {
    if (isSameName(name, mFiles[i].getNameOffset(), mFiles[i].getNameHash())) {
      return &mFiles[i];
    }
  }
  return nullptr;
}

bool JKRArchive::nodeEntries(const SDIDirEntry* node, u32* first, u32* count) const {
  const u32 start = node->getFirstFileIndex();
  u32 n = node->getNumEntries();
  if (start >= mFileCount) {
    n = 0;
  } else if (n > mFileCount - start) {
    n = mFileCount - start;
  }
  *first = start;
  *count = n;
  return n != 0;
}

JKRArchive::SDIDirEntry* JKRArchive::findDirectory(const char* path, u32 dirIndex) const {
  SDIDirEntry* node = nodeAt(dirIndex);
  while (node != nullptr) {
    if (path == nullptr) {
      return node;
    }
    CArcName name;
    const char* rest = name.store(path, '/');
    u32 first;
    u32 count;
    if (!nodeEntries(node, &first, &count)) {
      return nullptr;
    }
    SDIDirEntry* next = nullptr;
    const SDIFileEntry* entry = findInNode(static_cast<u32>(node - mNodes), name, first, count);
    if (entry != nullptr && entry->isDirectory()) {
      next = nodeAt(entry->getDataOffset());
    }
    if (next == nullptr) {
      return nullptr;
    }
    node = next;
    path = rest;
  }
  return nullptr;
}

JKRArchive::SDIFileEntry* JKRArchive::findFsResource(const char* path, u32 dirIndex) const {
  if (path == nullptr) {
    return nullptr;
  }
  if (dirIndex == 0 && mLookup != nullptr && mLookup->pathsBuilt) {
    char lowered[JKRArchiveLookup::kMaxPathLength + 1];
    size_t length = 0;
    while (path[length] != '\0' && length < sizeof(lowered)) {
      lowered[length] = lower(path[length]);
      ++length;
    }
    if (path[length] == '\0') {
      auto found = mLookup->paths.find(absl::string_view(lowered, length));
      if (found != mLookup->paths.end()) {
        return &mFiles[found->second];
      }
    }
  }
  SDIDirEntry* node = nodeAt(dirIndex);
  while (node != nullptr) {
    CArcName name;
    const char* rest = name.store(path, '/');
    u32 first;
    u32 count;
    if (!nodeEntries(node, &first, &count)) {
      return nullptr;
    }
    SDIFileEntry* found = findInNode(static_cast<u32>(node - mNodes), name, first, count);
    if (found == nullptr) {
      return nullptr;
    }
    if (found->isDirectory()) {
      if (rest == nullptr) {
        return nullptr;
      }
      node = nodeAt(found->getDataOffset());
      path = rest;
      continue;
    }
    return rest == nullptr ? found : nullptr;
  }
  return nullptr;
}

JKRArchive::SDIDirEntry* JKRArchive::findResType(u32 type) const {
  for (u32 i = 0; i < mNodeCount; ++i) {
    if (mNodes[i].getType() == type) {
      return &mNodes[i];
    }
  }
  return nullptr;
}

JKRArchive::SDIFileEntry* JKRArchive::findTypeResource(u32 type, const char* name) const {
  if (type == 0) {
    return nullptr;
  }
  SDIDirEntry* node = findResType(type);
  u32 first;
  u32 count;
  if (node == nullptr || !nodeEntries(node, &first, &count)) {
    return nullptr;
  }
  CArcName prepared(name);
  for (u32 i = first; i < first + count; ++i) {
    if (isSameName(prepared, mFiles[i].getNameOffset(), mFiles[i].getNameHash())) {
      return &mFiles[i];
    }
  }
  return nullptr;
}

JKRArchive::SDIFileEntry* JKRArchive::findNameResource(const char* name) const {
  CArcName prepared(name);
  for (u32 i = 0; i < mFileCount; ++i) {
    if (isSameName(prepared, mFiles[i].getNameOffset(), mFiles[i].getNameHash())) {
      return &mFiles[i];
    }
  }
  return nullptr;
}

JKRArchive::SDIFileEntry* JKRArchive::findIdxResource(u32 index) const {
  return index < mFileCount ? &mFiles[index] : nullptr;
}

JKRArchive::SDIFileEntry* JKRArchive::findIdResource(u16 id) const {
  if (id == 0xFFFF) {
    return nullptr;
  }
  if (id < mFileCount && mFiles[id].getFileID() == id && mFiles[id].isFile()) {
    return &mFiles[id];
  }
  for (u32 i = 0; i < mFileCount; ++i) {
    if (mFiles[i].getFileID() == id && mFiles[i].isFile()) {
      return &mFiles[i];
    }
  }
  return nullptr;
}

JKRArchive::SDIFileEntry* JKRArchive::findPtrResource(const void* address) const {
  if (mFileDataPointers == nullptr) {
    return nullptr;
  }
  // Addresses found before are checked against their slot; the first entry holding an address is the
  // answer, so a null address, data shared between entries and anything not yet seen take the scan.
  JKRArchiveLookup* lookup = address != nullptr ? mLookup : nullptr;
  std::unique_lock<std::mutex> guard;
  if (lookup != nullptr) {
    guard = std::unique_lock(lookup->addressLock);
    if (!lookup->addressesSeeded) {
      lookup->addressesSeeded = true;
      absl::flat_hash_map<u32, u32> offsets;
      for (u32 i = 0; i < mFileCount; ++i) {
        if (mFiles[i].isFile() && !offsets.try_emplace(mFiles[i].getDataOffset(), i).second) {
          lookup->sharedData = true;
        }
      }
      if (!lookup->sharedData) {
        for (u32 i = 0; i < mFileCount; ++i) {
          if (void* slot = dataSlot(&mFiles[i]); slot != nullptr) {
            lookup->byAddress.try_emplace(slot, i);
          }
        }
      }
    }
    if (lookup->sharedData) {
      lookup = nullptr;
      guard.unlock();
    } else if (auto known = lookup->byAddress.find(address); known != lookup->byAddress.end()) {
      if (known->second < mFileCount && dataSlot(&mFiles[known->second]) == address) {
        return &mFiles[known->second];
      }
    }
  }
  for (u32 i = 0; i < mFileCount; ++i) {
    if (dataSlot(&mFiles[i]) == address) {
      if (lookup != nullptr) {
        lookup->byAddress.insert_or_assign(address, i);
      }
      return &mFiles[i];
    }
  }
  return nullptr;
}

bool JKRArchive::getDirEntry(SDirEntry* out, u32 index) const {
  if (index >= mFileCount) {
    return false;
  }
  const SDIFileEntry& entry = mFiles[index];
  out->flags = entry.getFlags();
  out->id = entry.getFileID();
  out->name = getName(entry.getNameOffset());
  return true;
}

u32 JKRArchive::countResource() const {
  u32 count = 0;
  for (u32 i = 0; i < mFileCount; ++i) {
    if (mFiles[i].isFile()) {
      ++count;
    }
  }
  return count;
}
