#include "fuzz_target.hpp"

#include <vector>

#include "JAudio2/JAISoundStarter.h"
#include "JStage/JSGActor.h"
#include "JStage/JSGAmbientLight.h"
#include "JStage/JSGCamera.h"
#include "JStage/JSGFog.h"
#include "JStage/JSGLight.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "JStudio_JAudio2/control.h"
#include "JStudio_JParticle/control.h"
#include "JStudio_JStage/control.h"

namespace jstudio_fuzz {

namespace {

class FuzzCreator : public JStudio::TCreateObject {
 public:
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override {
    *object = new JStudio::stb::TObject(block);
    return true;
  }
};

// Every name is a stage object of the kind asked for; parents and relations are the actor.
class FuzzStage : public JStage::TSystem {
 public:
  s32 JSGFindObject(JStage::TObject** object, const char* /*name*/, JStage::TEObject type) const override {
    switch (type) {
      case JStage::TOBJECT_CAMERA:
        *object = const_cast<JStage::TCamera*>(&mCamera);
        break;
      case JStage::TOBJECT_AMBIENTLIGHT:
        *object = const_cast<JStage::TAmbientLight*>(&mAmbient);
        break;
      case JStage::TOBJECT_LIGHT:
        *object = const_cast<JStage::TLight*>(&mLight);
        break;
      case JStage::TOBJECT_FOG:
        *object = const_cast<JStage::TFog*>(&mFog);
        break;
      default:
        *object = const_cast<JStage::TActor*>(&mActor);
        break;
    }
    return 0;
  }

 private:
  JStage::TActor mActor;
  JStage::TCamera mCamera;
  JStage::TAmbientLight mAmbient;
  JStage::TLight mLight;
  JStage::TFog mFog;
};

// Sounds never start here.
class FuzzStarter : public JAISoundStarter {
 public:
  FuzzStarter() : JAISoundStarter(false) {}
  bool startSound(JAISoundID /*id*/, JAISoundHandle* /*handle*/, const Vec* /*pos*/) override { return false; }
};

// Emitters are never made here.
class FuzzParticles : public JStudio_JParticle::TCreateObject {
 public:
  explicit FuzzParticles(const JStage::TSystem* system) : TCreateObject(nullptr, system) {}
  JPABaseEmitter* emitter_create(u32 /*id*/) override { return nullptr; }
};

}  // namespace

int sequence(const std::uint8_t* data, std::size_t size) {
  if (size > 0x100000) {
    return 0;
  }
  // An exact-size copy, so that any read past the end is caught.
  std::vector<std::uint8_t> image(data, data + size);
  FuzzStage stage;
  FuzzStarter starter;
  JStudio_JStage::TCreateObject stageCreator(&stage);
  JStudio_JAudio2::TCreateObject soundCreator(&starter, &stage);
  FuzzParticles particleCreator(&stage);
  FuzzCreator creator;
  JStudio::TFactory factory;
  factory.appendCreateObject(&stageCreator);
  factory.appendCreateObject(&soundCreator);
  factory.appendCreateObject(&particleCreator);
  factory.appendCreateObject(&creator);
  JStudio::TControl control;
  control.setFactory(&factory);
  control.setSecondPerFrame(1.0 / 30.0);
  {
    JStudio::TParse parse(&control);
    const void* at = image.data();
    parse.parse_next(&at, static_cast<u32>(size), 0x02 | 0x40);
  }
  control.forward(0);
  for (u32 frames : {1u, 7u, 100u}) {
    control.forward(frames);
  }
  JStudio::fvb::TControl& curves = control.fvb_referControl();
  for (u32 i = 0; i < curves.getObjectCount(); ++i) {
    for (double t : {-3.0, 0.0, 0.5, 2.0, 1000.0}) {
      curves.getObject_index(i)->referFunctionValue()->getValue(t);
    }
  }
  control.destroyObject_all();
  curves.destroyObject_all();
  control.ctb_referControl().destroyObject_all();
  return 0;
}

}  // namespace jstudio_fuzz
