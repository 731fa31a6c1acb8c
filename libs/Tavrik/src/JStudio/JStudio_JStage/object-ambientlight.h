#pragma once
// Drives a stage ambient light's colour.
#include "JStage/JSGAmbientLight.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JStage {

class TAdaptor_ambientLight : public JStudio::TAdaptor_ambientLight {
 public:
  TAdaptor_ambientLight(const JStage::TSystem* system, JStage::TAmbientLight* light);
  ~TAdaptor_ambientLight() override;
  void adaptor_do_begin() override;
  void adaptor_do_end() override;
  void adaptor_do_update(u32 frames) override;
  void adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) override;

  JStage::TAmbientLight* get_pJSG_() const {
    return static_cast<JStage::TAmbientLight*>(mObject_.adaptor_object_getObject());
  }

 private:
  TAdaptor_object_ mObject_;
};

}  // namespace JStudio_JStage
