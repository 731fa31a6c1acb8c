#include "JKernel/JKRDvdAramRipper.h"

#include <algorithm>
#include <mutex>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRAramPiece.h"
#include "JKernel/JKRAramStream.h"
#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRYaz0Stream.h"
#include "JSupport/JSUFileInputStream.h"
#include "narwick/dvd.h"
#include "narwick/sdk_stubs.h"

bool JKRDvdAramRipper::errorRetry = true;
u32 JKRDvdAramRipper::sSZSBufferSize = 0x400;
JSUList<JKRADCommand> JKRDvdAramRipper::sDvdAramAsyncList;

namespace {

OSMutex gAramRipperDecompMutex;
std::once_flag gAramRipperDecompMutexOnce;

constexpr u32 kAramRipperRingSize = 0x1120;
constexpr u32 kStagingSize = 0x100;

s32 read_with_retry(JKRDvdFile* file, void* buffer, s32 length, s32 offset) {
  for (int attempt = 1;; ++attempt) {
    const s32 result = DVDReadPrio(file->getFileInfo(), buffer, length, offset, 2);
    if (result >= 0 || result == DVD_RESULT_CANCELED || !JKRDvdAramRipper::errorRetry ||
        attempt >= JKRMaxReadAttempts) {
      return result;
    }
    VIWaitForRetrace();
  }
}

// Undoes the set-up of an order that will not run.
void release_file(JKRDvdFile* file) {
  if (file->mInputStream != nullptr) {
    jkrDelete(file->mInputStream);
    file->mInputStream = nullptr;
  }
  file->mAramThread = nullptr;
  OSUnlockMutex(&file->mAramMutex);
}

}  // namespace

JKRADCommand::JKRADCommand()
    : mVoru(this),
      mDvdFile(nullptr),
      mAddress(0),
      mBlock(nullptr),
      mExpandSwitch(EXPAND_SWITCH_UNKNOWN0),
      mCallback(nullptr),
      mOffset(0),
      mMaxSize(0),
      mOutSize(nullptr),
      mResult(0),
      mOwnsFile(0),
      mStreamCommand(nullptr) {}

JKRADCommand::~JKRADCommand() {
  if (mOwnsFile == 1) {
    jkrDelete(mDvdFile);
  }
}

JKRAramBlock* JKRDvdAramRipper::loadToAram(s32 entryNum, u32 address, JKRExpandSwitch expand, u32 offset,
                                           u32 maxSize, u32* outSize) {
  JKRDvdFile file;
  if (!file.open(entryNum)) {
    return nullptr;
  }
  return loadToAram(&file, address, expand, offset, maxSize, outSize);
}

JKRAramBlock* JKRDvdAramRipper::loadToAram(JKRDvdFile* file, u32 address, JKRExpandSwitch expand, u32 offset,
                                           u32 maxSize, u32* outSize) {
  JKRADCommand* command = loadToAram_Async(file, address, expand, nullptr, offset, maxSize, outSize);
  if (command == nullptr) {
    return nullptr;
  }
  syncAram(command, 0);
  JKRAramBlock* result;
  if (command->mResult < 0) {
    result = nullptr;
  } else if (address != 0) {
    result = JKRAramGivenAddress();
  } else {
    result = command->mBlock;
  }
  jkrDelete(command);
  return result;
}

JKRADCommand* JKRDvdAramRipper::loadToAram_Async(JKRDvdFile* file, u32 address, JKRExpandSwitch expand,
                                                 JKRADCommand::LoadCallback callback, u32 offset, u32 maxSize,
                                                 u32* outSize) {
  auto* command = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), -4) JKRADCommand();
  command->mDvdFile = file;
  command->mAddress = address;
  command->mBlock = nullptr;
  command->mExpandSwitch = expand;
  command->mCallback = callback;
  command->mOffset = offset;
  command->mMaxSize = maxSize;
  command->mOutSize = outSize;
  if (callCommand_Async(command) == nullptr) {
    jkrDelete(command);
    return nullptr;
  }
  return command;
}

JKRADCommand* JKRDvdAramRipper::callCommand_Async(JKRADCommand* command) {
  JKRDvdFile* file = command->mDvdFile;
  OSLockMutex(&file->mAramMutex);
  if (command->mOutSize != nullptr) {
    *command->mOutSize = 0;
  }
  if (file->mAramThread != nullptr) {
    OSUnlockMutex(&file->mAramMutex);
    return nullptr;
  }
  file->mAramThread = OSGetCurrentThread();
  file->mInputStream = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), -4) JSUFileInputStream(file);
  const u32 length = static_cast<u32>(file->getFileSize());
  u32 size = command->mMaxSize != 0 && command->mMaxSize <= length ? command->mMaxSize : length;
  size = JKRRoundUp32(size);

  JKRCompression kind = COMPRESSION_NONE;
  u32 expanded = 0;
  if (command->mExpandSwitch == EXPAND_SWITCH_UNKNOWN1) {
    alignas(32) u8 header[32] = {};
    if (read_with_retry(file, header, sizeof(header), 0) < 0) {
      release_file(file);
      return nullptr;
    }
    kind = JKRDecomp::checkCompressed(header);
    if (kind == COMPRESSION_ASR) {
      kind = COMPRESSION_NONE;
    }
    expanded = JKRDecompExpandSize(header);
    if (command->mMaxSize != 0 && expanded > command->mMaxSize) {
      expanded = command->mMaxSize;
    }
  }
  JKRAramHeap* aramHeap = JKRAram::getAramHeap();
  if (kind != COMPRESSION_NONE) {
    if (command->mAddress == 0 && command->mBlock == nullptr) {
      command->mBlock = aramHeap != nullptr ? aramHeap->alloc(expanded, JKRAramHeap::HEAD) : nullptr;
      if (command->mBlock != nullptr) {
        command->mAddress = command->mBlock->getAddress();
      }
      file->mBlock = command->mBlock;
    }
  } else {
    command->mExpandSwitch = EXPAND_SWITCH_UNKNOWN0;
    if (command->mAddress == 0 && command->mBlock == nullptr) {
      command->mBlock = aramHeap != nullptr ? aramHeap->alloc(size, JKRAramHeap::HEAD) : nullptr;
      if (command->mBlock != nullptr) {
        command->mAddress = command->mBlock->getAddress();
      }
    }
  }
  if (command->mAddress == 0) {
    release_file(file);
    return nullptr;
  }

  if (kind == COMPRESSION_YAZ0) {
    command->mStreamCommand = nullptr;
    JKRDecompressFromDVDToAram(file, command->mAddress, size, expanded, command->mOffset, command->mOutSize);
  } else {
    const u32 count = size > command->mOffset ? size - command->mOffset : 0;
    command->mStreamCommand = JKRAramStream::write_StreamToAram_Async(file->mInputStream, command->mAddress, count,
                                                                      command->mOffset, command->mOutSize);
  }

  if (command->mCallback != nullptr) {
    command->mCallback(static_cast<u32>(reinterpret_cast<uintptr_t>(command)));
  } else {
    sDvdAramAsyncList.append(&command->mVoru);
  }
  OSUnlockMutex(&file->mAramMutex);
  return command;
}

bool JKRDvdAramRipper::syncAram(JKRADCommand* command, int noBlock) {
  JKRDvdFile* file = command->mDvdFile;
  OSLockMutex(&file->mAramMutex);
  if (command->mStreamCommand != nullptr) {
    JKRAramStreamCommand* done = JKRAramStream::sync(command->mStreamCommand, noBlock);
    command->mResult = done == nullptr ? -1 : 0;
    if (noBlock != 0 && done == nullptr) {
      OSUnlockMutex(&file->mAramMutex);
      return false;
    }
  }
  sDvdAramAsyncList.remove(&command->mVoru);
  if (command->mStreamCommand != nullptr) {
    jkrDelete(command->mStreamCommand);
    command->mStreamCommand = nullptr;
  }
  if (file->mInputStream != nullptr) {
    jkrDelete(file->mInputStream);
    file->mInputStream = nullptr;
  }
  file->mAramThread = nullptr;
  OSUnlockMutex(&file->mAramMutex);
  return true;
}

int JKRDecompressFromDVDToAram(JKRDvdFile* file, u32 address, u32 srcLength, u32 outLimit, u32 skip,
                               u32* outSize) {
  std::call_once(gAramRipperDecompMutexOnce, [] { OSInitMutex(&gAramRipperDecompMutex); });
  OSLockMutex(&gAramRipperDecompMutex);
  if (outSize != nullptr) {
    *outSize = 0;
  }
  JKRHeap* system = JKRHeap::getSystemHeap();
  const u32 bufferSize = std::max<u32>(JKRRoundDown32(JKRDvdAramRipper::sSZSBufferSize), 64);
  u8* buffer = static_cast<u8*>(JKRHeap::alloc(bufferSize, 32, system));
  u8* ring = static_cast<u8*>(JKRHeap::alloc(kAramRipperRingSize, 0, system));
  u8* staging = static_cast<u8*>(JKRHeap::alloc(kStagingSize, 32, system));
  int result = -1;
  if (buffer != nullptr && ring != nullptr && staging != nullptr) {
    bool first = true;
    JKRYaz0Window window(buffer, bufferSize, 0, srcLength, [&](u8* to, u32 length, u32 offset) -> s32 {
      const bool initial = first;
      first = false;
      if (initial) {
        return read_with_retry(file, to, static_cast<s32>(length), static_cast<s32>(offset));
      }
      for (int attempt = 1;; ++attempt) {
        const s32 got = DVDReadPrio(file->getFileInfo(), to, static_cast<s32>(length), static_cast<s32>(offset), 2);
        if (got >= 0 || !JKRDvdAramRipper::errorRetry || attempt >= JKRMaxReadAttempts) {
          return got;
        }
        VIWaitForRetrace();
      }
    });
    JKRYaz0Output output(address, outLimit, skip, ring, kAramRipperRingSize, staging, kStagingSize,
                         [](const u8* data, u32 length, u32 aramAddress) {
                           return JKRAramPiece::orderSync(0, reinterpret_cast<uintptr_t>(data), aramAddress, length,
                                                          nullptr);
                         });
    if (window.fill()) {
      result = JKRDecodeYaz0Stream(window, output);
    }
    if (outSize != nullptr) {
      *outSize = output.written();
    }
  }
  JKRHeap::free(staging, nullptr);
  JKRHeap::free(ring, nullptr);
  JKRHeap::free(buffer, nullptr);
  OSUnlockMutex(&gAramRipperDecompMutex);
  return result;
}
