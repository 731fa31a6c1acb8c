#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_xyz.h"
#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "d/d_particle.h"
#include "d/d_timer.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_view.h"
#include "m_Do/m_Do_controller_pad.h"
#include "narwick/mtx.h"
#include "testing/heap_arena.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace play_accessor_tests {

std::vector<int> g_drawn;

class TaggedPacket : public J3DPacket {
 public:
  explicit TaggedPacket(int tag) : mTag(tag) {}
  void draw() override { g_drawn.push_back(mTag); }
  int mTag;
};

class DrawAccessors : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = JKRHeap::getSystemHeap();
    previousCurrent = JKRHeap::getCurrentHeap();
    heap = JKRExpHeap::create(0x40000, testing_support::root_heap(), false);
    heap->becomeSystemHeap();
    vesk::game_clock::internal::reset_state();
    if (!refraction().isRegistered()) {
      vesk::config::Register(refraction());
    }
    refraction().setValue(false);
    lists().init();
    g_drawn.clear();
    Mtx identity;
    C_MTXIdentity(identity);
    j3dSys.setViewMtx(identity);
  }
  void TearDown() override {
    refraction().setValue(false);
    previous->becomeSystemHeap();
    lists().init();
    heap->destroy();
    JKRHeap::setCurrentHeap(previousCurrent);
  }
  static vesk::Setting<bool>& refraction() { return vesk::getSettings().game.disableWaterRefraction; }
  static dDlst_list_c& lists() { return g_dComIfG_gameInfo.drawlist; }
  static J3DDrawBuffer* buf(int index) { return lists().getBuffer(index); }

  // One packet per buffer, tagged with the buffer's index.
  void fillEveryBuffer() {
    packets.clear();
    packets.reserve(dDlst_list_c::kBufferCount);
    for (int i = 0; i < dDlst_list_c::kBufferCount; ++i) {
      packets.emplace_back(i);
    }
    for (int i = 0; i < dDlst_list_c::kBufferCount; ++i) {
      buf(i)->entryImm(&packets[i], 0);
    }
  }

  JKRHeap* previous = nullptr;
  JKRHeap* previousCurrent = nullptr;
  JKRExpHeap* heap = nullptr;
  std::vector<TaggedPacket> packets;
};

struct SelectCase {
  const char* name;
  void (*select)();
  int opa;  // -1: the main opaque buffer stays
  int xlu;
};

TEST_F(DrawAccessors, SelectingAPairSetsTheBuffersModelsEnter) {
  const SelectCase cases[] = {
      {"sky", dComIfGd_setListSky, dDlst_list_c::kSkyOpa, dDlst_list_c::kSkyXlu},
      {"bg", dComIfGd_setListBG, dDlst_list_c::kBgOpa, dDlst_list_c::kBgXlu},
      {"xlu bg", dComIfGd_setXluListBG, -1, dDlst_list_c::kBgXlu},
      {"dark bg", dComIfGd_setListDarkBG, dDlst_list_c::kDarkBgOpa, dDlst_list_c::kDarkBgXlu},
      {"xlu dark bg", dComIfGd_setXluListDarkBG, -1, dDlst_list_c::kDarkBgXlu},
      {"main", dComIfGd_setList, dDlst_list_c::kMainOpa, dDlst_list_c::kMainXlu},
      {"dark", dComIfGd_setListDark, dDlst_list_c::kDarkOpa, dDlst_list_c::kDarkXlu},
      {"item 3d", dComIfGd_setListItem3D, dDlst_list_c::kItem3DOpa, dDlst_list_c::kItem3DXlu},
      {"invisible", dComIfGd_setListInvisisble, dDlst_list_c::kInvisibleOpa, dDlst_list_c::kInvisibleXlu},
      {"ind screen", dComIfGd_setListIndScreen, dDlst_list_c::kIndScreen, dDlst_list_c::kIndScreen},
      {"filter", dComIfGd_setListFilter, dDlst_list_c::kFilter, dDlst_list_c::kFilter},
      {"middle", dComIfGd_setListMiddle, dDlst_list_c::kMiddle, dDlst_list_c::kMiddle},
      {"zxlu", dComIfGd_setListZxlu, dDlst_list_c::kZxlu, dDlst_list_c::kZxlu},
      {"3d last", dComIfGd_setList3Dlast, dDlst_list_c::k3Dlast, dDlst_list_c::k3Dlast},
      {"xlu 2d screen", dComIfGd_setXluList2DScreen, -1, dDlst_list_c::k2DScreenXlu},
  };
  for (const SelectCase& c : cases) {
    dComIfGd_setListSky();
    dComIfGd_setList();
    c.select();
    const int opa = c.opa < 0 ? dDlst_list_c::kMainOpa : c.opa;
    EXPECT_EQ(j3dSys.getDrawBuffer(0), buf(opa)) << c.name;
    EXPECT_EQ(j3dSys.getDrawBuffer(1), buf(c.xlu)) << c.name;
  }
}

struct DrawCase {
  const char* name;
  void (*draw)();
  std::vector<int> drawn;
};

std::vector<DrawCase> drawCases() {
  return {
      {"opa sky", dComIfGd_drawOpaListSky, {dDlst_list_c::kSkyOpa}},
      {"xlu sky", dComIfGd_drawXluListSky, {dDlst_list_c::kSkyXlu}},
      {"opa bg", dComIfGd_drawOpaListBG, {dDlst_list_c::kBgOpa}},
      {"xlu bg", dComIfGd_drawXluListBG, {dDlst_list_c::kBgXlu}},
      {"opa dark bg", dComIfGd_drawOpaListDarkBG, {dDlst_list_c::kDarkBgOpa}},
      {"xlu dark bg", dComIfGd_drawXluListDarkBG, {dDlst_list_c::kDarkBgXlu}},
      {"opa main", dComIfGd_drawOpaList, {dDlst_list_c::kMainOpa}},
      {"xlu main", dComIfGd_drawXluList, {dDlst_list_c::kMainXlu}},
      {"opa dark", dComIfGd_drawOpaListDark, {dDlst_list_c::kDarkOpa}},
      {"xlu dark", dComIfGd_drawXluListDark, {dDlst_list_c::kDarkXlu}},
      {"packet", dComIfGd_drawOpaListPacket, {dDlst_list_c::kPacket}},
      {"filter", dComIfGd_drawOpaListFilter, {dDlst_list_c::kFilter}},
      {"ind screen", dComIfGd_drawIndScreen, {dDlst_list_c::kIndScreen}},
      {"middle", dComIfGd_drawOpaListMiddle, {dDlst_list_c::kMiddle}},
      {"xlu zxlu", dComIfGd_drawXluListZxlu, {dDlst_list_c::kZxlu}},
      {"zxlu", dComIfGd_drawListZxlu, {dDlst_list_c::kZxlu}},
      {"2d screen", dComIfGd_drawXluList2DScreen, {dDlst_list_c::k2DScreenXlu}},
      {"3d last", dComIfGd_drawOpaList3Dlast, {dDlst_list_c::k3Dlast}},
      {"item 3d", dComIfGd_drawListItem3d, {dDlst_list_c::kItem3DOpa, dDlst_list_c::kItem3DXlu}},
      {"opa invisible", dComIfGd_drawOpaListInvisible, {dDlst_list_c::kInvisibleOpa}},
      {"xlu invisible", dComIfGd_drawXluListInvisible, {dDlst_list_c::kInvisibleXlu}},
  };
}

TEST_F(DrawAccessors, EachDrawDrawsItsOwnBuffer) {
  for (const DrawCase& c : drawCases()) {
    fillEveryBuffer();
    g_drawn.clear();
    c.draw();
    EXPECT_EQ(g_drawn, c.drawn) << c.name;
    lists().reset();
  }
}

TEST_F(DrawAccessors, RefractionOffHidesOnlyTheInvisibleBuffers) {
  refraction().setValue(true);
  for (const DrawCase& c : drawCases()) {
    fillEveryBuffer();
    g_drawn.clear();
    c.draw();
    const bool invisible = c.drawn.front() == dDlst_list_c::kInvisibleOpa ||
                           c.drawn.front() == dDlst_list_c::kInvisibleXlu;
    EXPECT_EQ(g_drawn, invisible ? std::vector<int>{} : c.drawn) << c.name;
    lists().reset();
  }
}

TEST_F(DrawAccessors, GettersAndTheZSortedEntryReachTheirBuffers) {
  EXPECT_EQ(dComIfGd_getOpaListBG(), buf(dDlst_list_c::kBgOpa));
  EXPECT_EQ(dComIfGd_getOpaListDark(), buf(dDlst_list_c::kDarkOpa));
  EXPECT_EQ(dComIfGd_getXluListBG(), buf(dDlst_list_c::kBgXlu));
  EXPECT_EQ(dComIfGd_getListFilter(), buf(dDlst_list_c::kFilter));
  EXPECT_EQ(dComIfGd_getOpaListIndScreen(), buf(dDlst_list_c::kIndScreen));

  TaggedPacket packet(99);
  const Vec position = {0.0f, 0.0f, -100.0f};
  dComIfGd_entryZSortListZxlu(&packet, position);
  dComIfGd_drawXluList();
  EXPECT_TRUE(g_drawn.empty());
  dComIfGd_drawListZxlu();
  EXPECT_EQ(g_drawn, std::vector<int>{99});
}

// Shadow requests never read their models here: any distinct addresses will do.
J3DModel* fakeModel(int n) {
  static int storage[4];
  return reinterpret_cast<J3DModel*>(&storage[n]);
}

TEST_F(DrawAccessors, ShadowsNeedGroundBelow) {
  dDlst_shadowControl_c& shadows = lists().mShadowControl;
  cBgS_PolyInfo floor;
  cXyz position(0.0f, 100.0f, 0.0f);
  const struct {
    f32 height;
    f32 groundY;
    s8 kind;
    bool taken;
  } cases[] = {
      {100.0f, -1.0e9f, 0, false},   // no ground
      {100.0f, -2.0e9f, 0, false},   // below "no ground"
      {100.0f, 0.0f, 0, true},
      {100.0f, 0.0f, 1, true},       // faded by its height, still visible
      {400.0f, 0.0f, 1, false},      // faded out: the height above ground counts, not the position
      {400.0f, 300.0f, 1, true},
      {100.0f, -999999.0f, 0, true},
  };
  for (const auto& c : cases) {
    shadows.reset();
    const int id = dComIfGd_setShadow(7, c.kind, fakeModel(0), &position, 50.0f, 0.0f, c.height, c.groundY, floor,
                                      nullptr, 0, 1.0f, nullptr);
    EXPECT_EQ(id != 0, c.taken) << c.height << " " << c.groundY;
    EXPECT_EQ(shadows.mRealNum, c.taken ? 1 : 0) << c.height << " " << c.groundY;
  }
}

TEST_F(DrawAccessors, RealShadowsTakeFreshIdsAndMoreModelsUntilTheStepEnds) {
  cXyz position(0.0f, 0.0f, 0.0f);
  const int first = dComIfGd_setRealShadow(5, 0, fakeModel(0), &position, 10.0f, 0.0f, nullptr);
  const int second = dComIfGd_setRealShadow(5, 0, fakeModel(1), &position, 10.0f, 0.0f, nullptr);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(dComIfGd_addRealShadow(static_cast<u32>(first), fakeModel(2)));
  EXPECT_FALSE(dComIfGd_addRealShadow(0, fakeModel(2)));
  EXPECT_FALSE(dComIfGd_addRealShadow(static_cast<u32>(first), nullptr));
  EXPECT_FALSE(dComIfGd_addRealShadow(12345, fakeModel(2)));
  EXPECT_EQ(dComIfGd_setRealShadow(5, 0, nullptr, &position, 10.0f, 0.0f, nullptr), 0);
  for (int i = 2; i < dDlst_shadowControl_c::kRealMax; ++i) {
    EXPECT_NE(dComIfGd_setRealShadow(0, 0, fakeModel(3), &position, 10.0f, 0.0f, nullptr), 0);
  }
  EXPECT_EQ(dComIfGd_setRealShadow(0, 0, fakeModel(3), &position, 10.0f, 0.0f, nullptr), 0);
  dComIfGd_reset();
  EXPECT_FALSE(dComIfGd_addRealShadow(static_cast<u32>(first), fakeModel(2)));
  EXPECT_EQ(lists().mShadowControl.mRealNum, 0);
}

TEST_F(DrawAccessors, SimpleShadowsNeedAGroundAndRoom) {
  cXyz position(0.0f, 0.0f, 0.0f);
  cXyz up(0.0f, 1.0f, 0.0f);
  cBgS_PolyInfo unset;
  EXPECT_EQ(dComIfGd_setSimpleShadow(&position, 0.0f, 20.0f, unset, 0, 1.0f, nullptr), 0);
  EXPECT_EQ(dComIfGd_setSimpleShadow(&position, 0.0f, 20.0f, static_cast<cXyz*>(nullptr), 0, 1.0f, nullptr), 0);
  for (int i = 0; i < dDlst_shadowControl_c::kSimpleMax; ++i) {
    ASSERT_EQ(dComIfGd_setSimpleShadow(&position, 0.0f, 20.0f, &up, 0, 1.0f, nullptr), 1) << i;
  }
  EXPECT_EQ(dComIfGd_setSimpleShadow(&position, 0.0f, 20.0f, &up, 0, 1.0f, nullptr), 0);
  dComIfGd_reset();
  EXPECT_EQ(dComIfGd_setSimpleShadow(&position, 0.0f, 20.0f, &up, 0, 1.0f, nullptr), 1);
}

struct ButtonCase {
  const char* name;
  void (*set)(u8 status, u8 flag);
  u8 (*get)();
  bool (*isSet)(u8 mask);
  // Null for buttons without a forced form.
  void (*setForce)(u8 status, u8 flag);
  u8 (*getForce)();
  u8 (*getFlagForce)();
};

const ButtonCase kButtons[] = {
    {"R", dComIfGp_setRStatus, dComIfGp_getRStatus, dComIfGp_isRSetFlag, dComIfGp_setRStatusForce,
     dComIfGp_getRStatusForce, dComIfGp_getRSetFlagForce},
    {"A", dComIfGp_setAStatus, dComIfGp_getAStatus, dComIfGp_isASetFlag, dComIfGp_setAStatusForce,
     dComIfGp_getAStatusForce, dComIfGp_getASetFlagForce},
    {"Nun", [](u8 s, u8 f) { dComIfGp_setNunStatus(s, 0x77, f); }, dComIfGp_getNunStatus, dComIfGp_isNunSetFlag,
     nullptr, nullptr, nullptr},
    {"Bottle", dComIfGp_setBottleStatus, dComIfGp_getBottleStatus, dComIfGp_isBottleSetFlag,
     dComIfGp_setBottleStatusForce, dComIfGp_getBottleStatusForce, dComIfGp_getBottleSetFlagForce},
    {"RemoCon", [](u8 s, u8 f) { dComIfGp_setRemoConStatus(s, 0x77, f); }, dComIfGp_getRemoConStatus,
     dComIfGp_isRemoConSetFlag, nullptr, nullptr, nullptr},
    {"Do", dComIfGp_setDoStatus, dComIfGp_getDoStatus, dComIfGp_isDoSetFlag, dComIfGp_setDoStatusForce,
     dComIfGp_getDoStatusForce, dComIfGp_getDoSetFlagForce},
    {"3D", [](u8 s, u8 f) { dComIfGp_set3DStatus(s, 0x66, f); }, dComIfGp_get3DStatus, dComIfGp_is3DSetFlag,
     [](u8 s, u8 f) { dComIfGp_set3DStatusForce(s, 0x55, f); }, dComIfGp_get3DStatusForce,
     dComIfGp_get3DSetFlagForce},
    {"CStick", [](u8 s, u8 f) { dComIfGp_setCStickStatus(s, 0x66, f); }, dComIfGp_getCStickStatus,
     dComIfGp_isCStickSetFlag, [](u8 s, u8 f) { dComIfGp_setCStickStatusForce(s, 0x55, f); },
     dComIfGp_getCStickStatusForce, dComIfGp_getCStickSetFlagForce},
    {"S", dComIfGp_setSButtonStatus, dComIfGp_getSButtonStatus, dComIfGp_isSButtonSetFlag,
     dComIfGp_setSButtonStatusForce, dComIfGp_getSButtonStatusForce, dComIfGp_getSButtonSetFlagForce},
    {"Z", dComIfGp_setZStatus, dComIfGp_getZStatus, dComIfGp_isZSetFlag, dComIfGp_setZStatusForce,
     dComIfGp_getZStatusForce, dComIfGp_getZSetFlagForce},
    {"X", dComIfGp_setXStatus, dComIfGp_getXStatus, dComIfGp_isXSetFlag, dComIfGp_setXStatusForce,
     dComIfGp_getXStatusForce, dComIfGp_getXSetFlagForce},
    {"Y", dComIfGp_setYStatus, dComIfGp_getYStatus, dComIfGp_isYSetFlag, dComIfGp_setYStatusForce,
     dComIfGp_getYStatusForce, dComIfGp_getYSetFlagForce},
    {"NunZ", dComIfGp_setNunZStatus, dComIfGp_getNunZStatus, dComIfGp_isNunZSetFlag, nullptr, nullptr, nullptr},
    {"NunC", dComIfGp_setNunCStatus, dComIfGp_getNunCStatus, dComIfGp_isNunCSetFlag, nullptr, nullptr, nullptr},
};

TEST(ButtonStates, EachButtonKeepsItsOwnStatusFlagsAndForcedForm) {
  dComIfGp_itemDataInit();
  u8 status = 1;
  for (const ButtonCase& c : kButtons) {
    c.set(status, 0x05);
    if (c.setForce != nullptr) {
      c.setForce(static_cast<u8>(status + 100), 0x80);
    }
    ++status;
  }
  status = 1;
  for (const ButtonCase& c : kButtons) {
    EXPECT_EQ(c.get(), status) << c.name;
    EXPECT_TRUE(c.isSet(0x04)) << c.name;
    EXPECT_TRUE(c.isSet(0x41)) << c.name;
    EXPECT_FALSE(c.isSet(0x0a)) << c.name;
    // The forced flag is not the one the set-flag test reads.
    EXPECT_FALSE(c.isSet(0x80)) << c.name;
    if (c.setForce != nullptr) {
      EXPECT_EQ(c.getForce(), status + 100) << c.name;
      EXPECT_EQ(c.getFlagForce(), 0x80) << c.name;
    }
    ++status;
  }
  dComIfGp_itemDataInit();
  for (const ButtonCase& c : kButtons) {
    EXPECT_EQ(c.get(), 0) << c.name;
    EXPECT_FALSE(c.isSet(0xff)) << c.name;
  }
}

TEST(ButtonStates, SticksKeepTheirDirectionsApart) {
  dComIfGp_itemDataInit();
  dComIfGp_set3DStatus(1, 10, 0);
  dComIfGp_set3DStatusForce(2, 20, 0);
  dComIfGp_setCStickStatus(3, 30, 0);
  dComIfGp_setCStickStatusForce(4, 40, 0);
  EXPECT_EQ(dComIfGp_get3DDirection(), 10);
  EXPECT_EQ(dComIfGp_get3DDirectionForce(), 20);
  EXPECT_EQ(dComIfGp_getCStickDirection(), 30);
  EXPECT_EQ(dComIfGp_getCStickDirectionForce(), 40);
  dComIfGp_set3DStatus(5, 11, 0);
  EXPECT_EQ(dComIfGp_get3DDirectionForce(), 20);
  EXPECT_EQ(dComIfGp_get3DStatusForce(), 2);
  dComIfGp_itemDataInit();
}

TEST(PadTriggers, AAndBAreTheirOwnBitsOfThePressedButtons) {
  interface_of_controller_pad& pad = mDoCPd_c::getCpadInfo(1);
  const u32 saved = pad.mTrigger;
  const struct {
    u32 trigger;
    u32 a;
    u32 b;
  } cases[] = {{0, 0, 0}, {0x100, 0x100, 0}, {0x200, 0, 0x200}, {0xffffffff, 0x100, 0x200}, {0xfcff, 0, 0}};
  for (const auto& c : cases) {
    pad.mTrigger = c.trigger;
    EXPECT_EQ(dComIfG_getTrigA(1), c.a) << c.trigger;
    EXPECT_EQ(dComIfG_getTrigB(1), c.b) << c.trigger;
  }
  pad.mTrigger = saved;
}

class TimerAccessors : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMode = dComIfG_getTimerMode();
    savedTimer = dComIfG_getTimerPtr();
    dComIfG_setTimerPtr(&timer);
    dComIfG_setTimerMode(2);
  }
  void TearDown() override {
    dComIfG_setTimerPtr(savedTimer);
    dComIfG_setTimerMode(savedMode);
  }
  dTimer_c timer;
  s32 savedMode = -1;
  dTimer_c* savedTimer = nullptr;
};

TEST_F(TimerAccessors, FieldsAreStoredAsGiven) {
  dComIfG_setTimerNowTimeMs(1234);
  dComIfG_setTimerLimitTimeMs(-5);
  dComIfG_setTimerType(2);
  EXPECT_EQ(dComIfG_getTimerNowTimeMs(), 1234);
  EXPECT_EQ(dComIfG_getTimerLimitTimeMs(), -5);
  EXPECT_EQ(dComIfG_getTimerType(), 2);
  EXPECT_EQ(dComIfG_getTimerMode(), 2);
  EXPECT_EQ(dComIfG_getTimerPtr(), &timer);
}

TEST_F(TimerAccessors, OtherModesAndAMissingTimerDoNothing) {
  const struct {
    const char* name;
    int (*call)(int mode);
  } cases[] = {
      {"start", [](int mode) { return dComIfG_TimerStart(mode, 0); }},
      {"stop", dComIfG_TimerStop},
      {"restart", dComIfG_TimerReStart},
      {"end", [](int mode) { return dComIfG_TimerEnd(mode, 30); }},
      {"delete request", dComIfG_TimerDeleteRequest},
      {"delete check", dComIfG_TimerDeleteCheck},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(4), 0) << c.name;
    EXPECT_EQ(c.call(-1), 0) << c.name;
  }
  EXPECT_EQ(timer.mState, dTimer_c::kNotStarted);
  EXPECT_EQ(timer.mEndDisplay, 120);

  dComIfG_setTimerPtr(nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(2), 0) << c.name;
  }
}

TEST_F(TimerAccessors, TheStoredModeDrivesTheTimer) {
  EXPECT_EQ(dComIfG_TimerStart(2, 0), 1);
  EXPECT_EQ(timer.mState, dTimer_c::kRunning);
  EXPECT_TRUE(timer.isStart());
  EXPECT_EQ(dComIfG_TimerStop(2), 1);
  EXPECT_EQ(timer.mReason, 4);
  EXPECT_FALSE(timer.isStart());
  EXPECT_EQ(dComIfG_TimerReStart(2), 1);
  EXPECT_TRUE(timer.isStart());
  EXPECT_EQ(dComIfG_TimerEnd(2, 45), 1);
  EXPECT_EQ(timer.mState, dTimer_c::kEnded);
  EXPECT_EQ(timer.mEndDisplay, 45);
  EXPECT_EQ(dComIfG_TimerDeleteCheck(2), 0);
  EXPECT_EQ(dComIfG_TimerDeleteRequest(2), 1);
  EXPECT_EQ(timer.mState, dTimer_c::kClosingAnime);
  timer.mState = dTimer_c::kClosing;
  EXPECT_EQ(dComIfG_TimerDeleteCheck(2), 1);
}

TEST_F(TimerAccessors, AStartTimeWaitsForItsCountdown) {
  EXPECT_EQ(dComIfG_TimerStart(2, 90), 1);
  EXPECT_EQ(timer.mState, dTimer_c::kWaitCountdown);
  EXPECT_EQ(timer.mCountdown, 90);
  // A restart for a hold the accessors did not make changes nothing.
  timer.mState = dTimer_c::kRunning;
  timer.mStopped = 1;
  timer.mReason = 2;
  EXPECT_EQ(dComIfG_TimerReStart(2), 1);
  EXPECT_EQ(timer.mReason, 2);
  EXPECT_EQ(timer.mStopped, 1);
}

class GroupLog : public dPa_control_c {
 public:
  void draw(JPADrawInfo* info, u8 group) override {
    infos.push_back(info);
    groups.push_back(group);
  }
  std::vector<JPADrawInfo*> infos;
  std::vector<int> groups;
};

TEST(ParticleDraws, EachFormDrawsItsGroup) {
  void (*const forms[])(JPADrawInfo*) = {
      dComIfGp_particle_draw,           dComIfGp_particle_drawFog,          dComIfGp_particle_drawP1,
      dComIfGp_particle_drawProjection, dComIfGp_particle_drawNormalPri0_A, dComIfGp_particle_drawNormalPri0_B,
      dComIfGp_particle_drawFogPri0_A,  dComIfGp_particle_drawFogPri0_B,    dComIfGp_particle_drawFogPri1,
      dComIfGp_particle_drawFogPri2,    dComIfGp_particle_drawFogPri3,      dComIfGp_particle_drawFogPri4,
      dComIfGp_particle_drawDarkworld,  dComIfGp_particle_drawScreen,       dComIfGp_particle_draw2Dgame,
      dComIfGp_particle_draw2Dfore,     dComIfGp_particle_draw2Dback,       dComIfGp_particle_draw2DmenuFore,
      dComIfGp_particle_draw2DmenuBack,
  };
  dPa_control_c* saved = g_dComIfG_gameInfo.play.mParticle;
  GroupLog log;
  g_dComIfG_gameInfo.play.mParticle = &log;
  JPADrawInfo* info = reinterpret_cast<JPADrawInfo*>(&log);
  for (auto* form : forms) {
    form(info);
  }
  g_dComIfG_gameInfo.play.mParticle = saved;
  std::vector<int> expected;
  for (int group = 0; group <= 18; ++group) {
    expected.push_back(group);
  }
  EXPECT_EQ(log.groups, expected);
  EXPECT_EQ(log.infos, std::vector<JPADrawInfo*>(19, info));
}

TEST(ParticleDraws, NothingWithoutAParticleControl) {
  dPa_control_c* saved = g_dComIfG_gameInfo.play.mParticle;
  g_dComIfG_gameInfo.play.mParticle = nullptr;
  dComIfGp_particle_drawFogPri2(nullptr);
  dComIfGp_particle_draw2DmenuBack(nullptr);
  g_dComIfG_gameInfo.play.mParticle = saved;
}

TEST(RoomForwards, StatusFlagsAndRoomRecords) {
  dComIfGp_roomControl_setStatusFlag(3, 0x0C);
  EXPECT_EQ(dComIfGp_roomControl_checkStatusFlag(3, 0x04), 0x04);
  dComIfGp_roomControl_onStatusFlag(3, 0x01);
  dComIfGp_roomControl_offStatusFlag(3, 0x08);
  EXPECT_EQ(dComIfGp_roomControl_checkStatusFlag(3, 0xFF), 0x05);
  dComIfGp_roomControl_setStatusFlag(3, 0);
  // Rooms outside the table change nothing and have no records.
  dComIfGp_roomControl_setStatusFlag(-1, 0xFF);
  dComIfGp_roomControl_setStatusFlag(64, 0xFF);
  EXPECT_EQ(dComIfGp_roomControl_checkStatusFlag(64, 0xFF), 0);
  EXPECT_EQ(dComIfGp_getRoomCamera(64), nullptr);
  EXPECT_EQ(dComIfGp_getRoomArrow(-1), nullptr);
  EXPECT_EQ(dComIfGp_getRoomCamera(5), nullptr) << "a room without loaded data";
  const int pass = dComIfGp_roomControl_getTimePass();
  dComIfGp_roomControl_setTimePass(1);
  EXPECT_EQ(dComIfGp_roomControl_getTimePass(), 1);
  dComIfGp_roomControl_setTimePass(pass);
}

TEST(CameraRecords, PositionsZoomAndInfo) {
  dComIfG_camera_info_class saved = dComIfGp_getCameraInfo(0);
  const cXyz savedPos(1.0f, 2.0f, 3.0f);
  const cXyz savedTarget(4.0f, 5.0f, 6.0f);
  dComIfGp_saveCameraPosition(0, &savedPos, &savedTarget, 55.0f, 0x1234);
  cXyz pos;
  cXyz target;
  f32 fovy = 0.0f;
  s16 bank = 0;
  dComIfGp_loadCameraPosition(0, &pos, &target, &fovy, &bank);
  EXPECT_EQ(pos, cXyz(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(target, cXyz(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(fovy, 55.0f);
  EXPECT_EQ(bank, 0x1234);
  dComIfGp_setCameraZoomScale(0, 1.5f);
  dComIfGp_setCameraZoomForcus(0, 0.25f);
  EXPECT_EQ(dComIfGp_getCameraZoomScale(0), 1.5f);
  EXPECT_EQ(dComIfGp_getCameraZoomForcus(0), 0.25f);
  dComIfGp_onCameraAttentionStatus(0, 0x14);
  dComIfGp_setCameraInfo(0, nullptr, 2, 3, 4);
  EXPECT_EQ(dComIfGp_getCameraWinID(0), 2);
  EXPECT_EQ(dComIfGp_getCameraPlayer1ID(0), 3);
  EXPECT_EQ(dComIfGp_checkCameraAttentionStatus(0, 0xFFFFFFFF), 0u) << "cleared with the info";
  dComIfGp_getCameraInfo(0) = saved;
}

TEST(MessageCamera, TenActorsInOrder) {
  fopAc_ac_c actors[10];
  dComIfGp_setMesgCameraInfoActor(&actors[0], &actors[1], &actors[2], &actors[3], &actors[4], &actors[5], &actors[6],
                                  &actors[7], &actors[8], &actors[9]);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(dComIfGp_getMesgCameraInfo()->mActor[i], &actors[i]) << i;
  }
  dComIfGp_setMesgCameraInfoActor(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
}

TEST(ViewMatrices, IdentityWithoutAViewAndTheViewsOwnOtherwise) {
  view_class* saved = dComIfGd_getView();
  dComIfGd_setView(nullptr);
  EXPECT_EQ(dComIfGd_getViewMtx()[0][0], 1.0f);
  EXPECT_EQ(dComIfGd_getInvViewMtx()[1][3], 0.0f);
  EXPECT_EQ(dComIfGd_getProjViewMtx()[3][3], 1.0f);
  view_class view{};
  view.mInvViewMtx[0][3] = 7.0f;
  view.mProjViewMtx[2][1] = 3.0f;
  dComIfGd_setView(&view);
  EXPECT_EQ(dComIfGd_getInvViewMtx()[0][3], 7.0f);
  EXPECT_EQ(dComIfGd_getProjViewMtx()[2][1], 3.0f);
  EXPECT_EQ(dComIfGd_getViewRotMtx(), view.mViewMtxNoTrans);
  dComIfGd_setView(saved);
}

}  // namespace play_accessor_tests
