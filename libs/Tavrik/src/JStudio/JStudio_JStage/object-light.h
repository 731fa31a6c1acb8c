#pragma once
// Drives a stage light: colour, position, and a direction from angles or from a target position.
#include "JStage/JSGLight.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JStage {

class TAdaptor_light : public JStudio::TAdaptor_light {
 public:
  enum TEDirection { DIRECTION_UNKNOWN = 0, DIRECTION_ANGLES = 1, DIRECTION_TARGET = 2 };
  // Records which values last changed: the angles or the target position.
  class TVVOutput_direction_ : public JStudio::TVariableValue::TOutput {
   public:
    TVVOutput_direction_(u32 index, TEDirection mode) : mIndex(index), mMode(mode) {}
    void operator()(f32 value, JStudio::TAdaptor* adaptor) const override;
    u32 getIndex() const { return mIndex; }

   private:
    u32 mIndex;
    TEDirection mMode;
  };
  static const TVVOutput_direction_ saoVVOutput_direction_[6];

  TAdaptor_light(const JStage::TSystem* system, JStage::TLight* light);
  ~TAdaptor_light() override;
  void adaptor_do_prepare() override;
  void adaptor_do_begin() override;
  void adaptor_do_end() override;
  void adaptor_do_update(u32 frames) override;
  void adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) override;
  void adaptor_do_ENABLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_FACULTY(u32 kind, const void* data, u32 size) override;

  JStage::TLight* get_pJSG_() const { return static_cast<JStage::TLight*>(mObject_.adaptor_object_getObject()); }
  TEDirection getDirectionMode() const { return mDirectionMode; }

 private:
  TAdaptor_object_ mObject_;
  TEDirection mDirectionMode = DIRECTION_UNKNOWN;
};

}  // namespace JStudio_JStage
