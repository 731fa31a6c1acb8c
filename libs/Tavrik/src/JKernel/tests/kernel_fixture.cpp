#include "kernel_fixture.hpp"

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRDvdAramRipper.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRFileLoader.h"
#include "dadaza/config.h"
#include "testing/disc_image.hpp"

namespace kernel_test {

std::string sample(size_t size, uint32_t seed) {
  std::string out;
  const std::string noise = testing_support::pattern_bytes(64, seed);
  while (out.size() < size) {
    out += "member data ";
    out += noise.substr(0, 5 + out.size() % 50);
    out.append(40, static_cast<char>('a' + out.size() % 26));
  }
  out.resize(size);
  return out;
}

void ensure_aram() {
  if (JKRAram::getManager() == nullptr) {
    dadaza::g_config.mem2Size = 0x100000;
    JKRAram::create(0x10000, 0xFFFFFFFF, 8, 8, 8);
  }
}

void LoaderTest::SetUp() {
  HeapTest::SetUp();
  JKRDvdRipper::errorRetry = true;
  JKRDvdAramRipper::errorRetry = true;
}

void LoaderTest::TearDown() {
  EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 0u) << "a test left volumes mounted";
  JKRFileLoader::setCurrentVolume(nullptr);
  if (JKRAramHeap* aram = JKRAram::getAramHeap()) {
    EXPECT_EQ(aram->getTotalFreeSize(), aram->mSize) << "a test left ARAM blocks";
  }
  HeapTest::TearDown();
}

}  // namespace kernel_test
