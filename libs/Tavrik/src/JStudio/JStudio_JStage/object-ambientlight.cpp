#include "JStudio_JStage/object-ambientlight.h"

namespace JStudio_JStage {

TAdaptor_ambientLight::TAdaptor_ambientLight(const JStage::TSystem* system, JStage::TAmbientLight* light)
    : mObject_(system, light) {}

TAdaptor_ambientLight::~TAdaptor_ambientLight() { mObject_.adaptor_object_end_(); }

void TAdaptor_ambientLight::adaptor_do_begin() {
  mObject_.adaptor_object_begin_();
  adaptor_setVariableValue_GXColor(sauVariableValue_4_COLOR_RGBA, get_pJSG_()->JSGGetColor());
}

void TAdaptor_ambientLight::adaptor_do_end() { mObject_.adaptor_object_end_(); }

void TAdaptor_ambientLight::adaptor_do_update(u32 /*frames*/) {
  GXColor color;
  adaptor_getVariableValue_GXColor(&color, sauVariableValue_4_COLOR_RGBA);
  get_pJSG_()->JSGSetColor(color);
  get_pJSG_()->JSGUpdate();
}

void TAdaptor_ambientLight::adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) {
  mObject_.adaptor_object_data_(id, idSize, data, size);
}

}  // namespace JStudio_JStage
