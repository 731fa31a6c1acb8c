// The events of message flows: changes of the game state, shops and items.
#include "Q4AudioLib/Q4SeMgr.h"
#include "d/actor/d_a_myna.h"
#include "d/actor/d_a_obj_ssbase.h"
#include "d/actor/d_a_player.h"
#include "d/actor/d_a_tag_ssdrink.h"
#include "d/d_com_inf_game.h"
#include "d/d_item.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_flow.h"
#include "d/d_msg_object.h"
#include "d/d_save.h"
#include "d/d_shop_system.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "m_Do/m_Do_graphic.h"

namespace d_msg_flow_event {
namespace {

u32 param_u32(const mesg_flow_node_event* node) {
  u32 value = 0;
  dMsgFlow_c::getParam(&value, node->mData);
  return value;
}

u16 param_a(const mesg_flow_node_event* node) { return node->getU16(4); }
u16 param_b(const mesg_flow_node_event* node) { return node->getU16(6); }

// An event flag by label; labels past the table name no flag.
void set_event_label(u16 label, bool on) {
  if (label == 0 || label >= dSv_event_flag_c::LABEL_NUM) {
    return;
  }
  const u16 flag = dSv_event_flag_c::saveBitLabels[label];
  on ? dComIfGs_onEventBit(flag) : dComIfGs_offEventBit(flag);
}

void set_temp_label(u16 label, bool on) {
  if (label == 0 || static_cast<int>(label) >= dSv_event_tmp_flag_c::LABEL_NUM ||
      dSv_event_tmp_flag_c::tempBitLabels == nullptr) {
    return;
  }
  const u16 flag = dSv_event_tmp_flag_c::tempBitLabels[label];
  on ? dComIfGs_onTmpBit(flag) : dComIfGs_offTmpBit(flag);
}

int actor_room(fopAc_ac_c* actor) { return actor != nullptr ? fopAcM_GetRoomNo(actor) : -1; }

// Switch kinds: 0 the stage's saved switch, 1 the dungeon's, 2 the room's zone, 3 the room's one-zone switch.
void set_switch(u16 kind, u16 number, fopAc_ac_c* actor, bool on) {
  switch (kind) {
    case 0:
      on ? dComIfGs_onSaveSwitch(number) : dComIfGs_offSaveSwitch(number);
      break;
    case 1:
      on ? dComIfGs_onSaveDunSwitch(number) : dComIfGs_offSaveDunSwitch(number);
      break;
    case 2:
      on ? dComIfGs_onZoneSwitch(number, actor_room(actor)) : dComIfGs_offZoneSwitch(number, actor_room(actor));
      break;
    case 3:
      on ? dComIfGs_onOneZoneSwitch(number, actor_room(actor)) : dComIfGs_offOneZoneSwitch(number, actor_room(actor));
      break;
    default:
      break;
  }
}

// The bottle contents of events 23 and 40, by parameter 1 to 7.
const u8 l_bottleItems[7] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x6B};

// A speaking actor that is a shop, or null.
dShopSystem_c* shop_of(fopAc_ac_c* actor) { return dynamic_cast<dShopSystem_c*>(actor); }

// Saved switch of another stage's memory; stages past the table have none.
void set_stage_switch(u16 stage, u16 number, bool on) {
  if (stage >= dSv_save_c::STAGE_MAX) {
    return;
  }
  on ? dComIfGs_onSaveSwitch(stage, number) : dComIfGs_offSaveSwitch(stage, number);
}

// The timed fades of events 32 and 33: the first run starts the fade over B steps.
void timed_fade(s32* timer, const mesg_flow_node_event* node, f32 direction) {
  const u16 steps = param_b(node);
  if (*timer == steps + 1) {
    const GXColor white = {255, 255, 255, 255};
    const GXColor black = {0, 0, 0, 255};
    // No steps fades at once.
    const f32 rate = steps != 0 ? direction / static_cast<f32>(steps) : direction;
    mDoGph_gInf_c::fadeOut(rate, param_a(node) != 0 ? white : black);
  }
  if (*timer > 0) {
    --*timer;
  }
}

}  // namespace
}  // namespace d_msg_flow_event

int dMsgFlow_c::event000(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::set_event_label(d_msg_flow_event::param_a(node), true);
  d_msg_flow_event::set_event_label(d_msg_flow_event::param_b(node), true);
  return 1;
}

int dMsgFlow_c::event001(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::set_event_label(d_msg_flow_event::param_a(node), false);
  d_msg_flow_event::set_event_label(d_msg_flow_event::param_b(node), false);
  return 1;
}

int dMsgFlow_c::event002(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGp_setItemGemCount(static_cast<s32>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event003(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGp_setItemGemCount(-static_cast<s32>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event004(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGp_setItemLifeCount(static_cast<f32>(d_msg_flow_event::param_u32(node)), 0);
  return 1;
}

int dMsgFlow_c::event005(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGp_setItemLifeCount(-static_cast<f32>(d_msg_flow_event::param_u32(node)), 0);
  return 1;
}

int dMsgFlow_c::event006(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGp_setItemMagicCount(static_cast<s16>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event007(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGp_setItemMagicCount(static_cast<s16>(-static_cast<s32>(d_msg_flow_event::param_u32(node))));
  return 1;
}

int dMsgFlow_c::event008(mesg_flow_node_event* node, fopAc_ac_c*) {
  if (d_msg_flow_event::param_a(node) == 27) {
    const u16 total = dMsgObject_getFundRaising();
    dMsgObject_setFundRaising(total <= 1800 ? 0 : static_cast<u16>(total - 1800));
  }
  return 1;
}

int dMsgFlow_c::event009(mesg_flow_node_event*, fopAc_ac_c*) { return 1; }

int dMsgFlow_c::event010(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::set_temp_label(d_msg_flow_event::param_a(node), true);
  d_msg_flow_event::set_temp_label(d_msg_flow_event::param_b(node), true);
  return 1;
}

int dMsgFlow_c::event011(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::set_temp_label(d_msg_flow_event::param_a(node), false);
  d_msg_flow_event::set_temp_label(d_msg_flow_event::param_b(node), false);
  return 1;
}

int dMsgFlow_c::event012(mesg_flow_node_event*, fopAc_ac_c*) { return 1; }

int dMsgFlow_c::event013(mesg_flow_node_event* node, fopAc_ac_c*) {
  mSelectMode = 1;
  mSelectSetup = 1;
  mMsgPending = 1;
  dMsgObject_c::setSelectCancelPos(static_cast<u8>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event014(mesg_flow_node_event* node, fopAc_ac_c* actor) {
  d_msg_flow_event::set_switch(d_msg_flow_event::param_a(node), d_msg_flow_event::param_b(node), actor, true);
  return 1;
}

int dMsgFlow_c::event015(mesg_flow_node_event* node, fopAc_ac_c* actor) {
  d_msg_flow_event::set_switch(d_msg_flow_event::param_a(node), d_msg_flow_event::param_b(node), actor, false);
  return 1;
}

int dMsgFlow_c::event016(mesg_flow_node_event* node, fopAc_ac_c* actor) {
  if (dShopSystem_c* shop = d_msg_flow_event::shop_of(actor)) {
    shop->setCursorValue(d_msg_flow_event::param_u32(node));
  }
  return 1;
}

int dMsgFlow_c::event017(mesg_flow_node_event* node, fopAc_ac_c* actor) {
  const u8 item = static_cast<u8>(d_msg_flow_event::param_a(node));
  const u16 count = d_msg_flow_event::param_b(node);
  if (count > 1) {
    for (u16 i = 0; i < count; ++i) {
      execItemGet(item, 0, actor);
    }
  } else if (item >= 161 && item <= 163) {
    dMeter2Info_setLightDropGetFlag(item - 161, 1);
    dComIfGs_onLightDropGetFlag(static_cast<u8>(item - 161));
  } else {
    execItemGet(item, 0, actor);
  }
  return 1;
}

int dMsgFlow_c::event018(mesg_flow_node_event* node, fopAc_ac_c* actor) {
  getParam(mRender, node->mData);
  mRenderSet = 1;
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    const s8 reverb = static_cast<s8>(dComIfGp_getReverb(dStage_roomControl_c::getStayNo()));
    se->messageSePlay(mRender[3], actor != nullptr ? &actor->current.pos : nullptr, reverb);
  }
  return 1;
}

int dMsgFlow_c::event019(mesg_flow_node_event*, fopAc_ac_c*) { return 1; }

int dMsgFlow_c::event020(mesg_flow_node_event* node, fopAc_ac_c* actor) {
  daPy_py_c* player = static_cast<daPy_py_c*>(dComIfGp_getPlayer(0));
  const dStage_roomDt_c* room = dStage_roomControl_c::getStatusRoomDt(d_msg_flow_event::actor_room(actor));
  if (player == nullptr || room == nullptr || room->getPlayer() == nullptr) {
    return 1;
  }
  const u8* entries = room->getPlayer()->entries();
  const u16 count = room->getPlayerNum();
  const u32 spawn = d_msg_flow_event::param_u32(node);
  for (u16 i = 0; entries != nullptr && i < count; ++i) {
    const u8* entry = entries + 32u * i;
    if (entry[29] == spawn) {
      const cXyz pos(dStage_be::f32At(entry + 12), dStage_be::f32At(entry + 16), dStage_be::f32At(entry + 20));
      player->setPlayerPosAndAngle(&pos, player->shape_angle.y, 0);
      break;
    }
  }
  return 1;
}

int dMsgFlow_c::event021(mesg_flow_node_event*, fopAc_ac_c*) {
  if (mEventTimer > 0) {
    --mEventTimer;
  }
  return 1;
}

int dMsgFlow_c::event022(mesg_flow_node_event* node, fopAc_ac_c*) {
  u32 percent = d_msg_flow_event::param_u32(node);
  if (percent == 0) {
    percent = 100;
  }
  const s32 target = static_cast<s32>(dComIfGs_getMaxOil() * percent / 100);
  dComIfGp_setItemOilCount(target - dComIfGs_getOil());
  return 1;
}

int dMsgFlow_c::event023(mesg_flow_node_event* node, fopAc_ac_c*) {
  const u32 kind = d_msg_flow_event::param_u32(node);
  if (kind >= 1 && kind <= 7) {
    dComIfGs_setEmptyBottleItemIn(d_msg_flow_event::l_bottleItems[kind - 1]);
  }
  return 1;
}

int dMsgFlow_c::event024(mesg_flow_node_event*, fopAc_ac_c* actor) {
  if (dShopSystem_c* shop = d_msg_flow_event::shop_of(actor)) {
    shop->setSoldOutFlag();
  }
  return 1;
}

int dMsgFlow_c::event025(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGs_setTmpReg(0xFBFF, static_cast<u8>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event026(mesg_flow_node_event*, fopAc_ac_c* actor) {
  fopAc_ac_c* goods = actor;
  if (goods != nullptr && fopAcM_GetName(goods) == fpcNm_MYNA_e) {
    goods = static_cast<daMyna_c*>(goods)->mLinkedActor;
  }
  if (goods == nullptr) {
    return 1;
  }
  const s16 name = fopAcM_GetName(goods);
  if (name == fpcNm_OBJ_SSDRINK_e || name == fpcNm_OBJ_SSITEM_e) {
    static_cast<daObj_SSBase_c*>(goods)->setSoldOut();
  } else if (name == fpcNm_TAG_SSDRINK_e) {
    static_cast<daTag_SSDrink_c*>(goods)->setSoldOut();
  }
  return 1;
}

int dMsgFlow_c::event027(mesg_flow_node_event* node, fopAc_ac_c*) {
  const int bag = selectBombBag(node->mData[4]);
  if (bag < 0) {
    return 1;
  }
  const u8 operation = node->mData[5];
  const u16 count = d_msg_flow_event::param_b(node);
  const int slot = 15 + bag;
  const u8 bagNo = static_cast<u8>(bag);
  auto set_count = [bagNo](int target) { dComIfGp_setItemBombNumCount(bagNo, static_cast<s16>(target - dComIfGs_getBombNum(bagNo))); };
  if (operation <= 2) {
    if (dComIfGs_getItem(slot, false) == 80) {
      dComIfGs_setItem(slot, static_cast<u8>(112 + operation));
    }
    set_count(count != 0 ? count : dComIfGs_getBombMax(dComIfGs_getItem(slot, false)));
  } else if (operation == 4 || operation == 5) {
    set_count(count & 0xFF);
  } else if (operation >= 6 && operation <= 8) {
    const u8 item = static_cast<u8>(112 + operation - 6);
    dComIfGs_setItem(slot, item);
    set_count(dComIfGs_getBombMax(item));
  }
  return 1;
}

int dMsgFlow_c::event028(mesg_flow_node_event*, fopAc_ac_c*) {
  dMsgObject_c::setSelectCursorPos(static_cast<u8>(dComIfGs_getTmpReg(0xFBFF) - 1));
  const u8 bag = dMsgObject_c::getSelectBombBagID();
  dComIfGp_setItemGemCount(dMsgObject_c::getSelectBombPrice());
  if (bag > 2) {
    return 1;
  }
  const int slot = 15 + bag;
  dComIfGs_setBombNum(bag, 0);
  if (dComIfGs_getItem(slot, true) == 0x59) {
    for (int button = 0; button < 4; ++button) {
      if (dComIfGs_getSelectItemIndex(button) == slot) {
        dComIfGs_setSelectItemIndex(button, 255);
        dComIfGp_setSelectItem(button);
      }
    }
  }
  dComIfGs_setItem(slot, 80);
  return 1;
}

int dMsgFlow_c::event029(mesg_flow_node_event* node, fopAc_ac_c*) {
  mSelectMode = 2;
  mSelectSetup = 1;
  mMsgPending = 1;
  dMsgObject_c::setSelectCancelPos(static_cast<u8>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event030(mesg_flow_node_event* node, fopAc_ac_c*) {
  u16 count = d_msg_flow_event::param_b(node);
  if (count == 0) {
    count = dComIfGs_getArrowMax();
  }
  if (d_msg_flow_event::param_a(node) != 0) {
    dMsgObject_c::setArrowNum(static_cast<u8>(count));
  } else {
    dComIfGp_setItemArrowNumCount(static_cast<s16>(count));
  }
  return 1;
}

int dMsgFlow_c::event031(mesg_flow_node_event*, fopAc_ac_c*) {
  dMeter2Info_resetMiniGameItem(false);
  return 1;
}

int dMsgFlow_c::event032(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::timed_fade(&mEventTimer, node, -1.0f);
  return 1;
}

int dMsgFlow_c::event033(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::timed_fade(&mEventTimer, node, 1.0f);
  return 1;
}

int dMsgFlow_c::event034(mesg_flow_node_event* node, fopAc_ac_c*) {
  dComIfGs_setWarashibeItem(static_cast<u8>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event035(mesg_flow_node_event* node, fopAc_ac_c*) {
  const u32 item = d_msg_flow_event::param_u32(node);
  if (item == 144 || item == 145) {
    dComIfGs_setItem(19, 255);
  } else if (item == 244 || item == 245) {
    dComIfGs_offItemFirstBit(static_cast<u8>(item));
  } else if (item >= 128 && item <= 131) {
    dComIfGs_setWarashibeItem(255);
  }
  return 1;
}

int dMsgFlow_c::event036(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::set_stage_switch(d_msg_flow_event::param_a(node), d_msg_flow_event::param_b(node), true);
  return 1;
}

int dMsgFlow_c::event037(mesg_flow_node_event* node, fopAc_ac_c*) {
  d_msg_flow_event::set_stage_switch(d_msg_flow_event::param_a(node), d_msg_flow_event::param_b(node), false);
  return 1;
}

int dMsgFlow_c::event038(mesg_flow_node_event*, fopAc_ac_c*) {
  dMeter2Info_recieveLetter();
  return 1;
}

int dMsgFlow_c::event039(mesg_flow_node_event* node, fopAc_ac_c*) {
  dMeter2Info_setTableMapRegionNo(static_cast<u8>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event040(mesg_flow_node_event* node, fopAc_ac_c*) {
  const u32 kind = d_msg_flow_event::param_u32(node);
  if (kind >= 1 && kind <= 7) {
    dComIfGs_setBottleItemIn(d_msg_flow_event::l_bottleItems[kind - 1], 0x60);
  }
  return 1;
}

int dMsgFlow_c::event041(mesg_flow_node_event* node, fopAc_ac_c*) {
  dMsgObject_addOffering(static_cast<s16>(d_msg_flow_event::param_u32(node)));
  return 1;
}

int dMsgFlow_c::event042(mesg_flow_node_event*, fopAc_ac_c*) { return 1; }

const dMsgFlow_c::event_func dMsgFlow_c::mEventList[EVENT_NUM] = {
    &dMsgFlow_c::event000, &dMsgFlow_c::event001, &dMsgFlow_c::event002, &dMsgFlow_c::event003,
    &dMsgFlow_c::event004, &dMsgFlow_c::event005, &dMsgFlow_c::event006, &dMsgFlow_c::event007,
    &dMsgFlow_c::event008, &dMsgFlow_c::event009, &dMsgFlow_c::event010, &dMsgFlow_c::event011,
    &dMsgFlow_c::event012, &dMsgFlow_c::event013, &dMsgFlow_c::event014, &dMsgFlow_c::event015,
    &dMsgFlow_c::event016, &dMsgFlow_c::event017, &dMsgFlow_c::event018, &dMsgFlow_c::event019,
    &dMsgFlow_c::event020, &dMsgFlow_c::event021, &dMsgFlow_c::event022, &dMsgFlow_c::event023,
    &dMsgFlow_c::event024, &dMsgFlow_c::event025, &dMsgFlow_c::event026, &dMsgFlow_c::event027,
    &dMsgFlow_c::event028, &dMsgFlow_c::event029, &dMsgFlow_c::event030, &dMsgFlow_c::event031,
    &dMsgFlow_c::event032, &dMsgFlow_c::event033, &dMsgFlow_c::event034, &dMsgFlow_c::event035,
    &dMsgFlow_c::event036, &dMsgFlow_c::event037, &dMsgFlow_c::event038, &dMsgFlow_c::event039,
    &dMsgFlow_c::event040, &dMsgFlow_c::event041, &dMsgFlow_c::event042,
};
