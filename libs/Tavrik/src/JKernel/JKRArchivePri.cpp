// Archive lookups: prepared names, directories, paths, types, names, indices, ids and addresses.
#include <cctype>
#include <cstring>

#include "JKernel/JKRArchive.h"

namespace {

u16 hash_step(u16 hash, char c) { return static_cast<u16>(hash * 3 + static_cast<u8>(c)); }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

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
    bool matched = false;
    for (u32 i = first; i < first + count; ++i) {
      const SDIFileEntry& entry = mFiles[i];
      if (!isSameName(name, entry.getNameOffset(), entry.getNameHash())) {
        continue;
      }
      matched = true;
      if (entry.isDirectory()) {
        next = nodeAt(entry.getDataOffset());
      }
      break;
    }
    if (!matched || next == nullptr) {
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
    SDIFileEntry* found = nullptr;
    for (u32 i = first; i < first + count; ++i) {
      if (isSameName(name, mFiles[i].getNameOffset(), mFiles[i].getNameHash())) {
        found = &mFiles[i];
        break;
      }
    }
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
  for (u32 i = 0; i < mFileCount; ++i) {
    if (dataSlot(&mFiles[i]) == address) {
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
