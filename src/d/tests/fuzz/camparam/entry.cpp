// libFuzzer entry point: the bytes read as a camera type table and as a style table; every type's styles and
// name looked up, every style made current and its fields read, and the event style searched for.
#include <cstddef>
#include <cstdint>

#include "d/d_cam_param.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const u32 length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(size);
  const dCamTable_c types = d_cam_param::readTable(data, length, d_cam_param::kTypeRecordSize, "camtype.dat", "fuzz");
  u32 sum = 0;  // wraps
  for (s32 type = 0; type < types.mNum; ++type) {
    for (s32 form = 0; form < 2; ++form) {
      for (s32 mode = 0; mode < d_cam_param::kModeNum; ++mode) {
        sum += static_cast<u32>(d_cam_param::typeStyle(types, type, form, mode));
      }
    }
    sum += d_cam_param::typeNameIs(types, type, "FieldS") ? 1 : 0;
    sum += d_cam_param::typeNameIs(types, type, "ABCDEFGHIJKLMNOP") ? 1 : 0;
  }
  dCamParam_c param;
  param.setTable(d_cam_param::readTable(data, length, d_cam_param::kStyleRecordSize, "camstyle.dat", "fuzz"));
  for (s32 style = -1; style <= param.mStyleNum; ++style) {
    param.Change(style);
    sum += param.Engine() + param.Flag() + static_cast<u32>(param.ValI(27)) + (param.Val(0) == 0.0f ? 1u : 0u);
  }
  sum += static_cast<u32>(param.SearchStyle(d_cam_param::kStyleEN01));
  return sum == 0x7FFFFFFFu ? 1 : 0;
}
