#include "JStudio_JStage/object-fog.h"

namespace JStudio_JStage {

const TAdaptor_fog::TVVOutput_ TAdaptor_fog::saoVVOutput_[3] = {
    TVVOutput_(4, &JStage::TFog::JSGSetStartZ, &JStage::TFog::JSGGetStartZ),
    TVVOutput_(5, &JStage::TFog::JSGSetEndZ, &JStage::TFog::JSGGetEndZ), TVVOutput_(0xFFFFFFFF, nullptr, nullptr)};

TAdaptor_fog::TAdaptor_fog(const JStage::TSystem* system, JStage::TFog* fog) : mObject_(system, fog) {}

TAdaptor_fog::~TAdaptor_fog() { mObject_.adaptor_object_end_(); }

void TAdaptor_fog::adaptor_do_prepare() { setOutputs(this, saoVVOutput_); }

void TAdaptor_fog::adaptor_do_begin() {
  mObject_.adaptor_object_begin_();
  adaptor_setVariableValue_GXColor(sauVariableValue_4_COLOR_RGBA, get_pJSG_()->JSGGetColor());
  getOutputValues(this, saoVVOutput_, get_pJSG_());
}

void TAdaptor_fog::adaptor_do_end() { mObject_.adaptor_object_end_(); }

void TAdaptor_fog::adaptor_do_update(u32 /*frames*/) {
  GXColor color;
  adaptor_getVariableValue_GXColor(&color, sauVariableValue_4_COLOR_RGBA);
  get_pJSG_()->JSGSetColor(color);
  get_pJSG_()->JSGUpdate();
}

void TAdaptor_fog::adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) {
  mObject_.adaptor_object_data_(id, idSize, data, size);
}

}  // namespace JStudio_JStage
