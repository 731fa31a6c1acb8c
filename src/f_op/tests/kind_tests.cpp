#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_object.h"
#include "d/d_s_play.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_camera.h"
#include "f_op/f_op_camera_mng.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_kankyo.h"
#include "f_op/f_op_kankyo_mng.h"
#include "f_op/f_op_msg.h"
#include "f_op/f_op_msg_mng.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_node_req.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "vesk/mods/svc/actor.hpp"
#include "vesk/settings/settings.hpp"
#include "world.hpp"

using namespace fop_test;

namespace {

constexpr s16 kCamera = 970;
constexpr s16 kKankyo = 971;
constexpr s16 kMsg = 972;
constexpr s16 kMsgObject = 973;
constexpr s16 kPlainLeaf = 974;
constexpr s16 kEnvse = fpcNm_ENVSE_e;

struct Counts {
  std::vector<s32> createResults;  // consumed per create; 4 when empty
  std::vector<std::string> events;
};
Counts& counts() {
  static Counts c;
  return c;
}

std::string name_of(void* process) { return std::to_string(static_cast<base_process_class*>(process)->proc_name); }

s32 own_create(void*) {
  Counts& c = counts();
  if (c.createResults.empty()) {
    return 4;
  }
  const s32 result = c.createResults.front();
  c.createResults.erase(c.createResults.begin());
  return result;
}
s32 own_execute(void* p) {
  counts().events.push_back("execute:" + name_of(p));
  return 1;
}
s32 own_draw(void* p) {
  counts().events.push_back("draw:" + name_of(p));
  return 1;
}
s32 own_delete(void*) { return 1; }
s32 own_is_delete(void*) { return 1; }

leafdraw_method_class sOwn = {{own_create, own_delete, own_execute, own_is_delete}, own_draw};

camera_process_profile_definition sCamera = {
    {0, 3, 0xFFFD, kCamera, &g_fpcLf_Method, sizeof(camera_class), 0, 0, &g_fopVw_Method},
    12,
    &g_fopCam_Method,
    7,
    &sOwn};
kankyo_process_profile_definition sKankyo = {
    {0, 4, 0xFFFD, kKankyo, &g_fpcLf_Method, sizeof(kankyo_class), 0, 0, &g_fopKy_Method}, 13, &sOwn};
kankyo_process_profile_definition sEnvse = {
    {0, 4, 0xFFFD, kEnvse, &g_fpcLf_Method, sizeof(kankyo_class), 0, 0, &g_fopKy_Method}, 14, &sOwn};
msg_process_profile_definition sMsg = {
    {0, 5, 0xFFFD, kMsg, &g_fpcLf_Method, sizeof(msg_class), 0, 0, &g_fopMsg_Method}, 15, &sOwn};
msg_process_profile_definition sMsgObject = {
    {0, 5, 0xFFFD, kMsgObject, &g_fpcLf_Method, sizeof(dMsgObject_c), 0, 0, &g_fopMsg_Method}, 16, &sOwn};
leaf_process_profile_definition sPlainLeaf = {
    {0, 6, 0xFFFD, kPlainLeaf, &g_fpcLf_Method, sizeof(leafdraw_class), 0, 0, &sOwn}, 17};

void publish_kinds(bool on) {
  using vesk::mods::svc::actor_impl::publish_profile;
  publish_profile(kCamera, on ? &sCamera.base : nullptr);
  publish_profile(kKankyo, on ? &sKankyo.base : nullptr);
  publish_profile(kEnvse, on ? &sEnvse.base : nullptr);
  publish_profile(kMsg, on ? &sMsg.base : nullptr);
  publish_profile(kMsgObject, on ? &sMsgObject.base : nullptr);
  publish_profile(kPlainLeaf, on ? &sPlainLeaf.base : nullptr);
}

template <class T>
T* place(u32 id) {
  step_until([id] { return fpcEx_IsExist(id) == 1; });
  return static_cast<T*>(fpcEx_SearchByID(id));
}

u32 request(s16 name) { return fpcSCtRq_Request(fpcLy_RootLayer(), name, nullptr, nullptr, nullptr); }

class ProcessKinds : public KindTest {
 protected:
  void SetUp() override {
    KindTest::SetUp();
    publish_kinds(true);
    counts() = Counts{};
    dComIfGp_offPauseFlag();
    dComIfGp_offHeapLockFlag();
    dScnPly_c::pauseTimer = 0;
    dScnPly_c::nextPauseTimer = 0;
  }
  void TearDown() override {
    dComIfGp_offPauseFlag();
    dScnPly_c::pauseTimer = 0;
    dComIfGp_setMsgObjectClass(nullptr);
    KindTest::TearDown();
    publish_kinds(false);
  }
  SettingsScope mSettings;
};

bool executes(base_process_class* process) {
  counts().events.clear();
  fpcM_Execute(process);
  return counts().events == std::vector<std::string>{"execute:" + name_of(process)};
}

bool draws(base_process_class* process) {
  counts().events.clear();
  fpcM_Draw(process);
  return counts().events == std::vector<std::string>{"draw:" + name_of(process)};
}

}  // namespace

TEST_F(ProcessKinds, KindsJoinTheDrawQueueInTheStepTheirCreateCompletes) {
  struct Case {
    s16 name;
    s16 priority;
  };
  for (const Case c : {Case{kCamera, 12}, Case{kKankyo, 13}, Case{kMsg, 15}}) {
    counts().createResults = {0, 0};
    const u32 id = request(c.name);
    step();
    ASSERT_EQ(g_fpcCtTg_Queue.count, 1) << c.name;
    EXPECT_EQ(g_fopDwTg_Queue.lists[c.priority].count, 0) << c.name;
    step();
    EXPECT_EQ(g_fopDwTg_Queue.lists[c.priority].count, 0) << c.name;
    step();
    ASSERT_TRUE(fpcEx_IsExist(id)) << c.name;
    EXPECT_EQ(g_fopDwTg_Queue.lists[c.priority].count, 1) << c.name;
    EXPECT_EQ(g_fopDwTg_Queue.lists[c.priority].first->object, &g_fopDwTg_Queue.lists[c.priority]);
    fpcM_Delete(fpcEx_SearchByID(id));
    step_until([] { return g_fpcDtTg_Queue.count == 0; });
    EXPECT_EQ(g_fopDwTg_Queue.lists[c.priority].count, 0) << c.name;
  }
}

TEST_F(ProcessKinds, ViewsTakeTheirTableAndParameterFromTheProfile) {
  u32* data = static_cast<u32*>(cMl::memalignB(-4, sizeof(u32)));
  *data = 0xCAFE;
  camera_class* camera = place<camera_class>(fopCamM_Create(0, kCamera, data));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->view_methods, &g_fopCam_Method);
  EXPECT_EQ(camera->view_param, 7);
  EXPECT_EQ(camera->camera_methods, &sOwn);
  EXPECT_EQ(fopCamM_GetParam(camera), 0xCAFEu);
}

TEST_F(ProcessKinds, EachKindPausesInItsOwnWay) {
  camera_class* camera = place<camera_class>(request(kCamera));
  kankyo_class* kankyo = place<kankyo_class>(request(kKankyo));
  kankyo_class* envse = place<kankyo_class>(request(kEnvse));
  msg_class* msg = place<msg_class>(request(kMsg));
  ASSERT_TRUE(camera && kankyo && envse && msg);

  struct Case {
    const char* what;
    bool pauseFlag;
    s8 pauseTimer;
    bool camera, kankyo, envse, msg;
  };
  const Case cases[] = {
      {"running", false, 0, true, true, true, true},
      {"pause flag", true, 0, false, false, true, true},
      {"pause timer", false, 3, false, false, false, false},
      {"both", true, 2, false, false, false, false},
  };
  for (const Case& c : cases) {
    c.pauseFlag ? dComIfGp_onPauseFlag() : dComIfGp_offPauseFlag();
    dScnPly_c::pauseTimer = c.pauseTimer;
    EXPECT_EQ(executes(camera), c.camera) << c.what;
    EXPECT_EQ(executes(kankyo), c.kankyo) << c.what;
    EXPECT_EQ(executes(envse), c.envse) << c.what;
    EXPECT_EQ(executes(msg), c.msg) << c.what;
  }
  // A skipped message process still reports success.
  dScnPly_c::pauseTimer = 1;
  EXPECT_EQ(fopMsg_Execute(msg), 1);
  EXPECT_EQ(fopKy_Execute(kankyo), 0);
  EXPECT_EQ(fopCam_Execute(camera), 0);

  // Drawing: cameras and environment processes stop under the pause flag, messages do not.
  dScnPly_c::pauseTimer = 0;
  dComIfGp_onPauseFlag();
  EXPECT_FALSE(draws(camera));
  EXPECT_EQ(fopCam_Draw(camera), 1);
  EXPECT_FALSE(draws(kankyo));
  EXPECT_EQ(fopKy_Draw(kankyo), 0);
  EXPECT_TRUE(draws(msg));
  dComIfGp_offPauseFlag();
  EXPECT_TRUE(draws(camera));
  EXPECT_TRUE(draws(kankyo));
}

TEST_F(ProcessKinds, TheFlyCameraWithItsEventLockRunsAndHoldsTheGame) {
  camera_class* camera = place<camera_class>(request(kCamera));
  ASSERT_NE(camera, nullptr);
  vesk::GameSettings& game = vesk::getSettings().game;
  game.debugFlyCam.setValue(true);
  game.debugFlyCamLockEvents.setValue(true);
  dComIfGp_onPauseFlag();
  dScnPly_c::pauseTimer = 4;
  EXPECT_TRUE(executes(camera));
  EXPECT_EQ(dScnPly_c::nextPauseTimer, 1);
  // Without the lock the fly camera pauses like any camera.
  game.debugFlyCamLockEvents.setValue(false);
  dScnPly_c::nextPauseTimer = 0;
  EXPECT_FALSE(executes(camera));
  EXPECT_EQ(dScnPly_c::nextPauseTimer, 0);
  game.debugFlyCam.setValue(false);
}

TEST_F(ProcessKinds, PauseTimerCountsDownAndHonoursNoHitStun) {
  dScnPly_c::setPauseTimer(3);
  EXPECT_EQ(dScnPly_c::calcPauseTimer(), 3);
  EXPECT_EQ(dScnPly_c::calcPauseTimer(), 2);
  EXPECT_EQ(dScnPly_c::calcPauseTimer(), 1);
  EXPECT_EQ(dScnPly_c::calcPauseTimer(), 0);
  EXPECT_EQ(dScnPly_c::calcPauseTimer(), 0);
  vesk::getSettings().game.noHitStun.setValue(true);
  dScnPly_c::setPauseTimer(6);
  EXPECT_EQ(dScnPly_c::calcPauseTimer(), 0);
  vesk::getSettings().game.noHitStun.setValue(false);
}

TEST_F(ProcessKinds, EnvironmentCreateDataAndTheKindCheck) {
  fopKyM_prm_class* append = fopKyM_CreateAppend();
  ASSERT_NE(append, nullptr);
  EXPECT_EQ(append->scale, cXyz(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(append->pos, cXyz(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(append->param, 0);
  cMl::free(append);

  const cXyz pos(1.0f, 2.0f, 3.0f);
  kankyo_class* kankyo = place<kankyo_class>(fopKyM_create(kKankyo, 42, &pos, nullptr, nullptr));
  ASSERT_NE(kankyo, nullptr);
  EXPECT_EQ(kankyo->pos, pos);
  EXPECT_EQ(kankyo->scale, cXyz(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(kankyo->param, 42);
  EXPECT_EQ(fopKyM_IsKy(kankyo), 1);

  const cXyz scale(2.0f, 2.0f, 2.0f);
  base_process_class* fast = fopKyM_fastCreate(kKankyo, 7, nullptr, &scale, nullptr);
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(static_cast<kankyo_class*>(fast)->scale, scale);
  EXPECT_EQ(static_cast<kankyo_class*>(fast)->param, 7);

  msg_class* msg = place<msg_class>(request(kMsg));
  base_process_class* leaf = place<base_process_class>(request(kPlainLeaf));
  EXPECT_EQ(fopKy_IsKankyo(msg), 0);
  EXPECT_EQ(fopKy_IsKankyo(leaf), 0) << "a block too small for the slot";
  EXPECT_EQ(fopKyM_Delete(kankyo), 1);
}

TEST_F(ProcessKinds, PillarsOfWaterAreProcessesAndPillarsOfMagmaAreEffects) {
  const cXyz pos(5.0f, 6.0f, 7.0f);
  const s32 before = g_fpcCtTg_Queue.count;
  EXPECT_EQ(fopKyM_createMpillar(&pos, 3.0f), 0xFFFFFFFFu);
  EXPECT_EQ(g_fpcCtTg_Queue.count, before);

  const u32 id = fopKyM_createWpillar(&pos, 3.0f, 9);
  ASSERT_NE(id, 0xFFFFFFFFu);
  ASSERT_EQ(g_fpcCtTg_Queue.count, before + 1);
  auto* filed = static_cast<standard_create_request_class*>(
      reinterpret_cast<create_tag_class*>(g_fpcCtTg_Queue.last)->data);
  EXPECT_EQ(filed->proc_name, fpcNm_WPILLAR_e);
  const auto* data = static_cast<const fopKyM_prm_class*>(filed->append);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->pos, pos);
  EXPECT_EQ(data->scale, cXyz(3.0f, 3.0f, 3.0f));
  EXPECT_EQ(data->param, 9);
}

TEST_F(ProcessKinds, MessageCreateDataReachesTheProcess) {
  const cXyz pos(1.0f, 1.5f, 2.0f);
  const u32 no = 0x1234;
  const u32 param = 77;
  msg_class* msg = place<msg_class>(fopMsgM_create(kMsg, nullptr, &pos, &no, &param, nullptr));
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->pos, pos);
  EXPECT_EQ(msg->msg_no, no);
  EXPECT_EQ(msg->msg_param, param);
  EXPECT_EQ(msg->msg_extra, -1);
  EXPECT_EQ(fopMsgM_SearchByID(msg->id), msg);

  const u32 id = fop_Timer_create(kMsg, 3, 600, 1, 2, 10.0f, 20.0f, 30.0f, 40.0f, nullptr);
  ASSERT_NE(id, 0xFFFFFFFFu);
  auto* filed = static_cast<standard_create_request_class*>(
      reinterpret_cast<create_tag_class*>(g_fpcCtTg_Queue.last)->data);
  const auto* data = static_cast<const fopMsg_prm_timer*>(filed->append);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->msg_extra, -1);
  EXPECT_EQ(data->talk_actor, nullptr);
  EXPECT_EQ(data->mode, 3u);
  EXPECT_EQ(data->limit_time, 600u);
  EXPECT_EQ(data->timer_type, 1);
  EXPECT_EQ(data->icon_type, 2);
  EXPECT_EQ(data->screen[3], 40.0f);
  msg_class* timer = place<msg_class>(id);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->msg_extra, -1);
  // The create data went with the finished create.
  EXPECT_EQ(fopMsgM_GetAppend(timer), nullptr);
  EXPECT_EQ(fopMsgM_Delete(timer), 1);
}

TEST_F(ProcessKinds, MessageProcessesMoveIntoTheStageScenesLayer) {
  ASSERT_EQ(fopScnM_CreateReq(kSceneA, 0x7FFF, 0, nullptr), 1);
  ASSERT_TRUE(step_until([] { return find(kSceneA) != nullptr; }));
  scene_class* stage = static_cast<scene_class*>(find(kSceneA));
  dStage_roomControl_c::mProcID = stage->id;
  msg_class* msg = place<msg_class>(request(kMsg));
  ASSERT_NE(msg, nullptr);
  fopMsgM_setStageLayer(msg);
  step();
  EXPECT_EQ(msg->layer_tag.layer, &stage->layer);
  dStage_roomControl_c::mProcID = 0xFFFFFFFF;
}

namespace {

class MessageSet : public ProcessKinds {
 protected:
  void SetUp() override {
    ProcessKinds::SetUp();
    object = place<dMsgObject_c>(request(kMsgObject));
    ASSERT_NE(object, nullptr);
    object->mStatus = 1;
    dComIfGp_setMsgObjectClass(object);
    fopMsgM_setMessageID(object->id);
    actor.eye_pos.set(4.0f, 5.0f, 6.0f);
  }
  void TearDown() override {
    fopMsgM_setMessageID(0xFFFFFFFF);
    g_MsgObject_HIO_c = dMsgObject_HIO_c{};
    dMeter2Info_setMeterClass(nullptr);
    ProcessKinds::TearDown();
  }
  dMsgObject_c* object = nullptr;
  fopAc_ac_c actor{};
};

}  // namespace

TEST_F(MessageSet, TheThreeArgumentFormAsksTheIdleObject) {
  dComIfGp_setMesgAnimeTagInfo(3);
  dComIfGp_setMesgCameraTagInfo(4);
  EXPECT_EQ(fopMsgM_messageSet(0x500, &actor, 1000), object->id);
  EXPECT_EQ(object->msg_no, 0x500u);
  EXPECT_EQ(object->msg_param, 1000u);
  EXPECT_EQ(object->talk_actor, &actor);
  EXPECT_EQ(object->pos, actor.eye_pos);
  EXPECT_TRUE(object->mTalkRequested);
  EXPECT_EQ(object->mMessageID, 0x500u);
  EXPECT_EQ(dComIfGp_getMesgAnimeTagInfo(), 0);
  EXPECT_EQ(dComIfGp_getMesgCameraTagInfo(), 0);

  g_MsgObject_HIO_c.mTestMode = 1;
  g_MsgObject_HIO_c.mTestMessageNo = 0x999;
  EXPECT_EQ(fopMsgM_messageSet(0x501, nullptr, 1000), object->id);
  EXPECT_EQ(object->msg_no, 0x999u);
  EXPECT_EQ(object->pos, cXyz(0.0f, 0.0f, 0.0f));
}

TEST_F(MessageSet, ABusyObjectTakesNothing) {
  object->mStatus = 2;
  object->msg_no = 11;
  EXPECT_EQ(fopMsgM_messageSet(0x500, &actor, 1000), 0u);
  EXPECT_EQ(fopMsgM_messageSet(0x500, 1000), 0u);
  EXPECT_EQ(fopMsgM_messageSetDemo(0x500), 0u);
  EXPECT_EQ(object->msg_no, 11u);
  EXPECT_FALSE(object->mTalkRequested);
  EXPECT_FALSE(object->mDemoRequested);
  // No object at all.
  fopMsgM_setMessageID(0xFFFFFFFF);
  EXPECT_EQ(fopMsgM_messageSet(0x500, 1000), 0u);
}

TEST_F(MessageSet, TheHeapLockRefusesAllButTheMessageModes) {
  // The lock byte itself: users 7 and 8 of the setter take sub-heaps and make it read 5.
  u8& lock = dComIfGp_getPlay().mItem.mHeapLockFlag;
  for (u8 flag : {1, 2, 3, 5}) {
    lock = flag;
    EXPECT_EQ(fopMsgM_messageSet(0x10, 1000), object->id) << int(flag);
  }
  for (u8 flag : {4, 6, 7, 8, 9}) {
    lock = flag;
    EXPECT_EQ(fopMsgM_messageSet(0x10, 1000), 0xFFFFFFFFu) << int(flag);
  }
  // An emphasised button on the meter is removed first, which frees the lock.
  dMeter2_c meter{};
  meter.mEmphasisButton = 3;
  dMeter2Info_setMeterClass(&meter);
  lock = 8;
  EXPECT_EQ(fopMsgM_messageSet(0x10, 1000), object->id);
  EXPECT_EQ(meter.mEmphasisButton, 0);
}

TEST_F(MessageSet, TheTwoArgumentFormAndTheDemoForm) {
  object->mStatus = 15;
  object->talk_actor = &actor;
  EXPECT_EQ(fopMsgM_messageSet(0x20, 5), object->id);
  EXPECT_EQ(object->msg_no, 0x20u);
  EXPECT_EQ(object->talk_actor, nullptr);
  EXPECT_FALSE(object->mTalkRequested) << "status 15 only takes the fields";

  object->mStatus = 1;
  object->mTalkPartner = &actor;
  EXPECT_EQ(fopMsgM_messageSet(0x21, 6), object->id);
  EXPECT_EQ(object->mTalkPartner, nullptr);
  EXPECT_TRUE(object->mTalkRequested);
  EXPECT_EQ(object->mSelectMessageID, 6u);

  object->mFlowGroupActive = true;
  EXPECT_EQ(fopMsgM_messageSetDemo(0x22), object->id);
  EXPECT_FALSE(object->mFlowGroupActive);
  EXPECT_TRUE(object->mDemoMessage);
  EXPECT_TRUE(object->mTalkRequested);
  EXPECT_EQ(object->msg_param, 1000u);
}

TEST(fopMsgM, ValueIncreaseCurves) {
  struct Case {
    s32 max, value;
    u8 curve;
    f32 expected;
  };
  const Case cases[] = {
      {0, 5, 0, 1.0f},   {10, 15, 0, 1.0f}, {10, -3, 2, 0.0f}, {10, 5, 3, -1.0f}, {10, 5, 0, 0.25f},
      {10, 5, 2, 0.5f},  {10, 5, 9, 0.5f},  {10, 0, 1, 0.0f},  {10, 10, 4, 1.0f}, {10, 5, 6, 1.0f},
      {10, 10, 5, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(fopMsgM_valueIncrease(c.max, c.value, c.curve), c.expected, 1e-3f)
        << c.max << " " << c.value << " " << int(c.curve);
  }
  EXPECT_NEAR(fopMsgM_valueIncrease(100, 25, 1), 0.5f, 1e-3f);
}

TEST(fopMsgM, ItemNumbersOfTheTable) {
  EXPECT_EQ(fopMsgM_itemNumIdx(0), 64);
  EXPECT_EQ(fopMsgM_itemNumIdx(7), 255);
  EXPECT_EQ(fopMsgM_itemNumIdx(19), 144);
  EXPECT_EQ(fopMsgM_itemNumIdx(23), 75);
  EXPECT_EQ(fopMsgM_itemNumIdx(24), 255);
  EXPECT_EQ(fopMsgM_itemNumIdx(255), 255);
}

TEST_F(ProcessKinds, MessageHeapsLiveInTheirParent) {
  JKRExpHeap* parent = JKRExpHeap::create(0x10000, nullptr, false);
  ASSERT_NE(parent, nullptr);
  JKRExpHeap* heap = fopMsgM_createExpHeap(0x4000, parent);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap->getParent(), parent);
  fopMsgM_destroyExpHeap(heap);
  parent->destroy();
}
