#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphLoader/J3DModelLoader.h"
#include "narwick/gx.h"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"

namespace j3d_model_draw_tests {
namespace {

namespace jf = testing_support::j3d;

using Bytes = std::vector<uint8_t>;

// What the draw buffers send, recorded as a display list.
Bytes recorded(const std::function<void()>& body) {
  static std::vector<uint8_t> storage(1 << 20);
  uint8_t* list = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
  GXBeginDisplayList(list, static_cast<u32>(storage.size() - 32));
  body();
  const u32 size = GXEndDisplayList();
  return Bytes(list, list + size);
}

size_t count(const Bytes& haystack, const Bytes& needle) {
  size_t n = 0;
  for (auto it = haystack.begin(); (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end();
       ++it) {
    ++n;
  }
  return n;
}

class J3DModelDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_heaps();
    m_saved = j3dSys;
    ASSERT_EQ(m_opaque.allocBuffer(32), 0);
    ASSERT_EQ(m_translucent.allocBuffer(32), 0);
    j3dSys.setDrawBuffer(&m_opaque, 0);
    j3dSys.setDrawBuffer(&m_translucent, 1);
    Mtx view;
    C_MTXIdentity(view);
    view[2][3] = -10;
    j3dSys.setViewMtx(view);
  }
  void TearDown() override { j3dSys = m_saved; }

  J3DDrawBuffer m_opaque;
  J3DDrawBuffer m_translucent;

 private:
  J3DSys m_saved;
};

// A model file loaded, calculated, entered and drawn: each shape's strip is sent once per model, the
// material's state once for both models sharing it.
TEST_F(J3DModelDrawTest, ModelsFromOneFileDrawUnderOneMaterialLoad) {
  const jf::Bytes file = jf::model_file("bmd3", jf::tiny_model().all());
  std::vector<uint8_t> storage(file.size() + 32);
  uint8_t* image = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
  std::memcpy(image, file.data(), file.size());
  J3DModelData* data = J3DModelLoaderDataBase::load(image, static_cast<u32>(file.size()), 0x51020010);
  ASSERT_NE(data, nullptr);
  J3DModel first;
  J3DModel second;
  ASSERT_EQ(first.entryModelData(data, 0, 1), 0);
  ASSERT_EQ(second.entryModelData(data, 0, 1), 0);
  for (J3DModel* model : {&first, &second}) {
    model->calc();
    model->entry();
    model->viewCalc();
  }
  const Bytes sent = recorded([&] {
    m_opaque.draw();
    m_translucent.draw();
  });
  const Bytes strip = {0x98, 0x00, 0x03, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_EQ(count(sent, strip), 2u);
  J3DDisplayListObj* material = first.getMatPacket(0)->getDisplayListObj();
  ASSERT_NE(material, nullptr);
  ASSERT_GT(material->getDisplayListSize(), 0u);
  const Bytes state(material->getDisplayList(0), material->getDisplayList(0) + material->getDisplayListSize());
  EXPECT_EQ(count(sent, state), 1u);
  // The second model's packet was merged: it wrote no list this frame.
  EXPECT_EQ(second.getMatPacket(0)->getDisplayListObj()->getDisplayListSize(), 0u);
}

}  // namespace
}  // namespace j3d_model_draw_tests
