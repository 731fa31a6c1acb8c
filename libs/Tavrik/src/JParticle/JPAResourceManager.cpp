#include "JParticle/JPAResourceManager.h"

#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceLoader.h"
#include "JParticle/JPATexture.h"

JPAResourceManager::JPAResourceManager(const void* data, JKRHeap* heap) : mpHeap(heap) {
  JPAResourceLoader loader(static_cast<const u8*>(data), this);
}

JPAResourceManager::JPAResourceManager(const void* data, u32 size, JKRHeap* heap) : mpHeap(heap) {
  JPAResourceLoader loader(static_cast<const u8*>(data), size, this);
}

JPAResourceManager::~JPAResourceManager() {
  for (u16 i = 0; i < mTexNum; ++i) {
    mpTexArr[i]->~JPATexture();
  }
  mTexNum = 0;
}

JPAResource* JPAResourceManager::getResource(u16 id) const {
  for (u16 i = 0; i < mResNum; ++i) {
    if (mpResArr[i]->getUsrIdx() == id) {
      return mpResArr[i];
    }
  }
  return nullptr;
}

bool JPAResourceManager::checkUserIndexDuplication(u16 id) const { return getResource(id) != nullptr; }

const ResTIMG* JPAResourceManager::swapTexture(const ResTIMG* image, const char* name) {
  for (u16 i = 0; i < mTexNum; ++i) {
    if (mpTexArr[i]->hasName(name)) {
      JUTTexture* texture = mpTexArr[i]->getJUTTexture();
      const ResTIMG* before = texture->getTexInfo();
      texture->storeTIMG(image, static_cast<u8>(0));
      return before;
    }
  }
  return nullptr;
}

u32 JPAResourceManager::getResUserWork(u16 id) const {
  const JPAResource* resource = getResource(id);
  return resource != nullptr ? resource->getDyn()->getResUserWork() : 0;
}

bool JPAResourceManager::registRes(JPAResource* resource) {
  if (mResNum >= mResMax) {
    return false;
  }
  mpResArr[mResNum++] = resource;
  return true;
}

bool JPAResourceManager::registTex(JPATexture* texture) {
  if (mTexNum >= mTexMax) {
    return false;
  }
  mpTexArr[mTexNum++] = texture;
  return true;
}
