// libFuzzer entry point: a prebuilt material display list whose texture groups are rewritten in place.
// Byte 0 is where the texture commands start; the rest is the list, bounded by its own length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gd.h"

namespace prebuilt_tev_list_fuzz {

// A plain texture and a palette texture.
ResTIMG* headers() {
  static ResTIMG made[2] = {};
  made[0].widthBE[1] = 16;
  made[0].heightBE[1] = 16;
  made[0].format = 1;
  made[1].widthBE[1] = 8;
  made[1].heightBE[1] = 8;
  made[1].format = 9;
  made[1].indexTexture = 1;
  made[1].numColorsBE[1] = 16;
  return made;
}

}  // namespace prebuilt_tev_list_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) {
    return 0;
  }
  static J3DTexture table(2, prebuilt_tev_list_fuzz::headers());
  std::vector<uint8_t> list(data + 1, data + size);
  list.resize(list.size() + 1);  // never an empty list
  J3DTexture* savedTexture = j3dSys.getTexture();
  j3dSys.setTexture(&table);
  GDLObj dl;
  GDInitGDLObj(&dl, list.data(), static_cast<u32>(list.size() - 1));
  GDLObj* saved = __GDCurrentDL;
  __GDCurrentDL = &dl;
  J3DTevBlock16 block;
  block.setTexNoOffset(data[0] < list.size() ? data[0] : 0);
  block.indexToPtr();
  if (dl.writePtr > dl.bufEnd) {
    std::abort();
  }
  __GDCurrentDL = saved;
  j3dSys.setTexture(savedTexture);
  return 0;
}
