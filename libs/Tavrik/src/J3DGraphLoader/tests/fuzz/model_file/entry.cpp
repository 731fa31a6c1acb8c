// libFuzzer entry point: a model file image, loaded by the entry point its type names, bounded by its own
// length, then read as a material-table file. The image is loaded twice: the second load reads what the
// first converted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "J3DGraphLoader/J3DModelLoader.h"
#include "JKernel/JKRExpHeap.h"
#include "narwick/os_memory.h"

namespace model_file_fuzz {

// A heap of its own per input: the loads allocate from it and it goes with them.
JKRHeap* root() {
  if (JKRHeap::getRootHeap() == nullptr) {
    alignas(64) static unsigned char arena[32 * 1024 * 1024];
    OSSetArenaLo(arena);
    OSSetArenaHi(arena + sizeof(arena));
    JKRExpHeap::createRoot(1, false);
  }
  return JKRHeap::getRootHeap();
}

}  // namespace model_file_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  JKRHeap* root = model_file_fuzz::root();
  JKRExpHeap* heap = JKRExpHeap::create(8 * 1024 * 1024, root, false);
  if (heap == nullptr) {
    return 0;
  }
  JKRHeap* previous = heap->becomeCurrentHeap();
  alignas(32) static uint8_t image[(1u << 20) + 32];
  std::memcpy(image, data, size);
  const bool binary = size >= 8 && std::memcmp(data + 4, "bdl", 3) == 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (binary) {
      J3DModelLoaderDataBase::loadBinaryDisplayList(image, static_cast<u32>(size), 0x2000);
    } else {
      J3DModelLoaderDataBase::load(image, static_cast<u32>(size), 0x59020010);
    }
  }
  J3DModelLoader_v26 tables;
  tables.loadMaterialTable(image, static_cast<u32>(size));
  previous->becomeCurrentHeap();
  heap->destroy();
  return 0;
}
