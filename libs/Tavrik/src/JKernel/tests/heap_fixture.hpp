#pragma once
// Shared set-up of the heap tests: one arena and root heap per process, a recorded report log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "zuzuvavi/log_config.hpp"

namespace heap_test {

class RecordingSink : public zuzuvavi::log::Sink {
 public:
  void write(const zuzuvavi::log::Message& m) override { lines.emplace_back(m.text); }
  void flush() override {}
  bool contains(const std::string& needle) const {
    for (const auto& line : lines) {
      if (line.find(needle) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> lines;
};

RecordingSink& sink();
uintptr_t opaque_address(uintptr_t address);

// Hides where a pointer came from, so that asking a heap about a released block is not taken for
// a use after free by the compiler.
template <typename T>
T* opaque(T* p) {
  return reinterpret_cast<T*>(opaque_address(reinterpret_cast<uintptr_t>(p)));
}
// The root heap over a 16 MiB arena, created on first use.
JKRExpHeap* root();

// Gives every test a root without children that is both the system and the current heap.
class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Destroyed at the end of the test, last first, when still alive.
  template <typename T>
  T* keep(T* heap) {
    owned.push_back(heap);
    return heap;
  }
  std::vector<JKRHeap*> owned;
};

}  // namespace heap_test
