#pragma once
// The creator of cut-scene particle objects, which also makes and destroys their emitters.
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "narwick/types.h"

class JPABaseEmitter;
class JPAEmitterManager;

namespace JStudio_JParticle {

class TCreateObject : public JStudio::TCreateObject {
 public:
  TCreateObject(JPAEmitterManager* manager, const JStage::TSystem* system) : mManager(manager), mSystem(system) {}
  ~TCreateObject() override;
  // Claims "JPTC" blocks, even when memory for the object ran out.
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override;
  // The particle id: resource id in bits 0 to 15, slot in bits 16 to 23, group in bits 24 to 31.
  virtual JPABaseEmitter* emitter_create(u32 id);
  virtual void emitter_destroy(JPABaseEmitter* emitter);

  JPAEmitterManager* get_pJPAEmitterManager() const { return mManager; }
  const JStage::TSystem* get_pJSGSystem() const { return mSystem; }
  // Whether effects may outlive the cut-scene.
  bool isPermit_onExit_notEnd() const { return mPermit; }
  void setPermit_onExit_notEnd(bool permit) { mPermit = permit; }

 private:
  JPAEmitterManager* mManager;
  const JStage::TSystem* mSystem;
  bool mPermit = false;
};

}  // namespace JStudio_JParticle
