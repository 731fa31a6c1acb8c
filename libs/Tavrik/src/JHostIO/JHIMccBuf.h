#pragma once
// The shared channel window of the host I/O voru: a host-to-game and a game-to-host half, each a 96-byte
// header (tag, read position, write position; big-endian) over a ring of padded packets.
#include "narwick/sdk_stubs.h"
#include "narwick/types.h"

// The device calls the voru makes; the SDK's by default. A build or test with its own device sets others.
struct JHIDeviceFuncs {
  BOOL (*hio2Init)();
  BOOL (*hio2EnumDevices)(HIO2EnumCallback callback);
  s32 (*hio2Open)(s32 device, HIO2ReceiveCallback receive, HIO2DisconnectCallback disconnect);
  BOOL (*hio2Close)(s32 handle);
  BOOL (*hioRead)(u32 address, void* buffer, s32 length);
  BOOL (*hioWrite)(u32 address, const void* buffer, s32 length);
};
extern JHIDeviceFuncs gJHIDevice;
// The SDK's device calls.
JHIDeviceFuncs JHIGetSdkDeviceFuncs();

class JHIMccBuf {
 public:
  static constexpr u32 kTag = 0x4D434849;
  static constexpr u32 kBlockSize = 2048;
  static constexpr u32 kTempBufSize = 0x18000;
  static constexpr u32 kTransferTries = 30;

  JHIMccBuf(u16 channel, u16 blocks, u32 addressBase);
  virtual ~JHIMccBuf();
  JHIMccBuf(const JHIMccBuf&) = delete;
  JHIMccBuf& operator=(const JHIMccBuf&) = delete;

  virtual void initInstance(u16 channel, u16 blocks, u32 addressBase);
  // Makes the scratch buffer when there is none and resets both halves to empty.
  virtual bool init();
  virtual bool initBuf();
  virtual void enablePort() { mPortEnabled = true; }
  virtual void disablePort() { mPortEnabled = false; }
  virtual bool isPort() { return mPortEnabled; }

  // Channel transfers at an offset of the window; a failed read delivers zeros.
  bool JHIRead(u32 channel, u32 offset, void* buffer, u32 length);
  bool JHIWrite(u32 channel, u32 offset, const void* buffer, u32 length);
  bool JHIMCCRead(u32 offset, void* buffer, u32 length) { return JHIRead(mChannel, offset, buffer, length); }
  bool JHIMCCWrite(u32 offset, const void* buffer, u32 length) { return JHIWrite(mChannel, offset, buffer, length); }
  // The big-endian word at the start of the 32 bytes at `offset`.
  bool readData(u32 offset, u32* out);
  // A `length`-byte block in the scratch buffer at `offset`: `value` big-endian, then zeros.
  void setHeaderToBuf(u32 value, u32 offset, u32 length);
  // One packet at the scratch buffer's start; its padded size.
  u32 setDataToBuf(const void* data, u16 length);
  // The payloads of the packets in the scratch buffer's first `length` bytes, back to back; 0 when any
  // packet is not one of ours or runs past them.
  u32 readDataFromBuf(void* destination, u32 length);

  // The half's size and a position's place in it: positions run from mDataStart to the half's end.
  u32 halfSize() const { return mDataStart + mDataSize; }
  bool validPosition(u32 position) const {
    return position >= mDataStart && position <= halfSize() && position % 32 == 0;
  }
  // Padded size of a packet of `length` payload bytes.
  static u32 packetSize(u32 length) { return (length + 37) & ~31u; }

  u32 mTag;
  u16 mReadPosOffset;
  u16 mWritePosOffset;
  u16 mDataStart;
  u16 mChannel;
  u16 mBlocks;
  u32 mRecvBase;
  u32 mSendBase;
  u32 mDataSize;
  u32 mAddressBase;
  u32 mReadPos;
  u32 mWritePos;
  bool mPortEnabled;

  static u8* mTempBuf;
  static u16 mRefCount;

 protected:
  // Fetches the half's read and write positions; false when either read fails or lies outside the half.
  bool fetchPositions(u32 base);
};

// Reads the host-to-game half.
class JHIMccBufReader : public JHIMccBuf {
 public:
  using JHIMccBuf::JHIMccBuf;
  bool readBegin();
  // Bytes in the ring; 0 on any failure.
  u32 available();
  // Unpacks every packet of the ring into `destination`, which holds the ring's size; the payload bytes.
  u32 read(void* destination);
  // Marks the whole ring read.
  void readEnd();
};

// Writes the game-to-host half.
class JHIMccBufWriter : public JHIMccBuf {
 public:
  using JHIMccBuf::JHIMccBuf;
  // Free payload bytes; 0 on failure.
  u32 writeBegin();
  // Puts one packet into the ring; its padded size, or 0 when nothing was written.
  u32 write(const void* data, u32 length);
  void writeEnd();
};

struct JHIMccContext {
  JHIMccBufReader* mReader;
  JHIMccBufWriter* mWriter;
};
