#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JAudio2/JAISoundStarter.h"
#include "JParticle/JPAEmitter.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JAudio2/control.h"
#include "JStudio_JAudio2/object-sound.h"
#include "JStudio_JParticle/control.h"
#include "JStudio_JParticle/object-particle.h"
#include "studio_fixture.h"

using namespace studio_fixture;

namespace {

u32 ptypeOf(u32 id, u32 kind) { return id * 32 + kind; }

class TestSound : public JAISound {
 public:
  s32 getNumChild() const override { return 0; }
  JAISoundChild* getChild(int) override { return nullptr; }
  void releaseChild(int) override {}
  JASTrack* getTrack() override { return nullptr; }
  JASTrack* getChildTrack(int) override { return nullptr; }
  JAITempoMgr* getTempoMgr() override { return &tempo; }
  bool JAISound_tryDie_() override { return true; }
  JAITempoMgr tempo;
};

// Starts a fresh sound for every start and keeps them all.
class RecordingStarter : public JAISoundStarter {
 public:
  RecordingStarter() : JAISoundStarter(false) {}
  bool startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) override {
    starts.push_back(id);
    positions.push_back(pos);
    sounds.push_back(std::make_unique<TestSound>());
    sounds.back()->mSoundID = id;
    sounds.back()->attachHandle(handle);
    return true;
  }
  std::vector<u32> starts;
  std::vector<const Vec*> positions;
  std::vector<std::unique_ptr<TestSound>> sounds;
};

// Emitters made by hand; destroying one only records it.
class RecordingParticles : public JStudio_JParticle::TCreateObject {
 public:
  explicit RecordingParticles(const JStage::TSystem* system) : TCreateObject(nullptr, system) {}
  JPABaseEmitter* emitter_create(u32 id) override {
    ids.push_back(id);
    emitters.push_back(std::make_unique<JPABaseEmitter>());
    JPABaseEmitter* e = emitters.back().get();
    e->mStatus = 0;
    e->mMaxFrame = 0;
    e->mpEmtrCallBack = nullptr;
    e->mGlobalPrmClr = GXColor{0, 0, 0, 0};
    return e;
  }
  void emitter_destroy(JPABaseEmitter* emitter) override { destroyed.push_back(emitter); }
  std::vector<u32> ids;
  std::vector<std::unique_ptr<JPABaseEmitter>> emitters;
  std::vector<JPABaseEmitter*> destroyed;
};

struct Cut {
  Cut() : sounds(&starter, &system), particles(&system) {
    factory.appendCreateObject(&sounds);
    factory.appendCreateObject(&particles);
    control.setFactory(&factory);
    control.setSecondPerFrame(1.0 / 30.0);
  }
  ~Cut() { control.destroyObject_all(); }
  bool load(u32 tag, const Bytes& paragraphs, u32 wait = 1000) {
    image = stbFile({stbObject(tag, 0, "x", concat({command(0x80, 0, paragraphs), command(2, wait), command(0, 0)}))});
    JStudio::TParse parser(&control);
    const void* at = image.data();
    return parser.parse_next(&at, static_cast<u32>(image.size()), 0);
  }
  JStudio::TAdaptor* adaptor() {
    auto* object = static_cast<JStudio::TObject*>(control.getObject("x", 1));
    return object == nullptr ? nullptr : object->getAdaptor();
  }
  JStudio_JAudio2::TAdaptor_sound* sound() { return static_cast<JStudio_JAudio2::TAdaptor_sound*>(adaptor()); }
  JStudio_JParticle::TAdaptor_particle* particle() {
    return static_cast<JStudio_JParticle::TAdaptor_particle*>(adaptor());
  }

  JStage::TSystem system;
  RecordingStarter starter;
  JStudio_JAudio2::TCreateObject sounds;
  RecordingParticles particles;
  JStudio::TFactory factory;
  JStudio::TControl control;
  Bytes image;
};

const u32 kSound = 0x4A534E44, kParticle = 0x4A505443;

}  // namespace

TEST(CutSceneSound, FadeInStepsOverTheGivenFrames) {
  struct Case {
    float frames;
    float intensity, step;
    u32 count;
  };
  for (const Case& c : {Case{30, 0, 1.0f / 30, 30}, Case{0, 1, 0, 0}, Case{-5, 1, 0, 0}}) {
    Cut cut;
    ASSERT_TRUE(cut.load(kSound, concat({paragraph(ptypeOf(60, 25), words({0x01020003})),
                                        paragraph(ptypeOf(46, 2), floats({c.frames}))})));
    cut.control.forward(1);
    ASSERT_EQ(cut.starter.starts, std::vector<u32>{0x01020003});
    JAISound* sound = cut.sound()->getSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->mFader.mIntensity, c.intensity) << c.frames;
    EXPECT_FLOAT_EQ(sound->mFader.mStep, c.step) << c.frames;
    EXPECT_EQ(sound->mFader.mCount, c.count) << c.frames;
    // Held while prepared, let go by the start.
    EXPECT_EQ(sound->getState(), JAISoundStatus_::STATE_PREPARING);
    EXPECT_EQ(cut.sound()->getState(), 1);
  }
}

TEST(CutSceneSound, PreparedSoundIsHeldUntilBegin) {
  Cut cut;
  ASSERT_TRUE(cut.load(kSound, paragraph(ptypeOf(60, 25), words({7}))));
  cut.control.forward(1);
  ASSERT_NE(cut.sound()->getSound(), nullptr);
  EXPECT_EQ(cut.sound()->getSound()->getState(), JAISoundStatus_::STATE_PREPARING_LOCKED);
}

TEST(CutSceneSound, ParametersEndAndLocatedPosition) {
  Cut cut;
  ASSERT_TRUE(cut.load(kSound, concat({paragraph(ptypeOf(56, 2), words({1})), paragraph(ptypeOf(60, 25), words({7})),
                                      paragraph(ptypeOf(79, 1), {}), paragraph(ptypeOf(61, 2), floats({0.25f})),
                                      paragraph(ptypeOf(64, 2), floats({1.5f})),
                                      paragraph(ptypeOf(24, 2), floats({1, 2, 3}))})));
  cut.control.forward(1);
  TestSound* sound = cut.starter.sounds.at(0).get();
  EXPECT_EQ(cut.starter.positions.at(0), &cut.sound()->getPosition());
  EXPECT_EQ(sound->getAuxiliary().mParams.mVolume, 0.25f);
  EXPECT_EQ(sound->tempo.mTempo, 1.5f);
  EXPECT_EQ(cut.sound()->getPosition().z, 3.0f);
  cut.control.destroyObject_all();
  EXPECT_TRUE(sound->getStatus().isStopRequested());
}

TEST(CutSceneSound, OnExitNotEndNeedsThePermit) {
  for (bool permit : {false, true}) {
    Cut cut;
    cut.sounds.setPermit_onExit_notEnd(permit);
    ASSERT_TRUE(cut.load(kSound, concat({paragraph(ptypeOf(60, 25), words({7})), paragraph(ptypeOf(79, 1), {}),
                                        paragraph(ptypeOf(85, 2), words({1}))})));
    cut.control.forward(1);
    TestSound* sound = cut.starter.sounds.at(0).get();
    cut.control.destroyObject_all();
    EXPECT_EQ(sound->getStatus().isStopRequested(), !permit) << permit;
    EXPECT_FALSE(sound->isHandleAttached());
  }
}

TEST(CutSceneSound, RepeatRestartsAGoneSound) {
  Cut cut;
  ASSERT_TRUE(cut.load(kSound, concat({paragraph(ptypeOf(86, 2), words({1})), paragraph(ptypeOf(60, 25), words({9})),
                                      paragraph(ptypeOf(79, 1), {})})));
  cut.control.forward(1);
  ASSERT_EQ(cut.starter.starts.size(), 1u);
  cut.starter.sounds[0]->releaseHandle();  // the sound ended
  cut.control.forward(1);
  EXPECT_EQ(cut.starter.starts.size(), 2u);
  EXPECT_EQ(cut.sound()->getState(), 1);
}

TEST(CutSceneSound, WithoutAnIdNothingStarts) {
  Cut cut;
  ASSERT_TRUE(cut.load(kSound, concat({paragraph(ptypeOf(79, 1), {}), paragraph(ptypeOf(47, 2), floats({5})),
                                      paragraph(ptypeOf(61, 2), floats({1}))})));
  cut.control.forward(3);
  EXPECT_TRUE(cut.starter.starts.empty());
  EXPECT_EQ(cut.sound()->getState(), 0);
}

TEST(CutSceneParticle, BeginInstallsTheCallbackAndPlacesTheEmitter) {
  Cut cut;
  ASSERT_TRUE(cut.load(kParticle, concat({paragraph(ptypeOf(68, 25), words({0x02010005})),
                                         paragraph(ptypeOf(12, 2), floats({1, 2, 3})),
                                         paragraph(ptypeOf(20, 2), floats({2, 3, 4})),
                                         paragraph(ptypeOf(32, 2), floats({100})), paragraph(ptypeOf(79, 1), {})})));
  cut.control.forward(1);
  ASSERT_EQ(cut.particles.ids, std::vector<u32>{0x02010005});
  JPABaseEmitter* e = cut.particle()->getEmitter();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->checkStatus(JPABaseEmitter::kImmortal));
  EXPECT_EQ(cut.particle()->getState(), 2);
  e->getEmitterCallBackPtr()->execute(e);
  EXPECT_EQ(e->mGlobalTrs.y, 2.0f);
  EXPECT_EQ(e->mGlobalPScl[1], 3.0f);
  EXPECT_EQ(e->mGlobalPrmClr.a, 100);
}

TEST(CutSceneParticle, EndFadeOutHalfWayThroughAFadeIn) {
  Cut cut;
  ASSERT_TRUE(cut.load(kParticle, concat({paragraph(ptypeOf(68, 25), words({1})),
                                         paragraph(ptypeOf(46, 2), floats({20}))}),
                       10));
  cut.control.forward(10);
  JStudio_JParticle::TAdaptor_particle* p = cut.particle();
  EXPECT_EQ(p->getState(), 1);
  EXPECT_EQ(p->getFadeElapsed(), 10u);
  JPABaseEmitter* e = p->getEmitter();
  e->getEmitterCallBackPtr()->execute(e);
  EXPECT_EQ(e->mGlobalPrmClr.a, 127);
  p->adaptor_do_END_FADE_OUT(JStudio::VALUE_KIND_IMMEDIATE, floats({10}).data(), 4);
  EXPECT_EQ(p->getState(), 3);
  EXPECT_EQ(p->getFadeTotal(), 20u);
  EXPECT_EQ(p->getFadeElapsed(), 10u);
  e->getEmitterCallBackPtr()->execute(e);
  EXPECT_EQ(e->mGlobalPrmClr.a, 127);
  p->adaptor_do_update(5);
  e->getEmitterCallBackPtr()->execute(e);
  EXPECT_EQ(e->mGlobalPrmClr.a, 63);
  p->adaptor_do_update(5);
  EXPECT_EQ(p->getEmitter(), nullptr);
  EXPECT_EQ(cut.particles.destroyed, std::vector<JPABaseEmitter*>{e});
  EXPECT_EQ(p->getState(), 0);
}

TEST(CutSceneParticle, EndFadeOutOfZeroDestroysAtOnce) {
  Cut cut;
  ASSERT_TRUE(cut.load(kParticle, concat({paragraph(ptypeOf(68, 25), words({1})), paragraph(ptypeOf(79, 1), {}),
                                         paragraph(ptypeOf(47, 2), floats({0}))})));
  cut.control.forward(1);
  EXPECT_EQ(cut.particle()->getEmitter(), nullptr);
  EXPECT_EQ(cut.particles.destroyed.size(), 1u);
}

TEST(CutSceneParticle, EndedEmitterIsDeletedAndRepeatMakesItAgain) {
  Cut cut;
  ASSERT_TRUE(cut.load(kParticle, concat({paragraph(ptypeOf(86, 2), words({1})), paragraph(ptypeOf(68, 25), words({4})),
                                         paragraph(ptypeOf(79, 1), {}), paragraph(ptypeOf(80, 1), {})})));
  cut.control.forward(1);
  JPABaseEmitter* e = cut.particle()->getEmitter();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->checkStatus(JPABaseEmitter::kStopEmit));
  EXPECT_EQ(e->mMaxFrame, 1);
  e->setStatus(JPABaseEmitter::kEmitEnd);
  e->getEmitterCallBackPtr()->execute(e);
  EXPECT_EQ(cut.particle()->getEmitter(), nullptr);
  cut.control.forward(1);
  EXPECT_EQ(cut.particles.ids.size(), 2u);
  EXPECT_NE(cut.particle()->getEmitter(), nullptr);
}

TEST(CutSceneParticle, OnExitNotEndHandsTheEmitterBackWhenPermitted) {
  for (bool permit : {false, true}) {
    Cut cut;
    cut.particles.setPermit_onExit_notEnd(permit);
    ASSERT_TRUE(cut.load(kParticle, concat({paragraph(ptypeOf(85, 2), words({1})),
                                           paragraph(ptypeOf(68, 25), words({4})), paragraph(ptypeOf(79, 1), {})})));
    cut.control.forward(1);
    JPABaseEmitter* e = cut.particle()->getEmitter();
    cut.control.destroyObject_all();
    EXPECT_EQ(cut.particles.destroyed.size(), permit ? 0u : 1u);
    if (permit) {
      EXPECT_EQ(e->getEmitterCallBackPtr(), nullptr);
      EXPECT_FALSE(e->checkStatus(JPABaseEmitter::kImmortal));
    }
  }
}

TEST(CutSceneParticle, StateNames) {
  EXPECT_STREQ(JStudio_JParticle::TAdaptor_particle::toString_state_(3), "end");
  EXPECT_STREQ(JStudio_JParticle::TAdaptor_particle::toString_state_(9), "(undefined)");
}
