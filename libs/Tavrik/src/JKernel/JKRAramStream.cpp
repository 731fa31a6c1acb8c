#include "JKernel/JKRAramStream.h"

#include <algorithm>

#include "JKernel/JKRAramPiece.h"
#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRHeap.h"
#include "JSupport/JSUFileInputStream.h"
#include "JUtility/JUTException.h"

JKRAramStream* JKRAramStream::sAramStreamObject = nullptr;
OSMessageQueue JKRAramStream::sMessageQueue;
OSMessage JKRAramStream::sMessageBuffer[4];
u8* JKRAramStream::transBuffer = nullptr;
u32 JKRAramStream::transSize = 0x8000;
JKRHeap* JKRAramStream::transHeap = nullptr;

JKRAramStreamCommand::JKRAramStreamCommand()
    : mType(UNKNOWN),
      mAddress(0),
      mSize(0),
      mStream(nullptr),
      mOffset(0),
      mReturnSize(nullptr),
      mTransBuffer(nullptr),
      mTransSize(0),
      mTransHeap(nullptr),
      mAllocatedTransBuffer(false),
      mMessage(nullptr) {
  OSInitMessageQueue(&mMessageQueue, &mMessage, 1);
}

JKRAramStream::JKRAramStream(s32 priority) : JKRThread(0xC00, 16, priority) {}

JKRAramStream::~JKRAramStream() = default;

JKRAramStream* JKRAramStream::create(s32 priority) {
  if (sAramStreamObject == nullptr) {
    OSInitMessageQueue(&sMessageQueue, sMessageBuffer, 4);
    sAramStreamObject = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRAramStream(priority);
    sAramStreamObject->resume();
    setTransBuffer(nullptr, 0, nullptr);
  }
  return sAramStreamObject;
}

void* JKRAramStream::run() {
  for (;;) {
    OSMessage message = nullptr;
    OSReceiveMessage(&sMessageQueue, &message, OS_MESSAGE_BLOCK);
    auto* command = static_cast<JKRAramStreamCommand*>(message);
    if (command != nullptr && command->mType == JKRAramStreamCommand::WRITE) {
      writeToAram(command);
    }
  }
}

s32 JKRAramStream::writeToAram(JKRAramStreamCommand* command) {
  const u32 chunk = command->mTransSize != 0 ? command->mTransSize : 0x8000;
  u8* buffer = command->mTransBuffer;
  if (buffer == nullptr) {
    JKRHeap* heap = command->mTransHeap != nullptr ? command->mTransHeap : JKRHeap::getSystemHeap();
    buffer = static_cast<u8*>(JKRHeap::alloc(chunk, -32, heap));
    command->mAllocatedTransBuffer = true;
    if (buffer == nullptr) {
      heap->dump();
      JUTException::panic_f(__FILE__, __LINE__, "%s", ":::Cannot alloc memory\n");
    }
  }
  u32 result = 0;
  JSUFileInputStream* stream = command->mStream;
  stream->seek(static_cast<s32>(command->mOffset), JSUStreamSeekFrom_SET);
  u32 remaining = command->mSize;
  u32 address = command->mAddress;
  while (remaining != 0) {
    const u32 n = std::min(remaining, chunk);
    if (stream->read(buffer, static_cast<s32>(n)) == 0) {
      result = 0;
      break;
    }
    JKRAramPiece::orderSync(0, reinterpret_cast<uintptr_t>(buffer), address, n, nullptr);
    if (command->mReturnSize != nullptr) {
      *command->mReturnSize += n;
    }
    result += n;
    address += n;
    remaining -= n;
  }
  if (command->mAllocatedTransBuffer) {
    JKRHeap::free(buffer, nullptr);
    command->mAllocatedTransBuffer = false;
  }
  OSSendMessage(&command->mMessageQueue, reinterpret_cast<OSMessage>(static_cast<uintptr_t>(result)),
                OS_MESSAGE_NOBLOCK);
  return static_cast<s32>(result);
}

JKRAramStreamCommand* JKRAramStream::write_StreamToAram_Async(JSUFileInputStream* stream, u32 aramAddress, u32 size,
                                                              u32 offset, u32* written) {
  auto* command = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), -4) JKRAramStreamCommand();
  command->mType = JKRAramStreamCommand::WRITE;
  command->mAddress = aramAddress;
  command->mSize = size;
  command->mStream = stream;
  command->mOffset = offset;
  command->mReturnSize = written;
  command->mTransBuffer = transBuffer;
  command->mTransSize = transSize;
  command->mTransHeap = transHeap;
  if (written != nullptr) {
    *written = 0;
  }
  if (sAramStreamObject != nullptr) {
    OSSendMessage(&sMessageQueue, command, OS_MESSAGE_BLOCK);
  } else {
    // Without the stream thread the write runs at once on the caller.
    writeToAram(command);
  }
  return command;
}

JKRAramStreamCommand* JKRAramStream::sync(JKRAramStreamCommand* command, int noBlock) {
  OSMessage message = nullptr;
  if (noBlock == 0) {
    OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_BLOCK);
  } else if (OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_NOBLOCK) == FALSE) {
    return nullptr;
  }
  return message != nullptr ? command : nullptr;
}

void JKRAramStream::setTransBuffer(u8* buffer, u32 size, JKRHeap* heap) {
  transBuffer = nullptr;
  transSize = 0x8000;
  transHeap = nullptr;
  if (buffer != nullptr) {
    transBuffer = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(buffer) + 31) & ~uintptr_t{31});
  }
  if (size != 0) {
    transSize = JKRRoundDown32(size);
  }
  if (heap != nullptr && buffer == nullptr) {
    transHeap = heap;
  }
}
