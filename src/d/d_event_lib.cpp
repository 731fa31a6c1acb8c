#include "d/d_event_lib.h"

#include "d/d_com_inf_game.h"
#include "d/d_event.h"
#include "d/d_event_manager.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"

const dEvLib_callback_c::action_c dEvLib_callback_c::kStart = {&dEvLib_callback_c::initStart,
                                                               &dEvLib_callback_c::executeStart};
const dEvLib_callback_c::action_c dEvLib_callback_c::kRun = {&dEvLib_callback_c::initRun,
                                                             &dEvLib_callback_c::executeRun};

bool dEvLib_callback_c::setEvent(int mapToolId, int eventIdx, int flags) {
  if (mAction != nullptr) {
    return false;
  }
  mActor->event.setMapToolId(static_cast<u8>(mapToolId));
  if (eventIdx == 255 && mapToolId != 255) {
    eventIdx = dComIfGp_getEventManager().getEventIdx(mActor, static_cast<u8>(mapToolId));
  }
  mActor->event.setEventId(static_cast<s16>(eventIdx));
  mFlags = static_cast<u16>(flags);
  return setAction(&kStart);
}

bool dEvLib_callback_c::orderEvent(int mapToolId, int eventIdx, int skip) {
  return setEvent(mapToolId, eventIdx, skip ? 0x101 : 0x001);
}

bool dEvLib_callback_c::setAction(const action_c* action) {
  mAction = action;
  if (action == nullptr) {
    return false;
  }
  return initAction();
}

bool dEvLib_callback_c::initAction() {
  if (mAction == nullptr) {
    return false;
  }
  return mAction->init == nullptr || (this->*mAction->init)();
}

bool dEvLib_callback_c::executeAction() {
  if (mAction == nullptr || mAction->execute == nullptr) {
    return false;
  }
  return (this->*mAction->execute)();
}

bool dEvLib_callback_c::eventUpdate() {
  if (mAction == nullptr) {
    return false;
  }
  executeAction();
  return true;
}

bool dEvLib_callback_c::executeStart() {
  if (mActor->event.checkCommandDemoAccrpt()) {
    setAction(&kRun);
    return true;
  }
  const u8 mapToolId = mActor->event.getMapToolId();
  const s16 eventIdx = mActor->event.getEventId();
  if (mapToolId == 255) {
    fopAcM_orderOtherEventId(mActor, eventIdx, 255, 0xFFFF, 0, mFlags);
  } else {
    fopAcM_orderMapToolEvent(mActor, mapToolId, eventIdx, 0xFFFF, mFlags, 0);
  }
  mActor->event.onCondition(dEvt_info_c::COND_DEMO);
  return true;
}

bool dEvLib_callback_c::initRun() { return eventStart(); }

bool dEvLib_callback_c::executeRun() {
  if (dComIfGp_getEventManager().endCheck(mActor->event.getEventId())) {
    dComIfGp_getEvent().reset();
    mAction = nullptr;
    eventEnd();
  } else {
    eventRun();
  }
  return true;
}
