#include "d/d_menu_fmap.h"

#include <cstring>

#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "narwick/os.h"

namespace d_menu_fmap {

// The field stage of the last virtual-stage match, with room for the terminator an 8-byte name may lack.
char virtual_stage[9];

// What "dat/field.dat" is read into when its size is not known.
constexpr u32 kFieldDataSize = 2048;

}  // namespace d_menu_fmap

const char* dMenuFmap_getStartStageName(const void* fieldData, u32 size) {
  const char* start = dComIfGp_getStartStageName();
  const stage_stag_info_class* stag = dComIfGp_getStage().getStagInfo();
  if (fieldData == nullptr || stag == nullptr || (stag->mData[10] & 7) != 5 || size < 16) {
    return start;
  }
  const auto* file = static_cast<const u8*>(fieldData);
  const u32 table = dStage_be::u32At(file + 12);
  if (table > size || size - table < 4) {
    OSReport_Error("field.dat: the virtual-stage table at %u lies outside its %u bytes\n", table, size);
    return start;
  }
  const u32 count = file[table];
  if (u64(count) * 16 > size - table - 4) {
    OSReport_Error("field.dat: %u virtual stages do not fit its %u bytes\n", count, size);
    return start;
  }
  const u8* entries = file + table + 4;
  for (u32 i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(entries + i * 16);
    if (std::strncmp(name, start, 8) == 0) {
      std::memcpy(d_menu_fmap::virtual_stage, name + 8, 8);
      d_menu_fmap::virtual_stage[8] = '\0';
      return d_menu_fmap::virtual_stage;
    }
  }
  return start;
}

const char* dMenuFmap_getStartStageName(const void* fieldData) {
  return dMenuFmap_getStartStageName(fieldData, d_menu_fmap::kFieldDataSize);
}
