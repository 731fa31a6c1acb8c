#pragma once
// Volumes: mounted archives and disc directories in one list, addressed by "/volume/path" or, without
// the leading slash, through the current volume.
#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JKRFileFinder;

class JKRFileLoader : public JKRDisposer {
 public:
  JKRFileLoader();
  ~JKRFileLoader() override;

  virtual void unmount();
  virtual bool becomeCurrent(const char* path) = 0;
  virtual void* getResource(const char* path) = 0;
  virtual void* getResource(u32 type, const char* name) = 0;
  virtual u32 readResource(void* buffer, u32 size, const char* path) = 0;
  virtual u32 readResource(void* buffer, u32 size, u32 type, const char* name) = 0;
  virtual void removeResourceAll() = 0;
  virtual bool removeResource(void* address) = 0;
  virtual bool detachResource(void* address) = 0;
  virtual u32 getResSize(const void* address) const = 0;
  virtual u32 countFile(const char* path) const = 0;
  virtual JKRFileFinder* getFirstFile(const char* path) const = 0;

  bool isMounted() const { return mIsMounted; }
  u32 getVolumeType() const { return mVolumeKind; }
  const char* getVolumeName() const { return mVolumeName; }
  u32 getMountCount() const { return mMountCount; }

  static JKRFileLoader* findVolume(const char** path);
  static const char* fetchVolumeName(char* buffer, u32 bufferSize, const char* path);
  static void* getGlbResource(const char* path);
  static void* getGlbResource(const char* name, JKRFileLoader* loader);
  static bool removeResource(void* address, JKRFileLoader* loader);
  static bool detachResource(void* address, JKRFileLoader* loader);
  static JKRFileLoader* getCurrentVolume() { return sCurrentVolume; }
  static void setCurrentVolume(JKRFileLoader* volume) { sCurrentVolume = volume; }
  static JSUList<JKRFileLoader>& getVolumeList() { return sVolumeList; }
  // The DVD thread mounts while the main thread searches: every change to the volume list, every walk
  // of it and every change of a mount count holds this one recursive lock.
  static void lockVolumeList();
  static void unlockVolumeList();

  JSUVoru<JKRFileLoader> mFileLoaderVoru;
  const char* mVolumeName;
  u32 mVolumeKind;
  bool mIsMounted;
  u32 mMountCount;

  static JSUList<JKRFileLoader> sVolumeList;
  static JKRFileLoader* sCurrentVolume;

 protected:
  // Joins the list (at its head) or leaves it, and marks the loader mounted or not.
  void joinVolumeList();
  void leaveVolumeList();
};

class JKRVolumeListLock {
 public:
  JKRVolumeListLock() { JKRFileLoader::lockVolumeList(); }
  ~JKRVolumeListLock() { JKRFileLoader::unlockVolumeList(); }
  JKRVolumeListLock(const JKRVolumeListLock&) = delete;
  JKRVolumeListLock& operator=(const JKRVolumeListLock&) = delete;
};

// Volume tags: the four characters read as a big-endian number.
constexpr u32 JKRVolumeKindArchive = 0x52415243;    // "RARC"
constexpr u32 JKRVolumeKindFileCache = 0x43415348;  // "CASH"

inline void* JKRGetResource(const char* path) { return JKRFileLoader::getGlbResource(path); }
inline bool JKRRemoveResource(void* address, JKRFileLoader* loader) {
  return JKRFileLoader::removeResource(address, loader);
}
inline bool JKRDetachResource(void* address, JKRFileLoader* loader) {
  return JKRFileLoader::detachResource(address, loader);
}
