#include "d/d_item_data.h"

#include <array>
#include <bit>

#include "d/d_com_inf_game.h"
#include "d/d_item.h"
#include "vesk/content/hd_content.hpp"

namespace d_item_data {

// The stamp set: image bytes 0x938-0x93F, a big-endian 64-bit set in the save's reserve.
constexpr int kStampOffset = 0x938 - 0x8F0;
constexpr int kLastStamp = 49;

u8* stampBytes() { return dComIfGs_getSaveData().mReserve.mReserve + kStampOffset; }

u64 readStamps() {
  const u8* p = stampBytes();
  u64 v = 0;
  for (int i = 0; i < 8; ++i) {
    v = (v << 8) | p[i];
  }
  return v;
}

void writeStamps(u64 v) {
  u8* p = stampBytes();
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<u8>(v);
    v >>= 8;
  }
}

constexpr dItem_itemResource kNoResource = {nullptr, -1, {-1, -1, -1, -1}, 0xFF, 0xFF, -1, 0, 0, 0};
constexpr dItem_fieldItemResource kNoFieldResource = {nullptr, {-1, -1, -1}, 0xFF, 4096};

constexpr std::array<dItem_itemResource, dItem_data::kItemNum> makeResources() {
  std::array<dItem_itemResource, dItem_data::kItemNum> t{};
  t.fill(kNoResource);
  t[dItem_HEART] = {"F_gD_rupy", 4, {-1, -1, 7, -1}, 0xFF, 0xFF, -1, 100, 0, 0};
  t[dItem_GREEN_GEM] = {"F_gD_rupy", 4, {-1, -1, 7, -1}, 0xFF, 0xFF, -1, 60, 0, 0};
  for (int gem = dItem_BLUE_GEM; gem <= dItem_SILVER_GEM; ++gem) {
    t[gem].mTexScale = 60;
  }
  t[dItem_SWORD].mUnusedNo = 405;
  t[dItem_KANTERA] = {"T_gD_kt", 3, {-1, -1, -1, -1}, 0xFF, 0xFF, 108, 110, 0, 403};
  return t;
}

constexpr std::array<dItem_fieldItemResource, dItem_data::kItemNum> makeFieldResources() {
  std::array<dItem_fieldItemResource, dItem_data::kItemNum> t{};
  t.fill(kNoFieldResource);
  t[dItem_GREEN_GEM] = {"Always", {23, -1, 49}, 0, 4096};
  return t;
}

constexpr std::array<dItem_itemInfo, dItem_data::kItemNum> makeInfo() {
  std::array<dItem_itemInfo, dItem_data::kItemNum> t{};
  t[dItem_GREEN_GEM] = {0x14, 0x46, 0x1E, 0x04};
  return t;
}

constexpr std::array<u8, 256> makeAvhdScales() {
  std::array<u8, 256> t{};
  t[dItem_HEART] = 44;
  for (int gem = dItem_GREEN_GEM; gem <= dItem_SILVER_GEM; ++gem) {
    t[gem] = 27;
  }
  t[dItem_KANTERA] = 43;
  return t;
}

bool stampDataDone = false;

}  // namespace d_item_data

std::array<dItem_itemResource, dItem_data::kItemNum> dItem_data::item_resource = d_item_data::makeResources();
std::array<dItem_fieldItemResource, dItem_data::kItemNum> dItem_data::field_item_res =
    d_item_data::makeFieldResources();
std::array<dItem_itemInfo, dItem_data::kItemNum> dItem_data::item_info = d_item_data::makeInfo();
const std::array<u8, 256> kAvhdItemTexScale = d_item_data::makeAvhdScales();

u8 dItem_data::getTexScale(u8 item) {
  if (vesk::avhd_active() && item != 0xFF) {
    return kAvhdItemTexScale[item];
  }
  return item_resource[item].mTexScale;
}

const char* dItem_fieldModelArc(u8 item) {
  const char* field = dItem_data::field_item_res[item].mArcName;
  return field != nullptr ? field : dItem_data::item_resource[item].mArcName;
}

const u8 dItem_avhdStampItemNo[50] = {
    0x13, 0x14, 0x15, 0x3B, 0x3C, 0x4D, 0x4E, 0x52, 0x57, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C,
    0x8D, 0x8E, 0x8F, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0xA8, 0xA9, 0xAA, 0xAB,
    0xAC, 0xAD, 0xAE, 0xAF, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xD8, 0xD9,
};

int dItem_avhdStampNo(u8 item) {
  if (!vesk::avhd_active()) {
    return -1;
  }
  for (int i = 0; i < 50; ++i) {
    if (dItem_avhdStampItemNo[i] == item) {
      return i;
    }
  }
  return -1;
}

void item_func_avhdStamp(int stamp) {
  u64 stamps = d_item_data::readStamps();
  if (stamp >= 0 && stamp <= 63) {
    stamps |= u64{1} << stamp;
  }
  const u64 counted = stamps & ((u64{1} << (d_item_data::kLastStamp + 1)) - 1);
  if (std::popcount(counted) >= d_item_data::kLastStamp) {
    stamps |= u64{1} << d_item_data::kLastStamp;
  }
  d_item_data::writeStamps(stamps);
}

bool dItem_isAvhdStampOwned(int stamp) {
  return stamp >= 0 && stamp <= 63 && (d_item_data::readStamps() >> stamp & 1) != 0;
}

u64 dItem_getAvhdStamps() { return d_item_data::readStamps(); }

void dItem_avhdInitStampData() {
  if (d_item_data::stampDataDone || !vesk::avhd_active()) {
    return;
  }
  d_item_data::stampDataDone = true;
  for (int i = 0; i < 50; ++i) {
    const u8 n = dItem_avhdStampItemNo[i];
    dItem_data::item_info[n] = {0x14, 0x46, 0x64, 0x04};
    dItem_itemResource& res = dItem_data::item_resource[n];
    const u8 scale = res.mTexScale;
    res = {"Obj_Stamp", 4, {-1, -1, -1, -1}, 0xFF, 0xFF, static_cast<s16>(123 + i), scale, res.mUnused, 0};
    dItem_data::field_item_res[n] = {"Obj_Stamp", {4, -1, -1}, 0xFF, 4096};
  }
  dItem_itemResource& lantern = dItem_data::item_resource[dItem_GHOST_LANTERN_SLOT];
  lantern = {"E_hp", 20, {-1, -1, -1, -1}, 0xFF, 0xFF, 173, 38, lantern.mUnused, 434};
  dItem_data::field_item_res[dItem_GHOST_LANTERN_SLOT] = {nullptr, {-1, -1, -1}, 0xFF, 4096};
  dItem_data::item_info[dItem_GHOST_LANTERN_SLOT] = {0, 0, 0, 0x04};
}
