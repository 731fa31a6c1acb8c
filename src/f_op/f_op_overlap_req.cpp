#include "f_op/f_op_overlap_req.h"

#include "f_op/f_op_overlap.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "narwick/os_time.h"
#include "vesk/modes/gamemode.hpp"
#include "vesk/modes/livesplit.hpp"
#include "vesk/modes/speedrun.hpp"

namespace fop_overlap_req {
namespace {

bool speedrun_timing() {
  const vesk::gamemode::GameMode* mode = vesk::gamemode::g_GameModeManager.getCurrentGameMode();
  return mode != nullptr && mode->id == vesk::speedrun::kSpeedrunModeId && vesk::speedrun::g_speedrunInfo.running;
}

// Load time of a scene change does not count toward the run's game time.
void begin_load_time() {
  if (!speedrun_timing()) {
    return;
  }
  vesk::speedrun::SpeedrunInfo& info = vesk::speedrun::g_speedrunInfo;
  info.gameTimePaused = true;
  info.loadStart = OSGetTime();
  vesk::speedrun::set_scene_change_active(true);
}

void end_load_time() {
  if (!speedrun_timing()) {
    return;
  }
  vesk::speedrun::SpeedrunInfo& info = vesk::speedrun::g_speedrunInfo;
  const OSTime now = OSGetTime();
  info.gameTimePaused = false;
  info.pausedTotal += now - info.loadStart;
  info.loadStart = now;
  vesk::speedrun::set_scene_change_active(false);
}

overlap_request_class* req(void* object) { return static_cast<overlap_request_class*>(object); }

s32 phase_Create(void* object) {
  overlap_request_class* request = req(object);
  fpcLy_SetCurrentLayer(request->layer);
  request->proc_id = fpcSCtRq_Request(request->layer, request->proc_name, nullptr, nullptr, nullptr);
  begin_load_time();
  return cPhs_RES_NEXT;
}

s32 phase_IsCreated(void* object) {
  overlap_request_class* request = req(object);
  if (fpcM_IsCreating(request->proc_id)) {
    return cPhs_RES_WAIT;
  }
  request->task = static_cast<overlap_task_class*>(fpcEx_SearchByID(request->proc_id));
  if (request->task == nullptr) {
    return cPhs_RES_FAIL;
  }
  return cPhs_RES_NEXT;
}

s32 phase_IsComplete(void* object) {
  overlap_request_class* request = req(object);
  if (cReq_Is_Done(&request->task->request)) {
    cReq_Done(&request->request);
    return cPhs_RES_NEXT;
  }
  return cPhs_RES_WAIT;
}

s32 phase_WaitOfFadeout(void* object) {
  overlap_request_class* request = req(object);
  if (request->peek_time > 0) {
    --request->peek_time;
  }
  if (request->peek_time == 0 && (request->request.flag >> 2) == 2) {
    cReq_Command(&request->task->request, 2);
    return cPhs_RES_NEXT;
  }
  request->is_peek = 1;
  return cPhs_RES_WAIT;
}

s32 phase_IsWaitOfFadeout(void* object) {
  overlap_request_class* request = req(object);
  if (cReq_Is_Done(&request->task->request)) {
    request->is_peek = 0;
    return cPhs_RES_NEXT;
  }
  return cPhs_RES_WAIT;
}

s32 phase_IsDone(void* object) {
  overlap_request_class* request = req(object);
  cReq_Done(&request->request);
  const s16 old = request->done_countdown--;
  return old <= 0 ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

// Also ends a request whose overlap could not be made, so the next one is accepted.
s32 finish(overlap_request_class* request) {
  if (fpcM_Delete(request->task) != 1) {
    return cPhs_RES_WAIT;
  }
  request->task = nullptr;
  request->is_doing = 0;
  request->peek_time = 0;
  request->is_peek = 0;
  end_load_time();
  return cPhs_RES_NEXT;
}

s32 phase_Done(void* object) { return finish(req(object)); }

cPhs__Handler phaseMethod[] = {phase_Create,        phase_IsCreated, phase_IsComplete, phase_WaitOfFadeout,
                               phase_IsWaitOfFadeout, phase_IsDone,    phase_Done,       nullptr};

}  // namespace
}  // namespace fop_overlap_req

overlap_request_class* fopOvlpReq_Request(overlap_request_class* request, s16 name, u16 peekTime) {
  if (request->is_doing == 1) {
    return nullptr;
  }
  cReq_Create(&request->request, 1);
  request->proc_name = name;
  cPhs_Set(&request->phase, fop_overlap_req::phaseMethod);
  fopOvlpReq_SetPeektime(request, peekTime);
  request->done_countdown = 1;
  request->is_doing = 1;
  request->task = nullptr;
  request->is_peek = 0;
  request->layer = fpcLy_RootLayer();
  return request;
}

s32 fopOvlpReq_Handler(overlap_request_class* request) {
  s32 result;
  do {
    result = cPhs_Do(&request->phase, request);
  } while (result == cPhs_RES_NEXT);
  switch (result) {
    case cPhs_RES_WAIT:
    case cPhs_RES_ADVANCE:
      return cPhs_RES_WAIT;
    case cPhs_RES_DONE:
      return cPhs_RES_DONE;
    default:
      // The overlap could not be made: the request ends here.
      fop_overlap_req::finish(request);
      return cPhs_RES_FAIL;
  }
}

s32 fopOvlpReq_Cancel(overlap_request_class* request) { return fop_overlap_req::finish(request) == cPhs_RES_NEXT ? 1 : 0; }

s32 fopOvlpReq_Is_PeektimeLimit(const overlap_request_class* request) { return request->peek_time == 0 ? 1 : 0; }

void fopOvlpReq_SetPeektime(overlap_request_class* request, u16 peekTime) {
  if (peekTime < 0x8000) {
    request->peek_time = peekTime;
  }
}

s32 fopOvlpReq_OverlapClr(overlap_request_class* request) {
  if ((request->request.flag & 1) != 0 || !fopOvlpReq_Is_PeektimeLimit(request)) {
    return 0;
  }
  cReq_Command(&request->request, 2);
  return 1;
}
