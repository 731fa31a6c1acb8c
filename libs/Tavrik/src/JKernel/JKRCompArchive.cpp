#include "JKernel/JKRCompArchive.h"

#include <algorithm>
#include <cstring>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramArchive.h"
#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRDvdAramRipper.h"
#include "JKernel/JKRDvdArchive.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JUtility/JUTException.h"

namespace {
constexpr u8 kInMemPart = 0x10;
constexpr u8 kInAramPart = 0x20;
constexpr u8 kOnDisc = 0x40;
}  // namespace

JKRCompArchive::JKRCompArchive(s32 entryNum, EMountDirection direction)
    : JKRArchive(entryNum, MOUNT_COMP),
      mMemPart(nullptr),
      mAramPart(nullptr),
      mDataOffset(0),
      mDvdFile(nullptr),
      mMemPartSize(0),
      mAramPartSize(0) {
  mMountDirection = direction;
  if (!open(entryNum)) {
    mMountMode = UNKNOWN_MOUNT_MODE;
    return;
  }
  registerVolume();
}

JKRCompArchive::~JKRCompArchive() {
  freeMembers();
  if (mArcInfoBlock != nullptr) {
    JKRHeap::free(mArcInfoBlock, mArchiveHeap);
    mArcInfoBlock = nullptr;
  }
  jkrDelete(mAramPart);
  mAramPart = nullptr;
  if (mExpandedSize != nullptr) {
    JKRHeap::free(mExpandedSize, nullptr);
    mExpandedSize = nullptr;
  }
  jkrDelete(mDvdFile);
  mDvdFile = nullptr;
  if (mIsMounted) {
    leaveVolumeList();
    mIsMounted = false;
  }
}

void JKRCompArchive::freeMembers() {
  if (mFileDataPointers == nullptr) {
    return;
  }
  for (u32 i = 0; i < mFileCount; ++i) {
    void*& slot = dataSlot(&mFiles[i]);
    if (slot != nullptr && (mFiles[i].getFlags() & kInMemPart) == 0) {
      JKRHeap::free(slot, mArchiveHeap);
    }
    slot = nullptr;
  }
}

bool JKRCompArchive::openYay0(s32 entryNum, u32 infoLength, u32 headerLength, u8** directory) {
  JKRHeap* system = JKRHeap::getSystemHeap();
  const bool head = mMountDirection == MOUNT_DIRECTION_HEAD;
  const u32 fileLength = static_cast<u32>(mDvdFile->getFileSize());
  const u32 packedSize = JKRRoundUp32(fileLength);
  u8* packed = static_cast<u8*>(JKRHeap::alloc(packedSize, head ? -32 : 32, system));
  if (packed == nullptr) {
    return false;
  }
  if (JKRDvdRipper::loadToMainRAM(entryNum, packed, EXPAND_SWITCH_UNKNOWN0, packedSize, nullptr,
                                  JKRDvdRipper::ALLOC_DIRECTION_FORWARD, 0, nullptr, nullptr) == nullptr ||
      fileLength < 8) {
    JKRHeap::free(packed, nullptr);
    return false;
  }
  const u32 imageSize = JKRRoundUp32(JKRDecompExpandSize(packed));
  u8* image = static_cast<u8*>(JKRHeap::alloc(imageSize, head ? -32 : 32, mArchiveHeap));
  if (image == nullptr) {
    JKRHeap::free(packed, nullptr);
    return false;
  }
  const bool decoded = JKRDecomp::orderSync(packed, fileLength, image, imageSize, 0);
  JKRHeap::free(packed, nullptr);
  const u64 directoryEnd = 32ull + infoLength + mMemPartSize;
  const u64 aramEnd = static_cast<u64>(headerLength) + infoLength + mMemPartSize + mAramPartSize;
  bool ok = decoded && directoryEnd <= imageSize && aramEnd <= imageSize;
  if (ok) {
    *directory = static_cast<u8*>(JKRHeap::alloc(infoLength + mMemPartSize, allocAlignment(), mArchiveHeap));
    ok = *directory != nullptr;
  }
  if (ok) {
    JKRHeap::copyMemory(*directory, image + 32, infoLength + mMemPartSize);
    if (mAramPartSize != 0) {
      mAramPart = JKRAram::mainRamToAram(image + headerLength + infoLength + mMemPartSize, 0, mAramPartSize,
                                         EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
      ok = mAramPart != nullptr;
    }
  }
  JKRHeap::free(image, mArchiveHeap);
  return ok;
}

bool JKRCompArchive::open(s32 entryNum) {
  JKRHeap* system = JKRHeap::getSystemHeap();
  mDvdFile = new (JKR_HEAP_TOKEN, system, 0) JKRDvdFile(entryNum);
  if (!mDvdFile->isAvailable()) {
    jkrDelete(mDvdFile);
    mDvdFile = nullptr;
    return false;
  }
  u8* header = static_cast<u8*>(JKRHeap::alloc(32, -32, system));
  u8* directory = nullptr;
  u32 infoLength = 0;
  const u32 headerLength = 32;
  int compression = COMPRESSION_NONE;
  bool ok = header != nullptr && JKRReadArchiveHeader(entryNum, header, &compression, &infoLength);
  if (ok) {
    mCompression = compression;
    const auto* record = reinterpret_cast<const SArchiveHeader*>(header);
    mMemPartSize = record->getFileDataMRAMLength();
    mAramPartSize = record->getFileDataARAMLength();
    if (static_cast<u64>(infoLength) + mMemPartSize > 0xFFFFFFFFull) {
      ok = false;
    }
  }
  if (ok && (mCompression == COMPRESSION_NONE || mCompression == COMPRESSION_YAZ0)) {
    const u32 directorySize = infoLength + mMemPartSize;
    directory = static_cast<u8*>(JKRHeap::alloc(directorySize, allocAlignment(), mArchiveHeap));
    ok = directory != nullptr;
    if (ok) {
      std::memset(directory, 0, directorySize);
      ok = JKRDvdRipper::loadToMainRAM(entryNum, directory, EXPAND_SWITCH_UNKNOWN1, directorySize, nullptr,
                                       JKRDvdRipper::ALLOC_DIRECTION_FORWARD, 32, nullptr, nullptr) != nullptr;
    }
    if (ok && mAramPartSize != 0) {
      JKRAramHeap* aramHeap = JKRAram::getAramHeap();
      mAramPart = aramHeap != nullptr ? aramHeap->alloc(mAramPartSize, JKRAramHeap::HEAD) : nullptr;
      ok = mAramPart != nullptr;
      if (ok) {
        JKRDvdAramRipper::loadToAram(entryNum, mAramPart->getAddress(), EXPAND_SWITCH_UNKNOWN1,
                                     headerLength + infoLength + mMemPartSize, 0, nullptr);
      }
    }
  } else if (ok && mCompression == COMPRESSION_YAY0) {
    ok = openYay0(entryNum, infoLength, headerLength, &directory);
  } else {
    ok = false;
  }
  if (ok) {
    ok = setDirectory(directory, infoLength);
  }
  if (ok) {
    mMemPart = directory + infoLength;
    mDataOffset = static_cast<s32>(headerLength + infoLength);
    ok = initFileDataPointers();
  }
  if (ok) {
    bool anyCompressed = false;
    for (u32 i = 0; i < mFileCount; ++i) {
      const u8 flags = mFiles[i].getFlags();
      anyCompressed |= (flags & 0x01) != 0 && (flags & 0x04) != 0 && (flags & kInMemPart) == 0;
    }
    if (anyCompressed) {
      mExpandedSize = static_cast<u32*>(JKRHeap::alloc(mFileCount * 4, 32, mArchiveHeap));
      ok = mExpandedSize != nullptr;
      if (ok) {
        std::memset(mExpandedSize, 0, mFileCount * 4);
      }
    }
  }
  if (!ok) {
    if (directory != nullptr) {
      JKRHeap::free(directory, mArchiveHeap);
    }
    mArcInfoBlock = nullptr;
    mMemPart = nullptr;
    jkrDelete(mAramPart);
    mAramPart = nullptr;
    jkrDelete(mDvdFile);
    mDvdFile = nullptr;
  }
  if (header != nullptr) {
    JKRHeap::free(header, nullptr);
  }
  return ok;
}

bool JKRCompArchive::inMemPart(const SDIFileEntry* entry) const {
  return static_cast<u64>(entry->getDataOffset()) + entry->getSize() <= mMemPartSize;
}

bool JKRCompArchive::inAramPart(const SDIFileEntry* entry) const {
  return mAramPart != nullptr && entry->getDataOffset() >= mMemPartSize &&
         static_cast<u64>(entry->getDataOffset() - mMemPartSize) + entry->getSize() <= mAramPartSize;
}

u32 JKRCompArchive::aramAddressOf(const SDIFileEntry* entry) const {
  return mAramPart->getAddress() + entry->getDataOffset() - mMemPartSize;
}

void* JKRCompArchive::fetchResource(SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (void* overlay = getOverlayData(entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return overlay;
  }
  void*& slot = dataSlot(entry);
  if (slot != nullptr) {
    if (outSize != nullptr) {
      *outSize = entry->getSize();
    }
    return slot;
  }
  const u8 flags = entry->getFlags();
  const JKRCompression kind = entry->getCompressionType();
  u32 size = 0;
  u8* buffer = nullptr;
  if ((flags & kInMemPart) != 0) {
    if (inMemPart(entry)) {
      buffer = mMemPart + entry->getDataOffset();
      size = entry->getSize();
    }
  } else if ((flags & kInAramPart) != 0) {
    if (inAramPart(entry)) {
      size = JKRAramArchive::fetchResource_subroutine(aramAddressOf(entry), entry->getSize(), mArchiveHeap, kind,
                                                      &buffer);
    }
  } else if ((flags & kOnDisc) != 0) {
    size = JKRDvdArchive::fetchResource_subroutine(mEntryNum, static_cast<u32>(mDataOffset) + entry->getDataOffset(),
                                                   entry->getSize(), mArchiveHeap, kind, mCompression, &buffer);
  }
  if (outSize != nullptr) {
    *outSize = size;
  }
  if (buffer == nullptr || size == 0) {
    return nullptr;
  }
  slot = buffer;
  if ((flags & kInMemPart) == 0 && kind == COMPRESSION_YAZ0) {
    setExpandSize(entry, size);
  }
  return slot;
}

void* JKRCompArchive::fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (copyOverlayData(buffer, bufferSize, entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return buffer;
  }
  const u8 flags = entry->getFlags();
  const JKRCompression kind = entry->getCompressionType();
  const u32 aligned = JKRRoundUp32(entry->getSize());
  const u32 usable = JKRRoundDown32(bufferSize);
  u32 placed = 0;
  if (void* slot = dataSlot(entry)) {
    u32 size = entry->getSize();
    if (kind == COMPRESSION_YAZ0 && getExpandSize(entry) != 0) {
      size = getExpandSize(entry);
    }
    placed = std::min(size, bufferSize);
    JKRHeap::copyMemory(buffer, slot, placed);
  } else if ((flags & kInMemPart) != 0) {
    if (inMemPart(entry)) {
      const u32 available = mMemPartSize - entry->getDataOffset();
      placed = JKRMemArchive::fetchResource_subroutine(mMemPart + entry->getDataOffset(),
                                                       std::min(aligned, available), static_cast<u8*>(buffer),
                                                       usable, kind);
    }
  } else if ((flags & kInAramPart) != 0) {
    if (inAramPart(entry)) {
      placed = JKRAramArchive::fetchResource_subroutine(aramAddressOf(entry), aligned, static_cast<u8*>(buffer),
                                                        usable, kind);
    }
  } else if ((flags & kOnDisc) != 0) {
    placed = JKRDvdArchive::fetchResource_subroutine(mEntryNum,
                                                     static_cast<u32>(mDataOffset) + entry->getDataOffset(), aligned,
                                                     static_cast<u8*>(buffer), usable, kind, mCompression);
  } else {
    JUTException::panic_f(__FILE__, __LINE__, "%s", "illegal archive.");
  }
  if (outSize != nullptr) {
    *outSize = placed;
  }
  return buffer;
}

void JKRCompArchive::removeResourceAll() {
  if (mArcInfoBlock == nullptr || mMountMode == MOUNT_MEM) {
    return;
  }
  removeAllOverlayResources();
  freeMembers();
}

bool JKRCompArchive::removeResource(void* address) {
  if (removeOverlayResource(address, true)) {
    return true;
  }
  SDIFileEntry* entry = findPtrResource(address);
  if (entry == nullptr) {
    return false;
  }
  if ((entry->getFlags() & kInMemPart) == 0) {
    JKRHeap::free(address, mArchiveHeap);
  }
  dataSlot(entry) = nullptr;
  return true;
}

u32 JKRCompArchive::getExpandedResSize(const void* address) const {
  u32 size = 0;
  SDIFileEntry* entry = nullptr;
  if (knownExpandedResSize(address, &size, &entry)) {
    return size;
  }
  const u8 flags = entry->getFlags();
  alignas(32) u8 header[32] = {};
  if ((flags & kInMemPart) != 0) {
    if (!inMemPart(entry) || entry->getSize() < 8) {
      return 0;
    }
    return JKRDecompExpandSize(mMemPart + entry->getDataOffset());
  }
  if ((flags & kInAramPart) != 0) {
    if (!inAramPart(entry)) {
      return 0;
    }
    JKRAram::aramToMainRam(aramAddressOf(entry), header, sizeof(header), EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1,
                           nullptr);
  } else if ((flags & kOnDisc) != 0) {
    if (!JKRReadMemberHeader(mDvdFile, static_cast<u32>(mDataOffset) + entry->getDataOffset(), header)) {
      return 0;
    }
  } else {
    JUTException::panic_f(__FILE__, __LINE__, "%s", "illegal resource.");
  }
  const u32 expanded = JKRDecompExpandSize(header);
  const_cast<JKRCompArchive*>(this)->setExpandSize(entry, expanded);
  return expanded;
}
