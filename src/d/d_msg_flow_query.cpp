// The branch queries of message flows: questions about the game state whose answer picks the edge.
#include <cstring>

#include "Morvex/SComponent/c_lib.h"
#include "Morvex/SComponent/c_math.h"
#include "d/actor/d_a_player.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_attention.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_item.h"
#include "d/d_kankyo_wether.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_flow.h"
#include "d/d_msg_object.h"
#include "d/d_save.h"
#include "d/d_shop_system.h"
#include "f_op/f_op_actor_mng.h"
#include "vesk/settings/settings.hpp"

namespace d_msg_flow_query {
namespace {

// An event or temporary flag by its label; labels past their table read as not set.
bool event_label_set(u16 label) {
  return label < dSv_event_flag_c::LABEL_NUM && dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[label]) != 0;
}

bool temp_label_set(u16 label) {
  return static_cast<int>(label) < dSv_event_tmp_flag_c::LABEL_NUM && dSv_event_tmp_flag_c::tempBitLabels != nullptr &&
         dComIfGs_isTmpBit(dSv_event_tmp_flag_c::tempBitLabels[label]) != 0;
}

daPy_py_c* player() { return static_cast<daPy_py_c*>(dComIfGp_getPlayer(0)); }

int actor_room(fopAc_ac_c* actor) { return actor != nullptr ? fopAcM_GetRoomNo(actor) : -1; }

u8 low_byte(const mesg_flow_node_branch* node) { return static_cast<u8>(node->getParam()); }

// The bomb kind of an item: 1 normal bombs, 2 water bombs, 3 bomblings, else 0.
u16 bomb_kind(u8 item) {
  switch (item) {
    case 112:
      return 1;
    case 113:
      return 2;
    case 114:
      return 3;
    default:
      return 0;
  }
}

// Whether the bag in temporary register 0xFBFF (value - 1) can take `count` more bombs of the kind.
u16 bag_can_take(u8 kind, u16 count) {
  const int bag = dComIfGs_getTmpReg(0xFBFF) - 1;
  if (bag < 0 || bag > 2) {
    return 0;
  }
  return dComIfGs_getBombMax(kind) >= dComIfGs_getBombNum(static_cast<u8>(bag)) + count ? 1 : 0;
}

}  // namespace
}  // namespace d_msg_flow_query

int dMsgFlow_c::selectBombBag(u16 selector) {
  int bag;
  if (selector >= 1 && selector <= 3) {
    bag = selector - 1;
  } else if (selector == 4) {
    const u8 rental = dMeter2Info_getRentalBombBag();
    bag = rental == 255 ? -1 : rental;
  } else {
    bag = dComIfGs_getTmpReg(0xFBFF) - 1;
  }
  return bag >= 0 && bag <= 2 ? bag : -1;
}

// The chosen option of the flow's message.
u16 dMsgFlow_c::query005(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  dMsgObject_c* m = flowMsg();
  const u16 option = m != nullptr ? m->mSelectNum : 0;
  mChoice = static_cast<s16>(option);
  return option;
}

u16 dMsgFlow_c::query001(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return d_msg_flow_query::event_label_set(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query002(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const daPy_py_c* p = d_msg_flow_query::player();
  if (p == nullptr) {
    return 0;
  }
  if (p->checkWolf()) {
    return 1;
  }
  return p->checkHorseRide() || p->checkBoarRide() ? 2 : 0;
}

u16 dMsgFlow_c::query003(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return static_cast<u16>(cM_rndF(static_cast<f32>(node->getParam())));
}

u16 dMsgFlow_c::query006(mesg_flow_node_branch* node, fopAc_ac_c* actor, int run) {
  return query005(node, actor, run);
}

u16 dMsgFlow_c::query007(mesg_flow_node_branch* node, fopAc_ac_c* actor, int) {
  const daPy_py_c* p = d_msg_flow_query::player();
  if (p == nullptr || actor == nullptr) {
    return 0;
  }
  // The talk row of the actor's attention distances.
  const u8 row = actor->attention.distance_index[3];
  if (row >= dAttention_c::DIST_TABLE_NUM) {
    return 0;
  }
  const dist_entry& entry = dAttention_c::dist_table[row];
  cXyz from = p->current.pos;
  from.y -= p->getAttentionOffsetY();
  const s16 angle = static_cast<s16>(cLib_targetAngleY(&from, &actor->current.pos) - p->shape_angle.y);
  const f32 distance = node->getParam() != 0 ? static_cast<f32>(node->getParam()) : entry.mDistMax;
  return dAttention_c::checkDistance(&from, angle, &actor->current.pos, distance, entry.mDistAdjust, entry.mUpperY,
                                     entry.mLowerY)
             ? 1
             : 0;
}

u16 dMsgFlow_c::query004(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  const u16 limit = node->getParam() != 0 ? node->getParam() : dComIfGs_getGemMax();
  return dComIfGs_getGem() < limit ? 1 : 0;
}

u16 dMsgFlow_c::query008(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return daNpcKakashi_getSwdTutorialStep() != node->getParam() + 1 ? 1 : 0;
}

u16 dMsgFlow_c::query009(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  return daNpcKakashi_getSwdTutorialResult() ? 0 : 1;
}

u16 dMsgFlow_c::query010(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  return daNpcKakashi_getSuccessCount() != 1 ? 1 : 0;
}

u16 dMsgFlow_c::query011(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return d_msg_flow_query::temp_label_set(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query012(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_isTbox(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query013(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_isSaveSwitch(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query014(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_isSaveItem(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query015(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_isSaveDunSwitch(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query016(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_isSaveDunItem(node->getParam()) ? 0 : 1;
}

u16 dMsgFlow_c::query017(mesg_flow_node_branch* node, fopAc_ac_c* actor, int) {
  return dComIfGs_isZoneSwitch(node->getParam(), d_msg_flow_query::actor_room(actor)) ? 0 : 1;
}

u16 dMsgFlow_c::query018(mesg_flow_node_branch* node, fopAc_ac_c* actor, int) {
  return dComIfGs_isZoneItem(node->getParam(), d_msg_flow_query::actor_room(actor)) ? 0 : 1;
}

u16 dMsgFlow_c::query019(mesg_flow_node_branch* node, fopAc_ac_c* actor, int) {
  return dComIfGs_isOneZoneSwitch(node->getParam(), d_msg_flow_query::actor_room(actor)) ? 0 : 1;
}

u16 dMsgFlow_c::query020(mesg_flow_node_branch* node, fopAc_ac_c* actor, int) {
  return dComIfGs_isOneZoneItem(node->getParam(), d_msg_flow_query::actor_room(actor)) ? 0 : 1;
}

u16 dMsgFlow_c::query021(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  const u8 item = d_msg_flow_query::low_byte(node);
  if (item >= 42 && item <= 44) {
    return dComIfGs_getSelectEquipShield() == item ? 1 : 0;
  }
  if (item >= 47 && item <= 49) {
    return dComIfGs_getSelectEquipClothes() == item ? 1 : 0;
  }
  if (item == 40 || item == 41 || item == 73) {
    return dComIfGs_getSelectEquipSword() == item ? 1 : 0;
  }
  for (int button = 0; button < 3; ++button) {
    if (dComIfGp_getSelectItem(button) == item) {
      return 1;
    }
  }
  return 0;
}

u16 dMsgFlow_c::query022(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return checkItemGet(d_msg_flow_query::low_byte(node), 1) == 0 ? 1 : 0;
}

u16 dMsgFlow_c::query023(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  return static_cast<u16>(3 - dComIfGs_checkBombBag(255));
}

u16 dMsgFlow_c::query024(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_getArrowNum() < d_msg_flow_query::low_byte(node) ? 1 : 0;
}

u16 dMsgFlow_c::query025(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_checkEmptyBottle() < d_msg_flow_query::low_byte(node) ? 1 : 0;
}

u16 dMsgFlow_c::query026(mesg_flow_node_branch*, fopAc_ac_c* actor, int) {
  return dShopSystem_c::isFlag(actor, 7) ? 1 : 0;
}

u16 dMsgFlow_c::query027(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  u8 count = d_msg_flow_query::low_byte(node);
  if (count == 0) {
    count = dComIfGp_getNeedLightDropNum();
  }
  const s8 area = dComIfGp_getStartStageDarkArea();
  return dComIfGs_getLightDropNum(static_cast<u8>(area)) < count ? 1 : 0;
}

u16 dMsgFlow_c::query028(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  const s32 t = dMeter2Info_getTimeMs();
  const s32 seconds = node->getParam();
  const s32 limit = seconds * 1000 + 999;
  if (t <= limit) {
    dMeter2Info_setMsgTimeMs(limit - t);
    return 0;
  }
  dMeter2Info_setMsgTimeMs(t - seconds * 1000 + 999);
  return 1;
}

u16 dMsgFlow_c::query029(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const u16 oil = dComIfGs_getOil();
  const u16 max = dComIfGs_getMaxOil();
  if (oil == 0 || max == 0) {
    return 2;
  }
  return oil < max ? 1 : 0;
}

u16 dMsgFlow_c::query030(mesg_flow_node_branch*, fopAc_ac_c*, int) { return dComIfGs_getTmpReg(0xFBFF); }

u16 dMsgFlow_c::query031(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return 20 - static_cast<int>(dComIfGs_getEventReg(0xFF1F)) < static_cast<int>(node->getParam()) ? 1 : 0;
}

u16 dMsgFlow_c::query032(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_getLife() < node->getParam() ? 1 : 0;
}

u16 dMsgFlow_c::query033(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const daPy_py_c* p = d_msg_flow_query::player();
  return p != nullptr && p->checkUseKandelaar(1) ? 0 : 1;
}

u16 dMsgFlow_c::query034(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  return static_cast<u8>(static_cast<int>(dComIfGs_getTime() / 15.0f));
}

u16 dMsgFlow_c::query035(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dComIfGs_getMagic() < node->getParam() ? 1 : 0;
}

u16 dMsgFlow_c::query036(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  dMsgObject_c* m = flowMsg();
  if (m == nullptr) {
    return 0;
  }
  return m->mSelectResult == 2 ? 2 : m->mSelectNum;
}

u16 dMsgFlow_c::query037(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  dMsgObject_c* m = flowMsg();
  if (m == nullptr) {
    return 0;
  }
  return m->mSelectResult == 2 ? 3 : m->mSelectNum;
}

u16 dMsgFlow_c::query038(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  dMsgObject_c::setEquipBombInfo();
  const int bag = selectBombBag(node->getParam());
  return bag < 0 ? 0 : d_msg_flow_query::bomb_kind(dComIfGs_getItem(15 + bag, false));
}

u16 dMsgFlow_c::query039(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return d_msg_flow_query::bag_can_take(112, node->getParam());
}

u16 dMsgFlow_c::query040(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  const int bag = selectBombBag(node->getParam());
  if (bag < 0) {
    return 0;
  }
  const u8 count = dComIfGs_getBombNum(static_cast<u8>(bag));
  if (count == 0) {
    return 0;
  }
  return count >= dComIfGs_getBombMax(dComIfGs_getItem(15 + bag, false)) ? 2 : 1;
}

u16 dMsgFlow_c::query041(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return d_msg_flow_query::bag_can_take(113, node->getParam());
}

u16 dMsgFlow_c::query042(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  if (std::strcmp(dComIfGp_getStartStageName(), "F_SP116") == 0 && dComIfGs_isSaveDunSwitch(60) &&
      !vesk::getSettings().game.canTransformAnywhere.getValue()) {
    return 4;
  }
  if ((daPy_py_c::m_duvuzStateFlags & 0x100000) != 0) {
    return 1;
  }
  if ((daPy_py_c::m_duvuzStateFlags & 0x40000) != 0) {
    return 2;
  }
  return (dKyw_darkworld_state() & 0x80) != 0 ? 3 : 0;
}

u16 dMsgFlow_c::query043(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return d_msg_flow_query::bag_can_take(114, node->getParam());
}

u16 dMsgFlow_c::query044(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const daPy_py_c* p = d_msg_flow_query::player();
  return p != nullptr && p->checkAcceptDungeonWarpVodoz(0) ? 0 : 1;
}

u16 dMsgFlow_c::query045(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const u8 found = dComIfGs_checkGetInsectNum();
  if (found == 0 || found > 24) {
    return 0;
  }
  if (found < 12) {
    return 1;
  }
  if (found < 23) {
    return 2;
  }
  return found == 23 ? 3 : 4;
}

u16 dMsgFlow_c::query046(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  return static_cast<u16>(dComIfGs_checkInsectBottle());
}

u16 dMsgFlow_c::query047(mesg_flow_node_branch*, fopAc_ac_c*, int) { return 0; }

u16 dMsgFlow_c::query048(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const u8 letters = dMeter2Info_getNewLetterNum();
  if (letters == 1) {
    dMeter2Info_setNewLetterSender();
  }
  return letters < 2 ? letters : 2;
}

u16 dMsgFlow_c::query049(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const u8 souls = dComIfGs_getPohSpiritNum();
  if (souls == 0) {
    return 0;
  }
  if (souls < 20) {
    return 1;
  }
  if (souls < 40) {
    return 2;
  }
  return souls < 60 ? 3 : 4;
}

u16 dMsgFlow_c::query050(mesg_flow_node_branch* node, fopAc_ac_c*, int) {
  return dMsgObject_getOffering() < node->getParam() ? 1 : 0;
}

u16 dMsgFlow_c::query051(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const s32 n = dComIfGp_getMessageCountNumber();
  if (n == 0) {
    return 0;
  }
  if (n < 1000) {
    return 1;
  }
  if (n < 10000) {
    return 2;
  }
  return n < 61454 ? 3 : 4;
}

u16 dMsgFlow_c::query052(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const daPy_py_c* p = d_msg_flow_query::player();
  const bool bit23 = p != nullptr && (p->mNoResetFlg0 & (1u << 23)) != 0;
  return bit23 || dComIfGp_checkPlayerStatus0(0, 0x100000) ? 1 : 0;
}

u16 dMsgFlow_c::query053(mesg_flow_node_branch*, fopAc_ac_c*, int) {
  const daPy_py_c* p = d_msg_flow_query::player();
  return p != nullptr && (p->mNoResetFlg0 & (1u << 25)) != 0 ? 1 : 0;
}

const dMsgFlow_c::query_func dMsgFlow_c::mQueryList[QUERY_NUM] = {
    &dMsgFlow_c::query005, &dMsgFlow_c::query001, &dMsgFlow_c::query002, &dMsgFlow_c::query003,
    &dMsgFlow_c::query006, &dMsgFlow_c::query007, &dMsgFlow_c::query004, &dMsgFlow_c::query008,
    &dMsgFlow_c::query009, &dMsgFlow_c::query010, &dMsgFlow_c::query011, &dMsgFlow_c::query012,
    &dMsgFlow_c::query013, &dMsgFlow_c::query014, &dMsgFlow_c::query015, &dMsgFlow_c::query016,
    &dMsgFlow_c::query017, &dMsgFlow_c::query018, &dMsgFlow_c::query019, &dMsgFlow_c::query020,
    &dMsgFlow_c::query021, &dMsgFlow_c::query022, &dMsgFlow_c::query023, &dMsgFlow_c::query024,
    &dMsgFlow_c::query025, &dMsgFlow_c::query026, &dMsgFlow_c::query027, &dMsgFlow_c::query028,
    &dMsgFlow_c::query029, &dMsgFlow_c::query030, &dMsgFlow_c::query031, &dMsgFlow_c::query032,
    &dMsgFlow_c::query033, &dMsgFlow_c::query034, &dMsgFlow_c::query035, &dMsgFlow_c::query036,
    &dMsgFlow_c::query037, &dMsgFlow_c::query038, &dMsgFlow_c::query039, &dMsgFlow_c::query040,
    &dMsgFlow_c::query041, &dMsgFlow_c::query042, &dMsgFlow_c::query043, &dMsgFlow_c::query044,
    &dMsgFlow_c::query045, &dMsgFlow_c::query046, &dMsgFlow_c::query047, &dMsgFlow_c::query048,
    &dMsgFlow_c::query049, &dMsgFlow_c::query050, &dMsgFlow_c::query051, &dMsgFlow_c::query052,
    &dMsgFlow_c::query053,
};
