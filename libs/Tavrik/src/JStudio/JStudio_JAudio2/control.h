#pragma once
// The creator of cut-scene sound objects.
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "narwick/types.h"

class JAISoundStarter;

namespace JStudio_JAudio2 {

class TCreateObject : public JStudio::TCreateObject {
 public:
  TCreateObject(JAISoundStarter* starter, const JStage::TSystem* system) : mStarter(starter), mSystem(system) {}
  ~TCreateObject() override;
  // Claims "JSND" blocks, even when memory for the object ran out.
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override;

  JAISoundStarter* get_pJAISoundStarter() const { return mStarter; }
  const JStage::TSystem* get_pJSGSystem() const { return mSystem; }
  // Whether sounds may play on after the cut-scene.
  bool isPermit_onExit_notEnd() const { return mPermit; }
  void setPermit_onExit_notEnd(bool permit) { mPermit = permit; }

 private:
  JAISoundStarter* mStarter;
  const JStage::TSystem* mSystem;
  bool mPermit = false;
};

}  // namespace JStudio_JAudio2
