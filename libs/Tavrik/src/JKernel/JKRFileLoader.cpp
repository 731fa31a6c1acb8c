#include "JKernel/JKRFileLoader.h"

#include <cctype>
#include <cstring>
#include <mutex>

#include "JKernel/JKRHeap.h"

JSUList<JKRFileLoader> JKRFileLoader::sVolumeList;
JKRFileLoader* JKRFileLoader::sCurrentVolume = nullptr;

JKRFileLoader::JKRFileLoader()
    : mFileLoaderVoru(this), mVolumeName(nullptr), mVolumeKind(0), mIsMounted(false), mMountCount(0) {}

namespace {
std::recursive_mutex& volume_list_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
}  // namespace

void JKRFileLoader::lockVolumeList() { volume_list_mutex().lock(); }

void JKRFileLoader::unlockVolumeList() { volume_list_mutex().unlock(); }

void JKRFileLoader::joinVolumeList() {
  JKRVolumeListLock lock;
  sVolumeList.prepend(&mFileLoaderVoru);
  mIsMounted = true;
}

void JKRFileLoader::leaveVolumeList() {
  JKRVolumeListLock lock;
  if (mFileLoaderVoru.getList() == &sVolumeList) {
    sVolumeList.remove(&mFileLoaderVoru);
  }
  mIsMounted = false;
}

JKRFileLoader::~JKRFileLoader() {
  JKRVolumeListLock lock;
  if (sCurrentVolume == this) {
    sCurrentVolume = nullptr;
  }
}

void JKRFileLoader::unmount() {
  bool last = false;
  {
    JKRVolumeListLock lock;
    if (mMountCount == 0) {
      return;
    }
    last = --mMountCount == 0;
  }
  if (last) {
    jkrDelete(this);
  }
}

const char* JKRFileLoader::fetchVolumeName(char* buffer, u32 bufferSize, const char* path) {
  if (std::strcmp(path, "/") == 0) {
    if (bufferSize >= 2) {
      std::strcpy(buffer, "/");
    }
    return "/";
  }
  ++path;
  u32 used = 0;
  while (*path != '\0' && *path != '/') {
    if (used + 1 < bufferSize) {
      buffer[used++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*path)));
    }
    ++path;
  }
  if (bufferSize != 0) {
    buffer[used] = '\0';
  }
  return *path == '\0' ? "/" : path;
}

JKRFileLoader* JKRFileLoader::findVolume(const char** path) {
  JKRVolumeListLock lock;
  if (**path != '/') {
    return sCurrentVolume;
  }
  char name[257];
  *path = fetchVolumeName(name, sizeof(name), *path);
  for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
    if (it->mVolumeName != nullptr && std::strcmp(name, it->mVolumeName) == 0) {
      return it.getObject();
    }
  }
  return nullptr;
}

void* JKRFileLoader::getGlbResource(const char* path) {
  const char* rest = path;
  JKRFileLoader* loader = findVolume(&rest);
  return loader != nullptr ? loader->getResource(rest) : nullptr;
}

void* JKRFileLoader::getGlbResource(const char* name, JKRFileLoader* loader) {
  if (loader != nullptr) {
    return loader->getResource(0, name);
  }
  JKRVolumeListLock lock;
  for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
    if (void* resource = it->getResource(0, name)) {
      return resource;
    }
  }
  return nullptr;
}

bool JKRFileLoader::removeResource(void* address, JKRFileLoader* loader) {
  if (loader != nullptr) {
    return loader->removeResource(address);
  }
  JKRVolumeListLock lock;
  for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
    if (it->removeResource(address)) {
      return true;
    }
  }
  return false;
}

bool JKRFileLoader::detachResource(void* address, JKRFileLoader* loader) {
  if (loader != nullptr) {
    return loader->detachResource(address);
  }
  JKRVolumeListLock lock;
  for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
    if (it->detachResource(address)) {
      return true;
    }
  }
  return false;
}
