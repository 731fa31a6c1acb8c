// Run under ThreadSanitizer: the main thread polls a mount that the DVD thread carries out, and keeps
// searching the volume list while the archive joins it.
#include <gtest/gtest.h>

#include <string>

#include "JKernel/JKRDisposer.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRFileLoader.h"
#include "JKernel/JKRMemArchive.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"

namespace {

// An object that joins the disposer list of the heap that holds it.
class Probe : public JKRDisposer {};

}  // namespace

TEST(DvdThreadRaces, PolledMountIsSeenWholeWhileTheMainThreadSearchesVolumes) {
  testing_support::root_heap();
  testing_support::reset_heaps();
  commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
  archiveHeap = JKRExpHeap::create(0x80000, nullptr, false);
  testing_support::VirtualDisc disc;
  for (int i = 0; i < 8; ++i) {
    disc.file("/res/arc" + std::to_string(i) + ".arc",
              testing_support::ResourceArchive("vol" + std::to_string(i)).file("data.bin", std::string(64, 'a' + i)).build());
  }
  ASSERT_TRUE(disc.mount());
  mDoDvdThd::create(16);

  mDoDvdThd_mountArchive_c* commands[8];
  for (int i = 0; i < 8; ++i) {
    commands[i] = mDoDvdThd_mountArchive_c::create(("/res/arc" + std::to_string(i) + ".arc").c_str(), 0, nullptr);
    ASSERT_NE(commands[i], nullptr);
  }
  for (int i = 0; i < 8; ++i) {
    const std::string path = "/vol" + std::to_string(i) + "/data.bin";
    // Searching the volume list, and using the archive heap's disposer list, while the DVD thread
    // changes both.
    ASSERT_TRUE(testing_support::wait_until([&] {
      JKRFileLoader::getGlbResource(path.c_str());
      jkrDelete(new (JKR_HEAP_TOKEN, archiveHeap, 0) Probe());
      return commands[i]->sync();
    }));
    JKRMemArchive* archive = commands[i]->getArchive();
    ASSERT_NE(archive, nullptr);
    const auto* data = static_cast<const char*>(archive->getResource("/data.bin"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, 64), std::string(64, 'a' + i));
  }
  for (auto* command : commands) {
    command->getArchive()->unmount();
    jkrDelete(command);
  }
  commandHeap = archiveHeap = nullptr;
  testing_support::reset_heaps();
}
