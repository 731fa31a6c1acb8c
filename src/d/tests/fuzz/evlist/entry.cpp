// libFuzzer entry point: the bytes as an event list file, loaded twice; every event's staff, every staff's cut
// chain and every cut's data items with their values.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "d/d_event_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<u8> file(data, data + size);
  const u32 length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(size);
  dEvDtBase_c base;
  base.init(file.data(), length, -1);
  base.init(file.data(), length, -1);
  u32 sum = 0;
  for (int e = 0; e < base.getEventNum(); ++e) {
    const dEvDtEvent_c* event = base.getEventP(e);
    sum += static_cast<u32>(event->getPriority()) + static_cast<u32>(event->getFlagId(2));
    for (int s = 0; s < event->getNStaff(); ++s) {
      const dEvDtStaff_c* staff = base.getStaffP(event->getStaff(s));
      if (staff == nullptr) {
        continue;
      }
      int cutIndex = staff->getStartCut();
      for (int guard = 0; guard < base.getCutNum(); ++guard) {
        const dEvDtCut_c* cut = base.getCutP(cutIndex);
        if (cut == nullptr) {
          break;
        }
        sum += cut->getTag();
        int item = cut->getDataTop();
        for (int g = 0; g < base.getDataNum(); ++g) {
          const dEvDtData_c* d = base.getDataP(item);
          if (d == nullptr) {
            break;
          }
          u32 available = 0;
          if (const u8* value = base.getSubstance(d, &available)) {
            sum += value[available - 1];
            if (d->getType() == dEvDtData_c::TYPE_STRING) {
              sum += static_cast<u32>(std::strlen(reinterpret_cast<const char*>(value)));
            }
          }
          item = d->getNext();
        }
        if (base.searchData(cut->getDataTop(), "Timer") != nullptr) {
          ++sum;
        }
        cutIndex = cut->getNext();
      }
    }
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
