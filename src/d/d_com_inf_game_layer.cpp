// The layer of a stage visit: an explicit layer, or the choice by stage, room, event bits, cleared shadow
// realms and the time of day.
#include <cstring>
#include <initializer_list>

#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "d/d_stage.h"

namespace d_com_inf_game_layer {
namespace {

constexpr int kNone = -1;
constexpr int kUmbrel = 14;

bool is(const char* stage, const char* name) { return std::strcmp(stage, name) == 0; }
bool isAny(const char* stage, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (is(stage, name)) {
      return true;
    }
  }
  return false;
}
bool bit(u16 code) { return dComIfGs_isEventBit(code) != 0; }
bool tmpBit(u16 code) { return dComIfGs_isTmpBit(code) != 0; }
bool cleared(int region) { return dComIfGs_isDarkClearLV(region) != 0; }
// n by day, n + 1 at night.
int dayNight(int n) {
  dComIfG_get_timelayer(&n);
  return n;
}

// The decision table: the chosen layer, or none.
int tableLayer(const char* s, int room) {
  if (isAny(s, {"D_MN11", "F_SP114"})) {
    return bit(0x2008) ? 3 : bit(0x1420) ? 2 : bit(0x1440) ? 1 : kNone;
  }
  if (is(s, "F_SP108")) {
    return bit(0x2008) ? 5 : bit(0x1E08) ? 3 : bit(0x0602) ? 2 : bit(0x4510) ? kNone : 1;
  }
  if (is(s, "R_SP108")) {
    return bit(0x0602) ? 2 : bit(0x4510) ? kNone : 1;
  }
  if (isAny(s, {"F_SP109", "F_SP111"})) {
    if (bit(0x0804)) return dayNight(2);
    if (bit(0x0810)) return 4;
    if (bit(0x1320)) return dayNight(2);
    if (bit(0x0701)) return 12;
    if (bit(0x0A08)) return dayNight(2);
    return bit(0x0608) ? 1 : kNone;
  }
  if (is(s, "R_SP109") && room == 1 && bit(0x0904)) {
    return dayNight(4);
  }
  if (isAny(s, {"R_SP109", "R_SP209"})) {
    if (bit(0x0A08)) return dayNight(2);
    return bit(0x0608) ? 1 : kNone;
  }
  if (is(s, "F_SP110")) {
    return bit(0x0701) ? 2 : kNone;
  }
  if (is(s, "R_SP110")) {
    return bit(0x2320) ? 3 : bit(0x2004) ? 4 : bit(0x2020) ? 2 : bit(0x0701) ? 1 : kNone;
  }
  if (is(s, "F_SP115") && room == 0) {
    return bit(0x3B08) ? 3 : bit(0x3120) ? 1 : bit(0x0904) ? 2 : kNone;
  }
  if (isAny(s, {"F_SP115", "F_SP116", "R_SP115", "R_SP116"})) {
    if (is(s, "R_SP116") && room != 5) return kNone;
    if (is(s, "R_SP116") && bit(0x2020)) return 4;
    if (is(s, "F_SP116") && bit(0x1E08)) {
      switch (room) {
        case 1: case 3: case 4: return 1;
        default: return 0;
      }
    }
    if (bit(0x0904)) return is(s, "F_SP115") && room == 1 && !bit(0x0C01) ? 9 : 2;
    if (is(s, "F_SP116") && room == 3 && bit(0x0810)) return 1;
    return kNone;
  }
  if (isAny(s, {"F_SP113", "F_SP117"})) {
    return bit(0x2008) ? 2 : kNone;
  }
  if (is(s, "F_SP126")) {
    return bit(0x0B02) ? 1 : kNone;
  }
  if (is(s, "F_SP124")) {
    return room != 0 ? kNone : bit(0x4008) ? 0 : 8;
  }
  if (is(s, "F_SP112")) {
    return bit(0x0B01) ? 1 : bit(0x0902) ? 2 : kNone;
  }
  if (is(s, "F_SP103")) {
    if (room == 0) {
      if (bit(0x0601)) return dayNight(4);
      if (cleared(0)) return dayNight(2);
      return bit(0x0502) ? 1 : bit(0x4510) ? 7 : bit(0x4A40) ? 0 : 6;
    }
    if (room == 1) {
      return cleared(0) ? 2 : bit(0x0502) ? 1 : bit(0x4510) ? 0 : bit(0x4A40) ? 4 : 3;
    }
    return kNone;
  }
  if (is(s, "R_SP01")) {
    switch (room) {
      case 2: return bit(0x0780) ? 3 : cleared(0) ? 2 : bit(0x0502) ? 1 : kNone;
      case 5: return bit(0x0601) ? 4 : cleared(0) ? 2 : kNone;
      case 1: return cleared(0) ? 2 : kNone;
      default: return kNone;
    }
  }
  if (is(s, "F_SP104")) {
    if (room == 1) {
      return cleared(0) ? 2 : bit(0x0502) ? 4 : bit(0x4510) ? 0 : bit(0x4A20) ? 3 : 1;
    }
    return cleared(0) ? 2 : bit(0x0502) ? 4 : kNone;
  }
  if (is(s, "F_SP00")) {
    if (cleared(0)) return dayNight(2);
    return bit(0x0502) ? 1 : bit(0x1580) ? 10 : bit(0x4510) ? 9 : bit(0x4A40) ? 11 : 12;
  }
  if (is(s, "F_SP121")) {
    if (bit(0x1E08)) return 6;
    if (bit(0x0C01)) return 4;
    if (bit(0x0810)) return 0;
    if (!tmpBit(0x0601)) return kNone;
    return tmpBit(0x0602) ? 2 : 3;
  }
  if (is(s, "F_SP122")) {
    switch (room) {
      case 8: return bit(0x1E08) ? 6 : bit(0x0C01) ? 4 : kNone;
      case 16: return bit(0x2204) ? 6 : bit(0x2102) ? 1 : bit(0x1E08) ? 6 : bit(0x0C01) ? 4 : kNone;
      case 17: return bit(0x1E08) ? 0 : bit(0x0C01) ? 4 : kNone;
      default: return kNone;
    }
  }
  if (is(s, "F_SP128")) {
    return bit(0x2320) ? 1 : kNone;
  }
  if (is(s, "R_SP160")) {
    if (room == 5) return bit(0x1E08) ? 0 : 1;
    return bit(0x2210) ? 1 : kNone;
  }
  if (is(s, "F_SP118")) {
    return bit(0x2B08) ? 3 : bit(0x2010) ? 2 : bit(0x0B40) ? 1 : kNone;
  }
  if (is(s, "D_SB10")) {
    return bit(0x4510) ? 1 : kNone;
  }
  if (is(s, "R_SP107")) {
    return dComIfGs_isTransformLV(3) ? 13 : kNone;
  }
  if (is(s, "D_MN09")) {
    return room == 11 || room == 13 || room == 14 ? kNone : 1;
  }
  if (isAny(s, {"F_SP127", "R_SP127"})) {
    const int season = g_env_light.season;
    return season >= 1 && season <= 4 ? season - 1 : kNone;
  }
  return kNone;
}

// The Umbrel realm's layer, turned into another in a few places.
int umbrelLayer(const char* s, int room) {
  int result = kUmbrel;
  if (bit(0x0880)) {
    if (isAny(s, {"F_SP112", "F_SP113", "F_SP115", "F_SP116", "R_SP115", "F_SP126", "F_SP122"}) ||
        (is(s, "R_SP116") && room == 5)) {
      result = 13;
    } else if (is(s, "F_SP121") && room >= 9 && room <= 14) {
      result = 13;
    }
  }
  if (is(s, "R_SP107") && room == 0) {
    return bit(0x4D08) ? result : 11;
  }
  if (is(s, "D_MN08A") && room == 10) {
    return bit(0x5410) ? 1 : 0;
  }
  return result;
}

}  // namespace
}  // namespace d_com_inf_game_layer

void dComIfG_get_timelayer(int* layer) {
  if (dKy_daynight_check()) {
    ++*layer;
  }
}

int dComIfG_play_c::getLayerNo_common_common(const char* stage, int room, int layer) {
  if (layer >= 0) {
    return layer == d_com_inf_game_layer::kUmbrel ? d_com_inf_game_layer::umbrelLayer(stage, room) : layer;
  }
  if (dKy_darkworld_stage_check(stage, room)) {
    return d_com_inf_game_layer::umbrelLayer(stage, room);
  }
  const int chosen = d_com_inf_game_layer::tableLayer(stage, room);
  return chosen == d_com_inf_game_layer::kUmbrel ? d_com_inf_game_layer::umbrelLayer(stage, room) : chosen;
}

int dComIfG_play_c::getLayerNo_common(const char* stage, int room, int layer) {
  const int chosen = getLayerNo_common_common(stage, room, layer);
  return chosen > 0 ? chosen : 0;
}

int dComIfG_play_c::getLayerNo(int) {
  const dStage_startStage_c& start = g_dComIfG_gameInfo.play.mStartStage;
  const int stay = dStage_roomControl_c::getStayNo();
  return getLayerNo_common(start.getName(), stay >= 0 ? stay : start.getRoomNo(), start.getLayer());
}
