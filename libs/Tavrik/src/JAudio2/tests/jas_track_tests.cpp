// Tracks: mixing records, registers and ports, tempo, moving parameters, gate notes, ties and glides,
// muting, transposes, children, the parameter push down the tree and port commands.
#include <gtest/gtest.h>

#include <vector>

#include "JAudio2/JASCmdStack.h"
#include "JAudio2/JASRegisterParam.h"
#include "JAudio2/JASSeqParser.h"
#include "JAudio2/JASSoundParams.h"
#include "JAudio2/JASTrackPort.h"
#include "jas_track_fixture.hpp"

namespace {


// A parser that only counts ticks: one instruction per tick.
class CountingParser : public JASSeqParser {
 public:
  s32 parse(JASTrack* track) override {
    ++mTicks;
    track->getSeqCtrl()->wait(1);
    return 0;
  }
  int mTicks = 0;
};

const u8 kNoData[4] = {};

class Tracks : public jas_test::TrackTest {};

TEST(SoundParams, CombineAndClampAsATable) {
  JASSoundParams a;
  a.mVolume = 0.5f;
  a.mPitch = 2.0f;
  a.mFxMix = 0.25f;
  a.mPan = 0.75f;
  a.mDolby = 0.5f;
  JASSoundParams b = a;
  JASSoundParams out;
  out.combine(a, b);
  EXPECT_FLOAT_EQ(out.mVolume, 0.25f);
  EXPECT_FLOAT_EQ(out.mPitch, 4.0f);
  EXPECT_FLOAT_EQ(out.mFxMix, 0.5f);
  EXPECT_FLOAT_EQ(out.mPan, 1.0f) << "pans add around the centre";
  EXPECT_FLOAT_EQ(out.mDolby, 1.0f);

  struct Case {
    JASSoundParams in;
    JASSoundParams want;
  };
  const Case cases[] = {
      {{1.5f, -0.5f, 9.0f, 1.2f, 2.0f}, {1.0f, 0.0f, 8.0f, 1.0f, 1.0f}},
      {{-1.0f, 2.0f, -1.0f, -0.1f, -3.0f}, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
      {{0.3f, 0.4f, 1.5f, 0.6f, 0.7f}, {0.3f, 0.4f, 1.5f, 0.6f, 0.7f}},
  };
  for (const Case& c : cases) {
    JASSoundParams p = c.in;
    p.clamp();
    EXPECT_FLOAT_EQ(p.mVolume, c.want.mVolume);
    EXPECT_FLOAT_EQ(p.mFxMix, c.want.mFxMix);
    EXPECT_FLOAT_EQ(p.mPitch, c.want.mPitch);
    EXPECT_FLOAT_EQ(p.mPan, c.want.mPan);
    EXPECT_FLOAT_EQ(p.mDolby, c.want.mDolby);
  }
}

TEST(RegisterParam, NumbersAndCompositeViewsAsATable) {
  struct Case {
    u32 write;
    u32 value;
    u32 read;
    u32 want;
  };
  const Case cases[] = {
      {0, 0x1234, 0, 0x34},          {3, 0x12345, 3, 0x2345},      {13, 0xBEEF, 13, 0xBEEF},
      {32, 0xABCD, 0, 0xAB},         {32, 0xABCD, 1, 0xCD},        {32, 0xABCD, 32, 0xABCD},
      {33, 0x12345678, 4, 0x1234},   {33, 0x12345678, 5, 0x5678},  {33, 0x12345678, 33, 0x12345678},
      {34, 0xAB, 34, 0xAB},          {35, 0xCD, 35, 0xCD},         {36, 0x1EF, 36, 0xEF},
      {38, 0xCAFEF00D, 6, 0xCAFE},   {41, 0x01020304, 13, 0x0304}, {40, 0x01020304, 40, 0x01020304},
      {14, 0xFFFF, 14, 0},           {63, 0xFFFF, 63, 0},          {64, 1, 64, 0},
  };
  for (const Case& c : cases) {
    JASRegisterParam regs;
    regs.init();
    regs.write(c.write, c.value);
    EXPECT_EQ(regs.read(c.read), c.want) << c.write << " -> " << c.read;
  }
  JASRegisterParam regs;
  regs.init();
  regs.write(4, 0x1122);
  regs.write(34, 0x33);
  regs.write(37, 0x44);
  EXPECT_EQ(regs.read(4), 0x3322u) << "34 writes the high byte of X";
  EXPECT_EQ(regs.read(5), 0x0044u) << "37 writes the low byte of Y";
}

TEST(TrackPort, EachDirectionHasItsOwnFlags) {
  JASTrackPort port;
  port.init();
  port.writeImport(3, 77);
  EXPECT_EQ(port.checkImport(3), 1u);
  EXPECT_EQ(port.checkExport(3), 0u);
  EXPECT_EQ(port.readExport(3), 77) << "one value array for both directions";
  EXPECT_EQ(port.checkImport(3), 1u) << "reading the other side leaves the flag";
  EXPECT_EQ(port.readImport(3), 77);
  EXPECT_EQ(port.checkImport(3), 0u);
  port.writeExport(15, 5);
  EXPECT_EQ(port.checkExport(15), 1u);
  port.writeImport(16, 9);
  EXPECT_EQ(port.checkImport(16), 0u) << "no port 16";
}

TEST_F(Tracks, TempoRunsTheFirstTickInTheFirstSubFrameAndNinetySixTicksASecond) {
  JASTrack track;
  CountingParser parser;
  track.setSeqData(kNoData, sizeof(kNoData), 0);
  track.getSeqCtrl()->mParser = &parser;
  EXPECT_FLOAT_EQ(track.mTickRate, 0.16f) << "120 x 48 at 48000";
  track.startSeq();
  jas_test::run_sub_frames(1);
  EXPECT_EQ(parser.mTicks, 1) << "the first tick in the first sub-frame";
  jas_test::run_sub_frames(6);
  EXPECT_EQ(parser.mTicks, 1);
  jas_test::run_sub_frames(1);
  EXPECT_EQ(parser.mTicks, 2);
  jas_test::run_sub_frames(592);
  EXPECT_NEAR(parser.mTicks, 96, 1) << "600 sub-frames are one second";

  track.setTempoRate(2.0f);
  EXPECT_FLOAT_EQ(track.mTickRate, 0.32f);
  track.setTimebase(96);
  EXPECT_FLOAT_EQ(track.mTickRate, 0.64f);
  track.stopSeq();
  jas_test::run_sub_frames(1);
  EXPECT_FALSE(track.isInList()) << "a stop request ends the track in the next sub-frame";
  EXPECT_EQ(track.getStatus(), JASTrack::STATUS_STOP);
}

TEST_F(Tracks, SetParamJumpsWithNoStepsAndArrivesAfterTheSteps) {
  struct Case {
    u32 steps;
    std::vector<float> values;
  };
  const Case cases[] = {
      {0, {0.2f, 0.2f}},
      {4, {0.8f, 0.6f, 0.4f, 0.2f, 0.2f}},
  };
  for (const Case& c : cases) {
    JASTrack track;
    CountingParser parser;
    track.setSeqData(kNoData, sizeof(kNoData), 0);
    track.getSeqCtrl()->mParser = &parser;
    track.start();
    track.setParam(JASTrack::PARAM_VOLUME, 0.2f, c.steps);
    if (c.steps == 0) {
      EXPECT_FLOAT_EQ(track.getVolume(), 0.2f);
    }
    for (float want : c.values) {
      track.tickProc();
      EXPECT_NEAR(track.getVolume(), want, 1e-6f) << c.steps;
    }
    track.setParam(6, 0.5f, 0);
    track.setParam(JASTrack::PARAM_DISTORTION, 0.5f, 2);
    track.tickProc();
    EXPECT_FLOAT_EQ(track.mMoveParam[JASTrack::PARAM_DISTORTION].mValue, 0.25f);
  }
}

TEST_F(Tracks, ATiedGateNoteKeepsItsVoiceAndTheNextNoteReusesIt) {
  JASTrack track;
  track.start();
  ASSERT_TRUE(track.gateOn(60, 100, 10.0f, JASTrack::GATE_TIE));
  JASChannel* first = track.mDefaultChannelMgr.mChannels[0];
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mTimer, 0u) << "a tied note has no auto-release";
  ASSERT_TRUE(track.gateOn(64, 80, 10.0f, 0));
  EXPECT_EQ(track.mDefaultChannelMgr.mChannels[0], first) << "the same voice";
  EXPECT_EQ(first->mKeyOffset, 4);
  EXPECT_EQ(first->mVelocity, 80);
  EXPECT_EQ(first->mTimer, static_cast<u32>(10.0f / track.mTickRate)) << "the gate time in sub-frames";
  ASSERT_TRUE(track.gateOn(67, 80, 10.0f, 0));
  EXPECT_NE(track.mDefaultChannelMgr.mChannels[0], nullptr);
  EXPECT_NE(track.mDefaultChannelMgr.mChannels[0], first) << "without a tie the next note starts a new voice";
  track.close();
}

TEST_F(Tracks, AGateNoteEndsAfterItsGateTime) {
  JASTrack track;
  track.start();
  track.mGateRate = 50;
  ASSERT_TRUE(track.gateOn(60, 100, 2.0f, 0));
  JASChannel* voice = track.mDefaultChannelMgr.mChannels[0];
  ASSERT_NE(voice, nullptr);
  const u32 gate = static_cast<u32>(1.0f / track.mTickRate);
  EXPECT_EQ(voice->mTimer, gate) << "gate percentage 50 of 2 ticks";
  jas_test::run_sub_frames(static_cast<int>(gate) + 1);
  EXPECT_EQ(track.mDefaultChannelMgr.mChannels[0], nullptr) << "released and detached when the time ran out";
  EXPECT_TRUE(track.checkNoteStop(0));

  track.setFlag(JASTrack::FLAG_TEMPO_GATE, false);
  track.mGateRate = 100;
  ASSERT_TRUE(track.gateOn(60, 100, 12.0f, 0));
  EXPECT_EQ(track.mDefaultChannelMgr.mChannels[0]->mTimer, 12u * 120 / 48 * 10 / 10)
      << "without the tempo flag: ticks x 120 / timebase x sub-frames / 10";
  track.close();
}

TEST_F(Tracks, AGlideSweepsFromTheLatestKeyOverTheGateTime) {
  JASTrack track;
  track.start();
  track.setLatestKey(60);
  ASSERT_TRUE(track.gateOn(64, 100, 8.0f, JASTrack::GATE_GLIDE));
  JASChannel* voice = track.mDefaultChannelMgr.mChannels[0];
  ASSERT_NE(voice, nullptr);
  const u32 gate = static_cast<u32>(8.0f / track.mTickRate);
  EXPECT_EQ(voice->mKeyOffset, 0) << "starts at key 60";
  EXPECT_FLOAT_EQ(voice->mKeySweepTarget, 4.0f);
  EXPECT_EQ(voice->mKeySweepSteps, gate);
  EXPECT_EQ(track.mLatestKey, 64);
  track.close();
}

TEST_F(Tracks, MutingReleasesTheSubtreeAndRefusesNotesBelowIt) {
  JASTrack root;
  root.start();
  JASTrack* child = root.openChild(2);
  ASSERT_NE(child, nullptr);
  child->start();
  ASSERT_TRUE(child->noteOn(3, 60, 100));
  JASChannel* voice = child->mDefaultChannelMgr.mChannels[3];
  ASSERT_NE(voice, nullptr);
  root.mute(true);
  EXPECT_EQ(child->mDefaultChannelMgr.mChannels[3], nullptr);
  EXPECT_EQ(voice->mStatus, static_cast<u32>(JASChannel::STATUS_RELEASED));
  EXPECT_EQ(voice->mOscillators[0].mDirectRelease, 10) << "release value 10";
  EXPECT_EQ(voice->mCallback, nullptr) << "detached";
  EXPECT_FALSE(child->noteOn(3, 60, 100)) << "an ancestor is muted";
  EXPECT_TRUE(child->gateOn(60, 100, 4.0f, 0));
  EXPECT_EQ(child->mDefaultChannelMgr.mChannels[0], nullptr) << "gate notes start nothing either";
  root.mute(false);
  EXPECT_TRUE(child->noteOn(3, 60, 100));
  root.close();
  EXPECT_EQ(JASTrack::getFreeMemCount(), JASTrack::getTotalMemCount()) << "the pool child went back";
}

TEST_F(Tracks, TransposesAddThroughParentAndChild) {
  JASTrack root;
  root.start();
  root.mTranspose = 2;
  JASTrack* child = root.openChild(0);
  ASSERT_NE(child, nullptr);
  child->start();
  child->mTranspose = -1;
  ASSERT_TRUE(child->noteOn(1, 60, 100));
  EXPECT_EQ(child->mDefaultChannelMgr.mChannels[1]->mKeyOffset, 1) << "key 60 plays as 61";
  child->setLatestKey(60);
  EXPECT_EQ(child->mLatestKey, 61);
  root.close();
}

TEST_F(Tracks, ChildSlotsAreClosedAndRestartedOrReusedWhenNeverStarted) {
  JASTrack root;
  root.start();
  root.mBankNumber = 3;
  root.mProgNumber = 247;
  root.connectBus(2, 0x0A0B);
  root.setChannelMgrCount(2);
  JASTrack* child = root.openChild(5);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->hasFlag(JASTrack::FLAG_AUTO_DELETE));
  EXPECT_EQ(child->getParent(), &root);
  EXPECT_EQ(child->mChannelMgrCount, 2u);
  EXPECT_EQ(child->mBankNumber, 3);
  EXPECT_EQ(child->mProgNumber, 247);
  EXPECT_EQ(child->mMixConfig[2], 0x0A0B);

  child->mTranspose = 5;
  root.mProgNumber = 249;
  EXPECT_EQ(root.openChild(5), child) << "never started: reused as it is";
  EXPECT_EQ(child->mTranspose, 5);
  EXPECT_EQ(child->mProgNumber, 249) << "inherited settings refreshed";

  child->start();
  ASSERT_TRUE(child->noteOn(1, 60, 100));
  EXPECT_EQ(root.openChild(5), child) << "the running child is closed and restarted in place";
  EXPECT_EQ(child->getStatus(), JASTrack::STATUS_FREE);
  EXPECT_EQ(child->mTranspose, 0) << "re-initialised";
  EXPECT_TRUE(child->hasFlag(JASTrack::FLAG_AUTO_DELETE));
  EXPECT_EQ(child->getChannelCount(), 0u);

  EXPECT_EQ(root.openChild(16), nullptr);
  root.closeChild(5);
  EXPECT_EQ(root.getChild(5), nullptr);
  EXPECT_EQ(JASTrack::getFreeMemCount(), JASTrack::getTotalMemCount());
  root.setChannelMgrCount(5);
  EXPECT_EQ(root.mChannelMgrCount, 2u) << "counts above 4 are ignored";
  root.setChannelMgrCount(1);
  EXPECT_EQ(JASTrack::TChannelMgr::getFreeMemCount(), JASTrack::TChannelMgr::getTotalMemCount());
}

TEST_F(Tracks, PanCombinesWithPanPowerTheExternalRecordAndTheParent) {
  struct Case {
    float panPower;
    float want;
  };
  for (const Case& c : {Case{1.0f, 0.75f}, Case{0.5f, 0.625f}}) {
    JASTrack root;
    root.start();
    JASTrack* child = root.openChild(0);
    ASSERT_NE(child, nullptr);
    child->start();
    JASSoundParams external;
    external.mPan = 0.5f;
    external.mVolume = 0.5f;
    external.mPitch = 1.5f;
    child->assignExtBuffer(0, &external);
    child->setParam(JASTrack::PARAM_PAN, 0.75f, 0);
    child->setParam(JASTrack::PARAM_VOLUME, 0.5f, 0);
    child->mPanPower = c.panPower;
    root.updateSeq(true, 1.0f);
    const JASChannel::Params& p = child->mDefaultChannelMgr.mParams;
    EXPECT_FLOAT_EQ(p.mPan, c.want) << c.panPower;
    EXPECT_FLOAT_EQ(p.mVolume, 0.125f) << "volume squared times the external volume";
    EXPECT_FLOAT_EQ(p.mPitch, 1.5f);
    root.close();
  }
}

TEST_F(Tracks, APanPowerScalesTheDescendantsPans) {
  JASTrack root;
  root.start();
  root.mPanPower = 0.5f;
  JASTrack* child = root.openChild(0);
  child->start();
  child->setParam(JASTrack::PARAM_PAN, 1.0f, 0);
  child->setParam(JASTrack::PARAM_PITCH, 0.5f, 0);
  root.updateSeq(true, 1.0f);
  EXPECT_FLOAT_EQ(child->mDefaultChannelMgr.mParams.mPan, 0.75f) << "(1.0 - 0.5) x 0.5 + 0.5";
  EXPECT_FLOAT_EQ(child->mDefaultChannelMgr.mParams.mOctave, 2.0f) << "bend sense 12 x 0.5 / 3";
  root.close();
}

TEST_F(Tracks, VoicesTakeTheManagersMixingValuesAndTheTracksFilters) {
  JASTrack track;
  track.setSeqData(kNoData, sizeof(kNoData), 0);
  CountingParser parser;
  track.getSeqCtrl()->mParser = &parser;
  const s16 iir[4] = {100, 200, 300, 400};
  track.setIIR(iir);
  track.setParam(JASTrack::PARAM_VOLUME, 0.5f, 0);
  track.setParam(JASTrack::PARAM_DISTORTION, 0.5f, 0);
  track.mVibDepth = 0.25f;
  track.startSeq();
  jas_test::run_sub_frames(1);
  ASSERT_TRUE(track.noteOn(1, 60, 127));
  JASChannel* voice = track.mDefaultChannelMgr.mChannels[1];
  jas_test::run_sub_frames(2);
  ASSERT_NE(voice->mDspChannel, nullptr);
  const JASDsp::TChannel& record = *voice->mDspChannel->mChannel;
  EXPECT_FLOAT_EQ(voice->mOwnerParams.mVolume, 0.25f);
  EXPECT_EQ(record.mIir[0], 100);
  EXPECT_EQ(record.mIir[3], 400);
  EXPECT_EQ(record.mIir[4], 16383) << "distortion";
  EXPECT_EQ(record.mFilterMode, 0x20);
  EXPECT_FLOAT_EQ(voice->mVibrato.mDepth, 0.25f);
  EXPECT_EQ(track.getChannelCount(), 1u);
  track.pause(true);
  EXPECT_EQ(voice->mPaused, 1);
  track.pause(false);
  EXPECT_EQ(voice->mPaused, 0);
  track.stopSeq();
  jas_test::run_sub_frames(1);
  EXPECT_EQ(track.getChannelCount(), 0u);
}

TEST_F(Tracks, PoolTracksEndingInTheListGoBackToThePool) {
  const u32 free = JASTrack::getFreeMemCount();
  auto* track = new JASTrack();
  ASSERT_NE(track, nullptr);
  track->setFlag(JASTrack::FLAG_AUTO_DELETE, true);
  static const u8 kFinish[1] = {0xFF};
  track->setSeqData(kFinish, sizeof(kFinish), 0);
  track->startSeq();
  EXPECT_EQ(JASTrack::getFreeMemCount(), free - 1);
  jas_test::run_sub_frames(1);
  EXPECT_EQ(JASTrack::getFreeMemCount(), free) << "finished, left the list, deleted";
}

namespace port_cmd {
int sRuns = 0;
void count(JASPortArgs*) { ++sRuns; }
}  // namespace port_cmd

TEST_F(Tracks, PortCommandsRunAtTheNextSubFrame) {
  port_cmd::sRuns = 0;
  JASPortCmd once;
  JASPortCmd stay;
  ASSERT_TRUE(once.setPortCmd(&port_cmd::count, nullptr));
  ASSERT_TRUE(stay.setPortCmd(&port_cmd::count, nullptr));
  ASSERT_TRUE(once.addPortCmdOnce());
  EXPECT_FALSE(once.setPortCmd(&port_cmd::count, nullptr)) << "already queued";
  EXPECT_EQ(port_cmd::sRuns, 0) << "nothing runs before the sub-frame";
  jas_test::run_sub_frames(1);
  EXPECT_EQ(port_cmd::sRuns, 1);
  ASSERT_TRUE(stay.addPortCmdStay());
  jas_test::run_sub_frames(2);
  EXPECT_EQ(port_cmd::sRuns, 3) << "the once command ran once, the standing one every sub-frame";
  JASPortCmd::sCommandListStay.remove(&stay);
}

}  // namespace
