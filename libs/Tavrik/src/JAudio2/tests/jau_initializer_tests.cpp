// The engine initializers with the game's values. Each case runs in a fresh process of its own, so that
// the pools it sizes are the only ones there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JAudio2/JAISe.h"
#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JAISeq.h"
#include "JAudio2/JAISoundChild.h"
#include "JAudio2/JAIStream.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASReport.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JASWaveBank.h"
#include "JAudio2/JAUInitializer.h"
#include "JKernel/JKRSolidHeap.h"
#include "testing/heap_arena.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

int gHostOutputStarts = 0;

// Blocks a pool hands out before it is empty; all given back after.
template <typename T>
int takeAll() {
  std::vector<void*> blocks;
  while (void* block = T::operator new(sizeof(T))) {
    blocks.push_back(block);
  }
  for (void* block : blocks) {
    T::operator delete(block, sizeof(T));
  }
  return static_cast<int>(blocks.size());
}

int initializerRun() {
  testing_support::root_heap();
  testing_support::reset_heaps();
  vesk::config::shutdown();
  vesk::config::Register(vesk::getSettings().audio.outputMode);
  JKRSolidHeap* heap = JKRSolidHeap::create(0x200000, testing_support::root_heap(), false);
  JAU_JASInitializer::sHostOutputStart = [] { ++gHostOutputStarts; };
  JASDriver::setOutputMode(1);
  JAU_JASInitializer jas;
  jas.mAudioMemSize = 0x10000;
  jas.mTrackPoolCount = 140;
  jas.mDSPLevel = 1.3f;
  jas.mWaveDirectory = "Audiores/Waves/";
  jas.initJASystem(heap);
  int failures = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "failed: %s\n", what);
      ++failures;
    }
  };
  check(gHostOutputStarts == 1, "the host output starts once");
  check(JASDvd::getThreadPointer() != nullptr, "the loading thread");
  check(JASTrack::getTotalMemCount() == 140 && takeAll<JASTrack>() == 140, "140 tracks for all sequences");
  check(JASDriver::getDSPLevel() == 1.3f, "DSP level");
  check(std::strcmp(JASWaveArcLoader::getCurrentDir(), "Audiores/Waves/") == 0, "wave directory");
  check(JASDriver::getOutputMode() == 1, "console sound mode 2 leaves the output mode");
  check(JASAramStream::sBlockSize == 0x2760 && JASAramStream::sChannelMax == 2, "stream system");
  jas.mWaveDirectory = "Other/";
  jas.initJASystem(heap);
  check(gHostOutputStarts == 1 && JASTrack::getTotalMemCount() == 140, "a second call repeats only the rest");
  check(std::strcmp(JASWaveArcLoader::getCurrentDir(), "Other/") == 0, "the second directory");

  JAU_JAIInitializer jai;
  jai.mSeCount = 78;
  jai.mSeqCount = 4;
  jai.mChildCount = 48;
  jai.initJAInterface();
  check(takeAll<JAISe>() == 78, "78 sound effects");
  check(takeAll<JAISeq>() == 4, "4 sequences");
  check(takeAll<JAIStream>() == 2, "2 streams");
  check(takeAll<JAISoundChild>() == 48, "48 child blocks");

  // The 79th effect is refused.
  JASReportInit(testing_support::root_heap(), 4);
  JAISeMgr mgr(true);
  JAISeCategoryArrangement arrangement{};
  arrangement.mItems[0] = {100, 100};
  mgr.setCategoryArrangement(arrangement);
  std::vector<JAISoundHandle> handles(79);
  for (int i = 0; i < 79; ++i) {
    mgr.startSound(0x00000000 + static_cast<u32>(i), &handles[i], nullptr);
  }
  check(handles[77].isSoundAttached() && !handles[78].isSoundAttached(), "the 79th effect");
  char line[64] = {};
  check(JASReportCopyBuffer(line, 1) == 1 && std::string(line).find("cannot new Se 0000004e.") != std::string::npos,
        "cannot new Se");
  mgr.stop();
  mgr.calc();
  JASDvd::destroyThread();
  vesk::config::shutdown();
  return failures;
}

TEST(EngineInitializers, TheGamesSizes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(initializerRun()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
