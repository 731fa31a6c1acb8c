#pragma once
// The effects and textures of one particle container, used in place while the container stays loaded.
#include "JUtility/ResTIMG.h"
#include "narwick/types.h"

class JKRHeap;
class JPAResource;
class JPATexture;

class JPAResourceManager {
 public:
  // Loads a container already in memory. The first form trusts the data; the second reads no byte at or
  // past `size`.
  JPAResourceManager(const void* data, JKRHeap* heap);
  JPAResourceManager(const void* data, u32 size, JKRHeap* heap);
  // Releases what the textures hold outside the heap (embedded palettes); the heap must still exist.
  ~JPAResourceManager();
  JPAResourceManager(const JPAResourceManager&) = delete;
  JPAResourceManager& operator=(const JPAResourceManager&) = delete;

  JPAResource* getResource(u16 id) const;
  bool checkUserIndexDuplication(u16 id) const;
  // Puts `image` in place of the texture named `name` and returns the image it used before.
  const ResTIMG* swapTexture(const ResTIMG* image, const char* name);
  u32 getResUserWork(u16 id) const;
  bool registRes(JPAResource* resource);
  bool registTex(JPATexture* texture);
  // The texture of a container texture index, none past the registered ones.
  JPATexture* getTexture(u16 index) const { return index < mTexNum ? mpTexArr[index] : nullptr; }

  JKRHeap* getHeap() const { return mpHeap; }
  u16 getResNum() const { return mResNum; }
  u16 getTexNum() const { return mTexNum; }
  // False when the container was refused or anything in it was left out.
  bool isLoaded() const { return mLoaded; }

  JKRHeap* mpHeap;
  JPAResource** mpResArr = nullptr;
  u16 mResMax = 0;
  u16 mResNum = 0;
  JPATexture** mpTexArr = nullptr;
  u16 mTexMax = 0;
  u16 mTexNum = 0;
  bool mLoaded = false;
};
