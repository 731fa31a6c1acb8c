#include "JKernel/JKRAramArchive.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRDvdAramRipper.h"
#include "JKernel/JKRDvdArchive.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRHdAssetHooks.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTException.h"

JKRAramArchive::JKRAramArchive() : mAramData(nullptr), mDvdFile(nullptr) {}

JKRAramArchive::JKRAramArchive(s32 entryNum, EMountDirection direction)
    : JKRArchive(entryNum, MOUNT_ARAM), mAramData(nullptr), mDvdFile(nullptr) {
  mMountDirection = direction;
  if (!open(entryNum)) {
    mMountMode = UNKNOWN_MOUNT_MODE;
    return;
  }
  registerVolume();
}

JKRAramArchive::~JKRAramArchive() {
  if (mIsMounted) {
    if (mFileDataPointers != nullptr) {
      for (u32 i = 0; i < mFileCount; ++i) {
        void*& slot = dataSlot(&mFiles[i]);
        if (slot != nullptr) {
          JKRHeap::free(slot, mArchiveHeap);
          slot = nullptr;
        }
      }
    }
    JKRHeap::free(mArcInfoBlock, mArchiveHeap);
    mArcInfoBlock = nullptr;
    if (mExpandedSize != nullptr) {
      JKRHeap::free(mExpandedSize, nullptr);
      mExpandedSize = nullptr;
    }
    leaveVolumeList();
    mIsMounted = false;
  }
  jkrDelete(mDvdFile);
  mDvdFile = nullptr;
  jkrDelete(mAramData);
  mAramData = nullptr;
}

bool JKRAramArchive::mountFixed(s32 entryNum, EMountDirection direction) {
  if (entryNum < 0 || check_mount_already(entryNum, JKRHeap::getCurrentHeap()) != nullptr) {
    return false;
  }
  mIsMounted = false;
  mMountDirection = direction;
  mMountMode = MOUNT_ARAM;
  mMountCount = 1;
  mArchiveHeap = JKRHeap::getCurrentHeap();
  mEntryNum = entryNum;
  {
    JKRVolumeListLock lock;
    if (sCurrentVolume == nullptr) {
      sCurrentVolume = this;
      sCurrentDirID = 0;
    }
  }
  if (!open(entryNum)) {
    mMountMode = UNKNOWN_MOUNT_MODE;
    return false;
  }
  registerVolume();
  return true;
}

bool JKRAramArchive::open(s32 entryNum) {
  JKRHeap* system = JKRHeap::getSystemHeap();
  mDvdFile = new (JKR_HEAP_TOKEN, system, mMountDirection == MOUNT_DIRECTION_HEAD ? 4 : -4) JKRDvdFile(entryNum);
  if (!mDvdFile->isAvailable()) {
    jkrDelete(mDvdFile);
    mDvdFile = nullptr;
    return false;
  }
  u8* header = static_cast<u8*>(JKRHeap::alloc(32, -32, system));
  bool ok = false;
  u32 infoLength = 0;
  u8* directory = nullptr;
  int compression = COMPRESSION_NONE;
  if (header != nullptr && JKRReadArchiveHeader(entryNum, header, &compression, &infoLength)) {
    mCompression = compression;
    const u32 directorySize = JKRRoundUp32(infoLength);
    directory = static_cast<u8*>(JKRHeap::alloc(directorySize, allocAlignment(), mArchiveHeap));
    if (directory != nullptr) {
      std::memset(directory, 0, directorySize);
      ok = JKRDvdRipper::loadToMainRAM(entryNum, directory, EXPAND_SWITCH_UNKNOWN1, directorySize, nullptr,
                                       JKRDvdRipper::ALLOC_DIRECTION_FORWARD, 32, nullptr, nullptr) != nullptr &&
           setDirectory(directory, infoLength);
    }
  }
  if (ok) {
    ok = initFileDataPointers();
  }
  if (ok) {
    bool anyCompressed = false;
    for (u32 i = 0; i < mFileCount; ++i) {
      anyCompressed |= mFiles[i].isFile() && mFiles[i].isCompressed();
    }
    if (anyCompressed) {
      mExpandedSize = static_cast<u32*>(JKRHeap::alloc(mFileCount * 4, 32, mArchiveHeap));
      ok = mExpandedSize != nullptr;
      if (ok) {
        std::memset(mExpandedSize, 0, mFileCount * 4);
      }
    }
  }
  if (ok) {
    JKRAramHeap* aramHeap = JKRAram::getAramHeap();
    const u32 dataSize = JKRRoundUp32(reinterpret_cast<const SArchiveHeader*>(header)->getFileDataLength());
    mAramData = aramHeap != nullptr ? aramHeap->alloc(dataSize, mMountDirection == MOUNT_DIRECTION_HEAD
                                                                    ? JKRAramHeap::HEAD
                                                                    : JKRAramHeap::TAIL)
                                    : nullptr;
    if (mAramData == nullptr) {
      if (mExpandedSize != nullptr) {
        JKRHeap::free(mExpandedSize, nullptr);
        mExpandedSize = nullptr;
      }
      ok = false;
    } else {
      JKRDvdAramRipper::loadToAram(entryNum, mAramData->getAddress(), EXPAND_SWITCH_UNKNOWN1, 32 + infoLength, 0,
                                   nullptr);
    }
  }
  if (!ok) {
    if (directory != nullptr) {
      JKRHeap::free(directory, mArchiveHeap);
    }
    mArcInfoBlock = nullptr;
    jkrDelete(mDvdFile);
    mDvdFile = nullptr;
  }
  if (header != nullptr) {
    JKRHeap::free(header, nullptr);
  }
  return ok;
}

bool JKRAramArchive::inAram(const SDIFileEntry* entry) const {
  return mAramData != nullptr &&
         static_cast<u64>(entry->getDataOffset()) + entry->getSize() <= mAramData->getSize();
}

u32 JKRAramArchive::getAramAddress_Entry(const SDIFileEntry* entry) const {
  if (entry == nullptr || mAramData == nullptr) {
    return 0;
  }
  return mAramData->getAddress() + entry->getDataOffset();
}

u32 JKRAramArchive::getAramAddress(const char* path) const {
  return getAramAddress_Entry(findFsResource(path, 0));
}

void* JKRAramArchive::fetchResource(SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (void* overlay = getOverlayData(entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return overlay;
  }
  const JKRCompression kind = entry->getCompressionType();
  void*& slot = dataSlot(entry);
  if (slot == nullptr) {
    u8* buffer = nullptr;
    const u32 size = inAram(entry) ? fetchResource_subroutine(getAramAddress_Entry(entry), entry->getSize(),
                                                              mArchiveHeap, kind, &buffer)
                                   : 0;
    if (outSize != nullptr) {
      *outSize = size;
    }
    if (size == 0) {
      return nullptr;
    }
    slot = buffer;
    if (kind == COMPRESSION_YAZ0) {
      setExpandSize(entry, size);
    }
    if (mStringTable != nullptr) {
      JKRReportCopiedResource(mEntryNum, std::string_view(getName(entry->getNameOffset())), buffer, size, nullptr);
    }
    return slot;
  }
  if (outSize != nullptr) {
    *outSize = kind == COMPRESSION_YAZ0 ? getExpandSize(entry) : entry->getSize();
  }
  return slot;
}

void* JKRAramArchive::fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (copyOverlayData(buffer, bufferSize, entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return buffer;
  }
  const JKRCompression kind = entry->getCompressionType();
  u32 placed = 0;
  if (void* slot = dataSlot(entry)) {
    u32 size = entry->getSize();
    if (kind == COMPRESSION_YAZ0 && getExpandSize(entry) != 0) {
      size = getExpandSize(entry);
    }
    placed = std::min(size, bufferSize);
    JKRHeap::copyMemory(buffer, slot, placed);
  } else if (inAram(entry)) {
    placed = fetchResource_subroutine(getAramAddress_Entry(entry), entry->getSize(), static_cast<u8*>(buffer),
                                      JKRRoundDown32(bufferSize), kind);
  }
  if (outSize != nullptr) {
    *outSize = placed;
  }
  return buffer;
}

u32 JKRAramArchive::fetchResource_subroutine(u32 aramAddress, u32 size, JKRHeap* heap, JKRCompression kind,
                                             u8** outBuffer) {
  *outBuffer = nullptr;
  const u32 aligned = JKRRoundUp32(size);
  switch (kind) {
    case COMPRESSION_NONE: {
      u8* buffer = static_cast<u8*>(JKRHeap::alloc(aligned, 32, heap));
      if (buffer == nullptr) {
        return 0;
      }
      JKRAram::aramToMainRam(aramAddress, buffer, aligned, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
      *outBuffer = buffer;
      return size;
    }
    case COMPRESSION_YAY0:
    case COMPRESSION_YAZ0: {
      alignas(32) u8 header[32] = {};
      JKRAram::aramToMainRam(aramAddress, header, sizeof(header), EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
      const u32 expanded = JKRRoundUp32(JKRDecompExpandSize(header));
      u8* buffer = static_cast<u8*>(JKRHeap::alloc(expanded, 32, heap));
      if (buffer == nullptr) {
        return 0;
      }
      u32 read = 0;
      JKRAram::aramToMainRam(aramAddress, buffer, aligned, EXPAND_SWITCH_UNKNOWN1, expanded, nullptr, -1, &read);
      *outBuffer = buffer;
      return read;
    }
    default:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "??? bad sequence\n");
  }
}

u32 JKRAramArchive::fetchResource_subroutine(u32 aramAddress, u32 size, u8* buffer, u32 bufferSize,
                                             JKRCompression kind) {
  const u32 aligned = JKRRoundUp32(size);
  switch (kind) {
    case COMPRESSION_NONE: {
      const u32 count = std::min(aligned, bufferSize);
      JKRAram::aramToMainRam(aramAddress, buffer, count, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
      return count;
    }
    case COMPRESSION_YAY0:
    case COMPRESSION_YAZ0: {
      // A limit of 0 would mean none to the transfer.
      if (bufferSize == 0) {
        return 0;
      }
      u32 read = 0;
      JKRAram::aramToMainRam(aramAddress, buffer, aligned, EXPAND_SWITCH_UNKNOWN1, bufferSize, nullptr, -1, &read);
      return read;
    }
    default:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "??? bad sequence\n");
  }
}

u32 JKRAramArchive::getExpandedResSize(const void* address) const {
  u32 size = 0;
  SDIFileEntry* entry = nullptr;
  if (knownExpandedResSize(address, &size, &entry)) {
    return size;
  }
  if (u32 known = getExpandSize(entry)) {
    return known;
  }
  alignas(32) u8 header[32] = {};
  JKRAram::aramToMainRam(getAramAddress_Entry(entry), header, sizeof(header), EXPAND_SWITCH_UNKNOWN0, 0, nullptr,
                         -1, nullptr);
  const u32 expanded = JKRDecompExpandSize(header);
  const_cast<JKRAramArchive*>(this)->setExpandSize(entry, expanded);
  return expanded;
}
