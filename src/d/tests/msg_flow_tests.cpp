// Message flows: conversations as flows of message, branch and event nodes over the message object, and
// the flows' queries and events over the game state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Q4AudioLib/Q4SeMgr.h"
#include "d/actor/d_a_myna.h"
#include "d/actor/d_a_obj_ssitem.h"
#include "d/actor/d_a_player.h"
#include "d/actor/d_a_tag_ssdrink.h"
#include "d/d_com_inf_game.h"
#include "d/d_item.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_flow.h"
#include "d/d_msg_object.h"
#include "d/d_save.h"
#include "d/d_shop_system.h"
#include "f_pc/f_pc_name.h"
#include "m_Do/m_Do_graphic.h"
#include "msg_rig.h"
#include "testing/bmg_writer.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/log_capture.hpp"
#include "vesk/mods/svc/flow.hpp"

namespace {

using msg_rig::Message;
using msg_rig::MsgRig;
using testing_support::BmgFlowWriter;

constexpr u16 END = 0xFFFF;

// A message file of group 0 with the messages and the flow blocks.
std::vector<u8> write_flow_file(const std::vector<Message>& messages, const BmgFlowWriter& flow) {
  testing_support::BmgWriter writer;
  writer.entry_size = 20;
  writer.with_mid1 = true;
  for (const Message& m : messages) {
    writer.texts.push_back(m.text);
    testing_support::BmgEntryAttributes attributes;
    attributes.id = m.id;
    attributes.window_kind = m.windowKind;
    writer.attributes.push_back(attributes);
    writer.ids.push_back(m.id);
  }
  flow.add_to(writer);
  return writer.write();
}

class MsgFlow : public MsgRig {
 protected:
  void SetUp() override {
    MsgRig::SetUp();
    vesk::flow::internal::reset_unresolved_logs();
    daPy_py_c::m_duvuzMotionNum = 0;
    daPy_py_c::m_duvuzFaceNum = 0;
    daPy_py_c::m_duvuzStateFlags = 0;
    mDoGph_gInf_c::mFadeSpeed = 0.0f;
  }
  void TearDown() override {
    dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
    MsgRig::TearDown();
  }

  // Loads the messages and flows and makes the message object that reads them.
  void load(const std::vector<Message>& messages, const BmgFlowWriter& flow) {
    file = write_flow_file(messages, flow);
    dMeter2Info_setMsgResource(file.data(), static_cast<u32>(file.size()));
    ASSERT_NE(create(), nullptr);
    dComIfGp_onCameraAttentionStatus(0, 4);
  }
  // Loads a file whose bytes a test changed.
  void loadBytes(std::vector<u8> bytes) {
    file = std::move(bytes);
    dMeter2Info_setMsgResource(file.data(), static_cast<u32>(file.size()));
    ASSERT_NE(create(), nullptr);
  }

  // Steps the flow and the game together until the flow answers; the player closes finished windows.
  int runFlow(dMsgFlow_c& flow, std::vector<u16>* statuses = nullptr, int bound = 120) {
    const auto note = [statuses](u16 status) {
      if (statuses != nullptr && (statuses->empty() || statuses->back() != status)) {
        statuses->push_back(status);
      }
    };
    for (int i = 0; i < bound; ++i) {
      const int answer = flow.doFlow(&speaker, nullptr, 0);
      note(object->mStatus);
      if (answer != 0) {
        return i + 1;
      }
      // The player sends the shown message on and closes the finished window.
      if (object->mStatus == dMsgObject_c::STATUS_CONTINUE || object->mStatus == dMsgObject_c::STATUS_FINISH) {
        press(A);
      }
      note(step().status);
    }
    return 0;
  }

  static u16 label(int n) { return dSv_event_flag_c::saveBitLabels[n]; }

  std::vector<u8> file;
  fopAc_ac_c speaker{};
  const std::vector<Message> messages3 = {{11, 0, 0, "a"}, {12, 0, 0, "b"}, {13, 0, 0, "c"}};
};

// ---- The flow's own rules

TEST_F(MsgFlow, TheLaterIndexEntryOfAFlowWins) {
  BmgFlowWriter f;
  const u16 first = f.event(42, f.edge(-1), 0u);
  const u16 second = f.event(42, f.edge(-1), 0u);
  f.flow(100, first);
  f.flow(100, second);
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  EXPECT_EQ(flow.mCurNode, second);
  EXPECT_EQ(flow.mFlowNo, 100);
  EXPECT_EQ(flow.getInitNodeIndex(101), END) << "a flow without an entry";
}

TEST_F(MsgFlow, ACustomFlowNumberStartsAtItsNode) {
  BmgFlowWriter f;
  f.message(0, END);
  load(messages3, f);
  testing_support::LogCapture log;
  dMsgFlow_c flow;
  EXPECT_EQ(flow.getInitNodeIndex(0x8005), 0x8005);
  flow.init(&speaker, 0x8005, 0, nullptr);
  EXPECT_EQ(flow.mEnded, 1) << "no mod answers for the custom node";
  EXPECT_EQ(log.count("flow node 0:0x8005 is unresolved; terminating at END"), 1u);
  flow.init(&speaker, 0x8005, 0, nullptr);
  EXPECT_EQ(log.count("flow node 0:0x8005 is unresolved"), 1u) << "logged once per node";
}

TEST_F(MsgFlow, ABranchContinuesAtTheEdgeOfItsAnswer) {
  BmgFlowWriter f;
  const u16 branch = f.branch(3, 29, 0, 10);
  const u16 target = f.message(1, END);
  for (int i = 0; i < 13; ++i) {
    f.edge(i == 12 ? static_cast<s16>(target) : static_cast<s16>(END));
  }
  f.flow(100, branch);
  load(messages3, f);
  dComIfGs_setTmpReg(0xFBFF, 2);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 0);
  EXPECT_EQ(flow.mCurNode, target) << "edge 10 + 2";
  EXPECT_EQ(flow.getMsgNo(), 12u);
  EXPECT_EQ(object->mMessageID, 12u);
  EXPECT_EQ(flow.getMsg(), object);
}

TEST_F(MsgFlow, EventEightHandsOverAndAResumeContinuesAfterIt) {
  BmgFlowWriter f;
  const u16 hand = f.event(8, 0, u16{5}, u16{7});
  const u16 after = f.message(0, END);
  f.edge(static_cast<s16>(after));
  f.flow(100, hand);
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 0);
  EXPECT_EQ(flow.mEnded, 1);
  EXPECT_EQ(flow.mCurNode, after) << "kept for the resume";
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 1) << "over, with no window to wait for";
  int item = 0;
  EXPECT_EQ(flow.getEventId(&item), 5);
  EXPECT_EQ(item, 7);

  flow.init(&speaker, 100, 1, nullptr);
  EXPECT_EQ(flow.mCurNode, after);
  EXPECT_EQ(flow.mFlowNo, 0);
  EXPECT_EQ(flow.mEnded, 0);
  EXPECT_EQ(flow.mMsgPending, 1);
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(object->mMessageID, 11u);
}

TEST_F(MsgFlow, EventThirteenShowsAQuestionWithItsOptions) {
  BmgFlowWriter f;
  const u16 start = f.event(13, 0, 2u);
  const u16 question = f.message(0, 2);
  const u16 options = f.message(1, END);
  f.edge(static_cast<s16>(question));
  f.flow(100, start);
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(object->mMessageID, 11u);
  EXPECT_EQ(object->mSelectMessageID, 12u) << "the options message's text";
  EXPECT_EQ(object->mSelectCancelPos, 2);
  EXPECT_EQ(flow.mCurNode, options) << "the flow continues from the options";
  EXPECT_EQ(flow.mSelectMode, 0);
  EXPECT_EQ(flow.mSelectSetup, 1);
}

TEST_F(MsgFlow, ANewFlowAfterTheEndStartsAtOnce) {
  BmgFlowWriter f;
  f.flow(100, f.event(42, f.edge(-1), 0u));
  f.flow(200, f.message(2, END));
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 0) << "the walk reaches the end";
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 200), 1) << "restarted";
  EXPECT_EQ(flow.mFlowNo, 200);
  EXPECT_EQ(object->mMessageID, 13u) << "walked in the same step";
}

TEST_F(MsgFlow, RemoveClosesTheMessageAndClearsTheCompanionsNumbers) {
  BmgFlowWriter f;
  f.flow(100, f.message(0, END));
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  flow.doFlow(&speaker, nullptr, 0);
  ASSERT_EQ(flow.getMsg(), object);
  daPy_py_c::setDuvuzMotionNum(40);
  daPy_py_c::setDuvuzFaceNum(41);
  flow.remove();
  EXPECT_TRUE(object->mKillFlag);
  EXPECT_EQ(flow.getMsg(), nullptr);
  EXPECT_EQ(flow.mEnded, 1);
  EXPECT_EQ(daPy_py_c::m_duvuzMotionNum, 0);
  EXPECT_EQ(daPy_py_c::m_duvuzFaceNum, 0);
}

// ---- A conversation, end to end

TEST_F(MsgFlow, AConversationRunsAsAFlow) {
  const u16 flag = 118;
  BmgFlowWriter f;
  const u16 first = f.message(0, 1);
  f.event(0, 0, flag, u16{0});
  f.branch(2, 1, flag, 1);
  const u16 whenSet = f.message(1, END);
  const u16 whenClear = f.message(2, END);
  f.edge(2);
  f.edge(static_cast<s16>(whenSet));
  f.edge(static_cast<s16>(whenClear));
  f.flow(100, first);
  load(messages3, f);
  ASSERT_FALSE(dComIfGs_isEventBit(label(flag)));

  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 0);
  EXPECT_EQ(object->mMessageID, 11u) << "the first message is asked for";
  EXPECT_EQ(object->talk_actor, &speaker);
  EXPECT_EQ(dMsgObject_c::getNowTalkFlowNo(), 100);

  // The flow watches the opening and the typing, and moves on once the message waits for it.
  bool sawOpen = false;
  bool sawTyping = false;
  for (int i = 0; i < 60 && object->mStatus != dMsgObject_c::STATUS_FLOW_WAIT; ++i) {
    const u16 status = step().status;
    EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 0);
    sawOpen |= status == dMsgObject_c::STATUS_OPEN;
    if (status == dMsgObject_c::STATUS_OUTNOW) {
      sawTyping = true;
      EXPECT_EQ(flow.getNowMsgNo(), 11u);
    }
    if (object->mStatus == dMsgObject_c::STATUS_CONTINUE) {
      break;
    }
  }
  EXPECT_TRUE(sawOpen);
  EXPECT_TRUE(sawTyping);
  EXPECT_TRUE(dComIfGs_isEventBit(label(flag))) << "event 0 ran";
  EXPECT_EQ(flow.mCurNode, whenSet) << "query 1 on a set flag answers 0";
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_CONTINUE) << "the open window takes the next message";
  EXPECT_EQ(object->msg_no, 12u);
  EXPECT_EQ(flow.getMsgNo(), 12u);

  std::vector<u16> statuses;
  const int steps = runFlow(flow, &statuses);
  ASSERT_NE(steps, 0) << "the flow ends " << testing::PrintToString(statuses) << " node " << flow.mCurNode
                      << " ended " << int(flow.mEnded) << " status " << object->mStatus;
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_DELETE) << "answered 1 on the step it asked for the deletion";
  EXPECT_EQ(flow.getMsg(), nullptr);
  EXPECT_EQ(object->mMessageID, 0u);
  const auto seen = [&](u16 s) { return std::find(statuses.begin(), statuses.end(), s) != statuses.end(); };
  EXPECT_TRUE(seen(dMsgObject_c::STATUS_FINISH)) << "set by the flow at its end";
  EXPECT_TRUE(seen(dMsgObject_c::STATUS_CLOSED));
  EXPECT_EQ(statuses.back(), dMsgObject_c::STATUS_DELETE);
  step();
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_WAIT);
}

TEST_F(MsgFlow, TimedEventsFinishTheWindowAndPauseTheWalk) {
  BmgFlowWriter f;
  const u16 first = f.message(0, 1);
  f.event(21, 0, 3u);
  const u16 last = f.message(1, END);
  f.edge(static_cast<s16>(last));
  f.flow(100, first);
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  for (int i = 0; i < 60 && object->mStatus != dMsgObject_c::STATUS_FINISH; ++i) {
    flow.doFlow(&speaker, nullptr, 0);
    if (object->mStatus != dMsgObject_c::STATUS_FINISH) {
      step();
    }
  }
  ASSERT_EQ(object->mStatus, dMsgObject_c::STATUS_FINISH);
  EXPECT_EQ(flow.mCurNode, 1);
  EXPECT_EQ(flow.mEventWait, 1);
  EXPECT_EQ(flow.mEventTimer, 3);
  // The window closes, then the event counts its three steps before the walk goes on.
  int waited = 0;
  for (int i = 0; i < 40 && flow.mCurNode != last; ++i) {
    if (object->mStatus == dMsgObject_c::STATUS_FINISH) {
      press(A);
    }
    step();
    flow.doFlow(&speaker, nullptr, 0);
    waited += flow.mEventTimer != 0 && flow.getMsg() == nullptr ? 1 : 0;
  }
  EXPECT_EQ(flow.mCurNode, last);
  EXPECT_EQ(waited, 2) << "the steps with the timer still running after the window went";
  EXPECT_EQ(flow.getMsgNo(), 12u) << "a new talk for the last message";
}

TEST_F(MsgFlow, TimedFades) {
  struct Case {
    u8 event;
    u16 white;
    u16 steps;
    f32 speed;
    u8 red;
  } cases[] = {{32, 1, 4, -0.25f, 255}, {33, 0, 2, 0.5f, 0}, {33, 1, 0, 1.0f, 255}, {32, 0, 0, -1.0f, 0}};
  BmgFlowWriter f;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const u16 node = f.event(cases[i].event, f.edge(-1), cases[i].white, cases[i].steps);
    f.flow(static_cast<u16>(100 + i), node);
  }
  load(messages3, f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    mDoGph_gInf_c::mFadeSpeed = 0.0f;
    dMsgFlow_c flow;
    flow.init(&speaker, static_cast<int>(100 + i), 0, nullptr);
    EXPECT_EQ(flow.mEventTimer, c.steps + 1) << i;
    int calls = 0;
    while (flow.mEnded == 0 && calls < 20) {
      flow.doFlow(&speaker, nullptr, 0);
      ++calls;
    }
    EXPECT_EQ(calls, c.steps + 1) << "one step per run of the event, " << i;
    EXPECT_FLOAT_EQ(mDoGph_gInf_c::mFadeSpeed, c.speed) << i;
    EXPECT_EQ(mDoGph_gInf_c::mFadeColor.r, c.red) << i;
  }
}

TEST_F(MsgFlow, AKillRequestEndsTheFlow) {
  BmgFlowWriter f;
  f.flow(100, f.message(0, END));
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  flow.doFlow(&speaker, nullptr, 0);
  ASSERT_EQ(flow.getMsg(), object);
  object->mKillFlag = true;
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 0) << "waits for the window";
  EXPECT_EQ(flow.mEnded, 1);
  object->mStatus = dMsgObject_c::STATUS_CLOSED;
  EXPECT_EQ(flow.doFlow(&speaker, nullptr, 0), 1);
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_DELETE);
  object->mKillFlag = false;
}

TEST_F(MsgFlow, AVanishedMessageIsShownAgain) {
  BmgFlowWriter f;
  f.flow(100, f.message(0, END));
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  flow.doFlow(&speaker, nullptr, 0);
  flow.mMsgProcessID = 0x7FFFFFF0;  // no such process
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(flow.mMsgPending, 1);
  object->mStatus = dMsgObject_c::STATUS_WAIT;
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(flow.getMsg(), object) << "asked for again";
  EXPECT_EQ(flow.mMsgPending, 0);
}

TEST_F(MsgFlow, AFloatingFlowRecordsTheMessageWithoutATalk) {
  BmgFlowWriter f;
  f.flow(100, f.message(0, END));
  load(messages3, f);
  dMeter2Info_setFloatingMessage(11, 100, true);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(flow.getMsgNo(), 11u);
  EXPECT_EQ(flow.mMsgProcessID, -1);
  EXPECT_FALSE(object->mTalkRequested);
  dMeter2Info_resetFloatingMessage();
}

TEST_F(MsgFlow, ARefusedTalkIsAskedAgainNextStep) {
  BmgFlowWriter f;
  f.flow(100, f.message(0, END));
  load(messages3, f);
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  dComIfGp_getPlay().mItem.mHeapLockFlag = 4;
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(flow.mMsgPending, 1);
  EXPECT_EQ(flow.mMsgProcessID, -1);
  EXPECT_EQ(flow.getMsgNo(), 0u);
  dComIfGp_getPlay().mItem.mHeapLockFlag = 0;
  flow.doFlow(&speaker, nullptr, 0);
  EXPECT_EQ(flow.mMsgPending, 0);
  EXPECT_EQ(flow.getMsg(), object);
}

// ---- The door probe

TEST_F(MsgFlow, TheDoorProbeAnswersOnlyAtTheDoorEvent) {
  struct Case {
    u8 type;  // 3 event, 2 branch
    u16 number;
    bool open;
  } cases[] = {{3, 12, true}, {3, 8, false},  {3, 9, false},  {3, 13, false}, {3, 16, false}, {3, 19, false},
               {3, 29, false}, {2, 0, false}, {2, 4, false},  {2, 7, false},  {2, 8, false},  {2, 9, false},
               {2, 25, false}, {2, 60, false}};
  BmgFlowWriter f;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Two messages and an event that passes, then the case's node.
    const u16 at = static_cast<u16>(f.nodes.size());
    f.message(0, static_cast<u16>(at + 1));
    f.message(1, static_cast<u16>(at + 2));
    f.event(42, f.edge(static_cast<s16>(at + 3)), 0u);
    if (c.type == 3) {
      f.event(static_cast<u8>(c.number), f.edge(-1), 0u);
    } else {
      f.branch(1, c.number, 0, f.edge(-1));
    }
    f.flow(static_cast<u16>(100 + i), at);
  }
  load(messages3, f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    dMsgFlow_c flow;
    flow.mFlowNo = static_cast<u16>(100 + i);
    flow.init(&speaker, 100 + static_cast<int>(i), 0, nullptr);
    int count = -1;
    EXPECT_EQ(flow.checkOpenDoor(&speaker, &count), cases[i].open) << i;
    EXPECT_EQ(count, 2) << i;
  }
  dMsgFlow_c flow;
  flow.init(&speaker, 100, 0, nullptr);
  object->mStatus = dMsgObject_c::STATUS_OPEN;
  int count = -5;
  EXPECT_FALSE(flow.checkOpenDoor(&speaker, &count)) << "a message is up";
  EXPECT_EQ(count, -5);
  object->mStatus = dMsgObject_c::STATUS_WAIT;
}

// ---- Malformed flows end instead of reading past their blocks or spinning

TEST_F(MsgFlow, MalformedFlowsEnd) {
  enum Fault { kNodeCount, kEdgeCount, kIndexCount, kBlockSizeZero, kBlockSizePastEnd, kEdgePastTable, kType4, kCycle };
  for (Fault fault : {kNodeCount, kEdgeCount, kIndexCount, kBlockSizeZero, kBlockSizePastEnd, kEdgePastTable, kType4,
                      kCycle}) {
    SCOPED_TRACE(static_cast<int>(fault));
    BmgFlowWriter f;
    f.flow(100, 0);
    switch (fault) {
      case kNodeCount:
      case kEdgeCount:
      case kIndexCount:
      case kBlockSizeZero:
      case kBlockSizePastEnd:
        f.event(42, f.edge(1), 0u);
        f.message(0, END);
        if (fault == kNodeCount) f.node_count = 300;
        if (fault == kEdgeCount) f.edge_count = 500;
        if (fault == kIndexCount) f.index_count = 4000;
        break;
      case kEdgePastTable:
        f.branch(2, 29, 0, f.edge(1));
        f.message(0, END);
        break;
      case kType4:
        f.raw({4, 0, 0, 0, 0, 0, 0, 0});
        break;
      case kCycle:
        // An event and a branch that lead to each other for ever.
        f.event(42, f.edge(1), 0u);
        f.branch(1, 29, 0, f.edge(0));
        break;
    }
    std::vector<u8> bytes = write_flow_file(messages3, f);
    if (fault == kBlockSizeZero || fault == kBlockSizePastEnd) {
      testing_support::BmgWriter layout;
      layout.entry_size = 20;
      layout.with_mid1 = true;
      layout.texts = {"a", "b", "c"};
      layout.attributes.resize(3);
      layout.ids = {11, 12, 13};
      f.add_to(layout);
      const u32 at = layout.block_offset("FLW1");
      const u32 size = fault == kBlockSizeZero ? 0 : 0x7FFFFFF0u;
      bytes[at + 4] = static_cast<u8>(size >> 24);
      bytes[at + 5] = static_cast<u8>(size >> 16);
      bytes[at + 6] = static_cast<u8>(size >> 8);
      bytes[at + 7] = static_cast<u8>(size);
    }
    // Query 29 answers the register: past the edge table for one fault, round the cycle for the other.
    dComIfGs_setTmpReg(0xFBFF, fault == kCycle ? 0 : 1);
    loadBytes(bytes);
    testing_support::LogCapture log;
    dMsgFlow_c flow;
    flow.init(&speaker, 100, 0, nullptr);
    const int answer = flow.doFlow(&speaker, nullptr, 0) || flow.doFlow(&speaker, nullptr, 0);
    EXPECT_EQ(answer, 1) << "over within two steps";
    EXPECT_EQ(flow.mEnded, 1);
    EXPECT_EQ(flow.getMsg(), nullptr) << "no message was shown";
    int count = -1;
    flow.mFlowNo = 100;
    EXPECT_FALSE(flow.checkOpenDoor(&speaker, &count));
    if (fault == kCycle) {
      EXPECT_EQ(log.count("visited 256 nodes"), 2u) << "one line for the walk and one for the probe";
    }
    destroy();
    vesk::flow::internal::reset_unresolved_logs();
  }
}

// ---- Queries and events

class MsgFlowQuery : public MsgFlow {
 protected:
  void SetUp() override {
    MsgFlow::SetUp();
    BmgFlowWriter f;
    f.message(0, END);
    load(messages3, f);
  }
  u16 query(int number, u16 param, fopAc_ac_c* actor = nullptr) {
    BmgFlowWriter f;
    f.branch(4, static_cast<u16>(number), param, 0);
    mesg_flow_node_branch node;
    std::memcpy(node.mData, f.nodes[0].data(), 8);
    return (flow.*dMsgFlow_c::mQueryList[number])(&node, actor, 1);
  }
  void event(int number, u32 param, fopAc_ac_c* actor = nullptr) {
    BmgFlowWriter f;
    f.event(static_cast<u8>(number), 0, param);
    mesg_flow_node_event node;
    std::memcpy(node.mData, f.nodes[0].data(), 8);
    (flow.*dMsgFlow_c::mEventList[number])(&node, actor);
  }
  static u32 ab(u16 a, u16 b) { return static_cast<u32>(a) << 16 | b; }
  dMsgFlow_c flow;
};

TEST_F(MsgFlowQuery, QueriesOverTheGameState) {
  EXPECT_EQ(query(1, 118), 1) << "flag clear";
  dComIfGs_onEventBit(label(118));
  EXPECT_EQ(query(1, 118), 0) << "flag set";
  EXPECT_EQ(query(1, 900), 1) << "a label past the table reads as not set";
  EXPECT_EQ(query(10, 3), 1) << "the temporary labels are empty";

  dComIfGs_setGem(dComIfGs_getGemMax());
  EXPECT_EQ(query(6, 0), 0) << "full purse";
  dComIfGs_setGem(static_cast<u16>(dComIfGs_getGemMax() - 1));
  EXPECT_EQ(query(6, 0), 1);
  EXPECT_EQ(query(6, 10), 0);

  struct Timer {
    s32 ms;
    u16 answer;
    s32 msgTime;
  } timers[] = {{5999, 0, 0}, {6000, 1, 1999}, {1000, 0, 4999}};
  for (const Timer& t : timers) {
    dMeter2Info_setTimeMs(t.ms);
    EXPECT_EQ(query(27, 5), t.answer) << t.ms;
    EXPECT_EQ(dMeter2Info_getMsgTimeMs(), t.msgTime) << t.ms;
  }

  EXPECT_EQ(query(44, 0), 0) << "no insects";
  for (int i = 0; i < 24; ++i) {
    dComIfGs_onItemFirstBit(static_cast<u8>(0xC0 + i));
    dComIfGs_onEventBit(label(401 + i));
  }
  EXPECT_EQ(query(44, 0), 4) << "all 24";

  EXPECT_EQ(query(7, 0), 1) << "the tutorial's step is 0";
  EXPECT_EQ(query(8, 0), 1);
  EXPECT_EQ(query(9, 0), 1);
  EXPECT_EQ(query(5, 0, &speaker), 0) << "no player";
  EXPECT_EQ(query(41, 0), 0);
  daPy_py_c::m_duvuzStateFlags = 0x40000;
  EXPECT_EQ(query(41, 0), 2);
  EXPECT_EQ(query(46, 0), 0);
  dMeter2Info_setNewLetterNum(1);
  EXPECT_EQ(query(47, 0), 1);
  EXPECT_EQ(dMeter2Info_getNewLetterSenderAsked(), 1);
  dMeter2Info_setNewLetterNum(5);
  EXPECT_EQ(query(47, 0), 2);
}

TEST_F(MsgFlowQuery, BagSelectors) {
  dComIfGs_setItem(15, 112);
  dComIfGs_setItem(16, 113);
  dComIfGs_setItem(17, 80);
  struct Case {
    u16 selector;
    u8 tmpReg;
    u8 rental;
    u16 kind;
  } cases[] = {{1, 0, 255, 1}, {2, 0, 255, 2}, {3, 0, 255, 0}, {4, 0, 1, 2},   {4, 0, 255, 0},
               {0, 2, 255, 2}, {0, 0, 255, 0}, {5, 4, 255, 0}, {9, 200, 255, 0}};
  for (const Case& c : cases) {
    dComIfGs_setTmpReg(0xFBFF, c.tmpReg);
    dMeter2Info_setRentalBombBag(c.rental);
    EXPECT_EQ(query(37, c.selector), c.kind) << c.selector << " " << int(c.tmpReg);
  }
  dMeter2Info_setRentalBombBag(255);
}

TEST_F(MsgFlowQuery, EventsChangeTheGameState) {
  event(0, ab(118, 119));
  EXPECT_TRUE(dComIfGs_isEventBit(label(118)));
  EXPECT_TRUE(dComIfGs_isEventBit(label(119)));
  event(1, ab(0, 119));
  EXPECT_TRUE(dComIfGs_isEventBit(label(118))) << "label 0 names no flag";
  EXPECT_FALSE(dComIfGs_isEventBit(label(119)));
  event(0, ab(900, 65535));  // past the table: nothing

  // Event 17 gives an item as often as asked; the light drops of the vessels set flags instead.
  const s32 gems0 = dComIfGp_getItemGemCount();
  execItemGet(dItem_GREEN_GEM, 0, nullptr);
  const s32 once = dComIfGp_getItemGemCount() - gems0;
  ASSERT_NE(once, 0);
  event(17, ab(dItem_GREEN_GEM, 3));
  EXPECT_EQ(dComIfGp_getItemGemCount() - gems0, 4 * once);
  event(17, ab(162, 1));
  EXPECT_EQ(dMeter2Info_getLightDropGetFlag(1), 1);
  EXPECT_TRUE(dComIfGs_isLightDropGetFlag(1));
  EXPECT_EQ(dComIfGp_getItemGemCount() - gems0, 4 * once) << "no item given";

  // Event 22 with 0 fills the lantern.
  dComIfGs_setMaxOil(21600);
  dComIfGs_setOil(600);
  dComIfGp_clearItemOilCount();
  event(22, 0);
  EXPECT_EQ(dComIfGp_getItemOilCount(), 21000);

  // Event 27, operation 0, on water bombs keeps them and sets the count.
  dComIfGs_setItem(15, 113);
  dComIfGs_setBombNum(0, 5);
  dComIfGp_clearItemBombNumCount(0);
  event(27, ab(0x0100, 10));
  EXPECT_EQ(dComIfGs_getItem(15, false), 113);
  EXPECT_EQ(dComIfGp_getItemBombNumCount(0), 5);
  dComIfGs_setItem(16, 80);
  dComIfGs_setBombNum(1, 0);
  dComIfGp_clearItemBombNumCount(1);
  event(27, ab(0x0202, 0));
  EXPECT_EQ(dComIfGs_getItem(16, false), 114) << "an empty bag becomes bomblings";
  EXPECT_EQ(dComIfGp_getItemBombNumCount(1), dComIfGs_getBombMax(114));

  // Events 36 and 37 on another stage's memory; stages past the table are left alone.
  event(36, ab(3, 17));
  EXPECT_TRUE(dComIfGs_isSaveSwitch(3, 17));
  event(37, ab(3, 17));
  EXPECT_FALSE(dComIfGs_isSaveSwitch(3, 17));
  event(36, ab(35, 17));
  EXPECT_FALSE(dComIfGs_isSaveSwitch(3, 17)) << "stage 35 does not wrap onto stage 3";

  // Event 18 keeps its render values and asks for the message sound at the speaker.
  speaker.current.pos.set(1.0f, 2.0f, 3.0f);
  event(18, 0x0102FF09u, &speaker);
  int camera = 0, actor = 0, anim = 0, sound = 0;
  ASSERT_TRUE(flow.checkEventRender(&camera, &actor, &anim, &sound));
  EXPECT_EQ(camera, 1);
  EXPECT_EQ(actor, 2);
  EXPECT_EQ(anim, -1);
  EXPECT_EQ(sound, 9);
  const Q4SeMgr::MessageSeRequest& se = Q4SeMgr::getInstance()->getLastMessageSe();
  EXPECT_EQ(se.kind, 9);
  EXPECT_TRUE(se.positioned);
  EXPECT_FLOAT_EQ(se.pos.z, 3.0f);
}

TEST_F(MsgFlowQuery, ShopEvents) {
  // Event 26 through a mynah sells its linked goods; a drink tag is sold out directly.
  daObj_SSItem_c goods{};
  goods.proc_name = fpcNm_OBJ_SSITEM_e;
  goods.mSoldOut = false;
  daMyna_c myna{};
  myna.proc_name = fpcNm_MYNA_e;
  myna.mLinkedActor = &goods;
  event(26, 0, &myna);
  EXPECT_TRUE(goods.mSoldOut);
  daTag_SSDrink_c tag{};
  tag.proc_name = fpcNm_TAG_SSDRINK_e;
  tag.mSoldOut = false;
  event(26, 0, &tag);
  EXPECT_TRUE(tag.mSoldOut);
  event(26, 0, &speaker);  // not goods: nothing

  // Events 16 and 24 reach a speaking shop; other speakers are left alone.
  dShopSystem_c shop;
  event(16, 3, &shop);
  event(24, 0, &shop);
  EXPECT_EQ(shop.mCursorValue, 3u);
  EXPECT_EQ(shop.mSoldOutFlag, 1);
  event(16, 3, &speaker);
  EXPECT_EQ(query(25, 0, &shop), 0);

  // Event 28 sells the chosen bag: its price as gems, no bombs, an empty bag, and the buttons that held it.
  dComIfGs_setItem(4, 67);
  dComIfGs_setItem(15, 112);
  dComIfGs_setBombNum(0, 20);
  dComIfGs_setSelectItemIndex(0, 4);
  dComIfGs_setMixItemIndex(0, 15);
  dComIfGs_setSelectItemIndex(1, 15);
  ASSERT_EQ(dComIfGs_getItem(15, true), 0x59);
  object->updateEquipBombInfoLocal();
  dComIfGs_setTmpReg(0xFBFF, 1);
  const s32 gems0 = dComIfGp_getItemGemCount();
  const s16 price = static_cast<s16>(15 * 20 / 10);
  event(28, 0);
  EXPECT_EQ(dComIfGp_getItemGemCount() - gems0, price);
  EXPECT_EQ(dComIfGs_getBombNum(0), 0);
  EXPECT_EQ(dComIfGs_getItem(15, false), 80);
  EXPECT_EQ(dComIfGs_getSelectItemIndex(1), 255) << "the button that held the bag";
  EXPECT_EQ(dComIfGs_getSelectItemIndex(0), 4) << "a button that only mixed it";
  EXPECT_EQ(dComIfGs_getMixItemIndex(0), 15);
}

// ---- Flow blocks as outside data

std::string text_of(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The flow harness's seeds: a talk with a branch and the door event, a cycle, and a node count past its block.
TEST(MsgFlowFuzzSeeds, WrittenFromTheFlowWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  const std::vector<Message> messages = {{11, 0, 0, "a"}, {12, 0, 0, "b"}};
  BmgFlowWriter talk;
  talk.message(0, 1);
  talk.event(0, 0, u16{118}, u16{0});
  talk.branch(2, 1, 118, 1);
  talk.message(1, END);
  talk.event(12, 4, 0u);
  talk.edge(2);
  talk.edge(3);
  talk.edge(4);
  talk.edge(-1);
  talk.edge(-1);
  talk.flow(100, 0);
  talk.flow(101, 4);
  BmgFlowWriter cycle;
  cycle.event(42, cycle.edge(1), 0u);
  cycle.branch(1, 29, 0, cycle.edge(0));
  cycle.flow(100, 0);
  BmgFlowWriter counts = talk;
  counts.node_count = 40;
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/msgflow", {{"talk.bmg", text_of(write_flow_file(messages, talk))},
                                                              {"cycle.bmg", text_of(write_flow_file(messages, cycle))},
                                                              {"counts.bmg", text_of(write_flow_file(messages, counts))}});
}

}  // namespace
