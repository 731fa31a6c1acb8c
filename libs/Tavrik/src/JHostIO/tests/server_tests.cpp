#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JHostIO/JHIComm.h"
#include "JHostIO/JHIRL.h"
#include "JHostIO/JORFile.h"
#include "JHostIO/JORReflexible.h"
#include "JHostIO/JORServer.h"
#include "testing/heap_arena.hpp"
#include "testing/hostio_fakes.hpp"

namespace server_tests {
namespace {

using testing_support::BodyWriter;
using testing_support::read_be16;
using testing_support::read_be32;

// The server on a port manager over byte queues, with a scripted tool that may answer each frame sent.
class ObjectServer : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    server = JORServer::create();
    port = new JHIComPortManager<JHICmnMem>(&comm, &sink);
    JHIComPortManager<JHICmnMem>::instance = port;
    port->addTag(server);
    sink.onWriteEnd = [this] {
      // Split the sent bytes into frames.
      while (sink.bytes.size() >= 8) {
        const u32 size = read_be32(sink.bytes, 4);
        if (sink.bytes.size() < 8 + size) break;
        EXPECT_EQ(read_be32(sink.bytes, 0), JORServer::kTag);
        std::vector<u8> body(sink.bytes.begin() + 8, sink.bytes.begin() + 8 + size);
        sink.bytes.erase(sink.bytes.begin(), sink.bytes.begin() + 8 + size);
        sent.push_back(body);
        if (tool) tool(body);
      }
    };
  }
  void TearDown() override {
    JHIComPortManager<JHICmnMem>::instance = nullptr;
    delete port;
    JORServer::destroy();
    JORServer::sWaitTimeout = OSSecondsToTicks(static_cast<OSTime>(30));
  }

  void reply(const BodyWriter& body) { comm.push(body.frame(JORServer::kTag)); }
  static u32 handle_in(const std::vector<u8>& body, size_t at) { return read_be32(body, at + 4); }

  testing_support::QueueCommReader comm;
  testing_support::QueueCommWriter sink;
  JHIComPortManager<JHICmnMem>* port = nullptr;
  JORServer* server = nullptr;
  std::vector<std::vector<u8>> sent;
  std::function<void(const std::vector<u8>&)> tool;
};

TEST_F(ObjectServer, MessagesAreFramedBigEndianAndAMessageOfOnlyItsTypeIsNotSent) {
  JORMContext* context = server->attachMCTX(8);
  server->releaseMCTX(context);
  EXPECT_TRUE(sent.empty());

  context = server->attachMCTX(8);
  context->updateControl(1, 0x1234, 77u);
  context->putText("ab");
  server->releaseMCTX(context);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<u8>& body = sent[0];
  EXPECT_EQ(read_be32(body, 0), 8u);
  EXPECT_EQ(read_be32(body, 4), 8u) << "update record";
  EXPECT_EQ(read_be32(body, 8), 1u);
  EXPECT_EQ(read_be32(body, 12), 0x1234u);
  EXPECT_EQ(read_be32(body, 16), 77u);
  EXPECT_EQ(read_be16(body, 20), 2u) << "text length, big-endian like every field the server reads";
  EXPECT_EQ(body[22], 'a');

  // No room for the whole frame: dropped.
  sink.capacity = 10;
  context = server->attachMCTX(8);
  context->updateControl(1, 1, 1u);
  server->releaseMCTX(context);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ObjectServer, ControlRecordsCarryTheirOptionalFieldsByFlags) {
  JORMContext* context = server->attachMCTX(8);
  JOREventListener listener;
  context->genSliderSub(0x200 | 32, "speed", 5, 0, 10, 0, 100, &listener, 1, 2, 3, 4);
  const u32 sliderEnd = context->size();
  context->genButton("go", 6, 0, nullptr, 0, 0, 10, 10);
  const std::vector<u8> body(context->data(), context->data() + context->size());
  EXPECT_EQ(read_be32(body, 4), 2u);
  EXPECT_EQ(read_be32(body, 8), JORMContext::kSliderF);
  EXPECT_EQ(read_be32(body, 12), 0x40000200u | 32u) << "a listener adds bit 30";
  // label, style, id, listener identity, initial, min, max, rectangle
  const size_t afterLabel = 16 + 2 + 5;
  EXPECT_EQ(read_be32(body, afterLabel + 4), 5u);
  EXPECT_EQ(sliderEnd, afterLabel + 8 + 8 + 4 + 8 + 8);
  // The button: no listener, no initial.
  EXPECT_EQ(read_be32(body, sliderEnd + 4), JORMContext::kButton);
  EXPECT_EQ(read_be32(body, sliderEnd + 8), 0u);
  EXPECT_EQ(context->size(), sliderEnd + 4 + 4 + 4 + 2 + 2 + 4 + 4 + 8);
}

TEST_F(ObjectServer, ARootRequestIsAnsweredWithTheRootsNodeHeader) {
  JORReflexible root;
  server->setRootNode(nullptr, &root, 4, 9);
  EXPECT_STREQ(server->mRootName, "ルート");
  reply(BodyWriter().u32(1));
  JOREventStep();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(read_be32(sent[0], 0), 2u);
  const u16 length = read_be16(sent[0], 4);
  EXPECT_EQ(std::string(sent[0].begin() + 6, sent[0].begin() + 6 + length), "ルート");
  EXPECT_EQ(read_be32(sent[0], 6 + length + 8), 4u);
  EXPECT_EQ(read_be32(sent[0], 6 + length + 12), 9u);
  const std::string longName(100, 'n');
  server->setRootNode(longName.c_str(), &root, 0, 0);
  EXPECT_EQ(std::strlen(server->mRootName), 63u);
}

// Event ids the callbacks saw.
std::vector<u32> gPlainCalls;

class RangeNode : public JOREventCallbackListNode {
 public:
  RangeNode(u32 lowest, u32 highest, bool accept) : JOREventCallbackListNode(lowest, highest, true), mAccept(accept) {}
  bool JORAct(u32 id, const char*) override {
    calls.push_back(id);
    return mAccept;
  }
  bool mAccept;
  std::vector<u32> calls;
};

TEST_F(ObjectServer, ToolEventsAreHeldOneAtATimeAndRoutedByTheirId) {
  gPlainCalls.clear();
  server->setEventCallback([](u32 id, const char*) { gPlainCalls.push_back(id); });
  RangeNode wide(0x80000000, 0x8000FFFF, false);
  RangeNode narrow(0x80000005, 0x80000005, true);  // newest: asked first
  RangeNode other(0x80001000, 0x80001FFF, true);
  server->useCallbackList(true);

  reply(BodyWriter().u32(11).u32(0x80000005).text("first"));
  reply(BodyWriter().u32(11).u32(0x80000006).text("dropped"));
  JOREventStep();
  EXPECT_EQ(narrow.calls, (std::vector<u32>{0x80000005}));
  EXPECT_TRUE(wide.calls.empty()) << "the newest node accepted it";
  EXPECT_TRUE(other.calls.empty());
  EXPECT_TRUE(gPlainCalls.empty());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<u8>{0, 0, 0, 0x10})) << "the acknowledgement";
  EXPECT_EQ(server->mEventDone, 1);

  // Bit 31 clear: the plain callback alone.
  reply(BodyWriter().u32(11).u32(5).text("x"));
  JOREventStep();
  EXPECT_EQ(gPlainCalls, (std::vector<u32>{5}));
  EXPECT_EQ(narrow.calls.size(), 1u);

  // Not accepted by the narrow node: the next one in the list is asked.
  reply(BodyWriter().u32(11).u32(0x80000007).text(""));
  JOREventStep();
  EXPECT_EQ(wide.calls, (std::vector<u32>{0x80000007}));

  // The list off: the plain callback.
  server->useCallbackList(false);
  reply(BodyWriter().u32(11).u32(0x80000005).text(""));
  JOREventStep();
  EXPECT_EQ(gPlainCalls.back(), 0x80000005u);
  EXPECT_EQ(narrow.calls.size(), 1u);
}

TEST_F(ObjectServer, LongEventTextsAreCutAndShortBodiesIgnored) {
  reply(BodyWriter().u32(11).u32(1).text(std::string(5000, 't')));
  port->dispatchMessage();
  EXPECT_EQ(server->mEventPending, 1);
  EXPECT_EQ(std::strlen(server->mEventText), 4095u);
  server->dispatchEvent();
  BodyWriter tiny;
  tiny.u16(1);
  reply(tiny);
  reply(BodyWriter().u32(11).u32(2).u16(50));  // text shorter than announced
  port->dispatchMessage();
  EXPECT_EQ(server->mEventPending, 0);
}

TEST_F(ObjectServer, RepliesNamingNoWaitingObjectChangeNothing) {
  JORFile file;
  file.mStatus = 9;
  const u32 handle = static_cast<u32>(reinterpret_cast<uintptr_t>(&file));
  reply(BodyWriter().u32(9).u32(3).u32(handle).u32(4));
  JOREventStep();
  EXPECT_EQ(file.mStatus, 9u) << "not waiting";
  server->addWaiter(JORServer::cWait_Cell, &file);
  reply(BodyWriter().u32(9).u32(3).u32(handle).u32(4));
  JOREventStep();
  EXPECT_EQ(file.mStatus, 9u) << "waiting for another kind of reply";
  server->removeWaiter(&file);
}

TEST_F(ObjectServer, FilesOpenReadAndWriteThroughToolReplies) {
  std::vector<u32> writeOffsets;
  std::vector<u16> writeLengths;
  tool = [&](const std::vector<u8>& body) {
    if (read_be32(body, 0) != 9) return;
    const u32 request = read_be32(body, 4);
    if (request == 0) {  // open
      EXPECT_EQ(read_be32(body, 16), 0x11u) << "flags with the first extra text";
      reply(BodyWriter().u32(9).u32(0).u32(handle_in(body, 8)).u32(42).u32(5).u16(8).u16(1).u16(2).raw(
          {'d', 'a', 't', 'a', '.', 'b', 'i', 'n'}));
    } else if (request == 2) {
      const u32 phase = read_be32(body, 8);
      const u32 handle = handle_in(body, 12);
      if (phase == 1) {
        reply(BodyWriter().u32(9).u32(2).u32(handle).u32(4));
      } else {
        reply(BodyWriter().u32(9).u32(2).u32(handle).u32(5).u32(1).u32(4).raw({'b', 'c', 'd', 'e'}));
        reply(BodyWriter().u32(9).u32(2).u32(handle).u32(6));
      }
    } else if (request == 3) {
      const u32 sub = read_be32(body, 8);
      const u32 handle = handle_in(body, 12);
      if (sub == 5) {
        writeOffsets.push_back(read_be32(body, 24));
        writeLengths.push_back(read_be16(body, 28));
      }
      reply(BodyWriter().u32(9).u32(3).u32(handle).u32(1));
    } else if (request == 1) {
      reply(BodyWriter().u32(9).u32(1).u32(handle_in(body, 8)).u32(0));
    }
  };
  JORFile file;
  ASSERT_TRUE(file.open("c:/data.bin", 0x01, nullptr, "extra", nullptr, nullptr));
  EXPECT_EQ(file.getHandle(), 42u);
  EXPECT_EQ(file.getFileSize(), 5);
  EXPECT_STREQ(file.mName, "data.bin");
  EXPECT_FALSE(file.open("again", 0, nullptr, nullptr, nullptr, nullptr)) << "already open";

  char buffer[5] = {'a', 0, 0, 0, 0};
  EXPECT_EQ(file.readData(buffer, 0), 5) << "length 0 reads the whole file";
  EXPECT_EQ(std::string(buffer, 5), "abcde");

  std::vector<u8> big(10000, 7);
  EXPECT_EQ(file.writeData(big.data(), 10000), 10000);
  EXPECT_EQ(writeOffsets, (std::vector<u32>{0, 3840, 7680}));
  EXPECT_EQ(writeLengths, (std::vector<u16>{3840, 3840, 2320}));

  file.close();
  EXPECT_FALSE(file.isOpen());
}

TEST_F(ObjectServer, AReadIntoASmallBufferStaysInsideIt) {
  JORFile file;
  file.mHostFileId = 3;
  tool = [&](const std::vector<u8>& body) {
    const u32 handle = handle_in(body, 12);
    if (read_be32(body, 8) == 1) {
      reply(BodyWriter().u32(9).u32(2).u32(handle).u32(4));
    } else {
      reply(BodyWriter().u32(9).u32(2).u32(handle).u32(5).u32(2).u32(6).raw({1, 2, 3, 4, 5, 6}));
      reply(BodyWriter().u32(9).u32(2).u32(handle).u32(6));
    }
  };
  u8 buffer[8] = {};
  u8 guard[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(file.readData(buffer, 4), 4);
  EXPECT_EQ(buffer[2], 1);
  EXPECT_EQ(buffer[3], 2);
  EXPECT_EQ(buffer[4], 0) << "nothing past the asked length";
  EXPECT_EQ(guard[0], 0xEE);
}

TEST_F(ObjectServer, AToolThatNeverAnswersEndsTheWait) {
  JORServer::sWaitTimeout = 0;
  JORFile file;
  EXPECT_FALSE(file.open("x", 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(JORMessageBox("text", "caption", 1), 0u);
  char name[16];
  EXPECT_FALSE(JORGetComputerName(name, sizeof(name)));
}

TEST_F(ObjectServer, MessageBoxAndHostInformationComeBackFromTheTool) {
  tool = [&](const std::vector<u8>& body) {
    const u32 type = read_be32(body, 0);
    if (type == 10) {
      reply(BodyWriter().u32(15).u32(handle_in(body, 4)).u32(6));
    } else if (type == 14) {
      const u32 kind = read_be32(body, 4);
      const u32 handle = handle_in(body, 8);
      if (kind == 0) {
        reply(BodyWriter().u32(14).u32(0).u32(handle).u32(1).text("WORKSTATION-NUMBER-ONE"));
      } else if (kind == 1) {
        reply(BodyWriter().u32(14).u32(1).u32(handle).u32(0));
      } else {
        reply(BodyWriter().u32(14).u32(2).u32(handle).u32(1).u16(2024).u16(3).u16(5).u16(1).u16(13).u16(14).u16(15)
                  .u16(16));
      }
    }
  };
  EXPECT_EQ(JORMessageBox("Save?", "Tool", 4), 6u);
  char name[8];
  ASSERT_TRUE(JORGetComputerName(name, sizeof(name)));
  EXPECT_STREQ(name, "WORKSTA") << "cut to the capacity";
  EXPECT_FALSE(JORGetUserName(name, sizeof(name))) << "a failed answer";
  OSCalendarTime time{};
  ASSERT_TRUE(JORGetLocalTime(&time));
  EXPECT_EQ(time.year, 2024);
  EXPECT_EQ(time.mon, 2);
  EXPECT_EQ(time.mday, 1);
  EXPECT_EQ(time.yday, 61);
  EXPECT_EQ(time.wday, 5);
  EXPECT_EQ(time.hour, 13);
  EXPECT_EQ(time.msec, 16);
}

TEST(JORServerAbsent, RequestsFailAndNothingIsLinked) {
  ASSERT_EQ(JORServer::instance, nullptr);
  JORFile file;
  EXPECT_FALSE(file.open("x", 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(file.readData(nullptr, 4), 0);
  EXPECT_EQ(file.writeData("x", 1), 0);
  file.close();
  EXPECT_EQ(JORMessageBox("a", "b", 0), 0u);
  OSCalendarTime time{};
  EXPECT_FALSE(JORGetLocalTime(&time));
  JOREventCallbackListNode node(1, 2, true);
  EXPECT_EQ(node.mList, nullptr);
  JOREventStep();  // only pumps the voru
}

TEST(JORFileMask, PairsAreCountedToTheEmptyText) {
  EXPECT_EQ(JORFile::countMaskSize("abcd\0abcde\0"), 12);
  EXPECT_EQ(JORFile::countMaskSize(""), 1);
  std::string longPair(300, 'd');
  longPair += std::string("\0p\0\0", 5);
  EXPECT_EQ(JORFile::countMaskSize(longPair.c_str()), 0);
  std::string many;
  for (int i = 0; i < 42; ++i) many += std::string("d\0p\0", 4);
  many.push_back('\0');
  EXPECT_EQ(JORFile::countMaskSize(many.c_str()), 0);
  many = many.substr(4);  // 41 pairs
  EXPECT_EQ(JORFile::countMaskSize(many.c_str()), 41 * 4 + 1);
}

TEST(JORCalendar, YearDaysAndLeapYears) {
  EXPECT_EQ(JORGetYearDays(2024, 2), 60);
  EXPECT_EQ(JORGetYearDays(2023, 2), 59);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
}

TEST(JORValues, SettersWriteTheirWidthAndMask) {
  u32 word = 0;
  JORServer::defSetVal(&word, 32, -1);
  EXPECT_EQ(word, 0xFFFFFFFFu);
  u16 half = 0;
  JORServer::defSetVal(&half, 16, 0x12345);
  EXPECT_EQ(half, 0x2345);
  u8 byte = 0xFF;
  JORServer::defSetVal(&byte, 12, 0);
  EXPECT_EQ(byte, 0xFF) << "other widths do nothing";
  JORServer::defSetBitVal(&half, 16, 0x00F0, 0x0FF0);
  EXPECT_EQ(half, 0x20F5);
  JORServer::defSetBitVal(&byte, 8, 0, 0x0F);
  EXPECT_EQ(byte, 0xF0);
}

}  // namespace
}  // namespace server_tests
