#include "msg_rig.h"

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_meter2_info.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_msg_mng.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_delete_tag.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_priority.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "m_Do/m_Do_controller_pad.h"
#include "testing/heap_arena.hpp"

namespace msg_rig {

namespace {

void on_sound(JAISoundID id, const Vec* pos, u32, s8, f32 pitch, f32 volume, f32 pan, f32 surround, u8) {
  const u8* bytes = id.bytes();
  sound_starts().push_back({{bytes[0], bytes[1], bytes[2], bytes[3]}, pos != nullptr, pitch, volume, pan, surround});
}

s32 execute_one(void* process, void*) { return fpcM_Execute(process); }

// The play scene's layer stands in: its lists reach the message object's line.
layer_class l_sceneLayer;
node_list_class l_sceneLists[16];

// The framework once per process (another rig of this program may have started it already), with
// a process heap of the rig's own that lives as long as the process.
void start_framework() {
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  testing_support::root_heap();
  if (fpcLy_LayerList()->count == 0) {
    fpcM_Init();
    fopDwTg_CreateQueue();
  }
  fpcLy_Create(&l_sceneLayer, nullptr, l_sceneLists, 16);
  static JKRExpHeap* processHeap = JKRExpHeap::create(0x100000, JKRHeap::getRootHeap(), false);
  cMl::init(processHeap);
}

Q4SeMgr* l_se = nullptr;
Q4SeqMgr* l_seq = nullptr;
Q4StatusMgr* l_status = nullptr;
Q4SpeechMgr2* l_speech = nullptr;

}  // namespace

std::vector<SoundStart>& sound_starts() {
  static std::vector<SoundStart> starts;
  return starts;
}

std::vector<u8> write_messages(const std::vector<Message>& messages, u8 encoding) {
  testing_support::BmgWriter writer;
  writer.encoding = encoding;
  writer.entry_size = 20;
  writer.with_mid1 = true;
  for (const Message& m : messages) {
    writer.texts.push_back(m.text);
    testing_support::BmgEntryAttributes attributes;
    attributes.id = m.id;
    attributes.window_kind = m.windowKind;
    attributes.camera = m.camera;
    attributes.output_type = m.outputType;
    attributes.voice_type = m.voiceType;
    attributes.first_voice = m.firstVoice;
    attributes.event_label = m.eventLabel;
    attributes.alignment = m.alignment;
    attributes.anime = m.anime;
    attributes.face_anime = m.faceAnime;
    attributes.position = m.position;
    writer.attributes.push_back(attributes);
    writer.ids.push_back(m.id);
  }
  return writer.write();
}

void MsgRig::SetUp() {
  SaveTest::SetUp();
  vesk::config::Register(vesk::getSettings().game.instantText);
  vesk::getSettings().game.instantText.setValue(false);
  vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
  vesk::getSettings().game.enableMirrorMode.setValue(false);
  start_framework();
  fpcLy_SetCurrentLayer(fpcLy_RootLayer());
  msgHeap = JKRExpHeap::create(0x80000, JKRHeap::getRootHeap(), false);
  heap2D = JKRExpHeap::create(0x80000, JKRHeap::getRootHeap(), false);
  dComIfGp_setMsgExpHeap(msgHeap);
  dComIfGp_setExpHeap2D(heap2D);
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
  dComIfGp_getPlay().mItem.mSubHeapLockFlag[0] = 0;
  dComIfGp_getPlay().mItem.mSubHeapLockFlag[1] = 0;
  dComIfGp_getPlay().mItem.mSubExpHeap2D[0] = nullptr;
  dComIfGp_getPlay().mItem.mSubExpHeap2D[1] = nullptr;
  dComIfGp_offCameraAttentionStatus(0, 0xFFFFFFFF);
  dComIfGp_getPlay().mPlayerInfoCameraID = 0;
  dComIfGp_offPauseFlag();
  dMeter2Info_Initialize();
  g_MsgObject_HIO_c = dMsgObject_HIO_c{};
  dDemo_c::m_control.setSuspend(0);
  sound_starts().clear();
  Q4SeMgr::sStartListener = on_sound;
  l_se = new Q4SeMgr();
  l_seq = new Q4SeqMgr();
  l_status = new Q4StatusMgr();
  l_speech = new Q4SpeechMgr2();
  for (auto& pad : mDoCPd_c::m_cpadInfo) {
    pad.mTrigger = 0;
    pad.mHold = 0;
  }
  setMessages({{1, 0}, {2, 0}});
}

void MsgRig::TearDown() {
  destroy();
  delete l_speech;
  delete l_status;
  delete l_seq;
  delete l_se;
  l_speech = nullptr;
  l_seq = nullptr;
  l_status = nullptr;
  l_se = nullptr;
  Q4SeMgr::sStartListener = nullptr;
  dMeter2Info_setMsgResource(nullptr, 0);
  dComIfGp_setMsgExpHeap(nullptr);
  dComIfGp_setExpHeap2D(nullptr);
  dComIfGp_getPlay().mItem.mSubExpHeap2D[0] = nullptr;
  dComIfGp_getPlay().mItem.mSubExpHeap2D[1] = nullptr;
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
  heap2D->destroy();
  msgHeap->destroy();
  JKRHeap::getRootHeap()->becomeCurrentHeap();
  SaveTest::TearDown();
}

void MsgRig::setMessages(const std::vector<Message>& messages, u8 encoding) {
  messageFile = write_messages(messages, encoding);
  dMeter2Info_setMsgResource(messageFile.data(), static_cast<u32>(messageFile.size()));
}

dMsgObject_c* MsgRig::create() {
  // The profile is named here so that the program links it.
  (void)&g_profile_MSG_OBJECT;
  const u32 id = fpcSCtRq_Request(&l_sceneLayer, fpcNm_MSG_OBJECT_e, nullptr, nullptr, nullptr);
  for (int i = 0; i < 10 && fpcEx_IsExist(id) != 1; ++i) {
    step();
  }
  object = static_cast<dMsgObject_c*>(fpcEx_SearchByID(id));
  if (object != nullptr) {
    fopMsgM_setMessageID(object->id);
  }
  return object;
}

void MsgRig::destroy() {
  if (object == nullptr) {
    return;
  }
  const u32 id = object->id;
  fpcM_Delete(object);
  for (int i = 0; i < 10 && (fpcEx_IsExist(id) == 1 || g_fpcDtTg_Queue.count != 0); ++i) {
    step();
  }
  object = nullptr;
  fopMsgM_setMessageID(0xFFFFFFFF);
}

StepRecord MsgRig::step() {
  mDoCPd_c::m_cpadInfo[0].mTrigger = mPress;
  mDoCPd_c::m_cpadInfo[0].mHold = mHold | mPress;
  const size_t before = sound_starts().size();
  fpcDt_Handler();
  fpcPi_Handler();
  fpcCt_Handler();
  fpcEx_Handler(execute_one);
  mPress = 0;
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
  StepRecord record;
  record.status = object != nullptr ? object->mStatus : 0;
  record.sounds.assign(sound_starts().begin() + static_cast<std::ptrdiff_t>(before), sound_starts().end());
  record.textCount = l_speech != nullptr ? l_speech->getTextCount() : 0;
  record.bgmStatus = l_seq != nullptr ? l_seq->getBgmStatus() : 0;
  return record;
}

bool MsgRig::stepUntil(u16 status, int bound) {
  for (int i = 0; i < bound; ++i) {
    if (object != nullptr && object->mStatus == status) {
      return true;
    }
    step();
  }
  return object != nullptr && object->mStatus == status;
}

bool talk_ducks_music() { return Q4SeqMgr::getInstance()->talkFader.goal() == 0.5f; }

void talk_out() { Q4StatusMgr::getInstance()->talkOut(); }

}  // namespace msg_rig
