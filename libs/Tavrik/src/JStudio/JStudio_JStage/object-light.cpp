#include "JStudio_JStage/object-light.h"

#include <cmath>

#include "JStudio/jstudio-control.h"
#include "JStudio_JStage/control.h"

namespace JStudio_JStage {

namespace jstage_light {
const f32 kDegreePerRadian = 57.29578f;
}  // namespace jstage_light

const TAdaptor_light::TVVOutput_direction_ TAdaptor_light::saoVVOutput_direction_[6] = {
    TVVOutput_direction_(10, DIRECTION_ANGLES), TVVOutput_direction_(11, DIRECTION_ANGLES),
    TVVOutput_direction_(7, DIRECTION_TARGET),  TVVOutput_direction_(8, DIRECTION_TARGET),
    TVVOutput_direction_(9, DIRECTION_TARGET),  TVVOutput_direction_(0xFFFFFFFF, DIRECTION_UNKNOWN)};

void TAdaptor_light::TVVOutput_direction_::operator()(f32 /*value*/, JStudio::TAdaptor* adaptor) const {
  static_cast<TAdaptor_light*>(adaptor)->mDirectionMode = mMode;
}

TAdaptor_light::TAdaptor_light(const JStage::TSystem* system, JStage::TLight* light) : mObject_(system, light) {}

TAdaptor_light::~TAdaptor_light() { mObject_.adaptor_object_end_(); }

void TAdaptor_light::adaptor_do_prepare() { setOutputs(this, saoVVOutput_direction_); }

void TAdaptor_light::adaptor_do_begin() {
  mObject_.adaptor_object_begin_();
  const JStage::TLight* light = get_pJSG_();
  adaptor_setVariableValue_GXColor(sauVariableValue_4_COLOR_RGBA, light->JSGGetColor());
  Vec position{0, 0, 0};
  Vec direction{0, 0, 0};
  light->JSGGetPosition(&position);
  light->JSGGetDirection(&direction);
  const JStudio::TControl* control = controlOf(this);
  if (control != nullptr && control->transformOnGet_isEnabled()) {
    position = multiplyPoint(control->transformOnGet_getMatrix(), position);
    direction = multiplyDirection(control->transformOnGet_getMatrix(), direction);
  }
  adaptor_setVariableValue_Vec(sauVariableValue_3_POSITION_XYZ, position);
  const f32 theta = std::atan2(direction.x, direction.z) * jstage_light::kDegreePerRadian;
  const f32 phi = std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z)) *
                  jstage_light::kDegreePerRadian;
  adaptor_setVariableValue_float(10, theta);
  adaptor_setVariableValue_float(11, phi);
  const Vec target{position.x + direction.x, position.y + direction.y, position.z + direction.z};
  adaptor_setVariableValue_Vec(sauVariableValue_3_TARGET_POSITION_XYZ, target);
}

void TAdaptor_light::adaptor_do_end() { mObject_.adaptor_object_end_(); }

void TAdaptor_light::adaptor_do_update(u32 /*frames*/) {
  JStage::TLight* light = get_pJSG_();
  GXColor color;
  adaptor_getVariableValue_GXColor(&color, sauVariableValue_4_COLOR_RGBA);
  light->JSGSetColor(color);
  Vec position;
  adaptor_getVariableValue_Vec(&position, sauVariableValue_3_POSITION_XYZ);
  Vec direction{0, 0, 0};
  if (mDirectionMode == DIRECTION_TARGET) {
    Vec target;
    adaptor_getVariableValue_Vec(&target, sauVariableValue_3_TARGET_POSITION_XYZ);
    direction = Vec{target.x - position.x, target.y - position.y, target.z - position.z};
  } else if (mDirectionMode == DIRECTION_ANGLES) {
    const f32 theta = adaptor_getVariableValue_float(10) / jstage_light::kDegreePerRadian;
    const f32 phi = adaptor_getVariableValue_float(11) / jstage_light::kDegreePerRadian;
    direction = Vec{std::sin(theta) * std::cos(phi), std::sin(phi), std::cos(theta) * std::cos(phi)};
  }
  const JStudio::TControl* control = controlOf(this);
  if (control != nullptr && control->transformOnSet_isEnabled()) {
    position = multiplyPoint(control->transformOnSet_getMatrix(), position);
    direction = multiplyDirection(control->transformOnSet_getMatrix(), direction);
  }
  light->JSGSetPosition(position);
  if (mDirectionMode != DIRECTION_UNKNOWN) {
    light->JSGSetDirection(direction);
  }
  light->JSGUpdate();
}

void TAdaptor_light::adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) {
  mObject_.adaptor_object_data_(id, idSize, data, size);
}

void TAdaptor_light::adaptor_do_ENABLE(u32 kind, const void* data, u32 size) {
  mObject_.adaptor_object_ENABLE_(kind, data, size);
}

void TAdaptor_light::adaptor_do_FACULTY(u32 kind, const void* data, u32 size) {
  u32 value;
  if (readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &value) && value >= 0x301 &&
      value <= 0x303) {
    get_pJSG_()->JSGSetLightType(static_cast<JStage::TELight>(value - 0x300));
  }
}

}  // namespace JStudio_JStage
