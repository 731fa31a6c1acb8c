#pragma once
// A disc directory mounted as a volume: whole files loaded on first use and shared through a use count.
#include "JKernel/JKRFileLoader.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JKRHeap;

class JKRFileCache : public JKRFileLoader {
 public:
  class CCacheBlock {
   public:
    CCacheBlock(u32 fileKey, u32 fileSize, const void* memory);
    CCacheBlock(const CCacheBlock&) = delete;
    CCacheBlock& operator=(const CCacheBlock&) = delete;

    JSUVoru<CCacheBlock> mVoru;
    u32 mReferenceCount;
    // The file's disc entry number: the SDK layer gives every file the same start address.
    u32 mFileKey;
    u32 mFileSize;
    void* mMemoryPtr;
  };

  static JKRFileCache* mount(const char* path, JKRHeap* heap, const char* volumeName);

  JKRFileCache(const char* path, const char* volumeName);
  ~JKRFileCache() override;

  bool becomeCurrent(const char* path) override;
  void* getResource(const char* path) override;
  void* getResource(u32 type, const char* name) override;
  u32 readResource(void* buffer, u32 size, const char* path) override;
  u32 readResource(void* buffer, u32 size, u32 type, const char* name) override;
  void removeResourceAll() override;
  bool removeResource(void* address) override;
  bool detachResource(void* address) override;
  u32 getResSize(const void* address) const override;
  u32 countFile(const char* path) const override;
  JKRFileFinder* getFirstFile(const char* path) const override;

  virtual void* getFsResource(const char* path) { return getResource(path); }
  virtual void* getNameResource(u32 type, const char* name) { return getResource(type, name); }
  virtual u32 readFsResource(void* buffer, u32 size, const char* path) { return readResource(buffer, size, path); }
  virtual u32 readNameResource(void* buffer, u32 size, u32 type, const char* name) {
    return readResource(buffer, size, type, name);
  }

  // A new string on the system heap (the caller frees it): the path joined to the root or the
  // current directory, lower-cased.
  char* getDvdPathName(const char* path) const;
  static void convStrLower(char* text);
  bool findFile(char* buffer, const char* name) const;
  const char* getRootPath() const { return mRootPath; }
  const char* getCurrentPath() const { return mCurrentPath; }

  JKRHeap* mCacheHeap;
  JSUList<CCacheBlock> mCacheBlockList;
  char* mRootPath;
  char* mCurrentPath;
  char* mVolumeNameCopy;

 private:
  CCacheBlock* findCacheBlock(const void* address) const;
  CCacheBlock* findCacheBlock(u32 fileKey) const;
  // The path of a file found by name anywhere under the root, relative to the root; false if none.
  bool findByName(const char* name, char* buffer) const;
};
