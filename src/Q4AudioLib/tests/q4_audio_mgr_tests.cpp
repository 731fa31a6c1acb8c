// The game audio root end to end: init with the game's sizes over a test archive set, one call starting
// an effect, a sequence and a stream by id, positioned effects, the reset, the output mode, and rendering
// on another thread while the game thread starts and stops sounds. Each case runs in a fresh process of
// its own: the engine's pools live for a process and come from the memory the case makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "JAudio2/JASBank.h"
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASResArcLoader.h"
#include "JAudio2/JASSeqParser.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JASWaveBank.h"
#include "JAudio2/JAUInitializer.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUStreamAramMgr.h"
#include "JKernel/JKRAram.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "Q4AudioLib/Q4SoundHandles.h"
#include "dadaza/config.h"
#include "narwick/ar.h"
#include "testing/audio_archive_files.hpp"
#include "testing/audio_files.hpp"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "testing/seq_assembler.hpp"
#include "testing/sound_table_files.hpp"
#include "testing/stream_files.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/audio/VeskDsp.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

const Mtx kRootIdentity = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
constexpr char kRootStreamPath[] = "/Audiores/Stream/a.ast";

class RootWave : public JASWaveHandle {
 public:
  RootWave() : mBytes(96000) {
    for (size_t i = 0; i < mBytes.size(); i += 2) mBytes[i] = 0x40;
    mInfo.mFormat = 3;
    mInfo.mBaseKey = 60;
    mInfo.mSampleRate = 48000.0f;
    mInfo.mSampleCount = 48000;
    mInfo.mSize = 96000;
  }
  const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
  s64 getWavePtr() const override { return 0; }
  const void* getAramBaseAddress() const override { return mBytes.data(); }

 private:
  JASWaveInfo mInfo;
  std::vector<u8> mBytes;
};

class RootWaveBank : public JASWaveBank {
 public:
  JASWaveHandle* getWaveHandle(u32) const override { return const_cast<RootWave*>(&mWave); }
  JASWaveArc* getWaveArc(int) override { return nullptr; }
  u32 getArcCount() const override { return 0; }
  RootWave mWave;
};

std::string rootNoteSequence(u32 ticks) {
  testing_support::SeqAssembler code;
  code.op("BankPrg", {0x0000}).noteOn(1, 60, 127);
  while (ticks > 0) {
    const u32 wait = std::min<u32>(ticks, 255);
    code.op("WaitByte", {wait});
    ticks -= wait;
  }
  code.noteOff(1).op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

std::string rootBank(u32 number) {
  testing_support::BnkFile file;
  testing_support::BnkOsc envelope;
  envelope.release = {{1, 10, 0}, {15, 0, 0}};
  file.oscs.push_back(envelope);
  testing_support::BnkInst inst;
  inst.osc0 = 0;
  inst.regions.push_back({});
  file.insts.push_back(inst);
  std::string bytes = testing_support::write_bnk_v0(file);
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(number >> (24 - 8 * i));
  return bytes;
}

// What the host output does at start-up, without a device: rendering is by hand.
void rootHostOutput() {
  JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
  vesk::audio::DspInit();
  JASDsp::initBuffer();
  JASDSPChannel::initAll();
  JASChannel::initBankDisposeMsgQueue();
  JASChannel::newMemPool(72);
}

// The engine, a test archive set and the root, in this process.
struct RootRig {
  explicit RootRig(u32 auxSize = 0) {
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::config::Register(vesk::getSettings().game.enableMirrorMode);
    vesk::config::Register(vesk::getSettings().game.noLowHpSound);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
    vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 1.0f;
    vesk::audio::EnableReverb = false;
    vesk::audio::EnableMonoMix = false;
    vesk::audio::OutChannelCount = 2;
    vesk::audio::DumpAudio = false;
    if (!ARCheckInit()) {
      dadaza::g_config.mem2Size = 0x100000;
      static u32 stack[4];
      ARInit(stack, 4);
    }
    testing_support::root_heap();
    testing_support::reset_heaps();
    // The audio area of auxiliary memory, as the machine layer makes it at start-up.
    if (JKRAram::getManager() == nullptr) {
      JKRAram::create(0x80000, 0xFFFFFFFF, 8, 8, 8);
    }
    heap = JKRSolidHeap::create(0x600000, testing_support::root_heap(), false);

    testing_support::StreamFile stream;
    stream.format = 1;
    stream.loop = true;
    stream.loopEnd = 48000;
    for (int c = 0; c < 2; ++c) stream.pcm.emplace_back(48000, static_cast<s16>(6000));
    disc.file(kRootStreamPath, testing_support::stream_file(stream, 10080));
    EXPECT_TRUE(disc.mount());

    testing_support::ResourceArchive arc;
    arc.file("music.bms", rootNoteSequence(2000), testing_support::ResourceArchive::kFile, 5);
    const std::string arcBytes = arc.build();
    arcBuffer.assign(arcBytes.begin(), arcBytes.end());
    seqArchive = new (JKR_HEAP_TOKEN, testing_support::root_heap(), 0)
        JKRMemArchive(arcBuffer.data(), static_cast<u32>(arcBuffer.size()), JKRMEMBREAK_FLAG_UNKNOWN0);

    using testing_support::BstGroup;
    using testing_support::BstItem;
    using testing_support::BstSection;
    const BstItem effect(0x51, testing_support::bst_se_item(1, 127, 0, 1.0f));
    std::vector<BstGroup> effects(9, BstGroup{true, {effect, effect}});
    const std::string table = testing_support::write_bst(
        {BstSection{true, effects},
         BstSection{true, {BstGroup{true, {BstItem(0x60, testing_support::bst_seq_item(1, 127, 5))}}}},
         BstSection{true, {BstGroup{true, {BstItem(0x70, testing_support::bst_stream_item(1, 127, 0),
                                                   kRootStreamPath)}}}}});
    std::vector<std::vector<std::string>> seqs(9, std::vector<std::string>(2, rootNoteSequence(200)));
    testing_support::WsWave wave;
    wave.number = 0;
    wave.size = 64;
    wave.sampleCount = 32;
    const std::string image = testing_support::BaaWriter()
                                  .ws(1, testing_support::write_ws(1, 4, {{"none.aw", {wave}}}), 0)
                                  .bnk(0, rootBank(0))
                                  .bankList(7, 4)
                                  .bnk(1, rootBank(2))
                                  .bankListEnd()
                                  .bst(table)
                                  .bsc(testing_support::write_bsc(seqs))
                                  .dsqb(1024)
                                  .sect(5, 3, 2)
                                  .build();
    archive.assign(image.begin(), image.end());
    JAU_JASInitializer::sHostOutputStart = &rootHostOutput;
    root = std::make_unique<Q4AudioMgr>();
    root->init(heap, auxSize != 0 ? auxSize : JKRAram::getManager()->getAudioMemSize(), archive.data(),
               static_cast<u32>(archive.size()), seqArchive);
    if (JASBank* bank = JASTrack::sDefaultBankTable.getBank(0)) {
      bank->assignWaveBank(&waves);
    }
    Q4Audience::setAudioCamera(kRootIdentity, Vec{0, 0, 0}, Vec{0, 0, -1000}, 60.0f, 1.0f, false, 0, 1);
  }
  ~RootRig() { vesk::config::shutdown(); }

  // Game steps with their audio frames; the loudest left sample.
  float frames(int count) {
    float loudest = 0.0f;
    for (int i = 0; i < count; ++i) {
      root->gframeProcess();
      JASCriticalSection section;
      for (int sub = 0; sub < 10; ++sub) {
        vesk::audio::RenderAudioSubframe();
        const auto& out = vesk::audio::GetOutputSubframe();
        for (int j = 0; j < 80; ++j) loudest = std::max(loudest, std::fabs(out.interleaved[2 * j]));
      }
    }
    return loudest;
  }

  JKRSolidHeap* heap = nullptr;
  testing_support::VirtualDisc disc;
  std::vector<u8> arcBuffer;
  JKRArchive* seqArchive = nullptr;
  std::vector<u8> archive;
  RootWaveBank waves;
  std::unique_ptr<Q4AudioMgr> root;
};

// Runs a case in a fresh process; it passes when no expectation failed there.
// (Q4_AUDIO_ROOT_IN_PROCESS=1 runs it here, to read its failures; one case per run then.)
template <typename Case>
void inFreshProcess(Case run) {
  if (std::getenv("Q4_AUDIO_ROOT_IN_PROCESS") != nullptr) {
    run();
    return;
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        run();
        std::fflush(stdout);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AudioRoot, InitBuildsTheEngineWithTheGamesSizes) {
  inFreshProcess([] {
    RootRig rig;
    Q4AudioMgr& root = *rig.root;
    EXPECT_TRUE(root.isInitialized());
    EXPECT_EQ(JASTrack::getTotalMemCount(), 140u);
    EXPECT_EQ(JAISe::getTotalMemCount(), 78u);
    EXPECT_EQ(JAISeq::getTotalMemCount(), 4u);
    EXPECT_EQ(JAIStream::getTotalMemCount(), 2u);
    EXPECT_EQ(JAISoundChild::getTotalMemCount(), 48u);
    EXPECT_EQ(Q4Audible::getTotalMemCount(), 78u);
    EXPECT_EQ(Q4SoundHandlePool::getTotalMemCount(), 78u);
    EXPECT_FLOAT_EQ(JASDriver::getDSPLevel(), 1.3f);
    JAISeMgr* se = root.getSoundMgr().getSeMgr();
    const int limits[10][2] = {{4, 2}, {2, 1}, {6, 3}, {16, 8}, {8, 4}, {3, 2}, {6, 3}, {12, 8}, {10, 5}, {8, 4}};
    for (int c = 0; c < 10; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(se->getCategory(c)->getMaxActiveSe(), limits[c][0]) << "category 5 from the archive's sect";
      EXPECT_EQ(se->getCategory(c)->getMaxInactiveSe(), limits[c][1]);
      EXPECT_FLOAT_EQ(se->getCategory(c)->getParams().mParams.mVolume, c == 1 ? 1.0f : 120.0f / 127.0f);
    }
    EXPECT_EQ(se->getAudience(), &root.getAudience());
    EXPECT_EQ(root.getSoundMgr().getSeqMgr()->getAudience(), &root.getAudience());
    auto* aram = static_cast<JAUStreamStaticAramMgr_<1>*>(root.getStreamAramMgr());
    ASSERT_NE(aram, nullptr);
    EXPECT_TRUE(aram->hasBlock(0));
    u32 size = 0;
    const u32 block = aram->newStreamAram(&size);
    EXPECT_NE(block, 0u);
    EXPECT_EQ(size, 20u * 10080u);
    EXPECT_EQ(aram->newStreamAram(&size), 0u) << "one block";
    EXPECT_TRUE(aram->deleteStreamAram(block));
    JAUSectionHeap* heap = JAUSectionHeap::getInstance();
    ASSERT_NE(heap, nullptr);
    EXPECT_FALSE(heap->isBuilding()) << "finishBuild";
    std::vector<u32> blocks;
    for (JSUVoru<JAUSeqDataBlock>* v = heap->getSectionHeapData().mSeqDataBlocks.mFreeBlocks.getFirst(); v != nullptr;
         v = v->getNext()) {
      blocks.push_back(v->getObject()->mRegion.mSize);
    }
    std::sort(blocks.begin(), blocks.end());
    const u32 largest = static_cast<u32>(JASResArcLoader::getResMaxSize(rig.seqArchive));
    std::vector<u32> expected{3584, 6112, 21376, largest, 1024};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(blocks, expected);
    EXPECT_NE(heap->getWaveBank(1), nullptr);
    EXPECT_NE(JASTrack::sDefaultBankTable.getBank(0), nullptr);
    EXPECT_EQ(heap->getSectionData().mBankTables.getNumVorus(), 1u);
    EXPECT_EQ(root.getSoundMgr().getStreamMgr()->getStreamDataMgr(),
              static_cast<JAIStreamDataMgr*>(&root.getSoundInfo()))
        << "no stream file table in the archive";
    EXPECT_EQ(JASSeqParser::sCallBackFunc, &Q4SoundMgr::seqCallback);
  });
}

TEST(AudioRoot, OneCallStartsAnEffectASequenceAndAStreamById) {
  inFreshProcess([] {
    RootRig rig;
    Q4AudioMgr& root = *rig.root;
    EXPECT_EQ(rig.frames(2), 0.0f);
    JAISoundHandle effect;
    EXPECT_TRUE(root.startSound(0x00040000, &effect, nullptr));
    EXPECT_GT(rig.frames(3), 0.05f) << "the effect";
    effect->stop();
    rig.frames(40);
    EXPECT_LT(rig.frames(2), 1e-4f);

    JAISoundHandle music;
    EXPECT_TRUE(root.startSound(0x01000000, &music, nullptr));
    EXPECT_TRUE(testing_support::wait_until([&] { return rig.frames(1) > 0.05f; }, std::chrono::milliseconds(500)))
        << "the sequence";
    music->stop();
    rig.frames(40);

    JAISoundHandle stream;
    EXPECT_FALSE(root.startSound(0x02000000, &stream, nullptr)) << "a stream start reports false";
    ASSERT_TRUE(stream.isSoundAttached());
    EXPECT_TRUE(testing_support::wait_until([&] { return rig.frames(1) > 0.05f; }, std::chrono::milliseconds(500)))
        << "the stream";
    stream->stop();
    rig.frames(10);
  });
}

TEST(AudioRoot, PositionedEffectsAndLevelEffects) {
  inFreshProcess([] {
    RootRig rig;
    Q4AudioMgr& root = *rig.root;
    const Vec ahead{0, 0, -150};
    EXPECT_TRUE(root.seStart(0x00040000, &ahead, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0));
    const float near = rig.frames(3);
    EXPECT_GT(near, 0.05f);
    JAISound* sound = root.getHandle(0)->getSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->getAudible(), nullptr);
    EXPECT_FLOAT_EQ(sound->getAudible()->getOuterParams(0)->mVolume, 120.0f / 127.0f)
        << "150 ahead: full volume, times the category's";
    root.seStop(0x00040000, 0);
    rig.frames(40);

    const Vec pos{0, 0, -150};
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(root.seStartLevel(0x00040001, &pos, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0));
      rig.frames(1);
    }
    EXPECT_GT(rig.frames(1), 0.05f) << "sounding while asked";
    rig.frames(40);
    EXPECT_LT(rig.frames(2), 1e-4f) << "stopped once not asked";
  });
}

TEST(AudioRoot, ResetOutputModeAndAStreamBlockThatCannotBeHad) {
  inFreshProcess([] {
    RootRig rig(0x10000);  // smaller than the stream block
    Q4AudioMgr& root = *rig.root;
    auto* aram = static_cast<JAUStreamStaticAramMgr_<1>*>(root.getStreamAramMgr());
    EXPECT_FALSE(aram->hasBlock(0));
    JAISoundHandle stream;
    root.startSound(0x02000000, &stream, nullptr);
    rig.frames(5);
    ASSERT_TRUE(stream.isSoundAttached());
    EXPECT_EQ(stream->asStream()->getStreamStep(), JAIStream::STEP_NO_BUFFER) << "no buffer: it waits";

    EXPECT_FALSE(root.hasReset()) << "before any reset";
    JAISoundHandle effect;
    EXPECT_TRUE(root.startSound(0x00040000, &effect, nullptr));
    rig.frames(1);
    root.resetProcess(30, false);
    JAISoundHandle refused;
    EXPECT_FALSE(root.startSound(0x00040001, &refused, nullptr));
    EXPECT_FALSE(root.startLevelSound(0x00040001, &refused, nullptr));
    EXPECT_FALSE(refused.isSoundAttached());
    const s32 count = effect->getCount();
    root.gframeProcess();
    EXPECT_GT(effect->getCount(), count) << "the engine still steps during an unfinished reset";
    EXPECT_FALSE(root.hasReset());
    // Once the reseter is done the game step waits for the effects to go: the device renders meanwhile.
    std::atomic<bool> done{false};
    std::thread renderer([&done] {
      while (!done) {
        {
          JASCriticalSection section;
          vesk::audio::RenderAudioSubframe();
        }
        std::this_thread::yield();
      }
    });
    EXPECT_TRUE(testing_support::wait_until([&] {
      root.gframeProcess();
      return root.hasReset();
    }));
    done = true;
    renderer.join();
    EXPECT_TRUE(root.hasReset());
    EXPECT_LT(JASDriver::getDSPLevel(), 0.01f);
    root.resetRecover();
    EXPECT_FLOAT_EQ(JASDriver::getDSPLevel(), 1.3f) << "back at once";
    EXPECT_FALSE(root.isResetting());

    Q4AudioMgr::setOutputMode(2);
    EXPECT_EQ(JASDriver::JAS_SYSTEM_OUTPUT_MODE, 2u);
    Q4AudioMgr::setOutputMode(3);
    EXPECT_EQ(JASDriver::JAS_SYSTEM_OUTPUT_MODE, 2u) << "3 changes nothing";
    EXPECT_EQ(Q4AudioMgr::getOutputMode(), 2u);
    Q4AudioMgr::setOutputMode(1);
  });
}

TEST(AudioRoot, RenderingOnAnotherThreadWhileTheGameStartsAndStopsSounds) {
  inFreshProcess([] {
    RootRig rig;
    Q4AudioMgr& root = *rig.root;
    std::atomic<bool> done{false};
    std::atomic<int> rendered{0};
    std::thread renderer([&] {
      while (!done) {
        {
          JASCriticalSection section;
          vesk::audio::RenderAudioSubframe();
        }
        ++rendered;
        std::this_thread::yield();
      }
    });
    const Vec pos{100, 0, -300};
    for (int step = 0; step < 200; ++step) {
      root.seStart(0x00040000 + static_cast<u32>(step % 2), &pos, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
      if (step % 7 == 0) root.seStop(0x00040000, 0);
      root.gframeProcess();
    }
    root.getSoundMgr().stopSync();
    done = true;
    renderer.join();
    EXPECT_GT(rendered.load(), 0);
    EXPECT_EQ(root.getSoundMgr().getSeMgr()->getNumActiveSe(), 0);
  });
}

}  // namespace
