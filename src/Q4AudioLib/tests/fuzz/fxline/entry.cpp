// libFuzzer entry point: the bytes as an effect-line archive, read by the effect-line manager, then every
// switch run over the configurations it read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "JAudio2/JASDSPInterface.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "Q4AudioLib/Q4FxLineMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "testing/heap_arena.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) {
    return 0;
  }
  testing_support::root_heap();
  JKRExpHeap* heap = JKRExpHeap::create(0x100000, testing_support::root_heap(), false);
  if (heap == nullptr) {
    return 0;
  }
  JASDsp::FxBuf lines[4] = {};
  JASDsp::FxBuf* const savedLines = JASDsp::FX_BUF;
  JASDsp::FX_BUF = lines;

  Q4FxLineConfig single{};
  Q4FxLineMgr::readConfig(data, static_cast<u32>(size), &single);

  const u32 length = static_cast<u32>(size);
  // An exact-size copy, so that any read past the end is caught.
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(length != 0 ? length : 1, 32, heap));
  if (buffer != nullptr) {
    std::memcpy(buffer, data, length);
    auto* archive = new (JKR_HEAP_TOKEN, heap, 0) JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN0);
    if (archive != nullptr) {
      if (archive->isMounted()) {
        Q4SceneMgr scene;
        Q4FxLineMgr manager;
        manager.initDataArc(archive, heap);
        for (u32 number : {5u, 7u, 16u, 33u, 46u, 99u}) {
          scene.sceneNumber = number;
          scene.roomNumber = static_cast<u8>(number % 3);
          manager.setSceneFx(number);
        }
        manager.setUnderWaterFx(true);
        manager.setFxForceOff(true);
        manager.setUnderWaterFx(false);
        scene.setInDarkness(true);
        manager.setSceneFx(0);
        for (int id = -2; id < 20; ++id) {
          manager.setLineID(static_cast<s8>(id), (id & 1) != 0, false);
        }
      }
      jkrDelete(archive);
    }
  }
  JASDsp::FX_BUF = savedLines;
  heap->destroy();
  return 0;
}
