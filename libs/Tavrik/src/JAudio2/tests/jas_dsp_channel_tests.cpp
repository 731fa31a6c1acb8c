// DSP channel records: allocation by priority, the start and stop handshake, and the record setters.
#include <gtest/gtest.h>

#include <vector>

#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASWaveInfo.h"
#include "jas_test_memory.hpp"

namespace {

std::vector<u32> gReasons;
s32 gStartResult = 0;

s32 record_reason(u32 reason, JASDsp::TChannel*, void*) {
  gReasons.push_back(reason);
  return reason == JASDSPChannel::REASON_START ? gStartResult : 0;
}

void step() {
  JASCriticalSection section;
  JASDriver::updateDSP();
}

class DspChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    jas_test::set_up_engine_memory();
    gReasons.clear();
    gStartResult = 0;
  }
  void TearDown() override { jas_test::tear_down_engine_memory(); }
};

TEST_F(DspChannels, AllocationTakesFreeChannelsThenTheOldestOfTheLowestPriority) {
  for (int i = 0; i < JASDSPChannel::kChannels; ++i) {
    JASDSPChannel* channel = JASDSPChannel::alloc(100, nullptr, nullptr);
    ASSERT_EQ(channel, JASDSPChannel::getHandle(static_cast<u32>(i)));
    channel->start();
    step();  // older channels have run longer
  }
  EXPECT_EQ(JASDSPChannel::getNumUse(), 64u);
  EXPECT_EQ(JASDSPChannel::alloc(99, nullptr, nullptr), nullptr);
  JASDSPChannel* taken = JASDSPChannel::alloc(100, &record_reason, nullptr);
  EXPECT_EQ(taken, JASDSPChannel::getHandle(0)) << "the oldest";
  EXPECT_EQ(taken->mStatus, JASDSPChannel::STATUS_DROPPED);
  EXPECT_EQ(taken->mAge, 0u);
  EXPECT_EQ(JASDSPChannel::getLowestActiveChannel(), JASDSPChannel::getHandle(1));
}

TEST_F(DspChannels, ADroppedChannelStopsThroughTheMixerOverTwoSubFrames) {
  JASDSPChannel* channel = JASDSPChannel::alloc(10, &record_reason, nullptr);
  channel->start();
  step();
  ASSERT_EQ(channel->mStatus, JASDSPChannel::STATUS_ACTIVE);
  EXPECT_TRUE(channel->mChannel->isActive());
  gReasons.clear();
  channel->drop();
  EXPECT_EQ(gReasons, std::vector<u32>{JASDSPChannel::REASON_DROP});
  EXPECT_EQ(channel->mStatus, JASDSPChannel::STATUS_DROPPED);
  step();
  EXPECT_TRUE(channel->mChannel->mForceStop != 0) << "the stop request becomes a force stop";
  channel->mChannel->mFinished = 1;  // the mixer's answer to a force stop
  step();
  EXPECT_EQ(channel->mStatus, JASDSPChannel::STATUS_FREE);
  EXPECT_FALSE(channel->mChannel->isActive());
  EXPECT_FALSE(channel->mChannel->isFinish());
  EXPECT_EQ(gReasons, std::vector<u32>{JASDSPChannel::REASON_DROP}) << "the callback was cleared at the drop";
}

TEST_F(DspChannels, AStartCallbackRefusingLeavesTheChannelFreeInTheSameSubFrame) {
  gStartResult = -1;
  JASDSPChannel* channel = JASDSPChannel::alloc(10, &record_reason, nullptr);
  channel->start();
  step();
  EXPECT_EQ(channel->mStatus, JASDSPChannel::STATUS_FREE);
  EXPECT_FALSE(channel->mChannel->isActive());
  EXPECT_EQ(gReasons, (std::vector<u32>{JASDSPChannel::REASON_START, JASDSPChannel::REASON_FINISH}));
  EXPECT_EQ(channel->mPriority, 10) << "a non-negative finish answer keeps the reservation";
}

TEST_F(DspChannels, FinishedVoiceCallsBackOnceAndFreesTheChannel) {
  JASDSPChannel* channel = JASDSPChannel::alloc(10, &record_reason, nullptr);
  channel->start();
  step();
  step();
  channel->mChannel->mFinished = 1;
  step();
  EXPECT_EQ(gReasons, (std::vector<u32>{JASDSPChannel::REASON_START, JASDSPChannel::REASON_UPDATE,
                                        JASDSPChannel::REASON_FINISH}));
  EXPECT_EQ(channel->mStatus, JASDSPChannel::STATUS_FREE);
  EXPECT_EQ(channel->mAge, 1u);
}

TEST_F(DspChannels, RecordSetters) {
  JASDsp::TChannel* record = JASDsp::getDSPHandle(3);
  record->setPitch(0x9000);
  EXPECT_EQ(record->mPitch, 0x7FFF);
  record->setPitch(0x1000);
  EXPECT_EQ(record->mPitch, 0x1000);
  struct FilterCase {
    u16 mode;
    u16 stored;
  };
  for (const FilterCase& c : {FilterCase{0x3F, 0x34}, FilterCase{0x1F, 0x18}, FilterCase{0x25, 0x25},
                              FilterCase{0x08, 0x08}}) {
    record->setFilterMode(c.mode);
    EXPECT_EQ(record->mFilterMode, c.stored) << c.mode;
  }
  record->setAutoMixer(12000, 127, 20, 100, 0);
  EXPECT_EQ(record->mPanDolby, 127 * 256 + 20);
  EXPECT_EQ(record->mEffect, 100 * 256 + 200);
  record->setBusConnect(0, 3);
  EXPECT_EQ(record->mMixer[0].mBusId, 0x0DC0);
  record->setBusConnect(0, 255);
  EXPECT_EQ(record->mMixer[0].mBusId, 0x0DC0);
  record->forceStop();
  record->setMixerVolume(1, 500);
  EXPECT_EQ(record->mMixer[1].mTargetVolume, 0) << "a force-stopped voice keeps its volumes";
  EXPECT_EQ(JASDsp::DSP_CreateMap2(0), 0);
}

TEST_F(DspChannels, WaveInfoStartsLaterOnlyThroughThePosition) {
  JASWaveInfo wave;
  wave.mFormat = 0;
  wave.mSampleCount = 320;
  JASDsp::TChannel* record = JASDsp::getDSPHandle(0);
  record->setWaveInfo(wave, 0x8000, 100);
  EXPECT_EQ(record->mWaveAddress, 0x8000u) << "the address stays, so the start is not counted twice";
  EXPECT_EQ(record->mPosition, 100u);
  EXPECT_EQ(record->mEnd, 320u);
  EXPECT_EQ(record->mBlockSamples, 16);
  EXPECT_EQ(record->mBlockBytes, 9);

  wave.mLoop = 0xFF;
  wave.mLoopStart = 64;
  wave.mLoopEnd = 288;
  wave.mPredictor[0] = 11;
  wave.mPredictor[1] = -12;
  record->setWaveInfo(wave, 0x8000, 1);
  EXPECT_EQ(record->mPosition, 64u) << "start 1 on a looping wave means the loop start";
  EXPECT_EQ(record->mLoopStart, 64u);
  EXPECT_EQ(record->mEnd, 288u);
  EXPECT_EQ(record->mLoopHistory1, 11);
  EXPECT_EQ(record->mLoopHistory2, -12);
  record->setWaveInfo(wave, 0x8000, 300);
  EXPECT_EQ(record->mPosition, 0u) << "a start beyond the end is ignored";

  wave.mFormat = 3;
  wave.mLoop = 0;
  record->setWaveInfo(wave, 0x100, 10);
  EXPECT_EQ(record->mBlockSamples, 1);
  EXPECT_EQ(record->mBlockBytes, 16);
  EXPECT_EQ(record->mPosition, 10u);
}

TEST_F(DspChannels, EffectLines) {
  JASDsp::FxlineConfig_ config = {};
  config.mKind = 1;
  config.mSendBus0 = 2;
  config.mSendVolume0 = 0x4000;
  config.mBufferCount = 2;
  config.mFilter[0] = 0x7FFF;
  EXPECT_EQ(JASDsp::setFXLine(1, nullptr, &config), 1);
  EXPECT_EQ(JASDsp::FX_BUF[1].mEnabled, 0) << "no buffer ever given";
  EXPECT_EQ(JASDsp::FX_BUF[1].mSendBus0, 0x0DC8);
  s16 buffer[160] = {1, 2, 3};
  buffer[159] = 7;
  JASDsp::setFXLine(1, buffer, &config);
  EXPECT_EQ(JASDsp::FX_BUF[1].mEnabled, 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[159], 0) << "two units of 160 bytes are cleared";
  JASDsp::setFXLine(1, nullptr, &config);
  EXPECT_EQ(JASDsp::FX_BUF[1].mEnabled, 1) << "the earlier buffer stays";

  const JASDsp::FxBuf before = JASDsp::FX_BUF[1];
  EXPECT_EQ(JASDsp::changeFXLineParam(1, 15, 0x1234), 1);
  EXPECT_EQ(std::memcmp(&before, &JASDsp::FX_BUF[1], sizeof(before)), 0);
  JASDsp::changeFXLineParam(1, 7, 0x10005);
  EXPECT_EQ(JASDsp::FX_BUF[1].mFilter[2], 5);
  JASDsp::changeFXLineParam(1, 14, 0);
  EXPECT_EQ(JASDsp::FX_BUF[1].mEnabled, 0);
}

TEST(JASDspDeathTest, ProcessorControlEndsTheProgram) {
  EXPECT_DEATH(JASDsp::boot(nullptr), "We do not directly emulate the DSP");
  EXPECT_DEATH(JASDsp::syncFrame(10, 0, 0), "We do not directly emulate the DSP");
}

}  // namespace
