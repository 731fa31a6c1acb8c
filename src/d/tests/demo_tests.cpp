// The cut-scene system's controller steps and stage objects; the event manager's object archive.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "J3DGraphAnimator/tests/j3d_rig.hpp"
#include "JKernel/JKRExpHeap.h"
#include "d/d_demo.h"
#include "d/d_event_lib.h"
#include "d/d_resorce.h"
#include "event_rig.h"
#include "m_Do/m_Do_ext.h"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/mods/svc/items.hpp"

namespace {

using Bytes = std::vector<u8>;

// A sequence file without blocks: it parses, and its controller has nothing left to play.
Bytes emptySequence() {
  Bytes b = {'S', 'T', 'B', 0, 0xFE, 0xFF, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  const char tag[] = "jstudio";
  b.insert(b.end(), tag, tag + 8);
  b.resize(30, 0);
  b.push_back(0);
  b.push_back(6);
  b[8] = 0;
  b[11] = static_cast<u8>(b.size());
  return b;
}

// A paragraph data description of 4-byte elements with a count, then the elements.
Bytes idData(std::vector<u32> values) {
  Bytes b = {0x0B, static_cast<u8>(values.size())};
  for (u32 v : values) {
    b.push_back(static_cast<u8>(v >> 24));
    b.push_back(static_cast<u8>(v >> 16));
    b.push_back(static_cast<u8>(v >> 8));
    b.push_back(static_cast<u8>(v));
  }
  return b;
}

struct DemoTest : event_rig::EventRig {
  void SetUp() override {
    EventRig::SetUp();
    dDemo_c::create();
  }
  void TearDown() override {
    dDemo_c::remove();
    EventRig::TearDown();
  }
};

TEST_F(DemoTest, FirstUpdateOnlyTakesTheFileThenTheSequenceRuns) {
  const Bytes file = emptySequence();
  ASSERT_EQ(dDemo_c::start(file.data(), static_cast<u32>(file.size()), nullptr, 0.0f), 1);
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_RUN);
  EXPECT_EQ(dDemo_c::m_data, nullptr);
  EXPECT_EQ(dDemo_c::update(), 1);
  EXPECT_EQ(dDemo_c::m_data, file.data());
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_RUN);
  EXPECT_EQ(dDemo_c::getFrame(), 0);
  EXPECT_EQ(dDemo_c::update(), 1);
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_END);  // nothing left to play
  dDemo_c::end();
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_NONE);
  EXPECT_EQ(dDemo_c::update(), 0);
}

TEST_F(DemoTest, BadFileDoesNotStartAndAMovieHoldsTheSequence) {
  const Bytes bad = {'N', 'O', 'P', 'E'};
  EXPECT_EQ(dDemo_c::start(bad.data(), static_cast<u32>(bad.size()), nullptr, 0.0f), 0);
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_NONE);
  const Bytes file = emptySequence();
  const cXyz origin(10.0f, 0.0f, -5.0f);
  ASSERT_EQ(dDemo_c::start(file.data(), static_cast<u32>(file.size()), &origin, 90.0f), 1);
  ASSERT_NE(dDemo_c::getOrigin(), nullptr);
  EXPECT_EQ(dDemo_c::getOrigin()->x, 10.0f);
  EXPECT_TRUE(dDemo_c::m_control.transformOnSet_isEnabled());
  dDemo_c::update();
  dDemo_c::onStatus(1);
  EXPECT_EQ(dDemo_c::update(), 1);
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_RUN);  // the movie holds it
  dDemo_c::offStatus(1);
  dDemo_c::update();
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_END);
}

TEST_F(DemoTest, TheThirtyThirdActorIsNotBound) {
  std::vector<event_rig::TestActor*> list;
  for (int i = 0; i < 33; ++i) {
    list.push_back(actor());
  }
  for (int i = 0; i < 32; ++i) {
    dDemo_actor_c* demo = dDemo_c::m_object.appendActor(list[static_cast<size_t>(i)]);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(list[static_cast<size_t>(i)]->demo_actor_id, i + 1);
  }
  EXPECT_EQ(dDemo_c::m_object.appendActor(list[32]), nullptr);
  EXPECT_EQ(list[32]->demo_actor_id, 0);
  EXPECT_EQ(dDemo_c::m_object.appendActor(list[3]), dDemo_c::getActor(4));  // the existing one
  dDemo_c::end();
  EXPECT_EQ(list[3]->demo_actor_id, 0);  // a removed demo actor lets its actor go
  EXPECT_EQ(dDemo_c::getActor(1), nullptr);
}

TEST_F(DemoTest, LightsCameraAndFogComeFromTheSystem) {
  JStage::TObject* object = nullptr;
  EXPECT_EQ(dDemo_c::m_system.JSGFindObject(&object, "cam", JStage::TOBJECT_CAMERA), 0);
  EXPECT_EQ(object, dDemo_c::m_object.getActiveCamera());
  for (int i = 0; i < 8; ++i) {
    object = nullptr;
    EXPECT_EQ(dDemo_c::m_system.JSGFindObject(&object, "light", JStage::TOBJECT_LIGHT), 0);
  }
  object = nullptr;
  EXPECT_EQ(dDemo_c::m_system.JSGFindObject(&object, "light", JStage::TOBJECT_LIGHT), 1);
  EXPECT_EQ(dDemo_c::m_system.JSGFindObject(&object, "nobody", JStage::TOBJECT_ACTOR), 1);
  auto* camera = dDemo_c::m_object.getActiveCamera();
  camera->JSGSetViewRoll(12.0f);
  EXPECT_EQ(camera->mFlags, dDemo_camera_c::FLAG_ROLL);
  EXPECT_EQ(camera->JSGGetProjectionFovy(), 60.0f);  // no camera process: the defaults
}

TEST_F(DemoTest, ActorDataBranchesAndMorph) {
  dDemo_actor_c* demo = dDemo_c::m_object.appendActor(actor());
  ASSERT_NE(demo, nullptr);
  // Kind 1: a 16-bit element (0x32) announces the branch type.
  const Bytes type = {0x32, 0x00, 0x07};
  demo->JSGSetData(1, type.data(), static_cast<u32>(type.size()));
  EXPECT_EQ(dDemo_c::m_branchType, 7);
  EXPECT_EQ(dDemo_c::m_branchId, -1);
  dDemo_c::setBranchId(6, 1);
  EXPECT_EQ(dDemo_c::m_branchId, -1);
  dDemo_c::setBranchId(7, 1);
  EXPECT_EQ(dDemo_c::m_branchId, 1);
  // Kind 2: "-" at the chosen position keeps the current file.
  const char names[] = "a.stb\0-\0c.stb";
  demo->JSGSetData(2, names, sizeof(names));
  EXPECT_EQ(dDemo_c::m_branchData, nullptr);
  EXPECT_FALSE(demo->checkEnable(dDemo_actor_c::FLAG_DATA));
  // Other kinds are kept as data; kind 2's morph byte sits at offset 7.
  const Bytes data = {0, 0, 0, 0, 0, 0, 0, 0xFB};
  demo->JSGSetData(2 + 0x100, data.data(), static_cast<u32>(data.size()));
  EXPECT_EQ(demo->getPrm_Morf(), 0.0f);
  demo->mDataKind = 2;
  EXPECT_EQ(demo->getPrm_Morf(), -5.0f);
  demo->mDataSize = 7;
  EXPECT_EQ(demo->getPrm_Morf(), 0.0f);  // too short
  demo->JSGSetAnimationTransition(3.0f);
  EXPECT_EQ(demo->getPrm_Morf(), 3.0f);
  Vec rotation = {90.0f, 0.0f, -90.0f};
  demo->JSGSetRotation(rotation);
  EXPECT_EQ(demo->mRotate.x, 16384);
  demo->JSGGetRotation(&rotation);
  EXPECT_NEAR(rotation.x, 90.0f, 0.01f);
}

TEST_F(DemoTest, StaffRollEndsTheCutSceneAfterTenSteps) {
  const Bytes file = emptySequence();
  ASSERT_EQ(dDemo_c::start(file.data(), static_cast<u32>(file.size()), nullptr, 0.0f), 1);
  dDemo_c::update();
  dDemo_c::m_mode = dDemo_c::MODE_RUN;
  mDoGph_gInf_c::mFade = 0;
  dComIfGs_staffroll_next_go();
  int steps = 0;
  while (dComIfGs_staffroll_next_go_check() != 0 && steps < 20) {
    dDemo_c::update();
    if (steps == 0) {
      EXPECT_TRUE(mDoGph_gInf_c::isFade());
      EXPECT_EQ(mDoGph_gInf_c::mFadeColor.a, 255);
    }
    ++steps;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_END);
}

TEST_F(DemoTest, ActorsReadWhatTheCutSceneSet) {
  auto* a = actor();
  EXPECT_EQ(dDemo_setDemoData(a, 0xFF, nullptr, nullptr), 0);
  dDemo_actor_c* demo = dDemo_c::m_object.appendActor(a);
  demo->JSGSetTranslation(Vec{1.0f, 2.0f, 3.0f});
  demo->JSGSetScaling(Vec{2.0f, 2.0f, 2.0f});
  a->scale.set(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(dDemo_setDemoData(a, dDemo_actor_c::FLAG_TRANS | dDemo_actor_c::FLAG_ROTATE, nullptr, nullptr), 1);
  EXPECT_EQ(a->current.pos.y, 2.0f);
  EXPECT_EQ(a->old.pos.z, 3.0f);
  EXPECT_EQ(a->scale.x, 1.0f);  // not asked for
  EXPECT_EQ(dDemo_getJaiPointer("None", 5, 0, nullptr), nullptr);
}

// A joint animation that answers one transform for every joint.
class DemoPose : public J3DAnmTransform {
 public:
  explicit DemoPose(s16 frames) : J3DAnmTransform(frames) { mAttribute = 2; }
  void getTransform(u16, J3DTransformInfo* info) const override {
    *info = {{1, 1, 1}, {0, 0, 0}, 0, {0, 0, 0}};
  }
};

class DemoModelTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    testing_support::reset_heaps();
    heap = JKRExpHeap::create(0x40000, nullptr, false);
  }
  void TearDown() override {
    for (auto& info : g_dComIfG_gameInfo.mResControl.mObjectInfo) {
      info.deleteArchiveRes();
    }
    testing_support::reset_heaps();
    DemoTest::TearDown();
  }
  JKRExpHeap* heap = nullptr;
};

TEST_F(DemoModelTest, AnimatedModelsTakeTheCutScenesAnimationAndFrame) {
  std::string archive = testing_support::ResourceArchive("demoact")
                            .file("file.bck", std::string("J3D1bck1") + std::string(24, '\0'),
                                  testing_support::ResourceArchive::kFile, 5)
                            .file("built.bck", std::string(32, '\0'), testing_support::ResourceArchive::kFile, 6)
                            .build();
  ASSERT_EQ(dComIfG_setObjectRes("DemoAct", archive.data(), static_cast<u32>(archive.size()), heap), 1);
  // The resource loader keeps built animations in the table; this one stands for a built file.
  DemoPose built(20);
  dRes_info_c* info = dComIfG_getObjectResInfo("DemoAct");
  ASSERT_NE(info, nullptr);
  const int index = dComIfG_getObjctResName2Index("DemoAct", "built.bck");
  ASSERT_GE(index, 0);
  info->getResTable()[index] = &built;

  j3d_rig::Rig rig(2);
  rig.chain();
  DemoPose idle(40);
  mDoExt_McaMorf morf(&rig.data, nullptr, nullptr, &idle, 2, 1.0f, 0, -1, 0, nullptr, 0, 0);
  ASSERT_NE(morf.getModel(), nullptr);

  auto* a = actor();
  dDemo_actor_c* demo = dDemo_c::m_object.appendActor(a);
  ASSERT_NE(demo, nullptr);
  demo->JSGSetAnimation(6);
  EXPECT_EQ(dDemo_setDemoData(a, 0xFF, &morf, "DemoAct"), 1);
  EXPECT_EQ(demo->mModel, morf.getModel());
  EXPECT_EQ(morf.getAnm(), &built);
  EXPECT_EQ(demo->mBckId, 6u);
  EXPECT_FLOAT_EQ(demo->JSGGetAnimationFrameMax(), 20.0f);
  EXPECT_FLOAT_EQ(morf.getFrame(), 1.0f);  // played one step

  demo->JSGSetAnimationFrame(5.5f);
  dDemo_setDemoData(a, 0xFF, &morf, "DemoAct");
  EXPECT_FLOAT_EQ(morf.getFrame(), 5.0f);  // 4, then one step
  demo->JSGSetAnimationFrame(0.75f);
  dDemo_setDemoData(a, 0xFF, &morf, "DemoAct");
  EXPECT_FLOAT_EQ(morf.getFrame(), 0.0f);  // no step

  // A resource still held as its file image is no animation: the model keeps its own.
  demo->JSGSetAnimation(5);
  dDemo_setDemoData(a, 0xFF, &morf, "DemoAct");
  EXPECT_EQ(morf.getAnm(), &built);
  EXPECT_EQ(demo->mBckId, 5u);
  // Without the animation flag in the mask nothing changes the animation.
  demo->JSGSetAnimation(6);
  dDemo_setDemoData(a, dDemo_actor_c::FLAG_ANM_FRAME, &morf, "DemoAct");
  EXPECT_EQ(demo->mBckId, 5u);
}

TEST_F(DemoTest, IdDataAnswersEachElementThenStartsAgain) {
  dDemo_actor_c* demo = dDemo_c::m_object.appendActor(actor());
  const Bytes data = idData({0xC5A31234, 0x01000001, 0x00000002});
  demo->JSGSetData(9, data.data(), static_cast<u32>(data.size()));
  int kind = 0, id = 0, sub = 0;
  u16 value = 0;
  u8 flag = 0;
  EXPECT_EQ(demo->getDemoIDData(&kind, &id, &sub, &value, &flag), 1);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(sub, 3);
  EXPECT_EQ(value, 0x1234);
  EXPECT_EQ(demo->getDemoIDData(&kind, &id, &sub, &value, &flag), 1);
  EXPECT_EQ(demo->getDemoIDData(&kind, &id, &sub, &value, &flag), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(demo->getDemoIDData(&kind, &id, &sub, &value, &flag), 0);
  EXPECT_EQ(demo->getDemoIDData(&kind, &id, &sub, &value, &flag), 1);
  EXPECT_EQ(value, 0x1234);
  dDemo_actor_c::m_idDataCursor = 0;
}

TEST_F(DemoTest, PackagePlaysTheCutSceneAndEndsWithIt) {
  // The package's PLAY cut waits while the cut-scene runs and ends with it.
  using testing_support::EventListItem;
  testing_support::EventListWriter w;
  testing_support::EventListEvent e;
  e.name = "EV";
  testing_support::EventListStaff package;
  package.name = "PACKAGE";
  package.type = 11;
  testing_support::EventListCut play;
  play.name = "PLAY";
  package.cuts = {play};
  e.staff = {package};
  w.events.push_back(e);
  load(dEvent_manager_c::SLOT_STAGE, w);
  dComIfGp_getEvent().mMode = dEvt_control_c::MODE_DEMO;
  ASSERT_EQ(dComIfGp_getEventManager().order(static_cast<s16>(3 << 8)), 1);
  const Bytes file = emptySequence();
  ASSERT_EQ(dDemo_c::start(file.data(), static_cast<u32>(file.size()), nullptr, 0.0f), 1);
  dComIfGp_getEventManager().getBase(3)->getStaffP(0)->setAdvance(0);
  dComIfGp_getEventManager().Experts();
  const int staff = dComIfGp_getEventManager().getMyStaffId("PACKAGE");
  const dEvDtCut_c* cut = dComIfGp_getEventManager().getBase(3)->getCutP(0);
  EXPECT_FALSE(dComIfGp_getEventManager().mFlag.flagCheck(cut->getFlagId()));
  dDemo_c::update();
  dDemo_c::update();
  ASSERT_EQ(dDemo_c::getMode(), dDemo_c::MODE_END);
  dComIfGp_getEventManager().Experts();
  EXPECT_TRUE(dComIfGp_getEventManager().mFlag.flagCheck(cut->getFlagId()));
  EXPECT_EQ(dDemo_c::getMode(), dDemo_c::MODE_NONE);  // no exit in the map event: the cut-scene ends
  (void)staff;
}

// ---- Objects that run their own event

struct GateCallback : dEvLib_callback_c {
  explicit GateCallback(fopAc_ac_c* actor) : dEvLib_callback_c(actor) {}
  bool eventStart() override { return ++starts, true; }
  bool eventRun() override { return ++runs, true; }
  bool eventEnd() override { return ++ends, true; }
  int starts = 0, runs = 0, ends = 0;
};

TEST_F(DemoTest, CallbackOrdersRunsAndEndsItsEvent) {
  testing_support::EventListWriter w;
  testing_support::EventListEvent e;
  e.name = "GATE_OPEN";
  testing_support::EventListStaff keeper;
  keeper.name = "TIMEKEEPER";
  keeper.type = 4;
  testing_support::EventListCut count;
  count.name = "COUN";
  count.items = {testing_support::EventListItem::Int("Timer", {2})};
  keeper.cuts = {count};
  e.staff = {keeper};
  w.events.push_back(e);
  load(dEvent_manager_c::SLOT_STAGE, w);
  auto* gate = actor();
  GateCallback callback(gate);
  EXPECT_FALSE(callback.eventUpdate());  // idle
  ASSERT_TRUE(callback.orderEvent(255, 3 << 8, 0));
  EXPECT_FALSE(callback.orderEvent(255, 3 << 8, 0)) << "an action runs already";
  int steps = 0;
  while (callback.ends == 0 && steps < 40) {
    callback.eventUpdate();
    step();
    ++steps;
  }
  EXPECT_LT(steps, 40);
  EXPECT_EQ(callback.starts, 1);
  EXPECT_GE(callback.runs, 1);
  EXPECT_EQ(callback.ends, 1);
  EXPECT_EQ(callback.mAction, nullptr);
  EXPECT_EQ(callback.mFlags, 1);
}

// ---- The object archive: the prayer reward

class PrayerTest : public event_rig::EventRig {
 protected:
  void SetUp() override {
    EventRig::SetUp();
    testing_support::root_heap();
    testing_support::reset_heaps();
    heap = JKRExpHeap::create(0x40000, nullptr, false);
  }
  void TearDown() override {
    for (auto& info : g_dComIfG_gameInfo.mResControl.mObjectInfo) {
      info.deleteArchiveRes();
    }
    heap = nullptr;
    testing_support::reset_heaps();
    EventRig::TearDown();
  }
  JKRExpHeap* heap = nullptr;
};

TEST_F(PrayerTest, RewardIsWrittenInTheFilesByteOrder) {
  // One event whose integer table covers the reward's integers at 0x924 and 0x928.
  testing_support::EventListWriter w;
  testing_support::EventListEvent e;
  e.name = "PRAYER";
  testing_support::EventListStaff s;
  s.name = "DIRECTOR";
  s.type = 6;
  testing_support::EventListCut c;
  c.name = "WAIT";
  c.items = {testing_support::EventListItem::Int("Table", std::vector<s32>(600, 0))};
  s.cuts = {c};
  e.staff = {s};
  w.events.push_back(e);
  const Bytes list = w.write();
  ASSERT_LE(w.intOffset, 0x924u);
  ASSERT_EQ((0x924u - w.intOffset) % 4, 0u);
  std::string archive = testing_support::ResourceArchive("prayer")
                            .file("event_list.dat", std::string(list.begin(), list.end()))
                            .build();
  ASSERT_EQ(dComIfG_setObjectRes("Prayer", archive.data(), static_cast<u32>(archive.size()), heap), 1);
  const u32 tag = vesk::mods::item_give_tag("prayer_reward");
  ASSERT_TRUE(dComIfGp_getEventManager().setObjectArchive("Prayer"));
  const u8* file = static_cast<const u8*>(dComIfG_getObjectRes("Prayer", "event_list.dat"));
  ASSERT_NE(file, nullptr);
  u32 item;
  u32 stored;
  std::memcpy(&item, file + 0x924, 4);
  std::memcpy(&stored, file + 0x928, 4);
  EXPECT_EQ(item, 0x21u);
  EXPECT_EQ(stored, tag);  // host order once the file is converted
  // A second order writes into the converted file in host order.
  ASSERT_TRUE(dComIfGp_getEventManager().setObjectArchive("Prayer"));
  std::memcpy(&item, file + 0x924, 4);
  std::memcpy(&stored, file + 0x928, 4);
  EXPECT_EQ(item, 0x21u);
  EXPECT_EQ(stored, tag);
  EXPECT_FALSE(dComIfGp_getEventManager().setObjectArchive(nullptr));
  EXPECT_FALSE(dComIfGp_getEventManager().getBase(dEvent_manager_c::SLOT_OBJECT)->isValid());
}

TEST_F(PrayerTest, RoomListsKeepTheirSlot) {
  std::vector<Bytes> lists;
  std::vector<std::string> archives;  // memory archives read from these bytes
  archives.reserve(2);
  for (const char* room : {"R00_00", "R01_00"}) {
    testing_support::EventListWriter w;
    testing_support::EventListEvent e;
    e.name = std::string("IN_") + room;
    w.events.push_back(e);
    lists.push_back(w.write());
    archives.push_back(testing_support::ResourceArchive("room")
                           .file("event_list.dat", std::string(lists.back().begin(), lists.back().end()))
                           .build());
    ASSERT_EQ(dComIfG_setObjectRes(room, archives.back().data(), static_cast<u32>(archives.back().size()), heap), 1);
  }
  dEvent_manager_c& m = dComIfGp_getEventManager();
  m.roomInit(0);
  m.roomInit(1);
  EXPECT_EQ(m.getBase(9)->getRoomNo(), 0);
  EXPECT_EQ(m.getBase(8)->getRoomNo(), 1);
  m.roomInit(0);
  EXPECT_EQ(m.getBase(9)->getRoomNo(), 0);
  EXPECT_FALSE(m.getBase(7)->isValid());
  EXPECT_EQ(m.getEventIdx("IN_R01_00", 255, 1), 8 << 8);
  EXPECT_EQ(m.getEventIdx("IN_R01_00", 255, 0), -1);
  m.roomFinish(0);
  EXPECT_FALSE(m.getBase(9)->isValid());
}

}  // namespace
