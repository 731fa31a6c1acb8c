#include "heap_fixture.hpp"

#include "narwick/os.h"
#include "narwick/os_memory.h"

namespace heap_test {

namespace {
alignas(64) unsigned char gArena[16 * 1024 * 1024];
}

RecordingSink& sink() {
  static std::shared_ptr<RecordingSink> instance = [] {
    auto s = std::make_shared<RecordingSink>();
    zuzuvavi::log::add_sink(s);
    zuzuvavi::log::Options options;
    options.console = false;
    options.level = zuzuvavi::LogLevel::debug;
    zuzuvavi::log::init(options);
    return s;
  }();
  return *instance;
}

uintptr_t opaque_address(uintptr_t address) { return address; }

JKRExpHeap* root() {
  if (JKRHeap::getRootHeap() == nullptr) {
    OSSetArenaLo(gArena);
    OSSetArenaHi(gArena + sizeof(gArena));
    JKRExpHeap::createRoot(1, false);
  }
  return static_cast<JKRExpHeap*>(JKRHeap::getRootHeap());
}

void HeapTest::SetUp() {
  sink();
  OSReportEnable();
  JKRHeap* r = root();
  ASSERT_NE(r, nullptr);
  r->becomeSystemHeap();
  r->becomeCurrentHeap();
  // The OS layer reports its own start on first use of a mutex.
  r->lock();
  r->unlock();
  sink().lines.clear();
}

void HeapTest::TearDown() {
  JKRHeap* r = JKRHeap::getRootHeap();
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    // Skip heaps already gone (destroyed by the test or with their parent).
    if (r->isSubHeap(*it)) {
      (*it)->destroy();
    }
  }
  r->becomeSystemHeap();
  r->becomeCurrentHeap();
  EXPECT_EQ(r->getChildList().getNumVorus(), 0u) << "a test left heaps under the root";
}

}  // namespace heap_test
