#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "JMessage/resource.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "d/actor/d_a_obj_ssitem.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_save.h"
#include "f_op/f_op_msg_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "f_pc/f_pc_executor.h"
#include "m_Do/m_Do_ext_heap.h"
#include "msg_rig.h"
#include "testing/log_capture.hpp"
#include "vesk/input/menu_pointer.hpp"
#include "vesk/mods/svc/actor.hpp"

namespace {

using msg_rig::MsgRig;
using msg_rig::StepRecord;

std::array<u8, 4> sound_id(u32 id) {
  return {static_cast<u8>(id >> 24), static_cast<u8>(id >> 16), static_cast<u8>(id >> 8), static_cast<u8>(id)};
}

// The sound ids a step started, as numbers.
std::vector<u32> sounds_of(const StepRecord& record) {
  std::vector<u32> ids;
  for (const msg_rig::SoundStart& s : record.sounds) {
    ids.push_back((u32(s.id[0]) << 24) | (u32(s.id[1]) << 16) | (u32(s.id[2]) << 8) | s.id[3]);
  }
  return ids;
}

// A window whose choice closing ends when the test says.
class HeldWindow : public dMsgScrnBase_c {
 public:
  bool selectAnimeEnd() override { return endNow; }
  bool endNow = false;
};

class MsgObject : public MsgRig {
 protected:
  void SetUp() override {
    MsgRig::SetUp();
    vesk::menu_pointer::internal::reset();
  }

  jmessage_tReference& reference() { return *object->mReference; }

  // Asks for a message as an actor's talk and runs it to typing.
  void openTalk(u32 id) {
    ASSERT_NE(fopMsgM_messageSet(id, 1000), 0u);
    dComIfGp_onCameraAttentionStatus(0, 4);
    ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OUTNOW));
  }
};

TEST_F(MsgObject, CreateRegistersTheObjectOnTheMessageHeap) {
  JKRHeap* before = mDoExt_getCurrentHeap();
  const s32 freeBefore = msgHeap->getTotalFreeSize();
  ASSERT_NE(create(), nullptr);
  EXPECT_EQ(dComIfGp_getMsgObjectClass(), object);
  EXPECT_EQ(mDoExt_getCurrentHeap(), before) << "the previous heap is current again";
  EXPECT_LT(msgHeap->getTotalFreeSize(), freeBefore) << "the text engine lives on the message heap";

  const process_profile_definition* profile = fpcPf_Get(fpcNm_MSG_OBJECT_e);
  ASSERT_NE(profile, nullptr);
  const msg_process_profile_definition* msgProfile = reinterpret_cast<const msg_process_profile_definition*>(profile);
  EXPECT_EQ(profile->layer, -3);
  EXPECT_EQ(profile->list, 12);
  EXPECT_EQ(static_cast<s16>(profile->list_priority), -3);
  EXPECT_EQ(msgProfile->draw_priority, 770);
  EXPECT_EQ(msgProfile->own_methods->mpIsDeleteFunc(object), 1);

  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_WAIT);
  EXPECT_EQ(object->mActor, object);
  EXPECT_EQ(object->mMessageID, 1000u);
  EXPECT_EQ(object->mRequestID, 1000u);
  EXPECT_EQ(object->mSelectMessageID, 1000u);
  EXPECT_EQ(object->mOutputType, 255);
  EXPECT_EQ(object->mOutputTypeRequest, 255);
  EXPECT_EQ(object->mInsectItemNo, 192);
  EXPECT_EQ(object->mSmellType, 255);
  EXPECT_EQ(object->mProcessID, 0xFFFFFFFFu);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(object->mBombBagID[i], 255);
  }
  EXPECT_EQ(object->mControl, reinterpret_cast<jmessage_tControl*>(dDemo_c::m_mesgControl));
  EXPECT_EQ(object->mGroup, 0);
  EXPECT_EQ(object->mMsgData, dMeter2Info_getMsgResource());
  ASSERT_NE(object->mResContainer, nullptr);
  EXPECT_NE(object->mResContainer->Get_groupID(0), nullptr) << "group 0 is parsed at create";
  EXPECT_EQ(object->mReference->getStatusPtr(), &object->mStatus);
  EXPECT_FLOAT_EQ(g_MsgObject_HIO_c.mTextBoxScale, 1.2f);
}

TEST_F(MsgObject, TheTextBoxScaleFollowsTheLanguage) {
  boot("KQ4J77");
  ASSERT_NE(create(), nullptr);
  EXPECT_FLOAT_EQ(g_MsgObject_HIO_c.mTextBoxScale, 1.1f);
}


TEST_F(MsgObject, MessageSetAsksTheWaitingObject) {
  fopAc_ac_c partner{};
  fopAc_ac_c speaker{};
  speaker.eye_pos.set(1.0f, 2.0f, 3.0f);
  ASSERT_NE(create(), nullptr);
  struct Case {
    u8 lock;
    u16 status;
    bool actorForm;
    u32 expected;  // 0 none; 1 the object's id; 2 refused
    bool asked;
  } cases[] = {
      {4, 1, false, 2, false}, {6, 1, false, 2, false}, {0, 15, false, 1, false},
      {0, 1, false, 1, true},  {0, 1, true, 1, true},   {0, 2, true, 0, false},
  };
  for (const Case& c : cases) {
    dComIfGp_getPlay().mItem.mHeapLockFlag = c.lock;
    object->mStatus = c.status;
    object->mTalkRequested = false;
    object->mTalkPartner = &partner;
    object->msg_no = 0;
    const u32 answer = c.actorForm ? fopMsgM_messageSet(7, &speaker, 9) : fopMsgM_messageSet(7, 9);
    const u32 expected = c.expected == 1 ? object->id : (c.expected == 2 ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(answer, expected) << int(c.lock) << " " << c.status;
    EXPECT_EQ(object->mTalkRequested, c.asked) << int(c.lock) << " " << c.status;
    if (c.expected == 1) {
      EXPECT_EQ(object->msg_no, 7u);
      EXPECT_EQ(object->msg_param, 9u);
    }
    if (c.asked) {
      EXPECT_EQ(object->mMessageID, 7u);
      EXPECT_EQ(object->mSelectMessageID, 9u);
      EXPECT_EQ(object->mTalkPartner, c.actorForm ? &partner : nullptr);
    }
  }
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
  object->mStatus = 1;
  g_MsgObject_HIO_c.mTestMode = 1;
  g_MsgObject_HIO_c.mTestMessageNo = 2;
  EXPECT_EQ(fopMsgM_messageSet(7, &speaker, 1000), object->id);
  EXPECT_EQ(object->mMessageID, 2u) << "test mode 1 shows the test message";
  EXPECT_EQ(object->pos, speaker.eye_pos);
  destroy();
  EXPECT_EQ(fopMsgM_messageSet(7, 1000), 0u) << "no message object";
}

// The main road of a talk: wait, open, type, page wait, wait for the flow, finish, close, delete.
TEST_F(MsgObject, TheStatusWalkOfATalk) {
  setMessages({{1, 0, 0, "ab\ncd\nef\ngh\nij"}});
  ASSERT_NE(create(), nullptr);
  ASSERT_NE(fopMsgM_messageSet(1, 1000), 0u);
  // Waits while neither the talk camera, nor the camera cancel, nor the pause lets it open.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT);
  }
  EXPECT_EQ(object->mScrnDraw, nullptr);
  dComIfGp_onCameraAttentionStatus(0, 4);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT) << "the request is handed to the control";
  EXPECT_NE(object->mScrnDraw, nullptr) << "the message's start made the window";
  EXPECT_NE(object->mOutFont, nullptr);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 5) << "the talk took a 2D sub-heap";
  EXPECT_EQ(object->mTalkHeap, dComIfGp_getSubHeap2D(7));
  StepRecord opened = step();
  EXPECT_EQ(opened.status, dMsgObject_c::STATUS_OPEN);
  ASSERT_EQ(opened.sounds.size(), 1u);
  EXPECT_EQ(opened.sounds[0].id, sound_id(0x61));
  EXPECT_FALSE(opened.sounds[0].positioned);
  EXPECT_FLOAT_EQ(opened.sounds[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(opened.sounds[0].pitch, 1.0f);
  EXPECT_FLOAT_EQ(opened.sounds[0].pan, -1.0f);
  EXPECT_FLOAT_EQ(opened.sounds[0].surround, -1.0f);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(step().status, dMsgObject_c::STATUS_OPEN) << i;
  }
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_OUTNOW);
  EXPECT_FLOAT_EQ(object->mScrnDraw->mFukiAlpha, 1.0f);
  EXPECT_FLOAT_EQ(object->mOutFont->getAlphaRatio(), 1.0f);

  // The first page types two characters per step after the first step's wait and stops at its end.
  std::vector<s16> counts;
  StepRecord typed;
  for (int i = 0; i < 12; ++i) {
    typed = step();
    counts.push_back(typed.textCount);
    if (typed.status != dMsgObject_c::STATUS_OUTNOW) {
      break;
    }
  }
  EXPECT_EQ(counts, (std::vector<s16>{0, 2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(typed.status, dMsgObject_c::STATUS_OUTWAIT);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_OUTWAIT) << "the page waits for the player";
  EXPECT_EQ(step().textCount, 12);
  press(A);
  StepRecord sent = step();
  EXPECT_EQ(sent.status, dMsgObject_c::STATUS_OUTNOW);
  EXPECT_EQ(sounds_of(sent), std::vector<u32>{0x5F});
  EXPECT_EQ(object->mPageCount, 1);

  ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_FLOW_WAIT, 6)) << "a requested message waits for its owner";
  EXPECT_EQ(reference().mCharCnt, 255) << "the end mark";
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  dMsgObject_c::setStatus(dMsgObject_c::STATUS_FINISH);
  StepRecord finish = step();
  EXPECT_EQ(finish.status, dMsgObject_c::STATUS_FINISH);
  EXPECT_EQ(sounds_of(finish), std::vector<u32>{0x60});
  EXPECT_TRUE(sounds_of(step()).empty()) << "the last-page sound plays once";
  press(A);
  StepRecord closing = step();
  EXPECT_EQ(closing.status, dMsgObject_c::STATUS_END);
  EXPECT_EQ(sounds_of(closing), std::vector<u32>{0x62});
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(step().status, dMsgObject_c::STATUS_END) << i;
  }
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_CLOSED) << "asked for by an actor: the owner deletes it";
  EXPECT_EQ(object->mMessageID, 0u);
  EXPECT_EQ(object->mSelectMessageID, 1000u);
  EXPECT_NE(object->mScrnDraw, nullptr);
  dMsgObject_c::setStatus(dMsgObject_c::STATUS_DELETE);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT);
  EXPECT_EQ(object->mScrnDraw, nullptr);
  EXPECT_EQ(object->mOutFont, nullptr);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 0) << "the sub-heap went back";
  EXPECT_EQ(object->mTalkHeap, nullptr);
}

TEST_F(MsgObject, AMessageSetIntoTheControlFinishesAndDeletesItself) {
  ASSERT_NE(create(), nullptr);
  ASSERT_TRUE(object->mControl->setMessageCode(0, 1));
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_OPEN);
  ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OUTNOW));
  reference().setPageState(7);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FINISH);
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_END);
  ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_DELETE, 6));
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT);
}

TEST_F(MsgObject, TwoWayChoiceCancelledWithB) {
  ASSERT_NE(create(), nullptr);
  openTalk(1);
  reference().setPageState(2);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT2);
  dMsgObject_c::setSelectCancelPos(2);
  press(B);
  StepRecord chosen = step();
  EXPECT_EQ(chosen.status, dMsgObject_c::STATUS_SELECT_END);
  EXPECT_EQ(reference().getSelectPos(), 1);
  EXPECT_EQ(object->mSelectResult, 2);
  EXPECT_EQ(object->mSelectNum, 1);
  EXPECT_EQ(object->mSelectCancelPos, 0);
  EXPECT_EQ(sounds_of(chosen), std::vector<u32>{0x64});
  step();
  EXPECT_EQ(object->mSelectResult, 0) << "cleared at every step";
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_EQ(object->mDecided, 1);
}

TEST_F(MsgObject, ChoiceInputs) {
  ASSERT_NE(create(), nullptr);
  openTalk(1);
  reference().setPageState(3);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT3);
  reference().setSelectPos(255);
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT3) << "A on no option decides nothing";
  reference().mSelectType = 3;
  vesk::menu_pointer::set_dialog_choice(3, true);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT3) << "option 3 is not below the selection kind";
  vesk::menu_pointer::internal::reset();
  vesk::menu_pointer::set_dialog_choice(2, true);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT_END);
  EXPECT_EQ(object->mSelectNum, 2);
  EXPECT_EQ(object->mSelectResult, 1);

  // The choice closing waits for the window.
  HeldWindow* window = new (JKR_HEAP_TOKEN) HeldWindow();
  jkrDelete(object->mScrnDraw);
  object->mScrnDraw = window;
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT_END);
  window->endNow = true;
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_EQ(object->mDecided, 1);
}

TEST_F(MsgObject, AnOtherChoiceCountsAsFinishedAtOnce) {
  ASSERT_NE(create(), nullptr);
  openTalk(1);
  reference().setPageState(4);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT_OTHER);
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_EQ(object->mDecided, 1);
}

TEST_F(MsgObject, ADuvuzChoiceOpensIntoItsChoice) {
  setMessages({{1, 0}, {2042, 13}});
  daPy_py_c::m_duvuzActor = nullptr;
  ASSERT_NE(create(), nullptr);
  ASSERT_NE(fopMsgM_messageSet(2042, 1000), 0u);
  dComIfGp_onCameraAttentionStatus(0, 4);
  ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OPEN));
  EXPECT_TRUE(object->isDavovaMessage());
  step();
  step();
  reference().setSelectPos(1);
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_SELECT3) << "A ends the opening on this step";
  EXPECT_EQ(object->mSelectState, 1);
}

class TestPlayer : public daPy_py_c {
 public:
  u32 getGrabActorID() const override { return grabbed; }
  u32 grabbed = 0xFFFFFFFF;
};

s32 ss_create(void*) { return 4; }
s32 ss_other(void*) { return 1; }
leafdraw_method_class sSSMethods = {{ss_create, ss_other, ss_other, ss_other}, ss_other};
leaf_process_profile_definition sSSItem = {
    {0, 6, 0xFFFD, fpcNm_OBJ_SSITEM_e, &g_fpcLf_Method, sizeof(daObj_SSItem_c), 0, 0, &sSSMethods}, 17};

class MsgNumberInput : public MsgObject {
 protected:
  void SetUp() override {
    MsgObject::SetUp();
    vesk::mods::svc::actor_impl::publish_profile(fpcNm_OBJ_SSITEM_e, &sSSItem.base);
    dComIfGp_setPlayer(0, &player);
    dComIfGs_setGem(300);
    ASSERT_NE(create(), nullptr);
    openTalk(1);
    reference().setPageState(6);
    ASSERT_EQ(step().status, dMsgObject_c::STATUS_INPUT);
    ASSERT_EQ(step().status, dMsgObject_c::STATUS_INPUT) << "the input waits for a button";
    EXPECT_TRUE(dMeter2Info_isShopTalkFlag()) << "set during the input";
  }
  void TearDown() override {
    dComIfGp_setPlayer(0, nullptr);
    MsgObject::TearDown();
    vesk::mods::svc::actor_impl::publish_profile(fpcNm_OBJ_SSITEM_e, nullptr);
  }
  daObj_SSItem_c* makeItem() {
    const u32 id = fpcSCtRq_Request(fpcLy_RootLayer(), fpcNm_OBJ_SSITEM_e, nullptr, nullptr, nullptr);
    for (int i = 0; i < 5 && fpcEx_IsExist(id) != 1; ++i) {
      step();
    }
    return static_cast<daObj_SSItem_c*>(static_cast<fopAc_ac_c*>(static_cast<leafdraw_class*>(fpcEx_SearchByID(id))));
  }
  static u16 label(int n) { return dSv_event_flag_c::saveBitLabels[n]; }
  TestPlayer player;
};

TEST_F(MsgNumberInput, APaymentTakesTheGemsAndSellsTheHeldItem) {
  daObj_SSItem_c* held = makeItem();
  daObj_SSItem_c* other = makeItem();
  ASSERT_NE(held, nullptr);
  player.grabbed = held->id;
  const s32 gems = dComIfGp_getItemGemCount();
  object->mInputNumber = 30;
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_EQ(dComIfGp_getItemGemCount(), gems - 30);
  EXPECT_EQ(dMsgObject_getTotalPayment(), 30);
  EXPECT_EQ(object->mTotalPayment, 30);
  EXPECT_TRUE(object->mShopPaid);
  EXPECT_TRUE(held->mSoldOut);
  EXPECT_FALSE(other->mSoldOut);
  EXPECT_FALSE(dMeter2Info_isShopTalkFlag());
  fpcM_Delete(held);
  fpcM_Delete(other);
}

TEST_F(MsgNumberInput, NothingPaidRaisesNothing) {
  object->mInputNumber = 0;
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_FALSE(object->mShopPaid);
}

TEST_F(MsgNumberInput, Flag802KeepsTheMynahQuiet) {
  dComIfGs_onEventBit(label(802));
  object->mInputNumber = 10;
  press(A);
  step();
  EXPECT_FALSE(object->mShopPaid);
  EXPECT_EQ(dMsgObject_getTotalPayment(), 10);
}

TEST_F(MsgNumberInput, DonationsFillTheFund) {
  struct Case {
    s16 amount;
    bool flag376Before;
    u16 fundBefore;
    u16 fundAfter;
    bool bitAfter;
    bool set376, set124;
  } cases[] = {
      {0, false, 0, 0, false, false, false},
      {50, false, 0, 50, true, false, false},
      {100, false, 0, 0, true, true, false},
      {100, true, 0, 0, true, true, true},
  };
  for (const Case& c : cases) {
    dComIfGs_offEventBit(label(376));
    dComIfGs_offEventBit(label(124));
    if (c.flag376Before) {
      dComIfGs_onEventBit(label(376));
    }
    dMsgObject_setFundRaising(c.fundBefore);
    dMsgObject_setTotalPayment(0);
    dComIfGs_onTmpBit(0x940);
    object->mFundGoal = 100;
    object->mInputNumber = c.amount;
    object->mStatus = dMsgObject_c::STATUS_INPUT;
    press(A);
    EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT) << c.amount;
    EXPECT_EQ(dMsgObject_getFundRaising(), c.fundAfter) << c.amount;
    EXPECT_EQ(dComIfGs_isTmpBit(0x940) != 0, c.bitAfter) << c.amount;
    EXPECT_EQ(dComIfGs_isEventBit(label(376)) != 0, c.set376) << c.amount;
    EXPECT_EQ(dComIfGs_isEventBit(label(124)) != 0, c.set124) << c.amount;
    EXPECT_EQ(dMsgObject_getTotalPayment(), 0) << "a donation is no payment";
  }
}

TEST_F(MsgNumberInput, BLeavesTheDonation) {
  dComIfGs_onTmpBit(0x940);
  press(B);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_FLOW_WAIT);
  EXPECT_FALSE(dComIfGs_isTmpBit(0x940));
  EXPECT_FALSE(dMeter2Info_isShopTalkFlag());
}

TEST_F(MsgObject, KillRequests) {
  ASSERT_NE(create(), nullptr);
  ASSERT_NE(fopMsgM_messageSet(1, 1000), 0u);
  dMsgObject_c::onKillMessageFlag();
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT);
  EXPECT_FALSE(object->mTalkRequested) << "waiting, only the request goes";
  EXPECT_FALSE(object->mKillFlag);

  openTalk(1);
  dMsgObject_c::onKillMessageFlag();
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT) << "the window goes in the same step";
  EXPECT_EQ(object->mScrnDraw, nullptr);

  openTalk(1);
  dComIfGp_getPlay().mEvent.mEventStatus = 1;
  dMsgObject_c::setKillMessageFlag();
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_OUTNOW) << "not while an event runs";
  dComIfGp_getPlay().mEvent.mEventStatus = 0;
  dMsgObject_c::setKillMessageFlag();
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_WAIT);
  EXPECT_EQ(object->mScrnDraw, nullptr);
}

TEST_F(MsgObject, Message3150SetsTheMusicStatusWhenItCloses) {
  setMessages({{1, 0}, {3150, 0}});
  ASSERT_NE(create(), nullptr);
  openTalk(3150);
  reference().setPageState(7);
  step();
  dMsgObject_c::setStatus(dMsgObject_c::STATUS_FINISH);
  EXPECT_EQ(step().bgmStatus, 255);
  press(A);
  EXPECT_EQ(step().bgmStatus, 2);
}

TEST_F(MsgObject, DeletionTidiesThePlayState) {
  ASSERT_NE(create(), nullptr);
  openTalk(1);
  EXPECT_TRUE(object->mTalkIn);
  EXPECT_TRUE(msg_rig::talk_ducks_music());
  dComIfGp_setMesgAnimeTagInfo(1);
  dComIfGp_setMesgCameraTagInfo(2);
  dComIfGp_setMesgAnimeAttrInfo(3);
  dComIfGp_setMesgFaceAnimeAttrInfo(4);
  dComIfGp_setMesgCameraAttrInfo(5);
  dDemo_c::m_control.setSuspend(100);
  const s16 arrows = dComIfGp_getItemArrowNumCount();
  dMsgObject_c::setArrowNum(5);
  dMsgObject_c::setMsgOutputType(3);
  dMsgObject_c::setNowTalkFlowNo(12);
  dMsgObject_c::setStatus(dMsgObject_c::STATUS_DELETE);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT);
  EXPECT_EQ(dComIfGp_getMesgAnimeTagInfo(), 0);
  EXPECT_EQ(dComIfGp_getMesgCameraTagInfo(), 0);
  EXPECT_EQ(dComIfGp_getMesgAnimeAttrInfo(), 0);
  EXPECT_EQ(dComIfGp_getMesgFaceAnimeAttrInfo(), 0);
  EXPECT_EQ(dComIfGp_getMesgCameraAttrInfo(), 0);
  EXPECT_EQ(dDemo_c::m_control.getSuspend(), 99);
  EXPECT_EQ(dComIfGp_getItemArrowNumCount(), arrows + 5);
  EXPECT_EQ(object->mArrowNum, 0);
  EXPECT_FALSE(object->mTalkIn);
  EXPECT_FALSE(msg_rig::talk_ducks_music());
  EXPECT_EQ(object->mOutputType, 255);
  EXPECT_EQ(dMsgObject_c::getMsgOutputType(), 255);
  EXPECT_EQ(dMsgObject_c::getNowTalkFlowNo(), 0);
}

TEST_F(MsgObject, DeleteGivesBackEverything) {
  const s32 freeBefore = msgHeap->getTotalFreeSize();
  ASSERT_NE(create(), nullptr);
  openTalk(1);
  ASSERT_EQ(dComIfGp_isHeapLockFlag(), 5);
  destroy();
  EXPECT_EQ(dComIfGp_getMsgObjectClass(), nullptr);
  EXPECT_EQ(dComIfGp_isHeapLockFlag(), 0);
  EXPECT_EQ(dComIfGp_getSubExpHeap2D(0), nullptr);
  EXPECT_EQ(dComIfGp_getSubExpHeap2D(1), nullptr);
  EXPECT_EQ(msgHeap->getTotalFreeSize(), freeBefore);
}

TEST_F(MsgObject, TheExecuteStep) {
  ASSERT_NE(create(), nullptr);
  dMeter2Info_setMsgKeyWaitTimer(2);
  step();
  EXPECT_EQ(dMeter2Info_getMsgKeyWaitTimer(), 1);
  step();
  step();
  EXPECT_EQ(dMeter2Info_getMsgKeyWaitTimer(), 0);

  openTalk(1);
  object->mSelectResult = 2;
  reference().mCharCnt = 4;
  EXPECT_EQ(step().textCount, 4) << "the typed count is handed on";
  EXPECT_EQ(object->mSelectResult, 0);
  EXPECT_EQ(object->mLastTextCount, 4);

  // The shop wait blocks the send check for its one step.
  reference().setPageState(1);
  step();
  dMsgObject_c::setShopWaitTimer(1);
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_OUTWAIT);
  EXPECT_EQ(object->mSendBlock, 0);
  press(A);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_OUTNOW);
}

TEST_F(MsgObject, TotalsAndBombBags) {
  ASSERT_NE(create(), nullptr);
  dMsgObject_setTotalPrice(30);
  dMsgObject_addTotalPrice(-50);
  EXPECT_EQ(dComIfGs_getEventReg(0xFEFF), 0);
  EXPECT_EQ(dComIfGs_getEventReg(0xFDFF), 0);
  EXPECT_EQ(object->mTotalPrice, -50);
  dMsgObject_setFundRaising(1000);
  dMsgObject_addFundRaising(200);
  EXPECT_EQ(dComIfGs_getEventReg(0xF9FF), 0x04);
  EXPECT_EQ(dComIfGs_getEventReg(0xFAFF), 0xB0);
  dMsgObject_addOffering(5);
  EXPECT_EQ(dMsgObject_getOffering(), 5);

  struct Case {
    u8 item, num;
    s16 price;
  } cases[] = {{112, 30, 45}, {113, 5, 15}, {114, 10, 30}, {80, 0, 0}};
  for (const Case& c : cases) {
    object->mBombItemNo[0] = c.item;
    object->mBombNum[0] = c.num;
    reference().setSelectPos(0);
    dMsgObject_c::resetSelectBomBag();
    EXPECT_EQ(dMsgObject_c::getSelectBombPrice(), c.price) << int(c.item);
  }

  dComIfGs_setItem(15, 255);
  dComIfGs_setItem(16, 113);
  dComIfGs_setItem(17, 255);
  dComIfGs_setBombNum(1, 12);
  object->updateEquipBombInfoLocal();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(object->mBombBagID[i], 1) << i;
    EXPECT_EQ(object->mBombItemNo[i], 113) << i;
    EXPECT_EQ(object->mBombNum[i], 12) << i;
  }
  dMsgObject_c::addSelectBomBag(255);
  dMsgObject_c::addSelectBomBag(2);
  EXPECT_EQ(object->mSelectBombBag[0], 0);
  EXPECT_EQ(object->mSelectBombBag[1], 2);
  EXPECT_EQ(object->mSelectBombBagNum, 2);

  reference().setSelectPos(1);
  msg_rig::sound_starts().clear();
  dMsgObject_c::setSelectCursorPos(1);
  EXPECT_TRUE(msg_rig::sound_starts().empty()) << "the same position plays nothing";
  dMsgObject_c::setSelectCursorPos(0);
  ASSERT_EQ(msg_rig::sound_starts().size(), 1u);
  EXPECT_EQ(msg_rig::sound_starts()[0].id, sound_id(0x63));
  EXPECT_EQ(reference().getSelectPos(), 0);
}

// A message that reaches its opening without a window is deleted at once.
TEST_F(MsgObject, AMessageWithoutAWindowIsDeleted) {
  struct Case {
    const char* cause;
    u8 lock;
    u16 floating;
  } cases[] = {{"menu holds the 2D heap", 2, 0xFFFF}, {"floating message 5099", 0, 5099}};
  ASSERT_NE(create(), nullptr);
  for (const Case& c : cases) {
    testing_support::LogCapture log;
    dComIfGp_getPlay().mItem.mHeapLockFlag = c.lock;
    dMeter2Info_setFloatingMessage(c.floating, -1, false);
    ASSERT_NE(fopMsgM_messageSet(1, 1000), 0u) << c.cause;
    dComIfGp_onCameraAttentionStatus(0, 4);
    ASSERT_TRUE(stepUntil(dMsgObject_c::STATUS_OPEN)) << c.cause;
    EXPECT_EQ(object->mScrnDraw, nullptr) << c.cause;
    EXPECT_EQ(step().status, dMsgObject_c::STATUS_DELETE) << c.cause;
    EXPECT_EQ(step().status, dMsgObject_c::STATUS_WAIT) << c.cause;
    EXPECT_EQ(log.count("has no window"), 1u) << c.cause;
    dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
    dMeter2Info_resetFloatingMessage();
  }
}

}  // namespace
