// Scene-change fades: covering, waiting to be told to uncover, uncovering, and the two fades that hold
// the old scene's last picture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "JUtility/JUTFader.h"
#include "Morvex/SComponent/c_request.h"
#include "d/d_com_inf_game.h"
#include "d/d_ovlp_fade.h"
#include "d/d_ovlp_fade2.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_graphic.h"
#include "save_test_support.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace {

// An overlap process as the framework makes it: a zero-filled block of the profile's size with its name and
// its request cell.
class Overlap {
 public:
  explicit Overlap(overlap_process_profile_definition& profile) : m_profile(profile), m_block(profile.base.size, 0) {
    auto* task = reinterpret_cast<overlap_task_class*>(m_block.data());
    task->proc_name = profile.base.proc_name;
    cReq_Create(&task->request, 1);
    EXPECT_EQ(methods().mpCreateFunc(task), 4);
  }
  ~Overlap() { methods().mpDeleteFunc(task()); }
  overlap_task_class* task() { return reinterpret_cast<overlap_task_class*>(m_block.data()); }
  template <typename T>
  T* as() {
    return reinterpret_cast<T*>(m_block.data());
  }
  void step() { methods().mpExecuteFunc(task()); }
  void draw() { methods().mpDrawFunc(task()); }
  bool covered() { return cReq_Is_Done(&task()->request) != 0; }
  void askToUncover() { cReq_Command(&task()->request, 2); }

 private:
  leafdraw_method_class& methods() { return *m_profile.own_methods; }
  overlap_process_profile_definition& m_profile;
  std::vector<u8> m_block;
};

class Fades : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    vesk::config::Register(vesk::getSettings().game.fastTransitions);
    vesk::getSettings().game.fastTransitions.setValue(false);
    m_fader = std::make_unique<JUTFader>(0, 0, 608, 448, JUtility::TColor(0, 0, 0, 255));
    m_fader->setStatus(JUTFader::EClear, 0);
    mDoGph_gInf_c::mFader = m_fader.get();
    vesk::game_clock::internal::reset_state();
    dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    lists.m2DXluCursor = lists.m2DXlu;
  }
  void TearDown() override {
    mDoGph_gInf_c::mFader = nullptr;
    g_dComIfG_gameInfo.drawlist.m2DXluCursor = g_dComIfG_gameInfo.drawlist.m2DXlu;
    save_test::SaveTest::TearDown();
  }
  // Steps until the overlap reports covered; the number of steps, or -1 after `limit`.
  static int stepsToCover(Overlap& fade, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      fade.step();
      if (fade.covered()) {
        return n;
      }
    }
    return -1;
  }
  static std::vector<dDlst_base_c*> queued() {
    dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
    return std::vector<dDlst_base_c*>(lists.m2DXlu, lists.m2DXluCursor);
  }

  std::unique_ptr<JUTFader> m_fader;
};

TEST_F(Fades, NamesSevenAndEightCoverInOneStep) {
  for (overlap_process_profile_definition* profile : {&g_profile_OVERLAP10, &g_profile_OVERLAP11}) {
    Overlap fade(*profile);
    EXPECT_EQ(stepsToCover(fade), 1) << profile->base.proc_name;
  }
  EXPECT_EQ(m_fader->getStatus(), JUTFader::ECovered) << "the fader is told to be fully out";
}

TEST_F(Fades, PlainFadeWaitsThirtyStepsWithOrWithoutTheFader) {
  Overlap faded(g_profile_OVERLAP0);
  EXPECT_EQ(stepsToCover(faded), 30);
  EXPECT_EQ(m_fader->mDuration, 30) << "name 0 fades the screen out";
  m_fader->setStatus(JUTFader::EClear, 0);
  Overlap waited(g_profile_OVERLAP1);
  EXPECT_EQ(stepsToCover(waited), 30);
  EXPECT_EQ(m_fader->getStatus(), JUTFader::ECovered);
}

TEST_F(Fades, AFaderThatRefusesDelaysCovering) {
  m_fader->setStatus(JUTFader::ECovered, 0);  // busy: a fade-out needs a clear screen
  Overlap fade(g_profile_OVERLAP7);
  for (int i = 0; i < 3; ++i) {
    fade.step();
    EXPECT_FALSE(fade.covered());
  }
  m_fader->setStatus(JUTFader::EClear, 0);
  EXPECT_EQ(stepsToCover(fade), 30) << "counted from the step the fader took the fade";
}

TEST_F(Fades, TheNextStagesWipeSpeedSetsTheFadeLength) {
  g_dComIfG_gameInfo.play.mNextStage.mEnabled = 1;
  g_dComIfG_gameInfo.play.mNextStage.mWipeSpeed = 12;
  Overlap fade(g_profile_OVERLAP0);
  EXPECT_EQ(stepsToCover(fade), 12);
  g_dComIfG_gameInfo.play.mNextStage.mEnabled = 0;
}

TEST_F(Fades, UncoveringWaitsForTheManagerAndThenCounts) {
  struct Case {
    overlap_process_profile_definition* profile;
    int steps;
  };
  for (const Case& c : {Case{&g_profile_OVERLAP0, 30}, Case{&g_profile_OVERLAP6, 1}, Case{&g_profile_OVERLAP11, 10}}) {
    m_fader->setStatus(JUTFader::EClear, 0);
    Overlap fade(*c.profile);
    ASSERT_GT(stepsToCover(fade), 0);
    for (int i = 0; i < 5; ++i) {
      fade.step();
      EXPECT_FALSE(fade.covered()) << "waits while nobody asks to uncover";
    }
    fade.askToUncover();
    int n = 0;
    do {
      fade.step();
      ++n;
    } while (!fade.covered() && n < 100);
    EXPECT_EQ(n, c.steps) << c.profile->base.proc_name;
    EXPECT_NE(m_fader->getStatus(), JUTFader::ECovered) << "the screen fades back in";
  }
}

TEST_F(Fades, SpinAwayTakesAPictureThenSpinsItInPerspective) {
  Overlap overlap(g_profile_OVERLAP2);
  auto* fade = overlap.as<dOvlpFd2_c>();
  mDoGph_gInf_c::mBlureFlag = 1;
  overlap.step();
  EXPECT_FALSE(overlap.covered()) << "nothing before the picture is taken";
  overlap.draw();
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0], &fade->mSnapShot);
  EXPECT_EQ(mDoGph_gInf_c::mBlureFlag, 0);
  EXPECT_EQ(stepsToCover(overlap), 2);
  EXPECT_EQ(dComIfGp_getWindowNum(), 0);
  overlap.step();
  overlap.draw();
  ASSERT_EQ(queued().size(), 2u);
  EXPECT_EQ(queued()[1], &fade->mPicture);
  EXPECT_FLOAT_EQ(fade->mPicture.mMtx[2][3], -420.0f);
  EXPECT_EQ(fade->mRoll, 2048);
  EXPECT_GT(fade->mStretch, 0.0f);

  // Spins until the fader has covered and the manager asks; then the new scene's picture settles in.
  overlap.askToUncover();
  int steps = 0;
  while (fade->mProc != &dOvlpFd2_c::execNextSnap && steps < 200) {
    overlap.step();
    ++steps;
  }
  ASSERT_LT(steps, 200);
  EXPECT_EQ(m_fader->mDuration, 16) << "the 16-step fade-out ran";
  while (fade->mProc != &dOvlpFd2_c::execFadeIn && steps < 400) {
    overlap.step();
    ++steps;
  }
  EXPECT_EQ(fade->mSnapTaken, 0) << "the next draw takes the new scene's picture";
  int settle = 0;
  while (!overlap.covered() && settle < 100) {
    overlap.step();
    ++settle;
  }
  EXPECT_EQ(settle, 35) << "stretch 1 back to 0 at 0.03 per step, then start and done";
  EXPECT_EQ(dComIfGp_2dShowCheck(), 1);
}

TEST_F(Fades, HoldAndFadeIsNinetyStepsShorterWithFastTransitions) {
  struct Timing {
    int fadeOut;  // the fader's first fade-out length
    int hold;     // steps from covered, with the manager already asking, to the new scene's fade-in
  };
  auto run = [&](bool fast) {
    vesk::getSettings().game.fastTransitions.setValue(fast);
    m_fader->setStatus(JUTFader::EClear, 0);
    g_dComIfG_gameInfo.play.mNextStage.mWipeSpeed = 20;
    Overlap overlap(g_profile_OVERLAP3);
    auto* fade = overlap.as<dOvlpFd3_c>();
    Timing t{m_fader->mDuration, 0};
    for (int i = 0; i < 19; ++i) {
      overlap.step();
      overlap.draw();
      EXPECT_TRUE(queued().empty()) << "nothing drawn while the wipe runs";
    }
    overlap.step();
    overlap.draw();
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_GT(stepsToCover(overlap), 0);
    overlap.askToUncover();
    while (fade->mProc != &dOvlpFd3_c::execNextSnap && t.hold < 500) {
      overlap.step();
      ++t.hold;
    }
    overlap.draw();
    EXPECT_EQ(queued().back(), &fade->mPicture);
    EXPECT_FLOAT_EQ(fade->mPicture.mMtx[2][3], -388.0f);
    g_dComIfG_gameInfo.drawlist.m2DXluCursor = g_dComIfG_gameInfo.drawlist.m2DXlu;
    return t;
  };
  const Timing slow = run(false);
  const Timing fast = run(true);
  EXPECT_EQ(slow.fadeOut, 100);
  EXPECT_EQ(fast.fadeOut, 10);
  EXPECT_EQ(slow.hold - fast.hold, 90);
  g_dComIfG_gameInfo.play.mNextStage.mWipeSpeed = 0;
}

}  // namespace

namespace {

// What a draw sends to GX, as a display list.
std::vector<u8> recordGx(dDlst_base_c& entry) {
  alignas(32) static u8 list[16384];
  GXBeginDisplayList(list, sizeof(list));
  entry.draw();
  const u32 size = GXEndDisplayList();
  return std::vector<u8>(list, list + size);
}

// The count of BP register loads (0x61, register byte) of one register.
int bpLoads(const std::vector<u8>& bytes, u8 reg) {
  int n = 0;
  for (size_t i = 0; i + 4 < bytes.size(); ++i) {
    if (bytes[i] == 0x61 && bytes[i + 1] == reg) {
      ++n;
    }
  }
  return n;
}

TEST(FadeDrawing, TheSnapshotCopiesTheFrameAndThePictureDrawsQuads) {
  dDlst_snapShot_c snapshot;
  const std::vector<u8> copy = recordGx(snapshot);
  EXPECT_GE(bpLoads(copy, 0x52), 1) << "a texture copy is executed";

  dOvlpFd2_dlst_c picture;
  C_MTXTrans(picture.mMtx, 0.0f, 0.0f, -420.0f);
  const std::vector<u8> drawn = recordGx(picture);
  int quads = 0;
  for (size_t i = 0; i + 2 < drawn.size(); ++i) {
    if (drawn[i] == GX_QUADS && drawn[i + 1] == 0x00 && drawn[i + 2] == 0x04) {
      ++quads;
    }
  }
  EXPECT_GE(quads, 2) << "the black screen and the picture";
}

}  // namespace
