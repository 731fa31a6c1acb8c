#include "f_op/f_op_msg_mng.h"

#include <cstring>

#include "JKernel/JKRExpHeap.h"
#include "JMath/JMATrigonometric.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_object.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_node.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/mtx.h"

namespace fop_msg_mng {
namespace {

u32 i_msgID = 0xFFFFFFFF;

fopMsg_prm_class* make_append(u32 size) {
  fopMsg_prm_class* append = static_cast<fopMsg_prm_class*>(cMl::memalignB(-4, size));
  if (append == nullptr) {
    return nullptr;
  }
  std::memset(static_cast<void*>(append), 0, size);
  append->msg_extra = -1;
  return append;
}

u32 request(s16 name, stdCreateFunc postMethod, void* append) {
  const u32 id = fpcSCtRq_Request(fpcLy_CurrentLayer(), name, postMethod, nullptr, append);
  if (id == fpcM_ERROR_PROCESS_ID_e && append != nullptr) {
    cMl::free(append);
  }
  return id;
}

// The play state's heap lock: 0xFFFFFFFF when it refuses messages now, else 0.
bool messages_refused() {
  if (dComIfGp_isHeapLockFlag() == 8) {
    if (dMeter2_c* meter = dMeter2Info_getMeterClass()) {
      meter->emphasisButtonDelete();
    }
  }
  const u8 flag = dComIfGp_isHeapLockFlag();
  return flag != 0 && flag != 1 && flag != 2 && flag != 3 && flag != 5;
}

dMsgObject_c* message_object() { return static_cast<dMsgObject_c*>(fpcEx_SearchByID(i_msgID)); }

const u8 l_itemNumIdx[24] = {64, 72, 65, 69, 67, 62, 66, 255, 70, 68, 71, 96,
                             97, 98, 106, 112, 113, 114, 37, 144, 74, 255, 255, 75};

f32 sine_at(int entry) { return JMath::sincosTable_.table[entry][0]; }

}  // namespace
}  // namespace fop_msg_mng

u32 fopMsgM_create(s16 name, fopAc_ac_c* talkActor, const cXyz* pos, const u32* msgNo, const u32* param,
                   stdCreateFunc postMethod) {
  fopMsg_prm_class* append = fop_msg_mng::make_append(sizeof(fopMsg_prm_class));
  if (append == nullptr) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  append->talk_actor = talkActor;
  if (dComIfGp_getMsgObjectClass() != nullptr) {
    dMsgObject_c::setTalkActor(talkActor);
  }
  if (pos != nullptr) {
    append->pos = *pos;
  }
  if (msgNo != nullptr) {
    append->msg_no = *msgNo;
  }
  if (param != nullptr) {
    append->msg_param = *param;
  }
  return fop_msg_mng::request(name, postMethod, append);
}

u32 fop_Timer_create(s16 name, u8 mode, u32 limitTime, u8 timerType, u8 iconType, f32 screen0, f32 screen1,
                     f32 screen2, f32 screen3, stdCreateFunc postMethod) {
  fopMsg_prm_timer* append = static_cast<fopMsg_prm_timer*>(fop_msg_mng::make_append(sizeof(fopMsg_prm_timer)));
  if (append == nullptr) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  append->mode = mode;
  append->limit_time = limitTime;
  append->timer_type = timerType;
  append->icon_type = iconType;
  append->screen[0] = screen0;
  append->screen[1] = screen1;
  append->screen[2] = screen2;
  append->screen[3] = screen3;
  return fop_msg_mng::request(name, postMethod, append);
}

u32 fopMsgM_Create(s16 name, stdCreateFunc postMethod, void* append) {
  return fpcSCtRq_Request(fpcLy_CurrentLayer(), name, postMethod, nullptr, append);
}

s32 fopMsgM_Delete(void* process) { return fpcM_Delete(process); }

base_process_class* fopMsgM_SearchByID(u32 id) { return fpcEx_SearchByID(id); }

void* fopMsgM_GetAppend(void* process) { return static_cast<base_process_class*>(process)->append; }

void fopMsgM_setStageLayer(void* object) {
  base_process_class* process = static_cast<base_process_class*>(object);
  scene_class* stage = fopScnM_SearchByID(dStage_roomControl_c::mProcID);
  const u32 layer = stage != nullptr && fpcNd_IsNode(stage) ? stage->layer.layer_id : fpcLy_NONE_e;
  fpcPi_Change(&process->priority, layer, 0xFFFD, 0xFFFD);
}

void fopMsgM_setMessageID(u32 id) { fop_msg_mng::i_msgID = id; }

u32 fopMsgM_getMessageID() { return fop_msg_mng::i_msgID; }

u32 fopMsgM_messageSet(u32 msgNo, fopAc_ac_c* talkActor, u32 param) {
  if (fop_msg_mng::messages_refused()) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  dMsgObject_c* object = fop_msg_mng::message_object();
  if (object == nullptr || object->mStatus != 1) {
    return 0;
  }
  dComIfGp_clearMesgAnimeTagInfo();
  dComIfGp_clearMesgCameraTagInfo();
  if (talkActor != nullptr) {
    object->pos = talkActor->eye_pos;
  } else {
    object->pos.set(0.0f, 0.0f, 0.0f);
  }
  if (g_MsgObject_HIO_c.mTestMode == 1) {
    msgNo = static_cast<u16>(g_MsgObject_HIO_c.mTestMessageNo);
  }
  object->msg_no = msgNo;
  object->msg_param = param;
  object->talk_actor = talkActor;
  object->setMessageIndex(msgNo, param, false);
  return fop_msg_mng::i_msgID;
}

u32 fopMsgM_messageSet(u32 msgNo, u32 param) {
  if (fop_msg_mng::messages_refused()) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  dMsgObject_c* object = fop_msg_mng::message_object();
  if (object == nullptr || (object->mStatus != 15 && object->mStatus != 1)) {
    return 0;
  }
  object->pos.set(0.0f, 0.0f, 0.0f);
  object->msg_no = msgNo;
  object->msg_param = param;
  object->talk_actor = nullptr;
  if (object->mStatus == 1) {
    dMsgObject_c::setTalkPartner(nullptr);
    object->setMessageIndex(msgNo, param, false);
  }
  return fop_msg_mng::i_msgID;
}

u32 fopMsgM_messageSetDemo(u32 msgNo) {
  if (fop_msg_mng::messages_refused()) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  dMsgObject_c* object = fop_msg_mng::message_object();
  if (object == nullptr) {
    return 0;
  }
  dMsgObject_c::endFlowGroup();
  if (object->mStatus != 1) {
    return 0;
  }
  object->msg_no = msgNo;
  object->msg_param = 1000;
  object->setMessageIndexDemo(msgNo, false);
  return fop_msg_mng::i_msgID;
}

TextSpan fopMsgM_messageGet(TextSpan text, u32 msgNo) {
  dMeter2Info_getString(msgNo, text);
  return text;
}

u8 fopMsgM_itemNumIdx(u8 index) {
  // Indices past the table have no item.
  return index < sizeof(fop_msg_mng::l_itemNumIdx) ? fop_msg_mng::l_itemNumIdx[index] : 255;
}

f32 fopMsgM_valueIncrease(s32 max, s32 value, u8 curve) {
  if (max < 1) {
    return 1.0f;
  }
  const s32 clamped = value < 0 ? 0 : (value > max ? max : value);
  const f32 t = static_cast<f32>(clamped) / static_cast<f32>(max);
  switch (curve) {
    case 0:
      return t * t;
    case 1:
      return t > 0.0f ? static_cast<f32>(t * rsqrte(t)) : 0.0f;
    case 2:
      return t;
    case 3:
      return 4.0f * t - 3.0f;
    case 4: {
      const f32 s = fop_msg_mng::sine_at(static_cast<int>(t * 16384.0f) / 8);
      return s * s;
    }
    case 5: {
      const f32 s = fop_msg_mng::sine_at(static_cast<int>(t * 32767.5f) / 8);
      return s * s;
    }
    case 6:
      return fop_msg_mng::sine_at(static_cast<int>(t * 32768.0f) / 8);
    default:
      return t;
  }
}

JKRExpHeap* fopMsgM_createExpHeap(u32 size, JKRHeap* parent) {
  return JKRExpHeap::create(size, parent != nullptr ? parent : mDoExt_getGameHeap(), false);
}

void fopMsgM_destroyExpHeap(JKRExpHeap* heap) {
  if (heap != nullptr) {
    heap->destroy();
  }
}
