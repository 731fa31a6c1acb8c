#include "JKernel/JKRDvdArchive.h"

#include <algorithm>
#include <cstring>

#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTException.h"

bool JKRReadArchiveHeader(s32 entryNum, u8* header, int* compression, u32* infoLength) {
  std::memset(header, 0, 32);
  if (JKRDvdRipper::loadToMainRAM(entryNum, header, EXPAND_SWITCH_UNKNOWN1, 32, nullptr,
                                  JKRDvdRipper::ALLOC_DIRECTION_FORWARD, 0, compression, nullptr) == nullptr) {
    return false;
  }
  // These kinds find the info block at offset 32, so the header must say so too.
  const auto* record = reinterpret_cast<const SArchiveHeader*>(header);
  if (record->getHeaderLength() != 32) {
    return false;
  }
  *infoLength = record->getInfoLength();
  return true;
}

bool JKRReadMemberHeader(JKRDvdFile* file, u32 offset, u8* header) {
  std::memset(header, 0, 32);
  return file != nullptr && JKRDvdRipperRead(file, header, 32, static_cast<s32>(offset)) >= 0;
}

JKRDvdArchive::JKRDvdArchive(s32 entryNum, EMountDirection direction)
    : JKRArchive(entryNum, MOUNT_DVD), mDataOffset(0), mDvdFile(nullptr) {
  mMountDirection = direction;
  if (!open(entryNum)) {
    mMountMode = UNKNOWN_MOUNT_MODE;
    return;
  }
  registerVolume();
}

JKRDvdArchive::~JKRDvdArchive() {
  if (mIsMounted) {
    if (mFileDataPointers != nullptr) {
      for (u32 i = 0; i < mFileCount; ++i) {
        void*& slot = dataSlot(&mFiles[i]);
        if (slot != nullptr && mOverlayResources.count(slot) == 0) {
          JKRHeap::free(slot, mArchiveHeap);
        }
        slot = nullptr;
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
}

bool JKRDvdArchive::open(s32 entryNum) {
  mDvdFile = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRDvdFile(entryNum);
  if (!mDvdFile->isAvailable()) {
    jkrDelete(mDvdFile);
    mDvdFile = nullptr;
    return false;
  }
  u8* header = static_cast<u8*>(JKRHeap::alloc(32, 32, JKRHeap::getSystemHeap()));
  bool ok = false;
  u32 infoLength = 0;
  u8* directory = nullptr;
  int compression = COMPRESSION_NONE;
  if (header != nullptr && JKRReadArchiveHeader(entryNum, header, &compression, &infoLength)) {
    mCompression = compression;
    directory = static_cast<u8*>(JKRHeap::alloc(infoLength, allocAlignment(), mArchiveHeap));
    if (directory != nullptr) {
      std::memset(directory, 0, infoLength);
      ok = JKRDvdRipper::loadToMainRAM(entryNum, directory, EXPAND_SWITCH_UNKNOWN1, infoLength, nullptr,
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
      if (mExpandedSize == nullptr) {
        ok = false;
      } else {
        std::memset(mExpandedSize, 0, mFileCount * 4);
      }
    }
    mDataOffset = static_cast<s32>(32 + infoLength);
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

void* JKRDvdArchive::fetchResource(SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (void* overlay = getOverlayData(entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return overlay;
  }
  const JKRCompression kind = entry->getCompressionType();
  void*& slot = dataSlot(entry);
  u32 size;
  if (slot == nullptr) {
    u8* buffer = nullptr;
    size = fetchResource_subroutine(mEntryNum, static_cast<u32>(mDataOffset) + entry->getDataOffset(),
                                    entry->getSize(), mArchiveHeap, kind, mCompression, &buffer);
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
    return slot;
  }
  size = kind == COMPRESSION_YAZ0 ? getExpandSize(entry) : entry->getSize();
  if (outSize != nullptr) {
    *outSize = size;
  }
  return slot;
}

void* JKRDvdArchive::fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) {
  u32 length = 0;
  if (copyOverlayData(buffer, bufferSize, entry, &length)) {
    if (outSize != nullptr) {
      *outSize = length;
    }
    return buffer;
  }
  const JKRCompression kind = entry->getCompressionType();
  u32 placed;
  if (void* slot = dataSlot(entry)) {
    u32 size = entry->getSize();
    if (kind == COMPRESSION_YAZ0 && getExpandSize(entry) != 0) {
      size = getExpandSize(entry);
    }
    placed = std::min(size, bufferSize);
    std::memcpy(buffer, slot, placed);
  } else {
    placed = fetchResource_subroutine(mEntryNum, static_cast<u32>(mDataOffset) + entry->getDataOffset(),
                                      entry->getSize(), static_cast<u8*>(buffer), JKRRoundDown32(bufferSize),
                                      kind, mCompression);
  }
  if (outSize != nullptr) {
    *outSize = placed;
  }
  return buffer;
}

u32 JKRDvdArchive::fetchResource_subroutine(s32 entryNum, u32 offset, u32 size, JKRHeap* heap,
                                            JKRCompression kind, int archiveCompression, u8** outBuffer) {
  *outBuffer = nullptr;
  const u32 aligned = JKRRoundUp32(size);
  switch (archiveCompression) {
    case COMPRESSION_YAZ0: {
      u8* buffer = static_cast<u8*>(JKRHeap::alloc(aligned, 32, heap));
      if (buffer == nullptr) {
        return 0;
      }
      if (JKRDvdRipper::loadToMainRAM(entryNum, buffer, EXPAND_SWITCH_UNKNOWN1, size, nullptr,
                                      JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr, nullptr) == nullptr) {
        JKRHeap::free(buffer, nullptr);
        return 0;
      }
      *outBuffer = buffer;
      return aligned;
    }
    case COMPRESSION_NONE:
      if (kind == COMPRESSION_YAY0 || kind == COMPRESSION_YAZ0) {
        alignas(32) u8 header[32] = {};
        if (JKRDvdRipper::loadToMainRAM(entryNum, header, EXPAND_SWITCH_UNKNOWN2, 32, nullptr,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr,
                                        nullptr) == nullptr) {
          return 0;
        }
        const u32 expanded = JKRDecompExpandSize(header);
        u8* buffer = static_cast<u8*>(JKRHeap::alloc(expanded, 32, heap));
        if (buffer == nullptr) {
          return 0;
        }
        if (JKRDvdRipper::loadToMainRAM(entryNum, buffer, EXPAND_SWITCH_UNKNOWN1, expanded, nullptr,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr,
                                        nullptr) == nullptr) {
          JKRHeap::free(buffer, nullptr);
          return 0;
        }
        *outBuffer = buffer;
        return expanded;
      } else {
        u8* buffer = static_cast<u8*>(JKRHeap::alloc(aligned, 32, heap));
        if (buffer == nullptr) {
          return 0;
        }
        if (JKRDvdRipper::loadToMainRAM(entryNum, buffer, EXPAND_SWITCH_UNKNOWN0, aligned, nullptr,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr,
                                        nullptr) == nullptr) {
          JKRHeap::free(buffer, nullptr);
          return 0;
        }
        *outBuffer = buffer;
        return aligned;
      }
    case COMPRESSION_YAY0:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "Sorry, not applied SZP archive.\n");
    default:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "??? bad sequence\n");
  }
}

u32 JKRDvdArchive::fetchResource_subroutine(s32 entryNum, u32 offset, u32 size, u8* buffer, u32 bufferSize,
                                            JKRCompression kind, int archiveCompression) {
  const u32 aligned = JKRRoundUp32(size);
  switch (archiveCompression) {
    case COMPRESSION_YAZ0: {
      const u32 count = std::min(size, bufferSize);
      if (JKRDvdRipper::loadToMainRAM(entryNum, buffer, EXPAND_SWITCH_UNKNOWN1, count, nullptr,
                                      JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr, nullptr) == nullptr) {
        return 0;
      }
      return count;
    }
    case COMPRESSION_NONE:
      if (kind == COMPRESSION_YAY0 || kind == COMPRESSION_YAZ0) {
        alignas(32) u8 header[32] = {};
        if (JKRDvdRipper::loadToMainRAM(entryNum, header, EXPAND_SWITCH_UNKNOWN2, 32, nullptr,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr,
                                        nullptr) == nullptr) {
          return 0;
        }
        const u32 expanded = JKRDecompExpandSize(header);
        const u32 count = std::min(JKRRoundUp32(expanded), bufferSize);
        if (JKRDvdRipper::loadToMainRAM(entryNum, buffer, EXPAND_SWITCH_UNKNOWN1, count, nullptr,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr,
                                        nullptr) == nullptr) {
          return 0;
        }
        return std::min(expanded, count);
      } else {
        const u32 count = std::min(aligned, bufferSize);
        if (JKRDvdRipper::loadToMainRAM(entryNum, buffer, EXPAND_SWITCH_UNKNOWN0, count, nullptr,
                                        JKRDvdRipper::ALLOC_DIRECTION_FORWARD, offset, nullptr,
                                        nullptr) == nullptr) {
          return 0;
        }
        return count;
      }
    case COMPRESSION_YAY0:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "Sorry, not applied for SZP archive.\n");
    default:
      JUTException::panic_f(__FILE__, __LINE__, "%s", "??? bad sequence\n");
  }
}

u32 JKRDvdArchive::getExpandedResSize(const void* address) const {
  u32 size = 0;
  SDIFileEntry* entry = nullptr;
  if (knownExpandedResSize(address, &size, &entry)) {
    return size;
  }
  if (u32 known = getExpandSize(entry)) {
    return known;
  }
  alignas(32) u8 header[32];
  if (!JKRReadMemberHeader(mDvdFile, static_cast<u32>(mDataOffset) + entry->getDataOffset(), header)) {
    return 0;
  }
  const u32 expanded = JKRDecompExpandSize(header);
  const_cast<JKRDvdArchive*>(this)->setExpandSize(entry, expanded);
  return expanded;
}
