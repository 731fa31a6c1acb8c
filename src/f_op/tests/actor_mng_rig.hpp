#pragma once
// Actors for the actor manager tests: one generic actor kind and the item kinds, published through the
// mod profile hook, with a record of every creation.
#include <memory>
#include <vector>

#include "d/actor/d_a_vodoz.h"
#include "f_op/f_op_actor.h"
#include "world.hpp"

namespace actor_mng_test {

constexpr s16 kPlain = 972;
constexpr s16 kEnemy = 973;  // of the enemy group

struct Created {
  s16 name;
  u32 id;
  u32 params;
  csXyz angle;
  s8 room;
  u32 tag;
  u8 vanilla;
};

// Every actor the rig's kinds created, in order.
std::vector<Created>& created();

// A player whose roll, dash, grab and ride answers the test sets.
class TestPlayer : public daVodoz_c {
 public:
  bool frontRoll = false;
  bool wolfDash = false;
  u32 horse = 0;
  u32 grabbed = 0xFFFFFFFF;
  int crashes = 0;
  u8 crashKind = 0;
  int crashFlag = 0;

  bool checkFrontRoll() const override { return frontRoll; }
  bool checkWolfDash() const override { return wolfDash; }
  u32 checkHorseRide() const override { return horse; }
  u32 getGrabActorID() const override { return grabbed; }
  void onFrollCrashFlg(u8 kind, int flag) override {
    ++crashes;
    crashKind = kind;
    crashFlag = flag;
  }
};

class ActorMngTest : public fop_test::KindTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A plain actor made at once at the position.
  fopAc_ac_c* spawn(const cXyz& pos = cXyz(0.0f, 0.0f, 0.0f), s8 room = 0, s16 name = kPlain);
  // The player (not a process), registered as player 0 and as the main player.
  TestPlayer& player();

 private:
  std::unique_ptr<TestPlayer> mPlayer;
};

}  // namespace actor_mng_test
