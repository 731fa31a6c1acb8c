#pragma once
// Set-up shared by the loader tests: the heaps of the heap tests, a disc in memory, and ARAM.
#include <gtest/gtest.h>

#include <string>

#include "heap_fixture.hpp"
#include "testing/virtual_disc.hpp"

namespace kernel_test {

inline const u8* bytes(const std::string& s) { return reinterpret_cast<const u8*>(s.data()); }
inline std::string text(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// Repetitive data that compresses into every kind of item.
std::string sample(size_t size, uint32_t seed = 1);

// Brings up ARAM (1 MiB, the ARAM, stream and decompression threads) once per process.
void ensure_aram();

class LoaderTest : public heap_test::HeapTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void mount() { ASSERT_TRUE(disc.mount()); }

  testing_support::VirtualDisc disc;
};

}  // namespace kernel_test
