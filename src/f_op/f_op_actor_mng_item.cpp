// Item drops and presented items: item numbers from the item and enemy drop tables with the heart-drop
// boost, the item actors with their parameter words, and a few other small spawns.
#include <cstring>

#include "Morvex/SComponent/c_math.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_item.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "vesk/mods/svc/items.hpp"
#include "zuzuvavi/log.hpp"

const u8* dEnemyItem_c::mData = nullptr;
u32 dEnemyItem_c::mDataSize = 0;

namespace f_op_actor_mng_item {

const zuzuvavi::Log kLog("game");

constexpr u32 kItemTableHeader = 16;
constexpr u32 kItemTableEntry = 16;
constexpr u32 kEnemyTableHeader = 8;
constexpr u32 kEnemyTableEntry = 10;

u32 itemParams(int item, int itemBit, int type) {
  return static_cast<u32>(check_itemno(item)) | (static_cast<u32>(itemBit) & 0xFF) << 8 | 0x00FF0000u |
         (static_cast<u32>(type) & 0xF) << 24;
}

bool isHeartContainer(int item) {
  return item == fopAcM_ITEM_HEART_CONTAINER_A || item == fopAcM_ITEM_HEART_CONTAINER_B;
}

// Fairies and heart containers are actors of their own, made at once.
fopAc_ac_c* createSpecial(const cXyz* pos, int item, u32 params, int room, const csXyz* angle, const cXyz* scale) {
  if (isHeartContainer(item)) {
    return fopAcM_fastCreate(fpcNm_Obj_LifeContainer_e, params, pos, room, angle, scale, -1, nullptr, nullptr);
  }
  return fopAcM_fastCreate(fpcNm_Obj_Yousei_e, 0xFFFFFFFF, pos, room, angle, scale, -1, nullptr, nullptr);
}

bool isSpecial(int item) { return item == fopAcM_ITEM_FAIRY || isHeartContainer(item); }

u32 idOf(const fopAc_ac_c* actor) { return actor != nullptr ? fopAcM_GetID(actor) : 0xFFFFFFFF; }

// The angle of the no-speed forms: the given X and Y, or a random Y; Z 0xFF.
csXyz dropAngle(const csXyz* angle) {
  if (angle != nullptr) {
    return csXyz(angle->x, angle->y, 0xFF);
  }
  return csXyz(0, static_cast<s16>(cM_rndFX(32767.0f)), 0xFF);
}

}  // namespace f_op_actor_mng_item

u8 fopAcM_getItemNoFromTableNo(u8 tableNo) {
  if (tableNo == fopAcM_ITEM_NONE) {
    return fopAcM_ITEM_NONE;
  }
  switch (tableNo) {
    case 150:
    case 160:
    case 170:
    case 180:
    case 190: {
      // A divisor of 0 (a maximum life below 5, or a product that is a multiple of 256) counts as full
      // health.
      const u8 divisor = static_cast<u8>((dComIfGs_getMaxLife() / 5) * 4);
      if (divisor != 0) {
        const u8 ratio = static_cast<u8>((dComIfGs_getLife() * 100) / divisor);
        if (ratio < 80) {
          if (ratio >= 60) {
            tableNo += 1;
          } else if (ratio >= 40) {
            tableNo += 2;
          } else if (ratio >= 20) {
            tableNo += 3;
          } else {
            tableNo += 4;
          }
        }
      }
      break;
    }
    default:
      break;
  }
  const u8* table = static_cast<const u8*>(dComIfGp_getItemTable());
  const u32 end = f_op_actor_mng_item::kItemTableHeader + (static_cast<u32>(tableNo) + 1) *
                                                              f_op_actor_mng_item::kItemTableEntry;
  if (table == nullptr || end > dComIfGp_getItemTableSize()) {
    f_op_actor_mng_item::kLog.warn("item table number {} lies past the end of item_table.bin ({} bytes)",
                                   static_cast<int>(tableNo), dComIfGp_getItemTableSize());
    return fopAcM_ITEM_NONE;
  }
  const int index = static_cast<int>(cM_rndF(15.9999f));
  return table[end - f_op_actor_mng_item::kItemTableEntry + index];
}

u8 fopAcM_getEnemyTableNo(u8 enemyId) {
  const u8* data = dEnemyItem_c::mData;
  const u32 size = dEnemyItem_c::mDataSize;
  if (data == nullptr || size < f_op_actor_mng_item::kEnemyTableHeader) {
    return fopAcM_ITEM_NONE;
  }
  const u32 count = (u32(data[4]) << 24) | (u32(data[5]) << 16) | (u32(data[6]) << 8) | u32(data[7]);
  const u32 fits = (size - f_op_actor_mng_item::kEnemyTableHeader) / f_op_actor_mng_item::kEnemyTableEntry;
  u32 readable = count;
  if (count > fits) {
    f_op_actor_mng_item::kLog.warn("enemy_table.bin names {} entries but its {} bytes hold {}", count, size, fits);
    readable = fits;
  }
  const char* stage = dComIfGp_getStartStageName();
  u8 tableNo = fopAcM_ITEM_NONE;
  for (u32 i = 0; i < readable; ++i) {
    const u8* entry = data + f_op_actor_mng_item::kEnemyTableHeader + i * f_op_actor_mng_item::kEnemyTableEntry;
    if (entry[0] != enemyId) {
      continue;
    }
    const char* name = reinterpret_cast<const char*>(entry + 2);
    if (name[0] == '#') {
      tableNo = entry[1];
      continue;
    }
    if (stage != nullptr && std::strncmp(name, stage, 8) == 0) {
      tableNo = entry[1];
      break;
    }
  }
  return tableNo;
}

fopAc_ac_c* fopAcM_fastCreateItem(const cXyz* pos, int item, int room, const csXyz* angle, const cXyz* scale,
                                  f32* speedF, f32* speedY, int itemBit, int type, createFunc callback) {
  if (item == fopAcM_ITEM_NONE) {
    return nullptr;
  }
  const u32 params = f_op_actor_mng_item::itemParams(item, itemBit, type);
  if (speedF != nullptr && isHeart(static_cast<u8>(item))) {
    *speedF *= 2.0f;
  }
  if (f_op_actor_mng_item::isSpecial(item)) {
    return f_op_actor_mng_item::createSpecial(pos, item, params, room, angle, scale);
  }
  const csXyz base = angle != nullptr ? csXyz(angle->x, angle->y, 0xFF) : csXyz(0, 0, 0xFF);
  if (item == fopAcM_ITEM_TRIPLE) {
    for (int i = 0; i < 2; ++i) {
      csXyz turned = base;
      turned.y = static_cast<s16>(turned.y + static_cast<s16>(cM_rndFX(8192.0f)));
      fopAc_ac_c* extra =
          fopAcM_fastCreate(fpcNm_ITEM_e, params, pos, room, &turned, scale, -1, callback, nullptr);
      if (extra != nullptr) {
        if (speedF != nullptr) {
          extra->speed_f = *speedF * (1.0f + cM_rndFX(0.3f));
        }
        if (speedY != nullptr) {
          extra->speed.y = *speedY * (1.0f + cM_rndFX(0.2f));
        }
      }
    }
  }
  fopAc_ac_c* actor = fopAcM_fastCreate(fpcNm_ITEM_e, params, pos, room, &base, scale, -1, callback, nullptr);
  if (actor != nullptr) {
    if (speedF != nullptr) {
      actor->speed_f = *speedF;
    }
    if (speedY != nullptr) {
      actor->speed.y = *speedY;
    }
  }
  return actor;
}

fopAc_ac_c* fopAcM_fastCreateItem2(const cXyz* pos, int item, int itemBit, int room, int type, const csXyz* angle,
                                   const cXyz* scale) {
  if (item == fopAcM_ITEM_NONE) {
    return nullptr;
  }
  const u32 params = f_op_actor_mng_item::itemParams(item, itemBit, type);
  if (f_op_actor_mng_item::isSpecial(item)) {
    return f_op_actor_mng_item::createSpecial(pos, item, params, room, angle, scale);
  }
  csXyz drop = f_op_actor_mng_item::dropAngle(angle);
  if (item == fopAcM_ITEM_TRIPLE) {
    for (int i = 0; i < 2; ++i) {
      fopAcM_fastCreate(fpcNm_ITEM_e, params, pos, room, &drop, scale, -1, nullptr, nullptr);
      drop.y = static_cast<s16>(cM_rndFX(32767.0f));
    }
  }
  return fopAcM_fastCreate(fpcNm_ITEM_e, params, pos, room, &drop, scale, -1, nullptr, nullptr);
}

u32 fopAcM_createItem(const cXyz* pos, int item, int itemBit, int room, const csXyz* angle, const cXyz* scale,
                      int type) {
  if (item == fopAcM_ITEM_NONE) {
    return 0xFFFFFFFF;
  }
  const u32 params = f_op_actor_mng_item::itemParams(item, itemBit, type);
  if (f_op_actor_mng_item::isHeartContainer(item)) {
    return fopAcM_create(fpcNm_Obj_LifeContainer_e, params, pos, room, angle, scale, -1);
  }
  if (item == fopAcM_ITEM_FAIRY) {
    return fopAcM_create(fpcNm_Obj_Yousei_e, 0xFFFFFFFF, pos, room, angle, scale, -1);
  }
  csXyz drop = f_op_actor_mng_item::dropAngle(angle);
  if (item == fopAcM_ITEM_TRIPLE) {
    for (int i = 0; i < 2; ++i) {
      fopAcM_create(fpcNm_ITEM_e, params, pos, room, &drop, scale, -1);
      drop.y = static_cast<s16>(cM_rndFX(32767.0f));
    }
  }
  return fopAcM_create(fpcNm_ITEM_e, params, pos, room, &drop, scale, -1);
}

fopAc_ac_c* fopAcM_createItemForDirectGet(const cXyz* pos, int item, int room, const csXyz* angle,
                                          const cXyz* scale, f32 speedF, f32 speedY) {
  return fopAcM_fastCreateItem(pos, item, room, angle, scale, &speedF, &speedY, 255, 7, nullptr);
}

fopAc_ac_c* fopAcM_createItemForSimpleDemo(const cXyz* pos, int item, int room, const csXyz* angle,
                                           const cXyz* scale, f32 speedF, f32 speedY) {
  return fopAcM_fastCreateItem(pos, item, room, angle, scale, &speedF, &speedY, 255, 4, nullptr);
}

u32 fopAcM_createItemFromTable(const cXyz* pos, int tableNo, int itemBit, int room, const csXyz* angle, int type,
                               const cXyz* scale, f32* speedF, f32* speedY, bool direct) {
  if (tableNo == fopAcM_ITEM_NONE) {
    return 0xFFFFFFFF;
  }
  const u8 item = fopAcM_getItemNoFromTableNo(static_cast<u8>(tableNo));
  if (item == fopAcM_ITEM_NONE) {
    return 0xFFFFFFFF;
  }
  if (direct) {
    return f_op_actor_mng_item::idOf(fopAcM_createItemForDirectGet(
        pos, item, room, angle, scale, speedF != nullptr ? *speedF : 0.0f, speedY != nullptr ? *speedY : 0.0f));
  }
  if (speedF != nullptr || speedY != nullptr) {
    return f_op_actor_mng_item::idOf(
        fopAcM_fastCreateItem(pos, item, room, angle, scale, speedF, speedY, itemBit, type, nullptr));
  }
  return f_op_actor_mng_item::idOf(fopAcM_fastCreateItem2(pos, item, itemBit, room, type, angle, scale));
}

u32 fopAcM_createItemFromEnemyID(u8 enemyId, const cXyz* pos, int itemBit, int room, const csXyz* angle,
                                 const cXyz* scale, f32* speedF, f32* speedY) {
  const u8 tableNo = fopAcM_getEnemyTableNo(enemyId);
  const daPy_py_c* player = static_cast<const daPy_py_c*>(dComIfGp_getPlayer(0));
  if (player != nullptr && player->checkHorseRide()) {
    if (tableNo == fopAcM_ITEM_NONE) {
      return 0xFFFFFFFF;
    }
    const u8 item = fopAcM_getItemNoFromTableNo(tableNo);
    return f_op_actor_mng_item::idOf(fopAcM_createItemForDirectGet(
        pos, item, room, angle, scale, speedF != nullptr ? *speedF : 0.0f, speedY != nullptr ? *speedY : 0.0f));
  }
  return fopAcM_createItemFromTable(pos, tableNo, itemBit, room, angle, 0, scale, speedF, speedY, false);
}

u32 fopAcM_createItemForMidBoss(const cXyz* pos, int item, int room, const csXyz* angle, const cXyz* scale,
                                int unused, int itemBit) {
  (void)angle;
  (void)unused;
  const csXyz zero(0, 0, 0);
  return fopAcM_createItem(pos, item, itemBit, room, &zero, scale, 6);
}

u32 fopAcM_createItemForBoss(const cXyz* pos, int item, int room, const csXyz* angle, const cXyz* scale, f32 speedF,
                             f32 speedY, int itemBit, const char* checkName) {
  if (itemBit == -1 && item == fopAcM_ITEM_HEART_CONTAINER_B) {
    itemBit = 159;
  }
  u8 resolved;
  u32 tag;
  if (checkName != nullptr) {
    resolved = vesk::mods::item_check(checkName, static_cast<u8>(item));
    tag = vesk::mods::item_give_tag(checkName);
  } else {
    resolved = vesk::mods::item_check_boss(static_cast<u8>(item));
    tag = vesk::mods::item_give_tag_boss();
  }
  if (resolved == fopAcM_ITEM_NONE) {
    const u64 commit = vesk::mods::item_check_commit(tag, static_cast<u8>(item));
    resolved = static_cast<u8>(commit >> 32);
    if (resolved == fopAcM_ITEM_NONE) {
      vesk::mods::item_check_complete(commit);
      dComIfGs_onItem(itemBit, room);
      return 0xFFFFFFFF;
    }
  }
  const u32 params = resolved | (static_cast<u32>(itemBit) & 0xFF) << 8 | 0xFFFF0000u;
  if (resolved == item) {
    fopAc_ac_c* container = fopAcM_fastCreate(fpcNm_Obj_LifeContainer_e, params, pos, room, angle, scale, -1,
                                              nullptr, nullptr, tag, static_cast<u8>(item));
    if (container == nullptr) {
      return 0xFFFFFFFF;
    }
    container->speed_f = speedF;
    container->speed.y = speedY;
    return fopAcM_GetID(container);
  }
  vesk::mods::set_boss_item_actor_speeds(speedF, speedY);
  return fopAcM_create(fpcNm_Obj_LifeContainer_e, params, pos, room, angle, scale, -1, tag, static_cast<u8>(item));
}

u32 fopAcM_createDemoItem(const cXyz* pos, int item, int itemBit, const csXyz* angle, int room, const cXyz* scale,
                          u8 extra, u32 itemCheckTag) {
  if (item == fopAcM_ITEM_NONE) {
    return 0xFFFFFFFF;
  }
  const u32 params = (static_cast<u32>(item) & 0xFF) | (static_cast<u32>(itemBit) & 0x7F) << 8 |
                     static_cast<u32>(extra) << 16;
  return fopAcM_create(fpcNm_Demo_Item_e, params, pos, room, angle, scale, -1, itemCheckTag, 255);
}

u32 fopAcM_createItemForPresentDemo(const cXyz* pos, int item, u8 extra, int itemBit, int room, const csXyz* angle,
                                    const cXyz* scale, u32 itemCheckTag) {
  dComIfGp_event_setGtItm(static_cast<u8>(item));
  return fopAcM_createDemoItem(pos, item, itemBit, angle, room, scale, extra, itemCheckTag);
}

u32 fopAcM_createItemForTrBoxDemo(const cXyz* pos, int item, int itemBit, int room, const csXyz* angle,
                                  const cXyz* scale, u32 itemCheckTag) {
  dComIfGp_event_setGtItm(static_cast<u8>(item));
  return fopAcM_createDemoItem(pos, item, itemBit, angle, room, scale, 0, itemCheckTag);
}

u32 fopAcM_createDisappear(const fopAc_ac_c* actor, const cXyz* pos, u8 a, u8 b, u8 c) {
  const u32 params = static_cast<u32>(b) | static_cast<u32>(a) << 8 | static_cast<u32>(c) << 16;
  return f_op_actor_mng_item::idOf(fopAcM_fastCreate(fpcNm_DISAPPEAR_e, params, pos, actor->current.room_no,
                                                     &actor->current.angle, nullptr, -1, nullptr, nullptr));
}

u32 fopAcM_createWarpHole(const cXyz* pos, const csXyz* angle, int room, u8 a, u8 b, u8 c) {
  const u8 high = c == 255 ? a : c;
  const u32 params = 0x170000FFu | static_cast<u32>(a) << 8 | static_cast<u32>(high) << 16 | static_cast<u32>(b) << 27;
  return fopAcM_create(fpcNm_Obj_BossWarp_e, params, pos, room, angle, nullptr, -1);
}

u32 fopAcM_createBokkuri(u16 setId, const cXyz* pos, int a, int b, int room, const cXyz* direction, int c, int d) {
  csXyz angle(static_cast<s16>((b << 8) | (a & 0xFF)), 0, 0);
  if (direction != nullptr) {
    angle.y = static_cast<s16>(direction->atan2sX_Z() + static_cast<s16>(cM_rndFX(1.0f) * 2048.0f));
    d = 1;
  }
  angle.z = static_cast<s16>((d << 13) | (c & 0xFF) | 0xC);
  return fopAcM_create(fpcNm_Obj_Carry_e, setId, 0, pos, room, &angle, nullptr, -1, nullptr);
}

void dummySetAll() {}
