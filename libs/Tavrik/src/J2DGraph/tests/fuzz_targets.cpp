#include "fuzz_targets.hpp"

#include <vector>

#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DScreen.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTNameTab.h"
#include "narwick/gx.h"

namespace j2dgraph_fuzz {
namespace {

struct LoadingScreen : J2DScreen {
  bool load(const uint8_t* data, size_t size, u32 flags) {
    JSUMemoryInputStream stream(data, static_cast<s32>(size));
    return private_set(&stream, flags, nullptr);
  }
};

void walk(J2DPane* pane, int* count) {
  for (J2DPane* child = pane->getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    ++*count;
    child->getBounds();
    walk(child, count);
  }
}

}  // namespace

int layout(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  // The loader reads from a copy of exactly the input, so any read past it is caught.
  const std::vector<uint8_t> copy(data, data + size);
  for (u32 flags : {0u, 0x20000u, 0x1100000u}) {
    LoadingScreen screen;
    screen.load(copy.data(), copy.size(), flags);
    int count = 0;
    walk(&screen, &count);
    u32 sink = 0;
    for (u16 i = 0; i < screen.mMaterialCount; ++i) {
      J2DMaterial* material = screen.getMaterial(i);
      material->animation();
      if (J2DTevBlock* tev = material->getTevBlock()) {
        sink += tev->getTevStageNum() + tev->getTexNo(0);
      }
    }
    (void)sink;
    // Extended loading makes the material panes: draw the tree into a display list that is never played.
    if (flags != 0) {
      static u8 fifo[64];
      static const bool gx = (GXInit(fifo, sizeof(fifo)), true);
      (void)gx;
      alignas(32) static u8 list[1u << 16];
      GXBeginDisplayList(list, sizeof(list));
      screen.draw(0.0f, 0.0f, nullptr);
      GXEndDisplayList();
    }
    if (screen.mMaterialNames != nullptr) {
      screen.mMaterialNames->getIndex("m");
    }
    for (J2DResReference* list : {screen.mTextureRefs, screen.mFontRefs}) {
      if (list != nullptr) {
        for (u16 i = 0; i < 8; ++i) {
          list->getName(i);
        }
      }
    }
  }
  return 0;
}

}  // namespace j2dgraph_fuzz
