#pragma once
// A heap per test and containers written with the particle-container writer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JParticle/JPAResourceManager.h"
#include "testing/heap_arena.hpp"
#include "testing/jpc_writer.hpp"

namespace jpa_test {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = JKRExpHeap::create(4 * 1024 * 1024, testing_support::root_heap(), false);
    ASSERT_NE(heap_, nullptr);
  }
  void TearDown() override {
    managers_.clear();
    testing_support::reset_heaps();
  }

  // Loads the written container through the bounded form; the bytes live as long as the test.
  JPAResourceManager* load(const testing_support::JpcWriter& writer) { return load_bytes(writer.write()); }
  JPAResourceManager* load_bytes(std::vector<uint8_t> bytes) {
    files_.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
    const std::vector<uint8_t>& file = *files_.back();
    managers_.push_back(
        std::make_unique<JPAResourceManager>(file.data(), static_cast<u32>(file.size()), heap_));
    return managers_.back().get();
  }

  JKRExpHeap* heap_ = nullptr;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> files_;
  std::vector<std::unique_ptr<JPAResourceManager>> managers_;
};

// An effect with dynamics, a base shape of `bspFlags` and a one-entry texture table.
inline testing_support::JpcResource simple_effect(uint16_t id, uint32_t bspFlags = 2) {
  testing_support::JpcResource resource;
  resource.user_index = id;
  resource.blocks = {testing_support::jpc_bem1(), testing_support::jpc_bsp1(bspFlags),
                     testing_support::jpc_tdb1({0})};
  return resource;
}

// A container of the given effects and one texture.
inline testing_support::JpcWriter container(std::vector<testing_support::JpcResource> resources) {
  testing_support::JpcWriter writer;
  writer.resources = std::move(resources);
  writer.textures.push_back(testing_support::jpc_texture("tex"));
  return writer;
}

}  // namespace jpa_test
