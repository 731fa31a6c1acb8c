#include "JKernel/JKRDecomp.h"

#include <cstring>
#include <memory>
#include <new>

#include "JKernel/JKRAramPiece.h"
#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"

JKRDecomp* JKRDecomp::sDecompObject = nullptr;
OSMessageQueue JKRDecomp::sMessageQueue;
OSMessage JKRDecomp::sMessageBuffer[8];

namespace {

// Back-references reach at most 4096 bytes back; the ring of a skipping decode holds that much.
constexpr u32 kWindow = 0x1000;

// Where decoded bytes go: straight to the output, or (while the first `skip` bytes are dropped)
// through a ring that back-references read from.
class Output {
 public:
  Output(u8* dst, u32 limit, u32 skip) : m_dst(dst), m_limit(limit), m_skip(skip) {}

  bool full() const { return m_written >= m_limit; }
  u32 produced() const { return m_produced; }
  u32 written() const { return m_written; }

  void put(u8 byte) {
    if (m_skip != 0) {
      m_ring[m_produced % kWindow] = byte;
    }
    if (m_produced >= m_skip) {
      m_dst[m_written++] = byte;
    }
    ++m_produced;
  }

  // False when the distance reaches before the first produced byte.
  bool copy(u32 distance, u32 length, u32 stopAt) {
    if (distance > m_produced) {
      return false;
    }
    for (u32 i = 0; i < length && !full() && m_produced < stopAt; ++i) {
      u8 byte;
      if (m_skip != 0) {
        byte = m_ring[(m_produced - distance) % kWindow];
      } else {
        byte = m_dst[m_written - distance];
      }
      put(byte);
    }
    return true;
  }

 private:
  u8* m_dst;
  u32 m_limit;
  u32 m_skip;
  u32 m_written = 0;
  u32 m_produced = 0;
  u8 m_ring[kWindow];
};

void report_malformed(const char* kind) { JUTWarningConsole_f("JKRDecomp: malformed %s block\n", kind); }

}  // namespace

JKRDecompCommand::JKRDecompCommand()
    : mSrcBuffer(nullptr),
      mDstBuffer(nullptr),
      mDstLength(0),
      mSkipCount(0),
      mCallback(nullptr),
      mThis(this),
      mCompletionQueue(nullptr),
      mType(0),
      mAMCommand(nullptr),
      mMessage(nullptr),
      mSrcLength(0),
      mResult(0) {
  OSInitMessageQueue(&mMessageQueue, &mMessage, 1);
}

u32 JKRDecompExpandSize(const u8* src) { return JKRReadBE32(src + 4); }

JKRDecomp::JKRDecomp(s32 priority) : JKRThread(0x800, 16, priority) {}

JKRDecomp::~JKRDecomp() = default;

JKRDecomp* JKRDecomp::create(s32 priority) {
  if (sDecompObject == nullptr) {
    // The queue is ready before the thread runs, so that no order sent in between is lost.
    OSInitMessageQueue(&sMessageQueue, sMessageBuffer, 8);
    sDecompObject = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRDecomp(priority);
    sDecompObject->resume();
  }
  return sDecompObject;
}

void JKRDecomp::destroy() {
  if (sDecompObject == nullptr) {
    return;
  }
  OSSendMessage(&sMessageQueue, nullptr, OS_MESSAGE_BLOCK);
  OSJoinThread(sDecompObject->getThreadRecord(), nullptr);
  // Later orders run on their callers instead of waiting for a thread that is gone.
  JKRDecomp* ended = sDecompObject;
  sDecompObject = nullptr;
  jkrDelete(ended);
}

void* JKRDecomp::run() {
  for (;;) {
    OSMessage message = nullptr;
    OSReceiveMessage(&sMessageQueue, &message, OS_MESSAGE_BLOCK);
    auto* command = static_cast<JKRDecompCommand*>(message);
    if (command == nullptr) {
      return nullptr;
    }
    complete(command);
  }
}

void JKRDecomp::complete(JKRDecompCommand* command) {
  command->mResult =
      decode(command->mSrcBuffer, command->mSrcLength, command->mDstBuffer, command->mDstLength, command->mSkipCount);
  if (command->mType == 0) {
    if (command->mCallback != nullptr) {
      command->mCallback(reinterpret_cast<uintptr_t>(command));
    } else {
      OSMessageQueue* queue =
          command->mCompletionQueue != nullptr ? command->mCompletionQueue : &command->mMessageQueue;
      OSSendMessage(queue, reinterpret_cast<OSMessage>(1), OS_MESSAGE_NOBLOCK);
    }
  } else if (command->mType == 1) {
    JKRAramPiece::sendCommand(command->mAMCommand);
  }
}

JKRDecompCommand* JKRDecomp::prepareCommand(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount,
                                            JKRDecompCommand::AsyncCallback callback) {
  auto* command = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), -4) JKRDecompCommand();
  command->mSrcBuffer = src;
  command->mSrcLength = srcLength;
  command->mDstBuffer = dst;
  command->mDstLength = dstLength;
  command->mSkipCount = skipCount;
  command->mCallback = callback;
  return command;
}

void JKRDecomp::sendCommand(JKRDecompCommand* command) {
  if (sDecompObject == nullptr) {
    // Without the thread the order runs at once on the caller, so that no issuer waits for ever.
    complete(command);
    return;
  }
  // Blocks while the queue is full instead of dropping the order.
  OSSendMessage(&sMessageQueue, command, OS_MESSAGE_BLOCK);
}

JKRDecompCommand* JKRDecomp::orderAsync(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount,
                                        JKRDecompCommand::AsyncCallback callback) {
  JKRDecompCommand* command = prepareCommand(src, srcLength, dst, dstLength, skipCount, callback);
  sendCommand(command);
  return command;
}

bool JKRDecomp::sync(JKRDecompCommand* command, int noBlock) {
  OSMessage message = nullptr;
  if (noBlock == 0) {
    OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_BLOCK);
    return true;
  }
  return OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_NOBLOCK) != FALSE;
}

bool JKRDecomp::orderSync(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  JKRDecompCommand* command = orderAsync(src, srcLength, dst, dstLength, skipCount, nullptr);
  sync(command, 0);
  const bool ok = command->mResult >= 0;
  jkrDelete(command);
  return ok;
}

JKRCompression JKRDecomp::checkCompressed(const u8* src) {
  if (src[0] == 'Y' && src[1] == 'a' && src[3] == '0') {
    if (src[2] == 'y') {
      return COMPRESSION_YAY0;
    }
    if (src[2] == 'z') {
      return COMPRESSION_YAZ0;
    }
  }
  if (src[0] == 'A' && src[1] == 'S' && src[2] == 'R') {
    return COMPRESSION_ASR;
  }
  return COMPRESSION_NONE;
}

JKRCompression JKRDecomp::checkCompressed(const u8* src, u32 length) {
  if (src == nullptr || length < 4) {
    return COMPRESSION_NONE;
  }
  return checkCompressed(src);
}

s32 JKRDecomp::decode(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  switch (checkCompressed(src, srcLength)) {
    case COMPRESSION_YAZ0:
      return decodeSZS(src, srcLength, dst, dstLength, skipCount);
    case COMPRESSION_YAY0:
      return decodeSZP(src, srcLength, dst, dstLength, skipCount);
    default:
      return 0;
  }
}

s32 JKRDecomp::decodeSZS(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  if (dstLength == 0) {
    return 0;
  }
  if (srcLength < 16) {
    report_malformed("Yaz0");
    return -1;
  }
  const u32 size = JKRReadBE32(src + 4);
  auto out = std::make_unique<Output>(dst, dstLength, skipCount);
  u32 pos = 16;
  u32 codeBits = 0;
  u8 code = 0;
  while (out->produced() < size && !out->full()) {
    if (codeBits == 0) {
      if (pos >= srcLength) {
        break;
      }
      code = src[pos++];
      codeBits = 8;
    }
    if ((code & 0x80) != 0) {
      if (pos >= srcLength) {
        break;
      }
      out->put(src[pos++]);
    } else {
      if (pos + 2 > srcLength) {
        break;
      }
      const u8 b0 = src[pos];
      const u8 b1 = src[pos + 1];
      pos += 2;
      const u32 distance = ((static_cast<u32>(b0 & 0x0F) << 8) | b1) + 1;
      u32 length;
      if ((b0 >> 4) != 0) {
        length = static_cast<u32>(b0 >> 4) + 2;
      } else {
        if (pos >= srcLength) {
          break;
        }
        length = static_cast<u32>(src[pos++]) + 0x12;
      }
      if (!out->copy(distance, length, 0xFFFFFFFFu)) {
        report_malformed("Yaz0");
        return -1;
      }
    }
    code <<= 1;
    --codeBits;
  }
  if (out->produced() < size && !out->full()) {
    report_malformed("Yaz0");
    return -1;
  }
  return static_cast<s32>(out->written());
}

s32 JKRDecomp::decodeSZP(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  if (dstLength == 0) {
    return 0;
  }
  if (srcLength < 16) {
    report_malformed("Yay0");
    return -1;
  }
  const u32 size = JKRReadBE32(src + 4);
  u32 linkPos = JKRReadBE32(src + 8);
  u32 bytePos = JKRReadBE32(src + 12);
  auto out = std::make_unique<Output>(dst, dstLength, skipCount);
  u32 flagPos = 16;
  u32 flagBits = 0;
  u32 flags = 0;
  bool malformed = false;
  while (out->produced() < size && !out->full()) {
    if (flagBits == 0) {
      if (static_cast<u64>(flagPos) + 4 > srcLength) {
        malformed = true;
        break;
      }
      flags = JKRReadBE32(src + flagPos);
      flagPos += 4;
      flagBits = 32;
    }
    if ((flags & 0x80000000u) != 0) {
      if (bytePos >= srcLength) {
        malformed = true;
        break;
      }
      out->put(src[bytePos++]);
    } else {
      if (static_cast<u64>(linkPos) + 2 > srcLength) {
        malformed = true;
        break;
      }
      const u8 b0 = src[linkPos];
      const u8 b1 = src[linkPos + 1];
      linkPos += 2;
      const u32 distance = ((static_cast<u32>(b0 & 0x0F) << 8) | b1) + 1;
      u32 length;
      if ((b0 >> 4) != 0) {
        length = static_cast<u32>(b0 >> 4) + 2;
      } else {
        if (bytePos >= srcLength) {
          malformed = true;
          break;
        }
        length = static_cast<u32>(src[bytePos++]) + 0x12;
      }
      if (!out->copy(distance, length, size)) {
        malformed = true;
        break;
      }
    }
    flags <<= 1;
    --flagBits;
  }
  if (malformed) {
    report_malformed("Yay0");
    return -1;
  }
  return static_cast<s32>(out->written());
}
