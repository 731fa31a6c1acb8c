#include "JHostIO/JHIMccBuf.h"

#include <cstring>

#include "JKernel/JKRHeap.h"

namespace jhi_mcc_buf {

void put_be32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}
u32 be32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

}  // namespace jhi_mcc_buf

JHIDeviceFuncs JHIGetSdkDeviceFuncs() {
  return {&HIO2Init, &HIO2EnumDevices, &HIO2Open, &HIO2Close, &HIORead, &HIOWrite};
}

JHIDeviceFuncs gJHIDevice = JHIGetSdkDeviceFuncs();

u8* JHIMccBuf::mTempBuf = nullptr;
u16 JHIMccBuf::mRefCount = 0;

JHIMccBuf::JHIMccBuf(u16 channel, u16 blocks, u32 addressBase) {
  initInstance(channel, blocks, addressBase);
  ++mRefCount;
}

JHIMccBuf::~JHIMccBuf() {
  if (--mRefCount == 0 && mTempBuf != nullptr) {
    operator delete(mTempBuf, JKR_HEAP_TOKEN);
    mTempBuf = nullptr;
  }
}

void JHIMccBuf::initInstance(u16 channel, u16 blocks, u32 addressBase) {
  mTag = kTag;
  mReadPosOffset = 32;
  mWritePosOffset = 64;
  mDataStart = 96;
  mChannel = channel;
  mBlocks = blocks;
  mRecvBase = 0;
  mSendBase = blocks * kBlockSize;
  mDataSize = blocks * kBlockSize - 96;
  mAddressBase = addressBase;
  mReadPos = 0;
  mWritePos = 0;
  mPortEnabled = false;
}

bool JHIMccBuf::init() {
  if (mTempBuf == nullptr) {
    mTempBuf = static_cast<u8*>(operator new(kTempBufSize, JKR_HEAP_TOKEN, 32));
    if (mTempBuf == nullptr) {
      return false;
    }
  }
  return initBuf();
}

bool JHIMccBuf::initBuf() {
  if (mTempBuf == nullptr) {
    return false;
  }
  setHeaderToBuf(mTag, 0, 32);
  setHeaderToBuf(mDataStart, mReadPosOffset, 32);
  setHeaderToBuf(mDataStart, mWritePosOffset, 32);
  return JHIWrite(mChannel, mRecvBase, mTempBuf, 96) && JHIWrite(mChannel, mSendBase, mTempBuf, 96);
}

bool JHIMccBuf::JHIRead(u32, u32 offset, void* buffer, u32 length) {
  if (!isPort()) {
    std::memset(buffer, 0, length);
    return false;
  }
  if (offset % 4 != 0 || offset > 2 * halfSize()) {
    disablePort();
    return false;
  }
  for (u32 i = 0; i < kTransferTries; ++i) {
    if (gJHIDevice.hioRead(offset + mAddressBase, buffer, static_cast<s32>(length))) {
      return true;
    }
  }
  std::memset(buffer, 0, length);
  disablePort();
  return false;
}

bool JHIMccBuf::JHIWrite(u32, u32 offset, const void* buffer, u32 length) {
  if (!isPort()) {
    return false;
  }
  if (offset % 4 != 0 || offset > 2 * halfSize()) {
    disablePort();
    return false;
  }
  for (u32 i = 0; i < kTransferTries; ++i) {
    if (gJHIDevice.hioWrite(offset + mAddressBase, buffer, static_cast<s32>(length))) {
      return true;
    }
  }
  disablePort();
  return false;
}

bool JHIMccBuf::readData(u32 offset, u32* out) {
  if (mTempBuf == nullptr || !JHIRead(mChannel, offset, mTempBuf, 32)) {
    return false;
  }
  *out = jhi_mcc_buf::be32(mTempBuf);
  return true;
}

void JHIMccBuf::setHeaderToBuf(u32 value, u32 offset, u32 length) {
  std::memset(mTempBuf + offset, 0, length);
  jhi_mcc_buf::put_be32(mTempBuf + offset, value);
}

u32 JHIMccBuf::setDataToBuf(const void* data, u16 length) {
  const u32 size = packetSize(length);
  std::memset(mTempBuf, 0, size);
  jhi_mcc_buf::put_be32(mTempBuf, mTag);
  mTempBuf[4] = static_cast<u8>(length >> 8);
  mTempBuf[5] = static_cast<u8>(length);
  std::memcpy(mTempBuf + 6, data, length);
  return size;
}

u32 JHIMccBuf::readDataFromBuf(void* destination, u32 length) {
  u8* out = static_cast<u8*>(destination);
  u32 total = 0;
  u32 pos = 0;
  while (pos < length) {
    if (length - pos < 6 || jhi_mcc_buf::be32(mTempBuf + pos) != mTag) {
      return 0;
    }
    const u32 payload = static_cast<u32>((mTempBuf[pos + 4] << 8) | mTempBuf[pos + 5]);
    if (payload > length - pos - 6) {
      return 0;  // the packet runs past what was read
    }
    std::memcpy(out + total, mTempBuf + pos + 6, payload);
    total += payload;
    pos += packetSize(payload);
  }
  return total;
}

bool JHIMccBuf::fetchPositions(u32 base) {
  if (!readData(base + mReadPosOffset, &mReadPos) || !readData(base + mWritePosOffset, &mWritePos)) {
    return false;
  }
  // The host writes these: a position outside the half would move transfers past it.
  return validPosition(mReadPos) && validPosition(mWritePos);
}

bool JHIMccBufReader::readBegin() { return isPort() && fetchPositions(mRecvBase); }

u32 JHIMccBufReader::available() {
  if (!readBegin()) {
    return 0;
  }
  if (mReadPos < mWritePos) {
    return mWritePos - mReadPos;
  }
  if (mWritePos < mReadPos) {
    return mWritePos + mDataSize - mReadPos;
  }
  return 0;
}

u32 JHIMccBufReader::read(void* destination) {
  if (mTempBuf == nullptr || !isPort()) {
    return 0;
  }
  u32 count = 0;
  if (mReadPos < mWritePos) {
    count = mWritePos - mReadPos;
    if (!JHIRead(mChannel, mRecvBase + mReadPos, mTempBuf, count)) {
      return 0;
    }
  } else if (mWritePos < mReadPos) {
    const u32 tail = halfSize() - mReadPos;
    if (!JHIRead(mChannel, mRecvBase + mReadPos, mTempBuf, tail)) {
      return 0;
    }
    if (mWritePos != mDataStart &&
        !JHIRead(mChannel, mRecvBase + mDataStart, mTempBuf + tail, mWritePos - mDataStart)) {
      return 0;
    }
    count = mWritePos - mReadPos + mDataSize;
  } else {
    return 0;
  }
  return readDataFromBuf(destination, count);
}

void JHIMccBufReader::readEnd() {
  if (mTempBuf == nullptr) {
    return;
  }
  setHeaderToBuf(mWritePos, 0, 32);
  JHIWrite(mChannel, mRecvBase + mReadPosOffset, mTempBuf, 32);
}

u32 JHIMccBufWriter::writeBegin() {
  if (!isPort() || !fetchPositions(mSendBase)) {
    return 0;
  }
  const u32 r = mReadPos == mDataStart ? halfSize() : mReadPos;
  if (r - 32 < mWritePos) {
    return mDataSize + r - mWritePos - 64;
  }
  if (mWritePos < r - 32) {
    return r - mWritePos - 64;
  }
  return 0;
}

u32 JHIMccBufWriter::write(const void* data, u32 length) {
  if (mTempBuf == nullptr || !isPort() || length > 0xFFFF) {
    return 0;
  }
  const u32 r = mReadPos == mDataStart ? halfSize() : mReadPos;
  const u32 limit = r - 32;
  const u32 size = packetSize(length);
  // Room up to the read position; a packet never overtakes it.
  const u32 room = limit < mWritePos ? mDataSize + limit - mWritePos : limit - mWritePos;
  if (mWritePos == limit || size > room) {
    return 0;
  }
  setDataToBuf(data, static_cast<u16>(length));
  const u32 end = halfSize();
  if (limit < mWritePos && end - mWritePos < size) {
    const u32 first = end - mWritePos;
    if (!JHIWrite(mChannel, mSendBase + mWritePos, mTempBuf, first) ||
        !JHIWrite(mChannel, mSendBase + mDataStart, mTempBuf + first, size - first)) {
      return 0;
    }
    mWritePos = mDataStart + size - first;
  } else {
    if (!JHIWrite(mChannel, mSendBase + mWritePos, mTempBuf, size)) {
      return 0;
    }
    mWritePos += size;
  }
  if (mWritePos == end) {
    mWritePos = mDataStart;
  }
  return size;
}

void JHIMccBufWriter::writeEnd() {
  if (mTempBuf == nullptr) {
    return;
  }
  setHeaderToBuf(mWritePos, 0, 32);
  JHIWrite(mChannel, mSendBase + mWritePosOffset, mTempBuf, 32);
}
