#include "JKernel/JKRAram.h"

#include <algorithm>
#include <mutex>

#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRAramPiece.h"
#include "JKernel/JKRAramStream.h"
#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRYaz0Stream.h"
#include "JUtility/JUTException.h"
#include "narwick/ar.h"

JKRAram* JKRAram::sAramObject = nullptr;
OSMessageQueue JKRAram::sMessageQueue;
OSMessage JKRAram::sMessageBuffer[4];
u32 JKRAram::sSZSBufferSize = 0x400;
JSUList<JKRAMCommand> JKRAram::sAramCommandList;

namespace {

OSMutex gDecompMutex;
std::once_flag gDecompMutexOnce;

void check_alignment(uintptr_t mainAddress, u32 aramAddress) {
  if ((mainAddress & 31) != 0 && (aramAddress & 31) != 0) {
    JUTException::panic_f(__FILE__, __LINE__, "%s", ":::address not 32Byte aligned.");
  }
}

// Bytes that may be read from `src` on: up to the end of the heap that holds it, when one does.
u32 readable_from(const u8* src) {
  if (JKRHeap* heap = JKRHeap::findFromRoot(const_cast<u8*>(src))) {
    return static_cast<u32>(heap->getEndAddr() - src);
  }
  return 0xFFFFFFFFu;
}

// Gives a general-purpose heap block a group id; anything else is left alone.
void set_group_id(u8* buffer, int groupId) {
  if (groupId < 0 || buffer == nullptr) {
    return;
  }
  JKRHeap* current = JKRHeap::getCurrentHeap();
  if (current == nullptr || current->getHeapType() != JKRExpHeap::kType) {
    return;
  }
  JKRHeap* owner = JKRHeap::findFromRoot(buffer);
  if (owner == nullptr || owner->getHeapType() != JKRExpHeap::kType || buffer - owner->getStartAddr() < 32) {
    return;
  }
  auto* block = JKRExpHeap::CMemBlock::getHeapBlock(buffer);
  if (block->mSignature == JKRExpHeap::CMemBlock::kSignature) {
    block->mGroupId = static_cast<u8>(groupId);
  }
}

u32 decompress_from_aram(u32 aramAddress, u8* dst, u32 compressedSize, u32 maxDest, u32* read) {
  std::call_once(gDecompMutexOnce, [] { OSInitMutex(&gDecompMutex); });
  OSLockMutex(&gDecompMutex);
  const u32 windowSize = std::max<u32>(JKRRoundDown32(JKRAram::sSZSBufferSize), 64);
  u8* window = static_cast<u8*>(JKRHeap::alloc(windowSize, 32, JKRHeap::getSystemHeap()));
  u32 produced = 0;
  if (window != nullptr) {
    const u32 aramSize = ARGetSize();
    u32 remaining = compressedSize != 0 ? compressedSize : 0xFFFFFFFFu;
    if (aramAddress < aramSize) {
      remaining = std::min(remaining, aramSize - aramAddress);
    } else {
      remaining = 0;
    }
    JKRYaz0Window source(window, windowSize, 0, remaining, [&](u8* to, u32 length, u32 offset) -> s32 {
      u32 count = JKRRoundUp32(length);
      const u64 from = static_cast<u64>(aramAddress) + offset;
      if (from + count > aramSize) {
        count = aramSize > from ? static_cast<u32>(aramSize - from) : 0;
      }
      JKRAramPiece::orderSync(1, from, reinterpret_cast<uintptr_t>(to), count, nullptr);
      return static_cast<s32>(std::min(count, length));
    });
    JKRYaz0Output output(dst, maxDest, 0, nullptr, 0);
    if (source.fill()) {
      JKRDecodeYaz0Stream(source, output);
    }
    produced = output.written();
    JKRHeap::free(window, nullptr);
  }
  if (read != nullptr) {
    *read = produced;
  }
  OSUnlockMutex(&gDecompMutex);
  return produced;
}

}  // namespace

JKRAram::JKRAram(u32 audioSize, u32 graphSize, s32 priority) : JKRThread(0xC00, 16, priority) {
  const u32 reserved = ARInit(mStackArray, 3);
  ARQInit();
  const u32 size = ARGetSize();
  mAudioSize = audioSize;
  if (graphSize == 0xFFFFFFFFu) {
    mGraphSize = size - audioSize - reserved;
    mUserSize = 0;
  } else {
    mGraphSize = graphSize;
    mUserSize = size - graphSize - reserved - audioSize;
  }
  mAudioAddress = ARAlloc(mAudioSize);
  mGraphAddress = ARAlloc(mGraphSize);
  mUserAddress = mUserSize != 0 ? ARAlloc(mUserSize) : 0;
  mAramHeap = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRAramHeap(mGraphAddress, mGraphSize);
}

JKRAram::~JKRAram() {
  sAramObject = nullptr;
  jkrDelete(mAramHeap);
}

JKRAram* JKRAram::create(u32 audioSize, u32 graphSize, s32 streamPriority, s32 decompPriority, s32 piecePriority) {
  if (sAramObject == nullptr) {
    OSInitMessageQueue(&sMessageQueue, sMessageBuffer, 4);
    sAramObject = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRAram(audioSize, graphSize, piecePriority);
  }
  JKRAramStream::create(streamPriority);
  JKRDecomp::create(decompPriority);
  sAramObject->resume();
  return sAramObject;
}

void JKRAram::destroy() { JKRDecomp::destroy(); }

void* JKRAram::run() {
  for (;;) {
    OSMessage message = nullptr;
    OSReceiveMessage(&sMessageQueue, &message, OS_MESSAGE_BLOCK);
    auto* record = static_cast<JKRAramPiece::Message*>(message);
    if (record == nullptr) {
      continue;
    }
    const s32 type = record->type;
    JKRAMCommand* command = record->command;
    operator delete(record, JKR_HEAP_TOKEN);
    if (type == 1) {
      JKRAramPiece::startDMA(command);
    }
  }
}

JKRAramBlock* JKRAram::mainRamToAram(u8* src, u32 aramAddress, u32 size, JKRExpandSwitch expand, u32 expandSize,
                                     JKRHeap* heap, int groupId, u32* written) {
  check_alignment(reinterpret_cast<uintptr_t>(src), aramAddress);
  JKRAramHeap* aramHeap = getAramHeap();
  JKRAramBlock* block = nullptr;
  const JKRCompression kind = expand == EXPAND_SWITCH_UNKNOWN1 ? JKRDecomp::checkCompressed(src) : COMPRESSION_NONE;
  if (kind == COMPRESSION_YAY0 || kind == COMPRESSION_YAZ0) {
    const u32 expanded = JKRReadBE32(src + 4);
    if (expandSize == 0 || expandSize > expanded) {
      expandSize = JKRRoundUp32(expanded);
    }
    if (aramAddress == 0) {
      if (aramHeap == nullptr || (block = aramHeap->alloc(expandSize, JKRAramHeap::HEAD)) == nullptr) {
        return nullptr;
      }
      block->newGroupID(groupId < 0 ? aramHeap->getCurrentGroupID() : static_cast<u8>(groupId));
      aramAddress = block->getAddress();
    }
    u8* buffer = static_cast<u8*>(JKRHeap::alloc(expandSize, -32, heap));
    if (buffer == nullptr) {
      jkrDelete(block);
      return nullptr;
    }
    JKRDecomp::orderSync(src, readable_from(src), buffer, expandSize, 0);
    u32 count = size != 0 && size <= expanded ? size : JKRRoundUp32(expanded);
    count = std::min(count, expandSize);
    JKRAramPiece::orderSync(0, reinterpret_cast<uintptr_t>(buffer), aramAddress, count, nullptr);
    JKRHeap::free(buffer, nullptr);
    if (written != nullptr) {
      *written = count;
    }
  } else {
    const u32 count = expandSize == 0 ? size : std::min(size, expandSize);
    if (aramAddress == 0) {
      if (aramHeap == nullptr || (block = aramHeap->alloc(count, JKRAramHeap::HEAD)) == nullptr) {
        return nullptr;
      }
      block->newGroupID(groupId < 0 ? aramHeap->getCurrentGroupID() : static_cast<u8>(groupId));
      aramAddress = block->getAddress();
    }
    JKRAramPiece::orderSync(0, reinterpret_cast<uintptr_t>(src), aramAddress, count, block);
    if (written != nullptr) {
      *written = count;
    }
  }
  return block != nullptr ? block : JKRAramGivenAddress();
}

u8* JKRAram::aramToMainRam(u32 aramAddress, u8* dst, u32 size, JKRExpandSwitch expand, u32 maxExpandSize,
                           JKRHeap* heap, int groupId, u32* read) {
  if (read != nullptr) {
    *read = 0;
  }
  check_alignment(reinterpret_cast<uintptr_t>(dst), aramAddress);
  if (expand == EXPAND_SWITCH_UNKNOWN1) {
    alignas(32) u8 header[32] = {};
    JKRAramPiece::orderSync(1, aramAddress, reinterpret_cast<uintptr_t>(header), sizeof(header), nullptr);
    const JKRCompression kind = JKRDecomp::checkCompressed(header);
    const u32 expanded = JKRReadBE32(header + 4);
    const u32 count = maxExpandSize != 0 && expanded >= maxExpandSize ? maxExpandSize : expanded;
    if (kind == COMPRESSION_YAY0) {
      u8* packed = static_cast<u8*>(JKRHeap::alloc(size, -32, heap));
      if (packed == nullptr) {
        return nullptr;
      }
      JKRAramPiece::orderSync(1, aramAddress, reinterpret_cast<uintptr_t>(packed), size, nullptr);
      if (dst == nullptr) {
        dst = static_cast<u8*>(JKRHeap::alloc(count, 32, heap));
        if (dst == nullptr) {
          JKRHeap::free(packed, nullptr);
          return nullptr;
        }
      }
      set_group_id(dst, groupId);
      JKRDecomp::orderSync(packed, size, dst, count, 0);
      JKRHeap::free(packed, nullptr);
      if (read != nullptr) {
        *read = count;
      }
      return dst;
    }
    if (kind == COMPRESSION_YAZ0) {
      if (dst == nullptr) {
        dst = static_cast<u8*>(JKRHeap::alloc(count, 32, heap));
        if (dst == nullptr) {
          return nullptr;
        }
      }
      set_group_id(dst, groupId);
      decompress_from_aram(aramAddress, dst, size, count, read);
      return dst;
    }
  }
  if (dst == nullptr) {
    dst = static_cast<u8*>(JKRHeap::alloc(size, 32, heap));
    if (dst == nullptr) {
      return nullptr;
    }
  }
  set_group_id(dst, groupId);
  JKRAramPiece::orderSync(1, aramAddress, reinterpret_cast<uintptr_t>(dst), size, nullptr);
  if (read != nullptr) {
    *read = size;
  }
  return dst;
}
