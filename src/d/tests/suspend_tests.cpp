// Suspend areas: boxes that stop the actors inside them while their switch says so.
#include <gtest/gtest.h>

#include <memory>

#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "f_op/f_op_actor.h"

namespace {

class SuspendAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    daSus_c::reset();
    daSus_c::mSetTop = 0;
    dComIfGs_offSwitch(10, 0);
  }
  void TearDown() override {
    daSus_c::reset();
    daSus_c::mSetTop = 0;
    dComIfGs_offSwitch(10, 0);
  }

  static std::unique_ptr<fopAc_ac_c> actorAt(const cXyz& home, const cXyz& now, u8 group = 2) {
    auto actor = std::make_unique<fopAc_ac_c>();
    actor->home.pos = home;
    actor->current.pos = now;
    actor->group = group;
    return actor;
  }
};

}  // namespace

TEST_F(SuspendAreas, HomeAndCurrentBothInsideEnabledAreasStopTheActor) {
  const cXyz base(0.0f, 0.0f, 0.0f), size(10.0f, 20.0f, 10.0f);
  ASSERT_TRUE(daSus_c::newData(0, base, size, 10, 0, 0));  // active while switch 10 is off
  struct Row {
    const char* what;
    cXyz home, now;
    u8 group;
    bool stopped;
  };
  const Row rows[] = {
      {"both inside", {1, 1, 1}, {-10, 20, 10}, 2, true},
      {"home outside", {11, 1, 1}, {1, 1, 1}, 2, false},
      {"current outside", {1, 1, 1}, {1, -0.5f, 1}, 2, false},
      {"group 1 is never checked", {1, 1, 1}, {1, 1, 1}, 1, false},
      {"group 5 is never checked", {1, 1, 1}, {1, 1, 1}, 5, false},
  };
  for (const Row& row : rows) {
    auto actor = actorAt(row.home, row.now, row.group);
    daSus_c::check(actor.get());
    EXPECT_EQ((actor->status & 0x20000000) != 0, row.stopped) << row.what;
  }

  // The switch turns the area off; a stopped actor is released again.
  auto actor = actorAt(cXyz(1, 1, 1), cXyz(1, 1, 1));
  daSus_c::check(actor.get());
  EXPECT_NE(actor->status & 0x20000000, 0u);
  dComIfGs_onSwitch(10, 0);
  daSus_c::execute();
  daSus_c::check(actor.get());
  EXPECT_EQ(actor->status & 0x20000000, 0u);
}

TEST_F(SuspendAreas, WithoutActorAreasTheStatusIsLeftAlone) {
  auto actor = actorAt(cXyz(1, 1, 1), cXyz(1, 1, 1));
  actor->status = 0x20000000;
  daSus_c::check(actor.get());
  EXPECT_EQ(actor->status, 0x20000000u);
  // A room area (kind 1) does not count for actors; it answers position questions of its room.
  ASSERT_TRUE(daSus_c::newData(3, cXyz(0, 0, 0), cXyz(5, 5, 5), 10, 0, 1));
  daSus_c::check(actor.get());
  EXPECT_EQ(actor->status, 0x20000000u);
  EXPECT_TRUE(daSus_c::check(3, cXyz(2, 2, 2)));
  EXPECT_FALSE(daSus_c::check(4, cXyz(2, 2, 2)));
  EXPECT_FALSE(daSus_c::check(3, cXyz(6, 2, 2)));
}

TEST_F(SuspendAreas, ThirtyTwoAreasRoomListsAndReset) {
  for (int i = 0; i < daSus_c::DATA_MAX; i++) {
    ASSERT_TRUE(daSus_c::newData(static_cast<s8>(i % 2), cXyz(0, 0, 0), cXyz(1, 1, 1), 10, 0, i % 3 == 0 ? 1 : 0));
  }
  EXPECT_FALSE(daSus_c::newData(0, cXyz(0, 0, 0), cXyz(1, 1, 1), 10, 0, 0));
  EXPECT_FALSE(daSus_c::newData(-1, cXyz(0, 0, 0), cXyz(1, 1, 1), 10, 0, 0));
  EXPECT_FALSE(daSus_c::newData(64, cXyz(0, 0, 0), cXyz(1, 1, 1), 10, 0, 0));
  // Actor areas lead each room's list, room areas follow.
  bool seenRoomArea = false;
  for (daSus_c::data_c* area = daSus_c::mRoom[0].mHead; area != nullptr; area = area->mNext) {
    if (area->mKind != 0) {
      seenRoomArea = true;
    } else {
      EXPECT_FALSE(seenRoomArea);
    }
  }
  daSus_c::mRoom[0].reset();
  ASSERT_NE(daSus_c::mRoom[0].mHead, nullptr);
  EXPECT_NE(daSus_c::mRoom[0].mHead->mKind, 0) << "only the actor areas at the front are freed";
  EXPECT_TRUE(daSus_c::newData(0, cXyz(0, 0, 0), cXyz(1, 1, 1), 10, 0, 0));
  daSus_c::reset();
  for (const daSus_c::data_c& area : daSus_c::mData) {
    EXPECT_FALSE(area.isUsed());
  }
}
