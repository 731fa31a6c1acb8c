#pragma once
// Drives a stage fog's colour and range.
#include "JStage/JSGFog.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JStage {

class TAdaptor_fog : public JStudio::TAdaptor_fog {
 public:
  typedef TVariableValueOutput_object_<TAdaptor_fog, JStage::TFog> TVVOutput_;
  static const TVVOutput_ saoVVOutput_[3];

  TAdaptor_fog(const JStage::TSystem* system, JStage::TFog* fog);
  ~TAdaptor_fog() override;
  void adaptor_do_prepare() override;
  void adaptor_do_begin() override;
  void adaptor_do_end() override;
  void adaptor_do_update(u32 frames) override;
  void adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) override;

  JStage::TFog* get_pJSG_() const { return static_cast<JStage::TFog*>(mObject_.adaptor_object_getObject()); }

 private:
  TAdaptor_object_ mObject_;
};

}  // namespace JStudio_JStage
