#include "JKernel/JKRMemArchive.h"

#include <algorithm>
#include <cstring>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHdAssetHooks.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTException.h"

JKRMemArchive::JKRMemArchive(s32 entryNum, EMountDirection direction)
    : JKRArchive(entryNum, MOUNT_MEM),
      mArchiveBuffer(nullptr),
      mFileData(nullptr),
      mOwnsBuffer(false),
      mArchiveSize(0),
      mFileDataSize(0) {
  mMountDirection = direction;
  if (!open(entryNum, direction)) {
    mMountMode = UNKNOWN_MOUNT_MODE;
    return;
  }
  registerVolume();
}

JKRMemArchive::JKRMemArchive(void* buffer, u32 size, JKRMemBreakFlag flag)
    : JKRArchive(-1, MOUNT_MEM),
      mArchiveBuffer(nullptr),
      mFileData(nullptr),
      mOwnsBuffer(false),
      mArchiveSize(0),
      mFileDataSize(0) {
  if (!open(buffer, size, flag)) {
    mMountMode = UNKNOWN_MOUNT_MODE;
    return;
  }
  registerVolume();
}

JKRMemArchive::~JKRMemArchive() {
  if (!mIsMounted) {
    return;
  }
  JKRReportUnmountedArchive(mArchiveBuffer);
  if (mOwnsBuffer && mArchiveBuffer != nullptr) {
    JKRHeap::free(mArchiveBuffer, mArchiveHeap);
    mArchiveBuffer = nullptr;
  }
  leaveVolumeList();
  mIsMounted = false;
}

bool JKRMemArchive::setImage(u8* buffer, u32 size) {
  if (size < 32) {
    return false;
  }
  const auto* header = reinterpret_cast<const SArchiveHeader*>(buffer);
  const u32 headerLength = header->getHeaderLength();
  const u32 infoLength = header->getInfoLength();
  if (headerLength < 32 || static_cast<u64>(headerLength) + infoLength > size) {
    return false;
  }
  if (!setDirectory(buffer + headerLength, infoLength)) {
    return false;
  }
  mArchiveBuffer = buffer;
  mArchiveSize = size;
  mFileData = buffer + headerLength + infoLength;
  mFileDataSize = size - headerLength - infoLength;
  return true;
}

bool JKRMemArchive::open(s32 entryNum, EMountDirection direction) {
  u32 size = 0;
  int compression = COMPRESSION_NONE;
  u8* buffer = static_cast<u8*>(JKRDvdRipper::loadToMainRAM(
      entryNum, nullptr, EXPAND_SWITCH_UNKNOWN1, 0, mArchiveHeap,
      direction == MOUNT_DIRECTION_HEAD ? JKRDvdRipper::ALLOC_DIRECTION_FORWARD
                                        : JKRDvdRipper::ALLOC_DIRECTION_BACKWARD,
      0, &compression, &size));
  mCompression = compression;
  if (buffer == nullptr) {
    return false;
  }
  if (!setImage(buffer, size)) {
    JKRHeap::free(buffer, mArchiveHeap);
    return false;
  }
  if (!initFileDataPointers()) {
    JKRHeap::free(buffer, mArchiveHeap);
    mArchiveBuffer = nullptr;
    return false;
  }
  JKRReportMountedArchive(entryNum, buffer, size);
  mOwnsBuffer = true;
  return true;
}

bool JKRMemArchive::open(void* buffer, u32 size, JKRMemBreakFlag flag) {
  if (buffer == nullptr) {
    return false;
  }
  auto* image = static_cast<u8*>(buffer);
  if (size == 0) {
    // The caller gave no length: the block that holds the buffer bounds it, and only for a buffer
    // outside the heaps are the header's own sizes all there is to go by.
    if (JKRHeap* holder = JKRHeap::findFromRoot(buffer)) {
      const s32 block = holder->getHeapType() == JKRExpHeap::kType ? holder->getSize(buffer) : -1;
      size = block > 0 ? static_cast<u32>(block) : static_cast<u32>(holder->getEndAddr() - image);
    } else {
      const auto* header = reinterpret_cast<const SArchiveHeader*>(image);
      const u64 stated = static_cast<u64>(header->getHeaderLength()) + header->getInfoLength() +
                         header->getFileDataLength();
      size = stated > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(stated);
    }
  }
  if (!setImage(image, size)) {
    return false;
  }
  if (JKRHeap* holder = JKRHeap::findFromRoot(buffer)) {
    mArchiveHeap = holder;
  }
  mCompression = COMPRESSION_NONE;
  if (!initFileDataPointers()) {
    mArchiveBuffer = nullptr;
    return false;
  }
  mOwnsBuffer = flag == JKRMEMBREAK_FLAG_UNKNOWN1;
  return true;
}

u8* JKRMemArchive::memberData(const SDIFileEntry* entry) const {
  const u64 end = static_cast<u64>(entry->getDataOffset()) + entry->getSize();
  if (end > mFileDataSize) {
    return nullptr;
  }
  return mFileData + entry->getDataOffset();
}

void* JKRMemArchive::fetchResource(SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (void* overlay = getOverlayData(entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return overlay;
  }
  void*& slot = dataSlot(entry);
  if (slot == nullptr) {
    slot = memberData(entry);
    if (slot == nullptr) {
      if (outSize != nullptr) {
        *outSize = 0;
      }
      return nullptr;
    }
  }
  if (outSize != nullptr) {
    *outSize = entry->getSize();
  }
  return slot;
}

void* JKRMemArchive::fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (copyOverlayData(buffer, bufferSize, entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return buffer;
  }
  u32 placed = 0;
  if (void* slot = dataSlot(entry)) {
    placed = std::min(entry->getSize(), bufferSize);
    std::memcpy(buffer, slot, placed);
  } else if (const u8* data = memberData(entry)) {
    placed = fetchResource_subroutine(data, entry->getSize(), static_cast<u8*>(buffer), bufferSize,
                                      entry->getCompressionType());
  }
  if (outSize != nullptr) {
    *outSize = placed;
  }
  return buffer;
}

u32 JKRMemArchive::fetchResource_subroutine(const u8* src, u32 srcLength, u8* dst, u32 dstLength,
                                            JKRCompression kind) {
  switch (kind) {
    case COMPRESSION_NONE: {
      const u32 count = std::min(srcLength, dstLength);
      std::memcpy(dst, src, count);
      return count;
    }
    case COMPRESSION_YAY0:
    case COMPRESSION_YAZ0: {
      if (srcLength < 8) {
        return 0;
      }
      const u32 count = std::min(JKRDecompExpandSize(src), dstLength);
      return JKRDecomp::orderSync(src, srcLength, dst, count, 0) ? count : 0;
    }
    default:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "??? bad sequence\n");
  }
}

void JKRMemArchive::removeResourceAll() {
  if (mArcInfoBlock == nullptr) {
    return;
  }
  // The members point into the archive's own buffer; only loose-file stand-ins are freed.
  removeAllOverlayResources();
}

bool JKRMemArchive::removeResource(void* address) {
  if (removeOverlayResource(address, true)) {
    return true;
  }
  SDIFileEntry* entry = findPtrResource(address);
  if (entry == nullptr) {
    return false;
  }
  dataSlot(entry) = nullptr;
  return true;
}

u32 JKRMemArchive::getExpandedResSize(const void* address) const {
  u32 length = 0;
  if (getOverlayResourceSize(address, &length)) {
    return length;
  }
  SDIFileEntry* entry = findPtrResource(address);
  if (entry == nullptr) {
    return 0xFFFFFFFFu;
  }
  if (entry->isCompressed() && entry->getSize() >= 8) {
    return JKRDecompExpandSize(static_cast<const u8*>(address));
  }
  return getResSize(address);
}
