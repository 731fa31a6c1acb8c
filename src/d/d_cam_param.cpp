#include "d/d_cam_param.h"

#include <cstring>

#include "JKernel/JKRArchive.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_resorce.h"
#include "zuzuvavi/log.hpp"

namespace d_cam_param {

namespace {
const zuzuvavi::Log paramLog("dCamParam");
}  // namespace

f32 bef32(const u8* p) {
  const u32 bits = be32(p);
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

dCamTable_c loadTable(const char* file, u32 recordSize) {
  const char* archive = dComIfGp_getCameraParamFileName(0);
  dRes_info_c* info = archive != nullptr ? dComIfG_getObjectResInfo(archive) : nullptr;
  if (info == nullptr || info->getArchive() == nullptr) {
    // The camera reports the missing archive itself, once.
    return dCamTable_c();
  }
  const u8* data = static_cast<const u8*>(dComIfG_getObjectRes(archive, file));
  if (data == nullptr) {
    paramLog.error("camera parameter archive \"{}\" has no {}: no camera styles", archive, file);
    return dCamTable_c();
  }
  return readTable(data, info->getArchive()->getResSize(data), recordSize, file, archive);
}

dCamTable_c readTable(const u8* data, u32 size, u32 recordSize, const char* file, const char* archive) {
  dCamTable_c table;
  if (data == nullptr || size < 8 || recordSize == 0) {
    paramLog.error("{} of \"{}\" holds {} bytes, less than its head", file, archive, size);
    return table;
  }
  const u32 stated = be32(data + 4);
  const u32 fits = (size - 8) / recordSize;
  u32 count = stated;
  if (count > fits) {
    paramLog.warn("{} of \"{}\" names {} records, {} fit in its {} bytes", file, archive, stated, fits, size);
    count = fits;
  }
  table.mpRecords = data + 8;
  table.mNum = static_cast<s32>(count);
  return table;
}

s32 typeStyle(const dCamTable_c& types, s32 type, s32 form, s32 mode) {
  if (types.mpRecords == nullptr || type < 0 || type >= types.mNum || form < 0 || form > 1 || mode < 0 ||
      mode >= kModeNum) {
    return -1;
  }
  const u8* record = types.mpRecords + static_cast<u32>(type) * kTypeRecordSize;
  return static_cast<s16>(be16(record + 0x18 + 22 * form + 2 * mode));
}

bool typeNameIs(const dCamTable_c& types, s32 type, const char* name) {
  if (types.mpRecords == nullptr || type < 0 || type >= types.mNum || name == nullptr) {
    return false;
  }
  const char* recordName = reinterpret_cast<const char*>(types.mpRecords + static_cast<u32>(type) * kTypeRecordSize);
  const size_t length = std::strlen(name);
  if (length >= 16) {
    return std::strncmp(recordName, name, 16) == 0 && length == 16;
  }
  return std::memcmp(recordName, name, length + 1) == 0;
}

}  // namespace d_cam_param

dCamParam_c::dCamParam_c(s32 style) {
  setTable(d_cam_param::loadTable("camstyle.dat", d_cam_param::kStyleRecordSize));
  Change(style);
}

dCamParam_c::~dCamParam_c() {}

bool dCamParam_c::Change(s32 style) {
  if (style >= 0 && style < mStyleNum) {
    mCurStyle = style;
    mpCurStyle = mpStyleData + static_cast<u32>(style) * d_cam_param::kStyleRecordSize;
    return true;
  }
  mCurStyle = 0;
  mpCurStyle = mStyleNum > 0 ? mpStyleData : nullptr;
  return false;
}

s32 dCamParam_c::SearchStyle(u32 id) const {
  for (s32 i = 0; i < mStyleNum; ++i) {
    if (d_cam_param::be32(mpStyleData + static_cast<u32>(i) * d_cam_param::kStyleRecordSize) == id) {
      return i;
    }
  }
  return -1;
}

u16 dCamParam_c::Engine() const { return mpCurStyle != nullptr ? d_cam_param::be16(mpCurStyle + 4) : 0; }

u16 dCamParam_c::Flag() const { return mpCurStyle != nullptr ? d_cam_param::be16(mpCurStyle + 6) : 0; }

f32 dCamParam_c::Val(s32 index) const {
  if (mpCurStyle == nullptr || index < 0 || index >= 28) {
    return 0.0f;
  }
  return d_cam_param::bef32(mpCurStyle + 8 + 4 * index);
}

s32 dCamParam_c::ValI(s32 index) const {
  if (mpCurStyle == nullptr || index < 0 || index >= 28) {
    return 0;
  }
  return static_cast<s32>(d_cam_param::be32(mpCurStyle + 8 + 4 * index));
}

dCamSetup_c::dCamSetup_c() {
  if (dCamera_c* body = dCam_getBody()) {
    body->EventRecoverNotime();
  }
}

dCamSetup_c::~dCamSetup_c() {}

bool dCamSetup_c::CheckLatitudeRange(s16* angle) const {
  const s16 max = static_cast<s16>(mLatMax * 182.0444f);
  const s16 min = static_cast<s16>(mLatMin * 182.0444f);
  if (*angle > max) {
    *angle = max;
    return false;
  }
  if (*angle < min) {
    *angle = min;
    return false;
  }
  return true;
}

f32 dCamSetup_c::PlayerHideDist() const { return dCamera_c::playerHideDistLong() ? 120.0f : mPlayerHideDist; }
