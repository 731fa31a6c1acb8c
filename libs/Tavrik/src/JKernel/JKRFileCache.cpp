#include "JKernel/JKRFileCache.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRFileFinder.h"
#include "JKernel/JKRHeap.h"
#include "narwick/dvd.h"

namespace {

constexpr u32 kFindBuffer = 264;

char* copy_to(JKRHeap* heap, const char* text, u32 extra) {
  const u32 length = static_cast<u32>(std::strlen(text));
  char* copy = static_cast<char*>(JKRHeap::alloc(length + 1 + extra, 1, heap));
  if (copy != nullptr) {
    std::memcpy(copy, text, length + 1);
  }
  return copy;
}

}  // namespace

JKRFileCache::CCacheBlock::CCacheBlock(u32 fileKey, u32 fileSize, const void* memory)
    : mVoru(this), mReferenceCount(1), mFileKey(fileKey), mFileSize(fileSize), mMemoryPtr(const_cast<void*>(memory)) {}

JKRFileCache* JKRFileCache::mount(const char* path, JKRHeap* heap, const char* volumeName) {
  if (path == nullptr || path[0] != '/') {
    return nullptr;
  }
  const size_t length = std::strlen(path);
  if (length > 1 && path[length - 1] == '/') {
    return nullptr;
  }
  {
    JKRVolumeListLock lock;
    for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
      if (it->getVolumeType() != JKRVolumeKindFileCache) {
        continue;
      }
      auto* cache = static_cast<JKRFileCache*>(it.getObject());
      if (cache->mRootPath != nullptr && std::strcmp(cache->mRootPath, path) == 0) {
        ++cache->mMountCount;
        return cache;
      }
    }
  }
  return new (JKR_HEAP_TOKEN, heap, 0) JKRFileCache(path, volumeName);
}

JKRFileCache::JKRFileCache(const char* path, const char* volumeName) : mRootPath(nullptr), mCurrentPath(nullptr) {
  mCacheHeap = JKRHeap::findFromRoot(this);
  if (mCacheHeap == nullptr) {
    mCacheHeap = JKRHeap::getCurrentHeap();
  }
  mMountCount = 1;
  mVolumeKind = JKRVolumeKindFileCache;
  JKRHeap* system = JKRHeap::getSystemHeap();
  mRootPath = copy_to(mCacheHeap, path, 0);
  mCurrentPath = copy_to(system, path, 1);
  const char* name = volumeName;
  if (std::strcmp(path, "/") != 0) {
    convStrLower(mRootPath);
    convStrLower(mCurrentPath);
    std::strcat(mCurrentPath, "/");
    if (name == nullptr) {
      name = std::strrchr(path, '/') + 1;
    }
  } else if (name == nullptr) {
    name = "dvd";
  }
  mVolumeNameCopy = copy_to(system, name, 0);
  convStrLower(mVolumeNameCopy);
  mVolumeName = mVolumeNameCopy;
  joinVolumeList();
  mIsMounted = true;
}

JKRFileCache::~JKRFileCache() {
  removeResourceAll();
  JKRHeap::free(mRootPath, mCacheHeap);
  JKRHeap::free(mCurrentPath, JKRHeap::getSystemHeap());
  JKRHeap::free(mVolumeNameCopy, JKRHeap::getSystemHeap());
  leaveVolumeList();
  mIsMounted = false;
}

void JKRFileCache::convStrLower(char* text) {
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  }
}

char* JKRFileCache::getDvdPathName(const char* path) const {
  JKRHeap* system = JKRHeap::getSystemHeap();
  char* result;
  if (path[0] == '/') {
    if (std::strcmp(path, "/") == 0) {
      result = copy_to(system, mRootPath, 0);
    } else {
      const bool rootIsSlash = std::strcmp(mRootPath, "/") == 0;
      const char* tail = rootIsSlash ? path + 1 : path;
      const size_t length = std::strlen(mRootPath) + std::strlen(tail);
      result = static_cast<char*>(JKRHeap::alloc(static_cast<u32>(length + 1), 1, system));
      if (result != nullptr) {
        std::strcpy(result, mRootPath);
        std::strcat(result, tail);
      }
    }
  } else {
    const size_t length = std::strlen(mCurrentPath) + std::strlen(path);
    result = static_cast<char*>(JKRHeap::alloc(static_cast<u32>(length + 1), 1, system));
    if (result != nullptr) {
      std::strcpy(result, mCurrentPath);
      std::strcat(result, path);
    }
  }
  if (result != nullptr) {
    convStrLower(result);
  }
  return result;
}

bool JKRFileCache::becomeCurrent(const char* path) {
  char* full = getDvdPathName(path);
  if (full == nullptr) {
    return false;
  }
  JKRHeap* system = JKRHeap::getSystemHeap();
  if (DVDChangeDir(full) == FALSE) {
    JKRHeap::free(full, system);
    return false;
  }
  sCurrentVolume = this;
  char* current = full;
  const size_t length = std::strlen(full);
  if (std::strcmp(full, "/") != 0 && (length == 0 || full[length - 1] != '/')) {
    current = static_cast<char*>(JKRHeap::alloc(static_cast<u32>(length + 2), 1, system));
    if (current == nullptr) {
      JKRHeap::free(full, system);
      return false;
    }
    std::strcpy(current, full);
    std::strcat(current, "/");
    JKRHeap::free(full, system);
  }
  JKRHeap::free(mCurrentPath, system);
  mCurrentPath = current;
  return true;
}

JKRFileCache::CCacheBlock* JKRFileCache::findCacheBlock(const void* address) const {
  for (JSUListIterator<CCacheBlock> it(&mCacheBlockList); it != nullptr; ++it) {
    if (it->mMemoryPtr == address) {
      return it.getObject();
    }
  }
  return nullptr;
}

JKRFileCache::CCacheBlock* JKRFileCache::findCacheBlock(u32 fileKey) const {
  for (JSUListIterator<CCacheBlock> it(&mCacheBlockList); it != nullptr; ++it) {
    if (it->mFileKey == fileKey) {
      return it.getObject();
    }
  }
  return nullptr;
}

void* JKRFileCache::getResource(const char* path) {
  char* full = getDvdPathName(path);
  if (full == nullptr) {
    return nullptr;
  }
  void* result = nullptr;
  JKRDvdFile file(full);
  JKRHeap::free(full, JKRHeap::getSystemHeap());
  if (file.isAvailable()) {
    const u32 key = static_cast<u32>(file.getEntryNum());
    if (CCacheBlock* block = findCacheBlock(key)) {
      ++block->mReferenceCount;
      return block->mMemoryPtr;
    }
    const u32 size = static_cast<u32>(file.getFileSize());
    void* data = JKRHeap::alloc(JKRRoundUp32(size), 32, mCacheHeap);
    if (data != nullptr) {
      if (file.read(data, static_cast<s32>(JKRRoundUp32(size)), 0) < 0) {
        JKRHeap::free(data, mCacheHeap);
        return nullptr;
      }
      auto* block = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) CCacheBlock(key, size, data);
      mCacheBlockList.append(&block->mVoru);
      result = data;
    }
  }
  return result;
}

bool JKRFileCache::findByName(const char* name, char* buffer) const {
  const size_t rootLength = std::strlen(mRootPath);
  if (rootLength + 1 > kFindBuffer) {
    return false;
  }
  std::strcpy(buffer, mRootPath);
  // The root "/" searches from the top without doubling the slash.
  if (std::strcmp(buffer, "/") == 0) {
    buffer[0] = '\0';
  }
  return findFile(buffer, name);
}

void* JKRFileCache::getResource(u32, const char* name) {
  char path[kFindBuffer];
  if (!findByName(name, path)) {
    return nullptr;
  }
  const size_t rootLength = std::strcmp(mRootPath, "/") == 0 ? 0 : std::strlen(mRootPath);
  return getResource(path + rootLength);
}

bool JKRFileCache::findFile(char* buffer, const char* name) const {
  DVDDirCursor dir;
  const char* open = buffer[0] != '\0' ? buffer : "/";
  if (DVDOpenDir(open, &dir) == FALSE) {
    return false;
  }
  bool found = false;
  const size_t base = std::strlen(buffer);
  DVDDirRecord record;
  while (!found && DVDReadDir(&dir, &record) != FALSE) {
    const size_t nameLength = std::strlen(record.name);
    if (base + 1 + nameLength + 1 > kFindBuffer) {
      continue;
    }
    if (record.isDir != 0) {
      buffer[base] = '/';
      std::strcpy(buffer + base + 1, record.name);
      found = findFile(buffer, name);
      if (!found) {
        buffer[base] = '\0';
      }
    } else if (std::strcmp(record.name, name) == 0) {
      buffer[base] = '/';
      std::strcpy(buffer + base + 1, record.name);
      found = true;
    }
  }
  DVDCloseDir(&dir);
  return found;
}

u32 JKRFileCache::readResource(void* buffer, u32 size, const char* path) {
  char* full = getDvdPathName(path);
  if (full == nullptr) {
    return 0;
  }
  JKRDvdFile file(full);
  JKRHeap::free(full, JKRHeap::getSystemHeap());
  if (!file.isAvailable()) {
    return 0;
  }
  const u32 fileSize = static_cast<u32>(file.getFileSize());
  const u32 count = JKRRoundDown32(std::min(fileSize + 31, size));
  if (CCacheBlock* block = findCacheBlock(static_cast<u32>(file.getEntryNum()))) {
    // The cached copy holds the file rounded up to 32 bytes.
    std::memcpy(buffer, block->mMemoryPtr, std::min(count, JKRRoundUp32(block->mFileSize)));
    return count;
  }
  file.read(buffer, static_cast<s32>(count), 0);
  return count;
}

u32 JKRFileCache::readResource(void* buffer, u32 size, u32, const char* name) {
  char path[kFindBuffer];
  if (!findByName(name, path)) {
    return 0;
  }
  const size_t rootLength = std::strcmp(mRootPath, "/") == 0 ? 0 : std::strlen(mRootPath);
  return readResource(buffer, size, path + rootLength);
}

void JKRFileCache::removeResourceAll() {
  while (JSUVoru<CCacheBlock>* voru = mCacheBlockList.getFirst()) {
    CCacheBlock* block = voru->getObject();
    JKRHeap::free(block->mMemoryPtr, mCacheHeap);
    mCacheBlockList.remove(voru);
    jkrDelete(block);
  }
}

bool JKRFileCache::removeResource(void* address) {
  CCacheBlock* block = findCacheBlock(address);
  if (block == nullptr) {
    return false;
  }
  if (--block->mReferenceCount == 0) {
    JKRHeap::free(address, mCacheHeap);
    mCacheBlockList.remove(&block->mVoru);
    jkrDelete(block);
  }
  return true;
}

bool JKRFileCache::detachResource(void* address) {
  CCacheBlock* block = findCacheBlock(address);
  if (block == nullptr) {
    return false;
  }
  mCacheBlockList.remove(&block->mVoru);
  jkrDelete(block);
  return true;
}

u32 JKRFileCache::getResSize(const void* address) const {
  CCacheBlock* block = findCacheBlock(address);
  return block != nullptr ? block->mFileSize : 0xFFFFFFFFu;
}

u32 JKRFileCache::countFile(const char* path) const {
  char* full = getDvdPathName(path);
  if (full == nullptr) {
    return 0;
  }
  DVDDirCursor dir;
  u32 count = 0;
  if (DVDOpenDir(full, &dir) != FALSE) {
    DVDDirRecord record;
    while (DVDReadDir(&dir, &record) != FALSE) {
      ++count;
    }
    DVDCloseDir(&dir);
  }
  JKRHeap::free(full, JKRHeap::getSystemHeap());
  return count;
}

JKRFileFinder* JKRFileCache::getFirstFile(const char* path) const {
  char* full = getDvdPathName(path);
  if (full == nullptr) {
    return nullptr;
  }
  auto* finder = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRDvdFinder(full);
  JKRHeap::free(full, JKRHeap::getSystemHeap());
  if (!finder->isAvailable()) {
    jkrDelete(finder);
    return nullptr;
  }
  return finder;
}
