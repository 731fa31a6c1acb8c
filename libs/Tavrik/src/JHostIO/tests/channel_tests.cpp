#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JHostIO/JHIComm.h"
#include "JHostIO/JHIMccBuf.h"
#include "JHostIO/JHIRL.h"
#include "testing/heap_arena.hpp"
#include "testing/hostio_fakes.hpp"

namespace channel_tests {
namespace {

using testing_support::MemoryChannel;

constexpr u32 kHalf = 4096;  // low-speed context: 2 blocks

// The voru's program-wide state back to start.
void reset_voru() {
  gJHIDevice = JHIGetSdkDeviceFuncs();
  gMccContext = {nullptr, nullptr};
  gsEnableHostio = 0;
  gsEnableInterface = 0;
  tNowRead = 0;
  tNowWrite = 0;
  gExiDevice = -1;
  data_8074bd04 = true;
  data_8074d139 = false;
  data_8074d138 = false;
  static JHICommBufReader hostReader;
  static JHICommBufWriter hostWriter;
  JHIContext context = {&hostReader, &hostWriter};
  JHISetBuffer(&context);
}

class HostIO : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    reset_voru();
    MemoryChannel::get().reset(2 * kHalf);
  }
  void TearDown() override { reset_voru(); }

  // A started pair over the in-memory window: the game's reader and writer, and the host tool's, which sees
  // the halves the other way round.
  void start_pairs() {
    gJHIDevice = MemoryChannel::funcs();
    for (JHIMccBuf* buffer : {static_cast<JHIMccBuf*>(&reader), static_cast<JHIMccBuf*>(&writer),
                              static_cast<JHIMccBuf*>(&toolReader), static_cast<JHIMccBuf*>(&toolWriter)}) {
      buffer->enablePort();
    }
    ASSERT_TRUE(reader.init());
  }

  JHIMccBufReader reader{1, 2, 0};
  JHIMccBufWriter writer{1, 2, 0};
  JHIMccBufReader toolReader{1, 2, kHalf};          // reads the game-to-host half
  JHIMccBufWriter toolWriter{1, 2, 0u - kHalf};     // writes the host-to-game half
};

TEST_F(HostIO, WithTheHostStubsEveryStepEndsAtItsFirstTest) {
  // Set-up: the device start fails at once and is tried again next time.
  EXPECT_FALSE(JHIInitInterface());
  EXPECT_TRUE(data_8074bd04);
  EXPECT_EQ(gExiDevice, -1);
  // Start-up: the channel is not set up, but the buffers are made.
  EXPECT_FALSE(JHIInit(1));
  EXPECT_EQ(gsEnableInterface, 0u);
  EXPECT_FALSE(JOR_CHECKINTERFACE());
  EXPECT_NE(gMccContext.mReader, nullptr) << "the low-speed context";
  EXPECT_FALSE(gMccContext.mReader->isPort());
  EXPECT_EQ(JHIEventLoop(), 0u);
  EXPECT_EQ(gsEnableInterface, 0u);
  EXPECT_FALSE(JHIInit(0));
  EXPECT_EQ(gsEnableHostio, 0u);

  // Transfers fail on a disabled port; reads deliver zeros.
  u8 buffer[32];
  std::memset(buffer, 0xAB, sizeof(buffer));
  EXPECT_FALSE(reader.JHIRead(1, 32, buffer, 32));
  EXPECT_EQ(buffer[7], 0);
  EXPECT_FALSE(reader.readBegin());
  EXPECT_EQ(reader.available(), 0u);
  EXPECT_EQ(writer.writeBegin(), 0u);
  EXPECT_EQ(writer.write("x", 1), 0u);

  // The host's comm buffers hold nothing: dispatch reads nothing.
  JHICommBufReader commReader;
  JHICommBufWriter commWriter;
  JHIComPortManager<JHICmnMem> port(&commReader, &commWriter);
  port.dispatchMessage();
  EXPECT_FALSE(port.mHeaderHeld);
}

TEST_F(HostIO, StubDeviceTransfersFailThirtyTimesAndDisableThePort) {
  reader.enablePort();
  u8 buffer[32];
  EXPECT_FALSE(reader.JHIRead(1, 32, buffer, 32));
  EXPECT_FALSE(reader.isPort());
}

TEST_F(HostIO, PacketsArePaddedToThirtyTwoBytes) {
  start_pairs();
  for (auto [payload, size] : {std::pair<u32, u32>{0, 32}, {26, 32}, {27, 64}, {58, 64}, {59, 96}}) {
    std::vector<u8> data(payload, 0x5A);
    EXPECT_EQ(JHIMccBuf::packetSize(payload), size);
    EXPECT_EQ(writer.setDataToBuf(data.data(), static_cast<u16>(payload)), size) << payload;
    EXPECT_EQ(testing_support::read_be32(std::vector<u8>(JHIMccBuf::mTempBuf, JHIMccBuf::mTempBuf + 8), 0),
              JHIMccBuf::kTag);
  }
}

TEST_F(HostIO, AFreshHalfIsEmptyWithRoomForItsRingLessTwoBlocks) {
  start_pairs();
  EXPECT_EQ(reader.available(), 0u);
  EXPECT_EQ(writer.writeBegin(), 3936u);
  MemoryChannel& channel = MemoryChannel::get();
  for (u32 half : {0u, kHalf}) {
    EXPECT_EQ(channel.be32(half), JHIMccBuf::kTag);
    EXPECT_EQ(channel.be32(half + 32), 96u);
    EXPECT_EQ(channel.be32(half + 64), 96u);
  }
}

TEST_F(HostIO, WriterAndReaderAgreeOnTheChannelsByteOrder) {
  start_pairs();
  const std::string first = "hello host";
  const std::string second(100, 'q');
  ASSERT_GT(writer.writeBegin(), 200u);
  EXPECT_EQ(writer.write(first.data(), static_cast<u32>(first.size())), 32u);
  EXPECT_EQ(writer.write(second.data(), static_cast<u32>(second.size())), 128u);
  writer.writeEnd();
  MemoryChannel& channel = MemoryChannel::get();
  EXPECT_EQ(channel.be32(kHalf + 64), 96u + 160u) << "the write position, big-endian";
  EXPECT_EQ(channel.be32(kHalf + 96), JHIMccBuf::kTag);
  EXPECT_EQ(channel.bytes[kHalf + 96 + 5], first.size());

  // The tool's reader over the same half finds both packets.
  EXPECT_EQ(toolReader.available(), 160u);
  ASSERT_TRUE(toolReader.readBegin());
  std::vector<u8> out(4096);
  ASSERT_EQ(toolReader.read(out.data()), first.size() + second.size());
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(first.size())), first);
  toolReader.readEnd();
  EXPECT_EQ(channel.be32(kHalf + 32), 256u);
  EXPECT_EQ(toolReader.available(), 0u);
  EXPECT_EQ(writer.writeBegin(), 3936u) << "all read: the whole ring is free again";
}

TEST_F(HostIO, APacketThatDoesNotFitBeforeTheEndWrapsToTheRingStart) {
  start_pairs();
  MemoryChannel& channel = MemoryChannel::get();
  // Read and write positions near the half's end.
  const u32 position = kHalf - 32;
  for (u32 field : {32u, 64u}) {
    channel.bytes[kHalf + field + 2] = static_cast<u8>(position >> 8);
    channel.bytes[kHalf + field + 3] = static_cast<u8>(position);
  }
  std::string payload(40, 'w');
  payload[39] = 'Z';
  ASSERT_GT(writer.writeBegin(), 64u);
  EXPECT_EQ(writer.write(payload.data(), 40), 64u);
  writer.writeEnd();
  EXPECT_EQ(channel.be32(kHalf + position), JHIMccBuf::kTag) << "the packet starts before the end";
  EXPECT_EQ(channel.be32(kHalf + 64), 96u + 32u) << "its remainder from the ring start";
  EXPECT_EQ(channel.bytes[kHalf + 96 + 6 + 39 - 32], 'Z');

  // Read back over the wrap: [read, end) then [96, write).
  ASSERT_TRUE(toolReader.readBegin());
  std::vector<u8> out(4096);
  ASSERT_EQ(toolReader.read(out.data()), 40u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 40), payload);
}

TEST_F(HostIO, HostPositionsOutsideTheHalfAreRefused) {
  start_pairs();
  MemoryChannel& channel = MemoryChannel::get();
  channel.bytes[kHalf + 32 + 2] = 0x7F;  // read position far past the half
  EXPECT_EQ(writer.writeBegin(), 0u);
  channel.bytes[32 + 3] = 100;  // not a multiple of 32
  EXPECT_FALSE(reader.readBegin());
  EXPECT_EQ(reader.available(), 0u);
}

TEST_F(HostIO, AForeignPacketOrOneRunningPastTheRingReadsNothing) {
  start_pairs();
  toolWriter.writeBegin();
  toolWriter.write("abc", 3);
  toolWriter.writeEnd();
  MemoryChannel& channel = MemoryChannel::get();
  channel.bytes[96 + 5] = 200;  // announces more than was written
  ASSERT_TRUE(reader.readBegin());
  std::vector<u8> out(4096);
  EXPECT_EQ(reader.read(out.data()), 0u);
  channel.bytes[96 + 5] = 3;
  channel.bytes[96] = 'X';  // another tag
  EXPECT_EQ(reader.read(out.data()), 0u);
}

TEST_F(HostIO, BadOffsetsAndThirtyFailedTransfersDisableThePort) {
  start_pairs();
  u8 buffer[32];
  EXPECT_FALSE(reader.JHIRead(1, 2, buffer, 4));
  EXPECT_FALSE(reader.isPort());

  reader.enablePort();
  EXPECT_FALSE(reader.JHIRead(1, 2 * kHalf + 4, buffer, 4));
  EXPECT_FALSE(reader.isPort());

  reader.enablePort();
  MemoryChannel& channel = MemoryChannel::get();
  channel.failReads = 29;
  EXPECT_TRUE(reader.JHIRead(1, 0, buffer, 4)) << "the 30th try succeeds";
  EXPECT_TRUE(reader.isPort());
  channel.failReads = 30;
  channel.reads = 0;
  std::memset(buffer, 0xEE, sizeof(buffer));
  EXPECT_FALSE(reader.JHIRead(1, 0, buffer, 32));
  EXPECT_EQ(channel.reads, 30);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(reader.isPort());
}

TEST_F(HostIO, ThePumpMovesBytesBothWaysAndKeepsWhatDoesNotFit) {
  gJHIDevice = MemoryChannel::funcs();
  testing_support::QueueCommReader comm;
  testing_support::QueueCommWriter sink;
  JHIContext context = {&comm, &sink};
  JHISetBuffer(&context);
  ASSERT_TRUE(JHIInit(1));
  EXPECT_TRUE(JOR_CHECKINTERFACE());
  EXPECT_TRUE(MemoryChannel::get().opened);
  EXPECT_EQ(gExiDevice, 2);
  EXPECT_EQ(JHIGetHIO2Handle(), 7);

  // The tool sends 100 bytes; the comm writer has room for 60 now.
  for (JHIMccBuf* buffer : {static_cast<JHIMccBuf*>(&toolReader), static_cast<JHIMccBuf*>(&toolWriter)}) {
    buffer->enablePort();
  }
  std::string message(100, 'm');
  message[99] = '!';
  toolWriter.writeBegin();
  toolWriter.write(message.data(), 100);
  toolWriter.writeEnd();
  sink.capacity = 60;
  JHIEventLoop();
  EXPECT_EQ(sink.bytes.size(), 60u);
  EXPECT_EQ(tNowRead, 40u);
  sink.capacity = 0x10000;
  JHIEventLoop();
  ASSERT_EQ(sink.bytes.size(), 100u);
  EXPECT_EQ(sink.bytes[99], '!');
  EXPECT_EQ(tNowRead, 0u);

  // The game's comm bytes go to the tool.
  comm.push({1, 2, 3, 4, 5});
  JHIEventLoop();
  EXPECT_TRUE(comm.bytes.empty());
  ASSERT_TRUE(toolReader.readBegin());
  std::vector<u8> out(4096);
  ASSERT_EQ(toolReader.read(out.data()), 5u);
  EXPECT_EQ(out[4], 5);

  // A port that fails takes the interface down; the next step brings it up again.
  gMccContext.mWriter->disablePort();
  JHIEventLoop();
  EXPECT_EQ(gsEnableInterface, 0u);
  JHIEventLoop();
  EXPECT_EQ(gsEnableInterface, 1u);
}

// A receiver that keeps what it gets.
class Recorder : public JHITag<JHICmnMem> {
 public:
  explicit Recorder(u32 tag) : JHITag<JHICmnMem>(tag) {}
  void receive(const char* data, s32 size) override { got.emplace_back(data, static_cast<size_t>(size)); }
  std::vector<std::string> got;
};

TEST_F(HostIO, FramesReachTheirReceiverWholeAndInOrder) {
  testing_support::QueueCommReader comm;
  testing_support::QueueCommWriter sink;
  JHIComPortManager<JHICmnMem> port(&comm, &sink);
  Recorder a(0x41414141);
  Recorder b(0x42424242);
  ASSERT_TRUE(port.addTag(&a));
  ASSERT_TRUE(port.addTag(&b));
  EXPECT_EQ(a.getPortManager(), &port);

  testing_support::BodyWriter one;
  one.raw({'o', 'n', 'e'});
  testing_support::BodyWriter two;
  two.raw({'t', 'w', 'o', '!'});
  comm.push(one.frame(0x42424242));
  std::vector<u8> second = two.frame(0x41414141);
  comm.push(std::vector<u8>(second.begin(), second.begin() + 10));  // header and half the body
  port.dispatchMessage();
  EXPECT_EQ(b.got, (std::vector<std::string>{"one"}));
  EXPECT_TRUE(a.got.empty());
  EXPECT_TRUE(port.mHeaderHeld) << "the body is awaited";
  comm.push(std::vector<u8>(second.begin() + 10, second.end()));
  port.dispatchMessage();
  EXPECT_EQ(a.got, (std::vector<std::string>{"two!"}));

  // An unknown tag is read and dropped.
  comm.push(one.frame(0x43434343));
  port.dispatchMessage();
  EXPECT_TRUE(comm.bytes.empty());
  EXPECT_EQ(b.got.size(), 1u);
}

TEST_F(HostIO, AFrameLargerThanTheCommBufferStartsBothBuffersAgain) {
  testing_support::QueueCommReader comm;
  testing_support::QueueCommWriter sink;
  JHIComPortManager<JHICmnMem> port(&comm, &sink);
  Recorder a(0x41414141);
  port.addTag(&a);
  testing_support::BodyWriter huge;
  huge.u32(0x41414141).u32(0x20000).u32(7);
  comm.push(huge.bytes);
  port.dispatchMessage();
  EXPECT_EQ(comm.header.inits, 1);
  EXPECT_TRUE(comm.bytes.empty());
  EXPECT_FALSE(port.mHeaderHeld) << "the frame is dropped, not awaited";
  EXPECT_TRUE(a.got.empty());
}

}  // namespace
}  // namespace channel_tests
