#include "fuzz_targets.hpp"

#include <cstring>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_bg_s.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "d/d_bg_pc.h"
#include "d/d_bg_plc.h"
#include "d/d_bg_w.h"
#include "testing/heap_arena.hpp"

namespace collision_fuzz {

int dzb(const uint8_t* data, size_t size) {
  if (size > 0x100000) {
    return 0;
  }
  // Loaded resources are aligned; so is this copy.
  std::vector<u32> words((size + 3) / 4 + 1, 0);
  u8* image = reinterpret_cast<u8*>(words.data());
  std::memcpy(image, data, size);

  testing_support::root_heap();
  JKRHeap* previous = JKRHeap::getCurrentHeap();
  JKRExpHeap* heap = JKRExpHeap::create(0x200000, JKRHeap::getRootHeap(), false);
  heap->becomeCurrentHeap();
  if (cBgS::ConvDzb(image, u32(size), "fuzz.dzb")) {
    dBgW bgw;
    if (!bgw.Set(image, u32(size), 0x20, nullptr)) {
      for (u32 i = 0; i < bgw.GetTriNum() + 2; ++i) {
        cBgS_PolyInfo poly;
        poly.SetPolyIndex(int(i));
        cXyz a, b, c;
        bgw.GetTriPnt(poly, &a, &b, &c);
        bgw.GetGrpRoomIndex(poly);
        bgw.GetExitId(poly);
        bgw.GetRoomPathPntNo(poly);
        bgw.GetGrpSoundId(poly);
        bgw.GetAttackThrough(int(i));
      }
    }
    Mtx mtx;
    C_MTXIdentity(mtx);
    dBgW moving;
    moving.Set(image, u32(size), 0x01, &mtx);
  }
  dBgPlc plc;
  plc.setBase(image, u32(size));
  for (u32 i = 0; i < plc.getEntryNum() + 2 && i < 4096; ++i) {
    sBgPc code;
    plc.getCode(int(i), &code);
    dBgPc pc;
    pc.setCode(code);
    pc.getGroundCode();
    plc.getGrpCode(int(i));
  }
  heap->destroy();
  previous->becomeCurrentHeap();
  return 0;
}

}  // namespace collision_fuzz
