// Event orders with their default kinds and priorities, event partners, and picking actors up and
// putting them down.
#include "JMath/JMATrigonometric.h"
#include "d/d_com_inf_game.h"
#include "d/d_event.h"
#include "d/d_event_manager.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_name.h"

namespace f_op_actor_mng_event {

bool refused(const fopAc_ac_c* actor, u16 flag) {
  if ((dComIfGp_event_getMode() & ~2) == 0) {
    return false;
  }
  return !((flag & 0x400) != 0 && actor != nullptr && actor == dComIfGp_event_getPt1());
}

s32 order(fopAc_ac_c* orderer, u16 kind, u16 priority, u16 flag, u16 hind, fopAc_ac_c* first, fopAc_ac_c* second,
          s16 eventIdx, u8 mapToolId) {
  if (refused(orderer, flag)) {
    return 0;
  }
  return dComIfGp_event_order(kind, priority, flag, hind, first, second, eventIdx, mapToolId);
}

fopAc_ac_c* player() { return dComIfGp_getPlayer(0); }

u16 eventPriority(fopAc_ac_c* actor, s16 eventIdx) {
  const s32 priority = dComIfGp_getEventManager().getEventPrio(actor, eventIdx);
  return priority != 0 ? static_cast<u16>(priority) : 255;
}

s32 orderNamed(fopAc_ac_c* actor, fopAc_ac_c* partner, const char* eventName, u16 hind, u16 flag, u16 priority) {
  if (refused(actor, flag)) {
    return 0;
  }
  const s16 index = static_cast<s16>(dComIfGp_getEventManager().getEventIdx(actor, eventName, 255));
  if (index < 0) {
    return 0;
  }
  if (priority == 0) {
    priority = eventPriority(actor, index);
  }
  return dComIfGp_event_order(dEvt_order_c::TYPE_DEMO, priority, flag, hind, actor, partner, index, 255);
}

}  // namespace f_op_actor_mng_event

s32 fopAcM_orderTalkEvent(fopAc_ac_c* actor, fopAc_ac_c* partner, u16 priority, u16 flag) {
  return f_op_actor_mng_event::order(actor, dEvt_order_c::TYPE_TALK, priority != 0 ? priority : 511, flag, 335, actor,
                                     partner, -1, 255);
}

s32 fopAcM_orderTalkItemBtnEvent(u16 kind, fopAc_ac_c* actor, fopAc_ac_c* partner, u16 priority, u16 flag) {
  return f_op_actor_mng_event::order(actor, kind, priority != 0 ? priority : 500, flag, 335, actor, partner, -1, 255);
}

s32 fopAcM_orderSpeakEvent(fopAc_ac_c* actor, u16 priority, u16 flag) {
  return f_op_actor_mng_event::order(actor, dEvt_order_c::TYPE_TALK, priority != 0 ? priority : 490, flag, 335,
                                     f_op_actor_mng_event::player(), actor, -1, 255);
}

s32 fopAcM_orderDoorEvent(fopAc_ac_c* actor, fopAc_ac_c* door, u16 priority, u16 flag) {
  if (f_op_actor_mng_event::refused(actor, flag)) {
    return 0;
  }
  const u8 mapToolId = door->event.getMapToolId();
  s16 eventIdx = door->event.getEventId();
  if (fopAcM_GetName(door) == fpcNm_Obj_Kshutter_e && mapToolId != 255) {
    eventIdx = static_cast<s16>(dComIfGp_getEventManager().getEventIdx(actor, nullptr, mapToolId));
  }
  return dComIfGp_event_order(dEvt_order_c::TYPE_DOOR, priority != 0 ? priority : 255, flag, 0xFFFF, actor, door,
                              eventIdx, mapToolId);
}

s32 fopAcM_orderCatchEvent(fopAc_ac_c* actor, fopAc_ac_c* target, u16 priority, u16 flag) {
  return f_op_actor_mng_event::order(actor, dEvt_order_c::TYPE_CATCH, priority != 0 ? priority : 2, flag, 0xFFFF,
                                     actor, target, -1, 255);
}

s32 fopAcM_orderOtherEvent(fopAc_ac_c* actor, const char* eventName, u16 hind, u16 flag, u16 priority) {
  return f_op_actor_mng_event::orderNamed(actor, f_op_actor_mng_event::player(), eventName, hind, flag, priority);
}

s32 fopAcM_orderOtherEvent(fopAc_ac_c* actor, fopAc_ac_c* partner, const char* eventName, u16 hind, u16 flag,
                           u16 priority) {
  return f_op_actor_mng_event::orderNamed(actor, partner, eventName, hind, flag, priority);
}

s32 fopAcM_orderChangeEventId(fopAc_ac_c* actor, s16 eventIdx, u16 flag, u16 hind) {
  return dComIfGp_event_order(dEvt_order_c::TYPE_DEMO, f_op_actor_mng_event::eventPriority(actor, eventIdx),
                              static_cast<u16>(flag | 0x400), hind, actor, f_op_actor_mng_event::player(), eventIdx,
                              255);
}

s32 fopAcM_orderOtherEventId(fopAc_ac_c* actor, s16 eventIdx, u8 mapToolId, u16 hind, u16 priority, u16 flag) {
  if (f_op_actor_mng_event::refused(actor, flag)) {
    return 0;
  }
  if (priority == 0) {
    priority = 50;
    if (actor != nullptr) {
      const s32 eventPriority = dComIfGp_getEventManager().getEventPrio(actor, eventIdx);
      if (eventPriority != 0) {
        priority = static_cast<u16>(eventPriority);
      } else if (mapToolId != 255) {
        if (const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(mapToolId, fopAcM_GetRoomNo(actor))) {
          priority = record->getPriority();
        }
      }
    }
  }
  return dComIfGp_event_order(dEvt_order_c::TYPE_DEMO, priority, flag, hind, actor, f_op_actor_mng_event::player(),
                              eventIdx, mapToolId);
}

s32 fopAcM_orderMapToolEvent(fopAc_ac_c* actor, u8 mapToolId, s16 eventIdx, u16 hind, u16 flag, u16 priority) {
  if (f_op_actor_mng_event::refused(actor, flag)) {
    return 0;
  }
  const s32 room = actor != nullptr ? fopAcM_GetRoomNo(actor) : dStage_roomControl_c::getStayNo();
  const dStage_MapEvent_dt_c* record = dEvt_control_c::searchMapEventData(mapToolId, room);
  u16 fallback = 100;
  if (record != nullptr) {
    fallback = record->getPriority();
    if (eventIdx == 255) {
      eventIdx = static_cast<s16>(dComIfGp_getEventManager().getEventIdx(actor, mapToolId));
    }
  }
  if (priority == 0) {
    priority = (flag & 0x100) != 0 ? 3 : fallback;
  }
  return dComIfGp_event_order(dEvt_order_c::TYPE_DEMO, priority, flag, hind, actor, f_op_actor_mng_event::player(),
                              eventIdx, mapToolId);
}

s32 fopAcM_orderMapToolAutoNextEvent(fopAc_ac_c* actor, u8 mapToolId, s16 eventIdx, u16 hind, u16 flag,
                                     u16 priority) {
  return fopAcM_orderMapToolEvent(actor, mapToolId, eventIdx, hind, static_cast<u16>(flag | 0x100), priority);
}

s32 fopAcM_orderPotentialEvent(fopAc_ac_c* actor, u16 flag, u16 hind, u16 priority) {
  return f_op_actor_mng_event::order(actor, dEvt_order_c::TYPE_POTENTIAL, priority != 0 ? priority : 255, flag, hind,
                                     actor, f_op_actor_mng_event::player(), -1, 255);
}

s32 fopAcM_orderItemEvent(fopAc_ac_c* actor, u16 priority, u16 flag) {
  return f_op_actor_mng_event::order(actor, dEvt_order_c::TYPE_ITEM, priority != 0 ? priority : 255, flag, 0xFFFF,
                                     f_op_actor_mng_event::player(), actor, -1, 255);
}

s32 fopAcM_orderTreasureEvent(fopAc_ac_c* actor, fopAc_ac_c* chest, u16 priority, u16 flag) {
  return f_op_actor_mng_event::order(actor, dEvt_order_c::TYPE_TREASURE, priority != 0 ? priority : 255, flag,
                                     0xFFFF, actor, chest, -1, 255);
}

fopAc_ac_c* fopAcM_getTalkEventPartner(const fopAc_ac_c*) { return dComIfGp_event_getTalkPartner(); }

fopAc_ac_c* fopAcM_getItemEventPartner(const fopAc_ac_c*) { return dComIfGp_event_getItemPartner(); }

fopAc_ac_c* fopAcM_getEventPartner(const fopAc_ac_c* actor) {
  fopAc_ac_c* first = dComIfGp_event_getPt1();
  return first == actor ? dComIfGp_event_getPt2() : first;
}

void fopAcM_setCarryNow(fopAc_ac_c* actor, int toStage) {
  fopAcM_OnStatus(actor, fopAcStts_CARRY_NOW_e);
  if (toStage != 0) {
    fopAcM_setStageLayer(actor);
    dComIfGs_onActor(actor->set_id, actor->home.room_no);
  }
}

void fopAcM_cancelCarryNow(fopAc_ac_c* actor) {
  if (!fopAcM_CheckStatus(actor, fopAcStts_CARRY_NOW_e)) {
    return;
  }
  fopAcM_OffStatus(actor, fopAcStts_CARRY_NOW_e);
  const int room = actor->current.room_no;
  if (actor->home.room_no != -1 && room >= 0 && room < dStage_roomControl_c::ROOM_MAX &&
      fpcEx_SearchByID(dStage_roomControl_c::mStatus[room].mProcID) != nullptr) {
    fopAcM_setRoomLayer(actor, room);
  }
  actor->shape_angle.x = 0;
  actor->shape_angle.z = 0;
  if (dComIfGp_event_runCheck() && actor->group != fopAc_ENEMY_e) {
    fopAcM_OnStatus(actor, 0x800);
  }
}

s32 fopAcM_carryOffRevise(fopAc_ac_c* actor) {
  fopAc_ac_c* holder = dComIfGp_getPlayer(0);
  const cXyz& at = holder->current.pos;
  const cXyz start(at.x, actor->current.pos.y, at.z);
  const f32 up = actor->current.pos.y - at.y;
  const s16 yaw = holder->shape_angle.y;
  const f32 s = JMath::sincosTable_.sinShort(yaw);
  const f32 c = JMath::sincosTable_.cosShort(yaw);
  const cXyz end(at.x + 150.0f * s, at.y + up, at.z + 150.0f * c);
  if (!fopAcM_lc_c::lineCheck(&start, &end, actor)) {
    return 0;
  }
  actor->current.pos.x = at.x;
  actor->current.pos.z = at.z;
  actor->old.pos = actor->current.pos;
  actor->speed_f = 0.0f;
  return 1;
}
