// Archive lookups: prepared names, directories, paths, types, names, indices, ids and addresses.
#include <cstring>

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
  mHash = 0;
  u32 count = 0;
  for (; *path != '\0' && *path != separator; ++path) {
    const char c = lower(*path);
    mHash = hash_step(mHash, c);
    if (count < 256) {
      mData[count++] = c;
    }
  }
  mLength = static_cast<u16>(count);
  mData[count] = '\0';
  if (*path == '\0') {
    return nullptr;
  }
  return path + 1;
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
      lookup.links.push_back({i, JKRArchiveLookup::kNoLink});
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
}

JKRArchive::SDIFileEntry* JKRArchive::findInNode(u32 nodeIndex, CArcName& name, u32 first, u32 count) const {
  if (mLookup != nullptr && mLookup->namesBuilt) {
    auto found = mLookup->names.find(JKRArchiveLookup::nameKey(nodeIndex, name.getHash()));
    if (found == mLookup->names.end()) {
      return nullptr;
    }
    for (u32 link = found->second; link != JKRArchiveLookup::kNoLink; link = mLookup->links[link].next) {
      const u32 i = mLookup->links[link].entry;
      if (std::strcmp(getName(mFiles[i].getNameOffset()), name.getString()) == 0) {
        return &mFiles[i];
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
