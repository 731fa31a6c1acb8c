// The archive base: construction, the directory part, the resource operations and mounting.
#include <cstring>
#include <string_view>

#include "JKernel/JKRAramArchive.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRArchiveLookup.h"
#include "JKernel/JKRCompArchive.h"
#include "JKernel/JKRDvdArchive.h"
#include "JKernel/JKRFileFinder.h"
#include "JKernel/JKRHdAssetHooks.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "narwick/dvd.h"

u32 JKRArchive::sCurrentDirID = 0;

JKRArchive::JKRArchive()
    : mArchiveHeap(nullptr),
      mMountMode(UNKNOWN_MOUNT_MODE),
      mEntryNum(-1),
      mArcInfoBlock(nullptr),
      mNodes(nullptr),
      mFiles(nullptr),
      mExpandedSize(nullptr),
      mStringTable(nullptr),
      mFileDataPointers(nullptr),
      mArcOverlaysPathBuilt(false),
      mCompression(COMPRESSION_NONE),
      mMountDirection(MOUNT_DIRECTION_HEAD),
      mInfoLength(0),
      mNodeCount(0),
      mFileCount(0),
      mStringTableSize(0) {}

JKRArchive::JKRArchive(s32 entryNum, EMountMode mode) : JKRArchive() {
  mIsMounted = false;
  mMountMode = static_cast<u8>(mode);
  mMountCount = 1;
  mArchiveHeap = JKRHeap::findFromRoot(this);
  if (mArchiveHeap == nullptr) {
    mArchiveHeap = JKRHeap::getCurrentHeap();
  }
  mEntryNum = entryNum;
  JKRVolumeListLock lock;
  if (sCurrentVolume == nullptr) {
    sCurrentVolume = this;
    sCurrentDirID = 0;
  }
}

JKRArchive::~JKRArchive() {
  removeAllOverlayResources();
  delete mLookup;
  mLookup = nullptr;
  if (mFileDataPointers != nullptr) {
    JKRHeap::free(mFileDataPointers, nullptr);
    mFileDataPointers = nullptr;
  }
  if (mIsMounted) {
    leaveVolumeList();
    mIsMounted = false;
  }
}

bool JKRArchive::setDirectory(u8* infoBlock, u32 infoLength) {
  if (infoBlock == nullptr || infoLength < sizeof(SArchiveInfo)) {
    return false;
  }
  const auto* info = reinterpret_cast<const SArchiveInfo*>(infoBlock);
  const u32 nodeCount = info->getNodeCount();
  const u32 nodeOffset = info->getNodeOffset();
  const u32 fileCount = info->getFileEntryCount();
  const u32 fileOffset = info->getFileEntryOffset();
  const u32 stringOffset = info->getStringTableOffset();
  if (nodeCount == 0 || static_cast<u64>(nodeOffset) + static_cast<u64>(nodeCount) * 16 > infoLength ||
      static_cast<u64>(fileOffset) + static_cast<u64>(fileCount) * 20 > infoLength || stringOffset > infoLength) {
    return false;
  }
  mArcInfoBlock = infoBlock;
  mInfoLength = infoLength;
  mNodes = reinterpret_cast<SDIDirEntry*>(infoBlock + nodeOffset);
  mNodeCount = nodeCount;
  mFiles = reinterpret_cast<SDIFileEntry*>(infoBlock + fileOffset);
  mFileCount = fileCount;
  mStringTable = reinterpret_cast<const char*>(infoBlock + stringOffset);
  mStringTableSize = infoLength - stringOffset;
  buildLookup();
  return true;
}

bool JKRArchive::initFileDataPointers() {
  if (mFileDataPointers != nullptr) {
    JKRHeap::free(mFileDataPointers, nullptr);
  }
  const u32 bytes = mFileCount * 8;
  mFileDataPointers = static_cast<void**>(JKRHeap::alloc(bytes != 0 ? bytes : 8, 8, JKRHeap::getSystemHeap()));
  if (mFileDataPointers == nullptr) {
    return false;
  }
  for (u32 i = 0; i < mFileCount; ++i) {
    mFileDataPointers[i] = nullptr;
    mFiles[i].setIndex(i);
  }
  return true;
}

void JKRArchive::registerVolume() {
  mVolumeKind = JKRVolumeKindArchive;
  mVolumeName = getName(mNodes[0].getNameOffset());
  joinVolumeList();
  mIsMounted = true;
}

JKRArchive::SDIDirEntry* JKRArchive::findDirectoryOf(const char* path) const {
  if (path != nullptr && path[0] == '/') {
    const char* rest = path + 1;
    return findDirectory(*rest == '\0' ? nullptr : rest, 0);
  }
  return findDirectory(path, sCurrentDirID);
}

JKRArchive::SDIFileEntry* JKRArchive::entryFor(const char* path) const {
  if (path == nullptr) {
    return nullptr;
  }
  if (path[0] == '/') {
    return findFsResource(path + 1, 0);
  }
  return findFsResource(path, sCurrentDirID);
}

bool JKRArchive::becomeCurrent(const char* path) {
  SDIDirEntry* node = findDirectoryOf(path);
  if (node == nullptr) {
    return false;
  }
  sCurrentVolume = this;
  sCurrentDirID = static_cast<u32>(node - mNodes);
  return true;
}

void* JKRArchive::getResource(const char* path) {
  SDIFileEntry* entry = entryFor(path);
  return entry != nullptr ? fetchResource(entry, nullptr) : nullptr;
}

void* JKRArchive::getResource(u32 type, const char* name) {
  SDIFileEntry* entry =
      type == 0 || type == 0x3F3F3F3F ? findNameResource(name) : findTypeResource(type, name);
  return entry != nullptr ? fetchResource(entry, nullptr) : nullptr;
}

void* JKRArchive::getIdxResource(u32 index) {
  SDIFileEntry* entry = findIdxResource(index);
  return entry != nullptr ? fetchResource(entry, nullptr) : nullptr;
}

void* JKRArchive::getResource(u16 id) {
  SDIFileEntry* entry = findIdResource(id);
  return entry != nullptr ? fetchResource(entry, nullptr) : nullptr;
}

void JKRArchive::notifyCopied(const SDIFileEntry* entry, void* buffer, u32 size) const {
  if (buffer == nullptr || size == 0 || mStringTable == nullptr) {
    return;
  }
  JKRReportCopiedResource(mEntryNum, std::string_view(getName(entry->getNameOffset())), buffer, size, mStringTable);
}

u32 JKRArchive::readResource(void* buffer, u32 size, u32 type, const char* name) {
  SDIFileEntry* entry =
      type == 0 || type == 0x3F3F3F3F ? findNameResource(name) : findTypeResource(type, name);
  if (entry == nullptr) {
    return 0;
  }
  u32 outSize = 0;
  fetchResource(buffer, size, entry, &outSize);
  notifyCopied(entry, buffer, outSize);
  return outSize;
}

u32 JKRArchive::readResource(void* buffer, u32 size, const char* path) {
  SDIFileEntry* entry = entryFor(path);
  if (entry == nullptr) {
    return 0;
  }
  u32 outSize = 0;
  fetchResource(buffer, size, entry, &outSize);
  notifyCopied(entry, buffer, outSize);
  return outSize;
}

u32 JKRArchive::readIdxResource(void* buffer, u32 size, u32 index) {
  SDIFileEntry* entry = findIdxResource(index);
  if (entry == nullptr) {
    return 0;
  }
  u32 outSize = 0;
  fetchResource(buffer, size, entry, &outSize);
  notifyCopied(entry, buffer, outSize);
  return outSize;
}

u32 JKRArchive::readResource(void* buffer, u32 size, u16 id) {
  SDIFileEntry* entry = findIdResource(id);
  if (entry == nullptr) {
    return 0;
  }
  u32 outSize = 0;
  fetchResource(buffer, size, entry, &outSize);
  notifyCopied(entry, buffer, outSize);
  return outSize;
}

void JKRArchive::removeResourceAll() {
  if (mArcInfoBlock == nullptr || mMountMode == MOUNT_MEM) {
    return;
  }
  removeAllOverlayResources();
  for (u32 i = 0; i < mFileCount; ++i) {
    void*& slot = dataSlot(&mFiles[i]);
    if (slot != nullptr) {
      JKRHeap::free(slot, mArchiveHeap);
      slot = nullptr;
    }
  }
}

bool JKRArchive::removeResource(void* address) {
  if (removeOverlayResource(address, true)) {
    return true;
  }
  SDIFileEntry* entry = findPtrResource(address);
  if (entry == nullptr) {
    return false;
  }
  dataSlot(entry) = nullptr;
  JKRHeap::free(address, mArchiveHeap);
  return true;
}

bool JKRArchive::detachResource(void* address) {
  if (removeOverlayResource(address, false)) {
    return true;
  }
  SDIFileEntry* entry = findPtrResource(address);
  if (entry == nullptr) {
    return false;
  }
  dataSlot(entry) = nullptr;
  return true;
}

u32 JKRArchive::getResSize(const void* address) const {
  u32 length = 0;
  if (getOverlayResourceSize(address, &length)) {
    return length;
  }
  SDIFileEntry* entry = findPtrResource(address);
  return entry != nullptr ? entry->getSize() : 0xFFFFFFFFu;
}

u32 JKRArchive::getExpandedResSize(const void* address) const { return getResSize(address); }

bool JKRArchive::knownExpandedResSize(const void* address, u32* size, SDIFileEntry** entry) const {
  if (mExpandedSize == nullptr) {
    *size = getResSize(address);
    return true;
  }
  if (getOverlayResourceSize(address, size)) {
    return true;
  }
  *entry = findPtrResource(address);
  if (*entry == nullptr) {
    *size = 0xFFFFFFFFu;
    return true;
  }
  if (!(*entry)->isCompressed()) {
    *size = getResSize(address);
    return true;
  }
  return false;
}

u32 JKRArchive::countFile(const char* path) const {
  SDIDirEntry* node = findDirectoryOf(path);
  return node != nullptr ? node->getNumEntries() : 0;
}

JKRFileFinder* JKRArchive::getFirstFile(const char* path) const {
  SDIDirEntry* node = findDirectoryOf(path);
  if (node == nullptr) {
    return nullptr;
  }
  u32 first;
  u32 count;
  nodeEntries(node, &first, &count);
  return new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0)
      JKRArcFinder(const_cast<JKRArchive*>(this), static_cast<s32>(first), static_cast<s32>(count));
}

u8 JKRArchive::getFileAttribute(u32 index) const { return index < mFileCount ? mFiles[index].getFlags() : 0; }

u32 JKRArchive::getFileSize(SDIFileEntry* entry) {
  if (entry == nullptr) {
    return 0;
  }
  u32 length = 0;
  if (getOverlayFileSize(entry, &length)) {
    return length;
  }
  return entry->getSize();
}

void JKRArchive::setExpandSize(SDIFileEntry* entry, u32 size) {
  if (mExpandedSize == nullptr || entry < mFiles || entry >= mFiles + mFileCount) {
    return;
  }
  mExpandedSize[entryIndex(entry)] = size;
}

u32 JKRArchive::getExpandSize(SDIFileEntry* entry) const {
  if (mExpandedSize == nullptr || entry < mFiles || entry >= mFiles + mFileCount) {
    return 0;
  }
  return mExpandedSize[entryIndex(entry)];
}

JKRArchive* JKRArchive::check_mount_already(s32 entryNum, JKRHeap* heap) {
  if (heap == nullptr) {
    heap = JKRHeap::getCurrentHeap();
  }
  JKRVolumeListLock lock;
  for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
    if (it->getVolumeType() != JKRVolumeKindArchive) {
      continue;
    }
    auto* archive = static_cast<JKRArchive*>(it.getObject());
    if (archive->mEntryNum >= 0 && archive->mEntryNum == entryNum && archive->mArchiveHeap == heap) {
      ++archive->mMountCount;
      return archive;
    }
  }
  return nullptr;
}

JKRArchive* JKRArchive::mount(const char* path, EMountMode mode, JKRHeap* heap, EMountDirection direction) {
  const s32 entryNum = path != nullptr ? DVDConvertPathToEntrynum(path) : -1;
  if (entryNum < 0) {
    return nullptr;
  }
  return mount(entryNum, mode, heap, direction);
}

JKRArchive* JKRArchive::mount(s32 entryNum, EMountMode mode, JKRHeap* heap, EMountDirection direction) {
  if (JKRArchive* already = check_mount_already(entryNum, heap)) {
    return already;
  }
  const int alignment = direction == MOUNT_DIRECTION_HEAD ? 4 : -4;
  JKRArchive* archive;
  switch (mode) {
    case MOUNT_ARAM:
      archive = new (JKR_HEAP_TOKEN, heap, alignment) JKRAramArchive(entryNum, direction);
      break;
    case MOUNT_DVD:
      archive = new (JKR_HEAP_TOKEN, heap, alignment) JKRDvdArchive(entryNum, direction);
      break;
    case MOUNT_COMP:
      archive = new (JKR_HEAP_TOKEN, heap, alignment) JKRCompArchive(entryNum, direction);
      break;
    default:
      archive = new (JKR_HEAP_TOKEN, heap, alignment) JKRMemArchive(entryNum, direction);
      break;
  }
  if (archive != nullptr && archive->getMountMode() == UNKNOWN_MOUNT_MODE) {
    jkrDelete(archive);
    archive = nullptr;
  }
  return archive;
}

JKRArchive* JKRArchive::mount(void* buffer, JKRHeap* heap, EMountDirection direction) {
  JKRHeap* owner = heap != nullptr ? heap : JKRHeap::getCurrentHeap();
  {
    JKRVolumeListLock lock;
    for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
      if (it->getVolumeType() != JKRVolumeKindArchive) {
        continue;
      }
      auto* archive = static_cast<JKRArchive*>(it.getObject());
      if (archive->getMountMode() == MOUNT_MEM && archive->JKRDisposer::mHeap == owner &&
          static_cast<JKRMemArchive*>(archive)->getArchiveBuffer() == buffer) {
        ++archive->mMountCount;
        return archive;
      }
    }
  }
  const int alignment = direction == MOUNT_DIRECTION_HEAD ? 4 : -4;
  JKRArchive* archive =
      new (JKR_HEAP_TOKEN, heap, alignment) JKRMemArchive(buffer, 0, JKRMEMBREAK_FLAG_UNKNOWN0);
  if (archive != nullptr && archive->getMountMode() == UNKNOWN_MOUNT_MODE) {
    jkrDelete(archive);
    archive = nullptr;
  }
  return archive;
}

void* JKRArchive::getGlbResource(u32 type, const char* name, JKRArchive* archive) {
  if (archive != nullptr) {
    return archive->getResource(type, name);
  }
  JKRVolumeListLock lock;
  for (JSUListIterator<JKRFileLoader> it(&sVolumeList); it != nullptr; ++it) {
    if (it->getVolumeType() != JKRVolumeKindArchive) {
      continue;
    }
    if (void* resource = static_cast<JKRArchive*>(it.getObject())->getResource(type, name)) {
      return resource;
    }
  }
  return nullptr;
}
