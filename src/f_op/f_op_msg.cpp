#include "f_op/f_op_msg.h"

#include "d/d_s_play.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_profile.h"

s32 fopMsg_MSG_TYPE = 0;

leafdraw_method_class g_fopMsg_Method = {{fopMsg_Create, fopMsg_Delete, fopMsg_Execute, fopMsg_IsDelete},
                                         fopMsg_Draw};

s32 fopMsg_Create(void* object) {
  msg_class* msg = static_cast<msg_class*>(object);
  if (msg->init_state == 0) {
    const msg_process_profile_definition* profile =
        reinterpret_cast<const msg_process_profile_definition*>(msg->profile);
    msg->msg_type = fpcBs_MakeOfType(&fopMsg_MSG_TYPE);
    msg->msg_methods = profile->own_methods;
    fopDwTg_Init(&msg->draw_tag, msg);
    if (const fopMsg_prm_class* data = static_cast<const fopMsg_prm_class*>(msg->append)) {
      msg->talk_actor = data->talk_actor;
      msg->pos = data->pos;
      msg->msg_no = data->msg_no;
      msg->msg_param = data->msg_param;
      msg->msg_extra = data->msg_extra;
    }
  }
  const s32 result = fpcMtd_Create(msg->msg_methods, msg);
  if (result == 4) {
    fopDwTg_ToDrawQ(&msg->draw_tag, fpcLf_GetPriority(msg));
  }
  return result;
}

s32 fopMsg_Delete(void* object) {
  msg_class* msg = static_cast<msg_class*>(object);
  const s32 result = fpcMtd_Delete(msg->msg_methods, msg);
  fopDwTg_DrawQTo(&msg->draw_tag);
  return result;
}

s32 fopMsg_Execute(void* object) {
  msg_class* msg = static_cast<msg_class*>(object);
  if (dScnPly_c::pauseTimer != 0) {
    return 1;
  }
  return fpcMtd_Execute(msg->msg_methods, msg);
}

s32 fopMsg_IsDelete(void* object) {
  msg_class* msg = static_cast<msg_class*>(object);
  const s32 result = fpcMtd_IsDelete(msg->msg_methods, msg);
  if (result == 1) {
    fopDwTg_DrawQTo(&msg->draw_tag);
  }
  return result;
}

s32 fopMsg_Draw(void* object) {
  msg_class* msg = static_cast<msg_class*>(object);
  return fpcMtd_Method(msg->msg_methods->mpDrawFunc, msg);
}
