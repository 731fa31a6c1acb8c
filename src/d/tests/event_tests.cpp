// Event control, the event list file and the event manager.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Q4AudioLib/Q4SeMgr.h"
#include "d/d_drawlist.h"
#include "d/d_event_data.h"
#include "d/d_kankyo.h"
#include "event_rig.h"
#include "testing/fuzz_replay.hpp"

namespace {

using event_rig::EventRig;
using testing_support::EventListCut;
using testing_support::EventListEvent;
using testing_support::EventListItem;
using testing_support::EventListStaff;
using testing_support::EventListWriter;

EventListWriter oneEvent(const std::string& name, std::vector<EventListStaff> staff, s32 priority = 0) {
  EventListWriter w;
  EventListEvent e;
  e.name = name;
  e.priority = priority;
  e.staff = std::move(staff);
  w.events.push_back(e);
  return w;
}

EventListStaff staffOf(const std::string& name, s32 type, std::vector<EventListCut> cuts) {
  EventListStaff s;
  s.name = name;
  s.type = type;
  s.cuts = std::move(cuts);
  return s;
}

EventListCut cutOf(const std::string& name, std::vector<EventListItem> items = {}) {
  EventListCut c;
  c.name = name;
  c.items = std::move(items);
  return c;
}

dEvent_manager_c& mgr() { return dComIfGp_getEventManager(); }
dEvt_control_c& ev() { return dComIfGp_getEvent(); }

// ---- The file

TEST(EventListFile, LoadedTwiceIsSwappedOnce) {
  EventListWriter w = oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf("WAIT", {EventListItem::Int("Timer", {0x01020304}),
                                                                            EventListItem::Float("Rate", 2.5f)})})});
  std::vector<u8> file = w.write();
  dEvDtBase_c base;
  ASSERT_EQ(base.init(file.data(), static_cast<u32>(file.size()), -1), 1);
  EXPECT_EQ(file[0x38], 1);
  s32 value;
  std::memcpy(&value, file.data() + w.intOffset, 4);
  EXPECT_EQ(value, 0x01020304);
  ASSERT_EQ(base.init(file.data(), static_cast<u32>(file.size()), -1), 1);
  std::memcpy(&value, file.data() + w.intOffset, 4);
  EXPECT_EQ(value, 0x01020304);
  f32 rate;
  std::memcpy(&rate, file.data() + w.floatOffset, 4);
  EXPECT_EQ(rate, 2.5f);
}

TEST(EventListFile, MalformedFilesAreRefusedUntouched) {
  EventListWriter w = oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf("WAIT", {EventListItem::Int("Timer", {7})})})});
  const std::vector<u8> good = w.write();
  struct Case {
    const char* what;
    u32 headerOffset;
    u32 value;
    u32 cut = 0;
  } cases[] = {
      {"event table past the end", 0x00, 0xFFFFFF00},
      {"too many events", 0x04, 0x7FFFFFFF},
      {"staff table past the end", 0x08, static_cast<u32>(good.size())},
      {"cut count too large", 0x14, 1000},
      {"data offset wraps", 0x18, 0xFFFFFFF0},
      {"float count too large", 0x24, 0x40000000},
      {"integer table past the end", 0x28, static_cast<u32>(good.size()) - 3},
      {"string area too large", 0x34, 0x10000},
      {"file shorter than its header", 0, 0, 0x30},
  };
  for (const Case& c : cases) {
    std::vector<u8> file = good;
    if (c.cut != 0) {
      file.resize(c.cut);
    } else {
      file[c.headerOffset] = static_cast<u8>(c.value >> 24);
      file[c.headerOffset + 1] = static_cast<u8>(c.value >> 16);
      file[c.headerOffset + 2] = static_cast<u8>(c.value >> 8);
      file[c.headerOffset + 3] = static_cast<u8>(c.value);
    }
    const std::vector<u8> before = file;
    dEvDtBase_c base;
    EXPECT_EQ(base.init(file.data(), static_cast<u32>(file.size()), -1), 0) << c.what;
    EXPECT_FALSE(base.isValid()) << c.what;
    EXPECT_EQ(file, before) << c.what;
  }
  dEvDtBase_c none;
  EXPECT_EQ(none.init(nullptr, 0, 3), 0);
  EXPECT_EQ(none.getRoomNo(), -1);
}

TEST(EventListFile, BadIndicesAndCyclesReadAsNone) {
  EventListWriter w = oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf("WAIT", {EventListItem::Int("A", {1}),
                                                                            EventListItem::Int("B", {2}),
                                                                            EventListItem::Str("S", "text")})})});
  std::vector<u8> file = w.write();
  // The second item's chain points back to the first: a search for a missing name ends.
  const size_t second = w.dataOffset + 0x40;
  file[second + 0x30] = file[second + 0x31] = file[second + 0x32] = 0;
  file[second + 0x33] = 0;
  // The string loses its terminator inside the area.
  file[file.size() - 1] = 'x';
  dEvDtBase_c base;
  ASSERT_EQ(base.init(file.data(), static_cast<u32>(file.size()), -1), 1);
  EXPECT_EQ(base.searchData(0, "missing"), nullptr);
  EXPECT_NE(base.searchData(0, "B"), nullptr);
  EXPECT_EQ(base.getSubstance(base.searchData(0, "S")), nullptr);
  EXPECT_EQ(base.getEventP(1), nullptr);
  EXPECT_EQ(base.getStaffP(-1), nullptr);
  EXPECT_EQ(base.getCutP(5), nullptr);
  // A staff count beyond the record's 20 slots is held to 20.
  std::vector<u8> many = w.write();
  many[w.eventOffset + 0x7F] = 200;
  ASSERT_EQ(base.init(many.data(), static_cast<u32>(many.size()), -1), 1);
  EXPECT_EQ(base.getEventP(0)->getNStaff(), 20);
}

TEST(EventListFlags, OutOfRangeIdsAreNeverSet) {
  dEvDtFlag_c flags;
  flags.init();
  EXPECT_EQ(flags.flagSet(10240), 0);
  EXPECT_EQ(flags.flagSet(-1), 0);
  EXPECT_FALSE(flags.flagCheck(10240));
  EXPECT_FALSE(flags.flagCheck(-1));
  EXPECT_EQ(flags.flagSet(10239), 1);
  EXPECT_TRUE(flags.flagCheck(10239));
  EXPECT_TRUE(dEvDtFlag_c::flagMaxCheck(10240));
}

// ---- Title cards

struct TelopRig : EventRig {
  void stages(const char* start, const char* last) {
    dComIfGp_getPlay().mStartStage.set(start, 0, 0, 0);
    dComIfGp_setLastPlayStageName(last);
  }
};

TEST_F(TelopRig, TitleCards) {
  EXPECT_EQ(getTelopNo("F_SP104"), -1);
  EXPECT_EQ(getTelopNo("F_SP103"), 1111);
  EXPECT_EQ(getTelopNo("D_MN05"), 1101);
  EXPECT_EQ(getTelopNo("D_MN05A"), 1101);
  EXPECT_EQ(getTelopNo("D_MB05"), -1);  // fourth character "B"
  EXPECT_EQ(getTelopNo("R_SP109"), 1112);
  stages("F_SP109", "F_SP108");
  EXPECT_EQ(getStartTelopNo(), 1112);
  stages("F_SP109", "F_SP109");
  EXPECT_EQ(getStartTelopNo(), 0xFFFF);  // re-entry
  stages("R_SP109", "F_SP109");
  EXPECT_EQ(getStartTelopNo(), 0xFFFF);  // row of kind 0
  stages("D_MN08", "D_MN08A");
  EXPECT_EQ(getStartTelopNo(), 0xFFFF);  // same title
  stages("D_MN04", "F_SP108");
  EXPECT_EQ(getStartTelopNo(), 1102);
}

// ---- Event control: ordering

TEST_F(EventRig, OrdersRunLowestPriorityFirstThenInArrivalOrder) {
  auto* a = actor();
  auto* b = actor();
  auto* c = actor();
  ASSERT_EQ(ev().order(2, 5, 0, 0, a, player.get(), -1, 255), 1);
  ASSERT_EQ(ev().order(2, 5, 0, 0, b, player.get(), -1, 255), 1);
  ASSERT_EQ(ev().order(2, 1, 0, 0, c, player.get(), -1, 255), 1);
  std::vector<fopAc_ac_c*> walk;
  for (int at = ev().mFirstOrder; at != -1; at = ev().mOrder[at].mNextOrder) {
    walk.push_back(ev().mOrder[at].mActor1);
  }
  EXPECT_EQ(walk, (std::vector<fopAc_ac_c*>{c, a, b}));
}

TEST_F(EventRig, NinthOrderRefusedAndPriorityZeroStoredAsOne) {
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ev().order(2, static_cast<u16>(i), 0, 0, nullptr, nullptr, -1, 255), 1);
  }
  EXPECT_EQ(ev().order(2, 1, 0, 0, nullptr, nullptr, -1, 255), 0);
  EXPECT_EQ(ev().mOrder[0].mPriority, 1);
}

TEST_F(EventRig, SetSwitchRefusesMapToolOrderUnlessFlag400) {
  event_rig::MapEvent record;
  record.id = 7;
  record.sw = 20;
  mapEvents({record});
  dComIfGs_onSwitch(20, 0);
  EXPECT_EQ(ev().order(2, 1, 0, 0, nullptr, nullptr, -1, 7), 0);
  EXPECT_EQ(ev().order(2, 1, 0x400, 0, nullptr, nullptr, -1, 7), 1);
  dComIfGs_offSwitch(20, 0);
}

TEST_F(EventRig, TalkRunsThePartnersOwnEvent) {
  EventListWriter w;
  for (const char* name : {"DEFAULT_TALK", "OWN_TALK"}) {
    EventListEvent e;
    e.name = name;
    e.staff = {staffOf("TALKER", 0, {cutOf("WAIT")})};
    w.events.push_back(e);
  }
  load(dEvent_manager_c::SLOT_COMMON, w);
  auto* partner = actor();
  player->event.setCondition(dEvt_info_c::COND_TALK);
  partner->event.setCondition(dEvt_info_c::COND_TALK);
  partner->event.setEventId(static_cast<s16>(1 << 8 | 1));
  ASSERT_EQ(ev().order(0, 1, 0, 0, player.get(), partner, -1, 255), 1);
  EXPECT_EQ(ev().Step(), 1);
  EXPECT_EQ(ev().mMode, dEvt_control_c::MODE_TALK);
  EXPECT_EQ(mgr().mEventIdx, 1 << 8 | 1);
  EXPECT_EQ(partner->event.getCommand(), dEvt_info_c::CMD_TALK);
  EXPECT_EQ(ev().getTalkPartner(), partner);
}

TEST_F(EventRig, DoorWithoutEventEndsAtOnceButKeepsDoorFlag) {
  auto* door = actor();
  player->event.setCondition(dEvt_info_c::COND_DOOR);
  door->event.setCondition(dEvt_info_c::COND_DOOR);
  ASSERT_EQ(ev().order(1, 1, 0, 0, player.get(), door, -1, 255), 1);
  EXPECT_EQ(ev().Step(), 1);
  EXPECT_TRUE(ev().mEventFlag & dEvt_control_c::FLAG_DOOR);
  EXPECT_TRUE(ev().mEventFlag & dEvt_control_c::FLAG_RESET);
  EXPECT_EQ(ev().mEventIdx, -1);
  step();  // finishing, ended through endProc
  EXPECT_EQ(ev().mEventStatus, dEvt_control_c::STATUS_END);
  step();
  EXPECT_EQ(ev().mEventStatus, dEvt_control_c::STATUS_IDLE);
  EXPECT_EQ(mgr().mException.mStartDemo, -2);
}

TEST_F(EventRig, RefusedChecksFallThroughToTheNextOrder) {
  EventListWriter w = oneEvent("EV", {staffOf("X", 0, {cutOf("WAIT")})});
  load(dEvent_manager_c::SLOT_STAGE, w);
  auto* deaf = actor();
  auto* other = actor();
  deaf->event.setCondition(0);  // accepts nothing
  ASSERT_EQ(ev().order(0, 1, 0, 0, player.get(), deaf, -1, 255), 1);
  ASSERT_EQ(ev().order(2, 2, 0, 0, other, player.get(), static_cast<s16>(3 << 8), 255), 1);
  EXPECT_EQ(ev().Step(), 1);
  EXPECT_EQ(ev().mMode, dEvt_control_c::MODE_DEMO);
  EXPECT_EQ(other->event.getCommand(), dEvt_info_c::CMD_DEMO);
  EXPECT_EQ(ev().mOrderCount, 0);
}

TEST_F(EventRig, NoLifeNoEventButCompulsoryStillRuns) {
  dComIfGs_setLife(0);
  EventListWriter w = oneEvent("EV", {staffOf("X", 0, {cutOf("WAIT")})});
  load(dEvent_manager_c::SLOT_STAGE, w);
  auto* a = actor();
  ev().order(2, 1, 0, 0, a, player.get(), static_cast<s16>(3 << 8), 255);
  EXPECT_EQ(ev().Step(), 0);
  EXPECT_EQ(ev().compulsory(a, "EV", 0), 1);
  EXPECT_EQ(ev().compulsory(a, "EV", 0), 0);  // one per step
  EXPECT_EQ(ev().Step(), 1);
  EXPECT_EQ(ev().mMode, dEvt_control_c::MODE_COMPULSORY);
}

// ---- Skip

int g_skipRuns = 0;
int countingSkip(void*, int) {
  ++g_skipRuns;
  return 1;
}

TEST_F(EventRig, SkipWithFadeRunsTwentyStepsLaterWithoutFadeAtOnce) {
  for (bool fade : {true, false}) {
    ev().remove();
    ev().mEventStatus = dEvt_control_c::STATUS_RUN;
    ev().setSkipProc(player.get(), countingSkip, 0);
    if (fade) {
      ev().onSkipFade();
    }
    g_skipRuns = 0;
    ev().mSkipTimer = 3;  // the prompt is up
    mDoCPd_c::m_cpadInfo[0].mTrigger = 0x1000;
    ev().skipper();
    mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
    if (!fade) {
      EXPECT_EQ(g_skipRuns, 1);
      EXPECT_TRUE(ev().mSkipFlag & dEvt_control_c::SKIP_DONE);
      continue;
    }
    EXPECT_EQ(g_skipRuns, 0);
    EXPECT_TRUE(mDoGph_gInf_c::isFade());
    int steps = 0;
    while (g_skipRuns == 0 && steps < 100) {
      ev().skipper();
      ++steps;
    }
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(ev().mSkipTimer, 0);
  }
}

TEST_F(EventRig, SkipPromptCountsUpAndGoesAway) {
  ev().mEventStatus = dEvt_control_c::STATUS_RUN;
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0x1000;
  ev().skipper();
  mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
  EXPECT_EQ(ev().mSkipTimer, 2);
  for (int i = 0; i < 45; ++i) {
    ev().skipper();
  }
  EXPECT_EQ(ev().mSkipTimer, 0);
}

// ---- Move approval

TEST_F(EventRig, MoveApprovalTable) {
  auto* partner = actor();
  auto* bystander = actor();
  struct Case {
    const char* what;
    u8 status;
    u8 mode;
    fopAc_ac_c* who;
    u32 actorStatus;
    u32 playerStatus0;
    s32 demoMode;
    int expected;
  } cases[] = {
      {"forced actor", 1, 2, bystander, 0x20000, 0, 0, 2},
      {"no event", 0, 0, bystander, 0, 0, 0, 1},
      {"partner in a demo", 1, 2, partner, 0, 0, 0, 2},
      {"partner in a talk", 1, 1, partner, 0, 0, 0, 2},
      {"partner 2 of a compulsory event", 1, 3, partner, 0, 0, 0, 0},
      {"cast", 1, 2, bystander, 0x8000, 0, 0, 2},
      {"staff", 1, 2, bystander, 0x800, 0, 0, 1},
      {"player stops the world", 1, 2, bystander, 0x4000, 0x20000000, 0, 0},
      {"talk keeps 0x40 actors moving", 1, 1, bystander, 0x40, 0, 0, 1},
      {"a playing cut-scene", 1, 2, bystander, 0, 0, 1, 1},
      {"talk stops 0x4000000 actors", 1, 1, bystander, 0x4000000 | 0x4000, 0, 0, 0},
      {"0x2000 keeps moving", 1, 2, bystander, 0x2000, 0, 0, 1},
      {"anyone else stops", 1, 2, bystander, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ev().remove();
    ev().mEventStatus = c.status;
    ev().mMode = c.mode;
    ev().setPt1(player.get());
    ev().setPt2(partner);
    c.who->status = c.actorStatus;
    dComIfGp_getPlay().mPlayerStatus[0] = c.playerStatus0;
    dDemo_c::m_mode = c.demoMode;
    EXPECT_EQ(ev().moveApproval(c.who), c.expected) << c.what;
    c.who->status = 0;
  }
}

// ---- The manager: lookups and staff

TEST_F(EventRig, SlotSearchFromElevenDownNeverIntoOtherRooms) {
  load(dEvent_manager_c::SLOT_STAGE, oneEvent("SHARED", {}));
  load(4, oneEvent("SHARED", {}), 0);
  load(5, oneEvent("ONLY_ROOM3", {}), 3);
  EXPECT_EQ(mgr().getEventIdx("SHARED", 255, 0), 4 << 8);
  EXPECT_EQ(mgr().getEventIdx("SHARED", 255, 1), 3 << 8);
  EXPECT_EQ(mgr().getEventIdx("ONLY_ROOM3", 255, 0), -1);
  EXPECT_EQ(mgr().getEventIdx("ONLY_ROOM3", 255, 3), 5 << 8);
  EXPECT_EQ(mgr().getEventIdx("MISSING", 255, 0), -1);
  EXPECT_EQ(mgr().getEventData(static_cast<s16>(12 << 8)), nullptr);
  EXPECT_EQ(mgr().getEventData(static_cast<s16>(3 << 8 | 1)), nullptr);
}

TEST_F(EventRig, MapToolIdsNameTheirEvents) {
  load(dEvent_manager_c::SLOT_STAGE, []() {
    EventListWriter w;
    for (const char* name : {"MapToolCamera9", "OPENS"}) {
      EventListEvent e;
      e.name = name;
      w.events.push_back(e);
    }
    return w;
  }());
  event_rig::MapEvent camera;
  camera.type = 0;
  camera.id = 9;
  event_rig::MapEvent named;
  named.id = 4;
  named.name = "OPENS";
  mapEvents({camera, named});
  EXPECT_EQ(mgr().getEventIdx(nullptr, 9, 0), 3 << 8);
  EXPECT_EQ(mgr().getEventIdx(nullptr, 4, 0), 3 << 8 | 1);
  EXPECT_TRUE(mgr().isMapToolCamera(9, 0));
  EXPECT_FALSE(mgr().isMapToolCamera(4, 0));
}

struct StaffRig : EventRig {
  void run(const EventListWriter& w) {
    load(dEvent_manager_c::SLOT_STAGE, w);
    ev().mMode = dEvt_control_c::MODE_DEMO;
    ev().mEventStatus = dEvt_control_c::STATUS_RUN;
    ASSERT_EQ(mgr().order(static_cast<s16>(3 << 8)), 1);
  }
};

TEST_F(StaffRig, StaffNumbersAndTheVoruAlias) {
  EventListStaff second = staffOf("Guard:2", 0, {cutOf("WAIT")});
  EventListStaff voru = staffOf("Voru", 0, {cutOf("WAIT")});
  voru.tag = 5;
  run(oneEvent("EV", {staffOf("Guard:1", 0, {cutOf("WAIT")}), second, voru, staffOf("Extra", 1, {cutOf("WAIT")})}));
  auto* guard = actor();
  guard->event.setIdxNo(2);
  EXPECT_EQ(mgr().getMyStaffId("Guard", guard), 1);
  EXPECT_EQ(mgr().getMyStaffId("Guard", nullptr), 0);
  EXPECT_EQ(mgr().getMyStaffId("Guard:2", nullptr), 1);
  EXPECT_EQ(mgr().getMyStaffId("Vodoz", nullptr, 5), 2);
  EXPECT_EQ(mgr().getMyStaffId("Vodoz", nullptr, 4), -1);
  EXPECT_EQ(mgr().getMyStaffId("Extra"), -1);  // issued staff are skipped
  ev().mMode = dEvt_control_c::MODE_NONE;
  EXPECT_EQ(mgr().getMyStaffId("Guard"), -1);
}

TEST_F(StaffRig, ActIdxAnswersZeroThenMinusOne) {
  run(oneEvent("EV", {staffOf("Npc", 0, {cutOf("DANCE"), cutOf("TALK1")})}));
  const int staff = mgr().getMyStaffId("Npc");
  static const char* const kList[] = {"WAIT", "TALK0", "TALK1"};
  EXPECT_EQ(mgr().getMyActIdx(staff, kList, 3, 0, 0), 0);
  EXPECT_EQ(mgr().getMyActIdx(staff, kList, 3, 0, 0), -1);
  static const char* const kPrefix[] = {"DAN"};
  EXPECT_EQ(mgr().getMyActIdx(staff, kPrefix, 1, 1, 1), 0);
  mgr().cutEnd(staff);
  mgr().getBase(3)->advanceCut(mgr().getEventData(mgr().mEventIdx));
  EXPECT_TRUE(mgr().getIsAddvance(staff));
  EXPECT_EQ(mgr().getMyActIdx(staff, kList, 3, 0, 0), 2);
  EXPECT_STREQ(mgr().getMyNowCutNameStr(staff), "TALK1");
  ev().mMode = dEvt_control_c::MODE_NONE;
  EXPECT_EQ(mgr().getMyActIdx(staff, kList, 3, 0, 0), 0);
}

TEST_F(StaffRig, CutWithoutConditionFollowsItsPredecessor) {
  EventListCut second = cutOf("SECOND");
  EventListCut gated = cutOf("GATED");
  gated.startFlags = {500};
  run(oneEvent("EV", {staffOf("Npc", 0, {cutOf("FIRST"), second, gated})}));
  dEvDtBase_c* base = mgr().getBase(3);
  dEvDtEvent_c* event = mgr().getEventData(mgr().mEventIdx);
  const int staff = mgr().getMyStaffId("Npc");
  base->advanceCut(event);
  EXPECT_FALSE(mgr().getIsAddvance(staff));  // the first cut has not ended
  mgr().cutEnd(staff);
  base->advanceCut(event);
  EXPECT_STREQ(mgr().getMyNowCutNameStr(staff), "SECOND");
  mgr().cutEnd(staff);
  base->advanceCut(event);
  EXPECT_STREQ(mgr().getMyNowCutNameStr(staff), "SECOND");  // waits for flag 500
  mgr().mFlag.flagSet(500);
  base->advanceCut(event);
  EXPECT_STREQ(mgr().getMyNowCutNameStr(staff), "GATED");
}

TEST_F(EventRig, EventRunsToItsEndThroughTheStep) {
  EventListWriter w = oneEvent("EV", {staffOf("TIMEKEEPER", 4, {cutOf("COUN", {EventListItem::Int("Timer", {2})})})});
  load(dEvent_manager_c::SLOT_STAGE, w);
  auto* a = actor();
  ev().order(2, 1, 0, 0, a, player.get(), static_cast<s16>(3 << 8), 255);
  int steps = 0;
  while (ev().Step() == 1 && steps < 50) {
    ++steps;
  }
  EXPECT_LT(steps, 50);
  EXPECT_EQ(ev().mEventStatus, dEvt_control_c::STATUS_END);
  EXPECT_EQ(mgr().mEventIdx, -1);
  EXPECT_EQ(mgr().getEventData(static_cast<s16>(3 << 8))->getEventState(), 0);
  EXPECT_EQ(a->event.getCommand(), dEvt_info_c::CMD_NONE);
}

// ---- Built-in staff

struct BuiltInRig : StaffRig {
  // Runs the built-in procedures once.
  void experts() { mgr().Experts(); }
  bool ended(const char* staffName) {
    const int staff = mgr().getMyStaffId(staffName);
    const dEvDtCut_c* cut = mgr().getBase(3)->getCutP(mgr().runningStaff(staff)->getCurrentCut());
    return mgr().mFlag.flagCheck(cut->getFlagId());
  }
};

TEST_F(BuiltInRig, DirectorCutsThatEndAtOnce) {
  struct Case {
    const char* cut;
    std::vector<EventListItem> items;
  } cases[] = {
      {"CAST", {EventListItem::Str("Pt2", "nobody")}},
      {"PLAYER_NODRAW", {}},
      {"SPEC", {EventListItem::Int("Type", {8})}},
      {"ODDTAG", {}},
  };
  for (const Case& c : cases) {
    ev().remove();
    mgr().remove();
    files.clear();
    run(oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf(c.cut, c.items)})}));
    experts();
    EXPECT_TRUE(ended("DIRECTOR")) << c.cut;
  }
}

TEST_F(BuiltInRig, DirectorSkipInstallsTheProcedure) {
  run(oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf("SKIP", {EventListItem::Str("Zev", "AFTER_SKIP")})})}));
  auto* owner = actor();
  ev().setPt1(owner);
  experts();
  EXPECT_EQ(ev().mSkipProc, &dEv_defaultSkipZev);
  EXPECT_STREQ(ev().getSkipEventName(), "AFTER_SKIP");
  EXPECT_EQ(ev().mSkipOwnerId, owner->id);
  EXPECT_EQ(ev().mSkipParam, 1);
}

TEST_F(BuiltInRig, DirectorWaitFadeWipeAndMapTool) {
  event_rig::MapEvent camera;
  camera.type = 0;
  camera.id = 3;
  camera.steps = 3;
  mapEvents({camera});
  EventListWriter w;
  EventListEvent e;
  e.name = "EV";
  e.staff = {staffOf("DIRECTOR", 6, {cutOf("WAIT", {EventListItem::Int("Timer", {2})})}),
             staffOf("TIMEKEEPER", 4, {cutOf("COUN", {EventListItem::Int("Timer", {1})})})};
  w.events.push_back(e);
  run(w);
  experts();
  EXPECT_FALSE(ended("DIRECTOR"));
  mgr().getBase(3)->advanceCut(mgr().getEventData(mgr().mEventIdx));
  experts();
  EXPECT_FALSE(ended("DIRECTOR"));
  experts();
  EXPECT_TRUE(ended("DIRECTOR"));  // 2 steps of waiting, ended in the third

  struct Case {
    const char* cut;
    std::vector<EventListItem> items;
    int stepsToEnd;
    void (*each)();
  } cases[] = {
      {"MAPT", {EventListItem::Int("ID", {3})}, 3, nullptr},
      {"FADE", {EventListItem::Float("Rate", 0.5f), EventListItem::Int("Color", {300, 0, 0, 255})}, 2,
       [] { mDoGph_gInf_c::mFadeRate = 1.0f; }},
      {"WIPE", {EventListItem::Float("Rate", -0.1f)}, 2, [] { dDlst_list_c::mWipeRate = 0.0f; }},
  };
  for (const Case& c : cases) {
    ev().remove();
    mgr().remove();
    files.clear();
    run(oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf(c.cut, c.items)})}));
    dDlst_list_c::mWipeRate = 0.5f;
    int steps = 0;
    while (!ended("DIRECTOR") && steps < 10) {
      experts();
      mgr().getBase(3)->getStaffP(0)->setAdvance(0);
      ++steps;
      if (c.each != nullptr && steps == 1) {
        c.each();
      }
    }
    EXPECT_EQ(steps, c.stepsToEnd) << c.cut;
  }
  EXPECT_EQ(mDoGph_gInf_c::mFadeColor.r, 300 % 256);
}

TEST_F(BuiltInRig, DirectorNextStageWithOverrides) {
  run(oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf("NEXT", {EventListItem::Int("ID", {4}),
                                                            EventListItem::Str("Stage", "F_SP115"),
                                                            EventListItem::Int("RoomNo", {0x1203}),
                                                            EventListItem::Float("Hour", 6.0f)})})}));
  experts();
  const dStage_nextStage_c& next = dComIfGp_getPlay().mNextStage;
  EXPECT_EQ(next.mEnabled, 1);
  EXPECT_STREQ(next.getName(), "F_SP115");
  EXPECT_EQ(next.getPoint(), 4);  // no exit record: the id stands as the start point
  EXPECT_EQ(next.getRoomNo(), 3);
  EXPECT_EQ(next.mWipe, 13);
  EXPECT_EQ(dKy_get_nexttime(), 90.0f);
  EXPECT_FALSE(ended("DIRECTOR"));  // the stage change takes over
}

TEST_F(BuiltInRig, DirectorNextWithoutStageDoesNothing) {
  run(oneEvent("EV", {staffOf("DIRECTOR", 6, {cutOf("NEXT", {EventListItem::Int("StartCode", {2})})})}));
  experts();
  EXPECT_EQ(dComIfGp_getPlay().mNextStage.mEnabled, 0);
}

std::vector<u32> g_sounds;
void listen(JAISoundID id, const Vec*, u32, s8, f32, f32, f32, f32, u8) { g_sounds.push_back(id.get()); }

TEST_F(BuiltInRig, EffectSoundLightAndTimekeeper) {
  EventListWriter w;
  EventListEvent e;
  e.name = "EV";
  e.staff = {staffOf("EFFECT", 3, {cutOf("QUAK", {EventListItem::Int("Timer", {2}), EventListItem::Int("Power", {7})})}),
             staffOf("SOUND", 8, {cutOf("RIDD", {EventListItem::Int("Type", {1})})}),
             staffOf("LIGHT", 9, {cutOf("CHAN", {EventListItem::Float("Hour", 12.0f)})}),
             staffOf("TIMEKEEPER", 4, {cutOf("COUN", {EventListItem::Int("Timer", {1})})})};
  w.events.push_back(e);
  Q4SeMgr se;
  g_sounds.clear();
  Q4SeMgr::sStartListener = listen;
  run(w);
  experts();
  Q4SeMgr::sStartListener = nullptr;
  EXPECT_EQ(g_sounds, (std::vector<u32>{12}));
  EXPECT_TRUE(ended("SOUND"));
  EXPECT_TRUE(ended("LIGHT"));
  EXPECT_EQ(dComIfGs_getTime(), 180.0f);
  EXPECT_TRUE(dComIfGp_getPlay().mVibration.CheckQuake());
  EXPECT_FALSE(ended("EFFECT"));
  EXPECT_FALSE(ended("TIMEKEEPER"));
  mgr().getBase(3)->advanceCut(mgr().getEventData(mgr().mEventIdx));
  experts();
  EXPECT_TRUE(ended("EFFECT"));
  EXPECT_EQ(dComIfGp_getPlay().mVibration.mCamQuake.mStop, 1);  // stopped at the next run
  EXPECT_TRUE(ended("TIMEKEEPER"));
}

TEST_F(BuiltInRig, PackageWithoutCutSceneEndsAndMessageOddTagEnds) {
  EventListWriter w;
  EventListEvent e;
  e.name = "EV";
  e.staff = {staffOf("PACKAGE", 11, {cutOf("PLAY", {EventListItem::Str("FileName", "missing.stb"),
                                                     EventListItem::Int("EventFlag", {506})})}),
             staffOf("MESSAGE", 7, {cutOf("XXXX")})};
  w.events.push_back(e);
  run(w);
  experts();
  EXPECT_TRUE(ended("PACKAGE"));
  EXPECT_TRUE(ended("MESSAGE"));
  EXPECT_EQ(ev().mCullRate, 10.0f);
  EXPECT_TRUE(dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[506]));
  dComIfGs_offEventBit(dSv_event_flag_c::saveBitLabels[506]);
  // The message staff's work block lives in the loaded file's record, not in the file.
  EXPECT_NE(mgr().getBase(3)->getMsgWork(1, false), nullptr);
  EXPECT_EQ(std::memcmp(mgr().getBase(3)->getStaffP(1)->getName(), "MESSAGE\0\0\0\0\0\0\0\0", 15), 0);
}

TEST_F(BuiltInRig, CreatorEndsInItsStepAndMessageCreateWaitsForItsProcess) {
  EventListWriter w;
  EventListEvent e;
  e.name = "EV";
  e.staff = {staffOf("CREATER", 12, {cutOf("CREA", {EventListItem::Str("MAKECAST", "unknown")})}),
             staffOf("MESSAGE", 7, {cutOf("CREA", {EventListItem::Int("msgNo", {42})})})};
  w.events.push_back(e);
  run(w);
  for (int i = 0; i < 3; ++i) {
    experts();
    mgr().getBase(3)->advanceCut(mgr().getEventData(mgr().mEventIdx));
  }
  EXPECT_TRUE(ended("CREATER"));
  EXPECT_FALSE(ended("MESSAGE"));  // no message process comes up
  const dEvDtStaff_c::StaffWorkPtrHolder* work = mgr().getBase(3)->getMsgWork(1, false);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->mMsgNo, 42);
  EXPECT_EQ(work->mMsgProcess, nullptr);
}

// ---- Start demo

TEST_F(EventRig, StartDemoOrdersOnceThenIsConsumed) {
  EventListWriter w;
  for (const char* name : {"DEFAULT_START", "FALL_START"}) {
    EventListEvent e;
    e.name = name;
    w.events.push_back(e);
  }
  load(dEvent_manager_c::SLOT_COMMON, w);
  EXPECT_EQ(mgr().mException.setStartDemo(210), 210);
  EXPECT_STREQ(mgr().mException.getEventName(), "FALL_START");
  EXPECT_EQ(mgr().orderStartDemo(), 1 << 8 | 1);
  EXPECT_EQ(ev().mOrderCount, 1);
  EXPECT_EQ(ev().mOrder[0].mPriority, 5);
  mgr().mException.mStartDemo = -2;
  EXPECT_EQ(mgr().orderStartDemo(), -2);
  EXPECT_EQ(ev().mOrderCount, 1);
  mgr().mException.mStartDemo = -1;
  EXPECT_EQ(mgr().orderStartDemo(), 1 << 8);  // the default start
}

// ---- Fuzz seeds

TEST(EventListFuzzSeeds, WrittenFromTheEventListWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  auto text_of = [](const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  EventListWriter w;
  EventListEvent e;
  e.name = "EV";
  e.staff = {staffOf("DIRECTOR", 6, {cutOf("WAIT", {EventListItem::Int("Timer", {3})}), cutOf("FADE", {EventListItem::Float("Rate", 0.1f)})}),
             staffOf("MESSAGE", 7, {cutOf("SHOW", {EventListItem::Int("msgNo", {1, 2}), EventListItem::Str("Stage", "F_SP109")})})};
  w.events.push_back(e);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/evlist", {{"two_staff.dat", text_of(w.write())},
                                                            {"empty.dat", text_of(EventListWriter().write())}});
}

}  // namespace
