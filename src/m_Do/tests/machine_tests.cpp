#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_machine.h"
#include "narwick/os_memory.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"

namespace {

TEST(MachineSetUp, HeapSizesForDiscAndHdContent) {
  const mDoMch_HeapSizes disc = mDoMch_heapSizes(false);
  EXPECT_EQ(disc.archive, 0x11BE800u);
  EXPECT_EQ(disc.j2d, 0xFA000u);
  EXPECT_EQ(disc.game, 0x5618000u);
  EXPECT_EQ(disc.aramAudio, 0xA00000u);
  const mDoMch_HeapSizes hd = mDoMch_heapSizes(true);
  EXPECT_EQ(hd.archive, 0x88DF400u);
  EXPECT_EQ(hd.j2d, 0x107D000u);
  EXPECT_EQ(hd.game, 0x1044E000u);
  EXPECT_EQ(hd.aramAudio, 0xB00000u) << "11 MiB of ARAM audio with HD content";
}

TEST(MachineSetUp, RenderModes) {
  EXPECT_EQ(mDoMch_render_c::mRenderModeObj, &g_ntscYelvinaIntDf);
  EXPECT_EQ(g_ntscYelvinaIntDf.frameBufferWidth, 608);
  EXPECT_EQ(g_ntscYelvinaIntDf.frameBufferHeight, 448);
  EXPECT_EQ(g_ntscYelvinaIntDf.viWidth, 666);
  EXPECT_EQ(g_ntscYelvinaIntDf.xFBmode, 1u);
  EXPECT_EQ(g_ntscYelvinaIntDf.vfilter[3], 12);
  EXPECT_EQ(g_ntscYelvinaProg.viTVmode, 2u);
  EXPECT_EQ(g_ntscYelvinaProg.xFBmode, 0u);
  EXPECT_EQ(g_ntscYelvinaProg.vfilter[3], 22);
}

TEST(MachineSetUp, ArenaHoldBackUsesConsoleAddresses) {
  testing_support::root_heap();
  void* const before = OSGetArenaHi();
  const u32 high = 0x80000000u + OSCachedToPhysical(before);
  const u32 low = 0x80000000u + OSCachedToPhysical(OSGetArenaLo());
  m_Do_machine::hold_back_arena();
  if (high >= 0x81800001u && high - 0x1800000u > low) {
    EXPECT_EQ(static_cast<u8*>(OSGetArenaHi()), static_cast<u8*>(before) - 0x1800000);
  } else {
    EXPECT_EQ(OSGetArenaHi(), before);
  }
  OSSetArenaHi(before);
}

TEST(MachineSetUp, AllocationFailuresAreCountedByHeap) {
  testing_support::root_heap();
  testing_support::LogCapture log;
  JKRExpHeap* other = JKRExpHeap::create(0x1000, nullptr, false);
  JKRSolidHeap* solid = JKRSolidHeap::create(0x1000, nullptr, false);
  JKRExpHeap* game = JKRExpHeap::create(0x1000, nullptr, false);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(solid, nullptr);
  ASSERT_NE(game, nullptr);
  JKRExpHeap* const savedGame = gameHeap;
  gameHeap = game;
  g_mDoMch_heapErrors = mDoMch_HeapErrors{};

  myMemoryErrorRoutine(other, 0x2000, 32);
  myMemoryErrorRoutine(solid, 0x2000, 32);
  myMemoryErrorRoutine(game, 0x2000, 32);
  EXPECT_EQ(g_mDoMch_heapErrors.heapErrors, 3);
  EXPECT_EQ(g_mDoMch_heapErrors.unknownHeapErrors, 1);
  EXPECT_EQ(g_mDoMch_heapErrors.solidHeapErrors, 1);
  EXPECT_EQ(g_mDoMch_heapErrors.gameHeapErrors, 1);
  EXPECT_EQ(log.count("Error: Can't allocate memory 8192(0x2000)Bytes, 32 Byte Alignment"), 2u)
      << "solid heaps fail without a message";

  EXPECT_STREQ(myGetHeapTypeByString(game), "GameHeap");
  EXPECT_STREQ(myGetHeapTypeByString(other), "EXPH");
  EXPECT_STREQ(myGetHeapTypeByString(solid), "SLID");

  gameHeap = savedGame;
  g_mDoMch_heapErrors = mDoMch_HeapErrors{};
  game->destroy();
  solid->destroy();
  other->destroy();
}

}  // namespace
