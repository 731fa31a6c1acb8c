#include "JStudio/jstudio-object.h"

#include "JStudio/functionvalue.h"
#include "JStudio/fvb.h"
#include "JStudio/jstudio-be.h"
#include "JStudio/jstudio-control.h"
#include "JStudio/object-id.h"

// Frame interpolation of the host, linked in by the program.
namespace vesk::interp {
bool is_enabled();
void request_presentation_sync();
}  // namespace vesk::interp

namespace JStudio {

namespace jstudio_object {

// Drives an on/off operation from a value: 1 at 0.5 and above, else 0, as a 32-bit number.
template <class A>
class TOutputVariableValue_BOOL_ : public TVariableValue::TOutput {
 public:
  typedef void (A::*TOperation)(u32, const void*, u32);
  explicit TOutputVariableValue_BOOL_(TOperation operation) : mOperation(operation) {}
  void operator()(f32 value, TAdaptor* adaptor) const override {
    const u8 data[4] = {0, 0, 0, static_cast<u8>(value >= 0.5f ? 1 : 0)};
    (static_cast<A*>(adaptor)->*mOperation)(VALUE_KIND_IMMEDIATE, data, sizeof(data));
  }

 private:
  TOperation mOperation;
};

const TOutputVariableValue_BOOL_<TAdaptor_actor> soovv_actor_PARENT_ENABLE_(&TAdaptor_actor::adaptor_do_PARENT_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_actor> soovv_actor_RELATION_ENABLE_(
    &TAdaptor_actor::adaptor_do_RELATION_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_camera> soovv_camera_PARENT_ENABLE_(
    &TAdaptor_camera::adaptor_do_PARENT_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_camera> soovv_camera_TARGET_PARENT_ENABLE_(
    &TAdaptor_camera::adaptor_do_TARGET_PARENT_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_light> soovv_light_ENABLE_(&TAdaptor_light::adaptor_do_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_particle> soovv_particle_PARENT_ENABLE_(
    &TAdaptor_particle::adaptor_do_PARENT_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_particle> soovv_particle_REPEAT_(&TAdaptor_particle::adaptor_do_REPEAT);
const TOutputVariableValue_BOOL_<TAdaptor_particle> soovv_particle_ON_EXIT_NOT_END_(
    &TAdaptor_particle::adaptor_do_ON_EXIT_NOT_END);
const TOutputVariableValue_BOOL_<TAdaptor_sound> soovv_sound_PARENT_ENABLE_(&TAdaptor_sound::adaptor_do_PARENT_ENABLE);
const TOutputVariableValue_BOOL_<TAdaptor_sound> soovv_sound_REPEAT_(&TAdaptor_sound::adaptor_do_REPEAT);
const TOutputVariableValue_BOOL_<TAdaptor_sound> soovv_sound_CONTINUOUS_(&TAdaptor_sound::adaptor_do_CONTINUOUS);
const TOutputVariableValue_BOOL_<TAdaptor_sound> soovv_sound_LOCATED_(&TAdaptor_sound::adaptor_do_LOCATED);
const TOutputVariableValue_BOOL_<TAdaptor_sound> soovv_sound_ON_EXIT_NOT_END_(
    &TAdaptor_sound::adaptor_do_ON_EXIT_NOT_END);

u8 channel(f32 value) {
  if (!(value > 0)) {  // NaN too
    return 0;
  }
  if (value >= 255) {
    return 255;
  }
  return static_cast<u8>(value);
}

}  // namespace jstudio_object

// ---- variable values ----

const TVariableValue::TOutput_none_ TVariableValue::soOutput_none_;

TVariableValue::TOutput::~TOutput() {}

void TVariableValue::setValue_immediate(f32 value) {
  mUpdate = UPDATE_IMMEDIATE;
  mParameter = value;
  mAge = 0;
}

void TVariableValue::setValue_time(f32 rate) {
  mUpdate = UPDATE_TIME;
  mParameter = rate;
  mAge = 0;
}

void TVariableValue::setValue_functionValue(TFunctionValue* function) {
  mUpdate = function != nullptr ? UPDATE_FUNCTION_VALUE : UPDATE_NONE;
  mFunction = function;
  mAge = 0;
}

void TVariableValue::update(f64 secondPerFrame, TAdaptor* adaptor) {
  switch (mUpdate) {
    case UPDATE_NONE:
      return;
    case UPDATE_IMMEDIATE:
      mValue = mParameter;
      mUpdate = UPDATE_NONE;
      break;
    case UPDATE_TIME:
      mValue = static_cast<f32>(static_cast<f64>(mAge) * secondPerFrame * mParameter);
      break;
    case UPDATE_FUNCTION_VALUE:
      mValue = static_cast<f32>(mFunction->getValue(static_cast<f64>(mAge) * secondPerFrame));
      break;
  }
  (*mOutput)(mValue, adaptor);
}

// ---- adaptors ----

TAdaptor::~TAdaptor() {}

void TAdaptor::adaptor_setVariableValue_VOID_(TVariableValue* value) { value->setValue_none(); }

void TAdaptor::adaptor_setVariableValue_IMMEDIATE_(TVariableValue* value, const void* data, u32 size) {
  if (size >= 4) {
    value->setValue_immediate(be::readF32(data));
  }
}

void TAdaptor::adaptor_setVariableValue_TIME_(TVariableValue* value, const void* data, u32 size) {
  if (size >= 4) {
    value->setValue_time(be::readF32(data));
  }
}

void TAdaptor::adaptor_setVariableValue_FVR_NAME_(TControl* control, TVariableValue* value, const void* data,
                                                  u32 size) {
  fvb::TObject* curve = control != nullptr ? control->fvb_referControl().getObject(data, size) : nullptr;
  value->setValue_functionValue(curve != nullptr ? curve->referFunctionValue() : nullptr);
}

void TAdaptor::adaptor_setVariableValue_FVR_INDEX_(TControl* control, TVariableValue* value, const void* data,
                                                   u32 size) {
  if (size < 4) {
    return;
  }
  fvb::TObject* curve = control != nullptr ? control->fvb_referControl().getObject_index(be::read32(data)) : nullptr;
  value->setValue_functionValue(curve != nullptr ? curve->referFunctionValue() : nullptr);
}

void TAdaptor::adaptor_setVariableValue(TControl* control, u32 index, u32 kind, const void* data, u32 size) {
  TVariableValue* value = adaptor_referVariableValue(index);
  if (value == nullptr) {
    return;
  }
  switch (kind) {
    case VALUE_KIND_VOID:
      adaptor_setVariableValue_VOID_(value);
      break;
    case VALUE_KIND_IMMEDIATE:
      adaptor_setVariableValue_IMMEDIATE_(value, data, size);
      break;
    case VALUE_KIND_TIME:
      adaptor_setVariableValue_TIME_(value, data, size);
      break;
    case VALUE_KIND_FVR_NAME:
      adaptor_setVariableValue_FVR_NAME_(control, value, data, size);
      break;
    case VALUE_KIND_FVR_INDEX:
      adaptor_setVariableValue_FVR_INDEX_(control, value, data, size);
      break;
    default:
      break;
  }
}

void TAdaptor::adaptor_setVariableValue_n(TControl* control, const u32* indexes, u32 count, u32 kind,
                                          const void* data, u32 size) {
  u32 step;
  switch (kind) {
    case VALUE_KIND_VOID:
      step = 0;
      break;
    case VALUE_KIND_IMMEDIATE:
    case VALUE_KIND_TIME:
    case VALUE_KIND_FVR_INDEX:
      step = 4;
      break;
    default:
      return;
  }
  if (step != 0 && size / step < count) {
    return;
  }
  const u8* at = static_cast<const u8*>(data);
  for (u32 i = 0; i < count; i++) {
    adaptor_setVariableValue(control, indexes[i], kind, at, step);
    at += step;
  }
}

void TAdaptor::adaptor_setVariableValue_immediate(const TSetVariableValue_immediate* list) {
  for (; list->index != 0xFFFFFFFF; list++) {
    if (TVariableValue* value = adaptor_referVariableValue(list->index)) {
      value->setValue_immediate(list->value);
    }
  }
}

void TAdaptor::adaptor_setVariableValue_Vec(const u32* indexes, const Vec& value) {
  const TSetVariableValue_immediate list[] = {
      {indexes[0], value.x}, {indexes[1], value.y}, {indexes[2], value.z}, {0xFFFFFFFF, 0}};
  adaptor_setVariableValue_immediate(list);
}

void TAdaptor::adaptor_setVariableValue_GXColor(const u32* indexes, const GXColor& color) {
  const TSetVariableValue_immediate list[] = {{indexes[0], static_cast<f32>(color.r)},
                                              {indexes[1], static_cast<f32>(color.g)},
                                              {indexes[2], static_cast<f32>(color.b)},
                                              {indexes[3], static_cast<f32>(color.a)},
                                              {0xFFFFFFFF, 0}};
  adaptor_setVariableValue_immediate(list);
}

void TAdaptor::adaptor_getVariableValue_Vec(Vec* out, const u32* indexes) const {
  out->x = adaptor_getVariableValue_float(indexes[0]);
  out->y = adaptor_getVariableValue_float(indexes[1]);
  out->z = adaptor_getVariableValue_float(indexes[2]);
}

void TAdaptor::adaptor_getVariableValue_GXColor(GXColor* out, const u32* indexes) const {
  out->r = jstudio_object::channel(adaptor_getVariableValue_float(indexes[0]));
  out->g = jstudio_object::channel(adaptor_getVariableValue_float(indexes[1]));
  out->b = jstudio_object::channel(adaptor_getVariableValue_float(indexes[2]));
  out->a = jstudio_object::channel(adaptor_getVariableValue_float(indexes[3]));
}

void TAdaptor::adaptor_updateVariableValue(TControl* control, u32 frames) {
  const f64 secondPerFrame = control->getSecondPerFrame();
  for (u32 i = 0; i < mValueCount; i++) {
    mValues[i].forward(frames);
    mValues[i].update(secondPerFrame, this);
  }
}

std::string TAdaptor::adaptor_getID_string() const {
  if (mObject == nullptr) {
    return "(unnamed)";
  }
  char name[256];
  object::copyIDName(mObject->getIDData(), name, sizeof(name));
  return name;
}

const u32 TAdaptor_actor::sauVariableValue_3_TRANSLATION_XYZ[3] = {3, 4, 5};
const u32 TAdaptor_actor::sauVariableValue_3_ROTATION_XYZ[3] = {6, 7, 8};
const u32 TAdaptor_actor::sauVariableValue_3_SCALING_XYZ[3] = {9, 10, 11};
TAdaptor_actor::~TAdaptor_actor() {}

const u32 TAdaptor_camera::sauVariableValue_3_POSITION_XYZ[3] = {0, 1, 2};
const u32 TAdaptor_camera::sauVariableValue_3_TARGET_POSITION_XYZ[3] = {3, 4, 5};
const u32 TAdaptor_camera::sauVariableValue_2_DISTANCE_NEAR_FAR[2] = {8, 9};
TAdaptor_camera::~TAdaptor_camera() {}

const u32 TAdaptor_ambientLight::sauVariableValue_3_COLOR_RGB[3] = {0, 1, 2};
const u32 TAdaptor_ambientLight::sauVariableValue_4_COLOR_RGBA[4] = {0, 1, 2, 3};
TAdaptor_ambientLight::~TAdaptor_ambientLight() {}

const u32 TAdaptor_light::sauVariableValue_3_COLOR_RGB[3] = {0, 1, 2};
const u32 TAdaptor_light::sauVariableValue_4_COLOR_RGBA[4] = {0, 1, 2, 3};
const u32 TAdaptor_light::sauVariableValue_3_POSITION_XYZ[3] = {4, 5, 6};
const u32 TAdaptor_light::sauVariableValue_3_TARGET_POSITION_XYZ[3] = {7, 8, 9};
const u32 TAdaptor_light::sauVariableValue_2_DIRECTION_THETA_PHI[2] = {10, 11};
TAdaptor_light::~TAdaptor_light() {}

const u32 TAdaptor_fog::sauVariableValue_3_COLOR_RGB[3] = {0, 1, 2};
const u32 TAdaptor_fog::sauVariableValue_4_COLOR_RGBA[4] = {0, 1, 2, 3};
const u32 TAdaptor_fog::sauVariableValue_2_RANGE_BEGIN_END[2] = {4, 5};
TAdaptor_fog::~TAdaptor_fog() {}

const u32 TAdaptor_particle::sauVariableValue_3_TRANSLATION_XYZ[3] = {0, 1, 2};
const u32 TAdaptor_particle::sauVariableValue_3_ROTATION_XYZ[3] = {3, 4, 5};
const u32 TAdaptor_particle::sauVariableValue_3_SCALING_XYZ[3] = {6, 7, 8};
const u32 TAdaptor_particle::sauVariableValue_3_COLOR_RGB[3] = {9, 10, 11};
const u32 TAdaptor_particle::sauVariableValue_4_COLOR_RGBA[4] = {9, 10, 11, 12};
const u32 TAdaptor_particle::sauVariableValue_3_COLOR1_RGB[3] = {13, 14, 15};
const u32 TAdaptor_particle::sauVariableValue_4_COLOR1_RGBA[4] = {13, 14, 15, 16};
TAdaptor_particle::~TAdaptor_particle() {}

const u32 TAdaptor_sound::sauVariableValue_3_POSITION_XYZ[3] = {0, 1, 2};
TAdaptor_sound::~TAdaptor_sound() {}

TAdaptor_message::~TAdaptor_message() {}

// ---- objects ----

TObject::TObject(const stb::data::TParse_TBlock_object& block, TAdaptor* adaptor)
    : stb::TObject(block), mAdaptor(adaptor) {}

TObject::~TObject() { delete mAdaptor; }

TControl* TObject::getControl() const { return static_cast<TControl*>(stb::TObject::getControl()); }

void TObject::do_begin() {
  if (mAdaptor != nullptr) {
    mAdaptor->adaptor_do_begin();
  }
}

void TObject::do_end() {
  if (mAdaptor != nullptr) {
    mAdaptor->adaptor_do_end();
  }
}

void TObject::do_wait(u32 frames) { forward_value(frames); }

void TObject::do_data(const void* id, u32 idSize, const void* data, u32 size) {
  if (mAdaptor != nullptr) {
    mAdaptor->adaptor_do_data(id, idSize, data, size);
  }
}

void TObject::forward_value(u32 frames) {
  if (mAdaptor == nullptr || getControl() == nullptr) {
    return;
  }
  mAdaptor->adaptor_updateVariableValue(getControl(), frames);
  mAdaptor->adaptor_do_update(frames);
}

void TObject::paragraph_value_(u32 index, u32 kind, const void* data, u32 size) {
  mAdaptor->adaptor_setVariableValue(getControl(), index, kind, data, size);
}

void TObject::paragraph_values_(const u32* indexes, u32 count, u32 kind, const void* data, u32 size) {
  mAdaptor->adaptor_setVariableValue_n(getControl(), indexes, count, kind, data, size);
}

bool TObject::paragraph_enable_(u32 index, const TVariableValue::TOutput* output, u32 kind, const void* data,
                                u32 size) {
  if (kind != VALUE_KIND_FVR_NAME && kind != VALUE_KIND_FVR_17 && kind != VALUE_KIND_FVR_INDEX) {
    return false;
  }
  mAdaptor->adaptor_referVariableValue(index)->setOutput(output);
  paragraph_value_(index, kind, data, size);
  return true;
}

namespace jstudio_object {

struct TParagraph {
  u32 id;
  u32 kind;
};

inline TParagraph split(u32 type) { return TParagraph{type >> 5, type & 0x1F}; }

}  // namespace jstudio_object

void TObject_actor::do_paragraph(u32 type, const void* content, u32 size) {
  TAdaptor_actor* a = static_cast<TAdaptor_actor*>(getAdaptor());
  if (a == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  switch (p.id) {
    case 9:
    case 10:
    case 11:
      paragraph_value_(3 + (p.id - 9), p.kind, content, size);
      break;
    case 12:
      paragraph_values_(TAdaptor_actor::sauVariableValue_3_TRANSLATION_XYZ, 3, p.kind, content, size);
      break;
    case 13:
    case 14:
    case 15:
      paragraph_value_(6 + (p.id - 13), p.kind, content, size);
      break;
    case 16:
      paragraph_values_(TAdaptor_actor::sauVariableValue_3_ROTATION_XYZ, 3, p.kind, content, size);
      break;
    case 17:
    case 18:
    case 19:
      paragraph_value_(9 + (p.id - 17), p.kind, content, size);
      break;
    case 20:
      paragraph_values_(TAdaptor_actor::sauVariableValue_3_SCALING_XYZ, 3, p.kind, content, size);
      break;
    case 48:
      a->adaptor_do_PARENT(p.kind, content, size);
      break;
    case 49:
      a->adaptor_do_PARENT_NODE(p.kind, content, size);
      break;
    case 50:
      if (!paragraph_enable_(12, &jstudio_object::soovv_actor_PARENT_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_PARENT_ENABLE(p.kind, content, size);
      }
      break;
    case 51:
      a->adaptor_do_RELATION(p.kind, content, size);
      break;
    case 52:
      a->adaptor_do_RELATION_NODE(p.kind, content, size);
      break;
    case 53:
      if (!paragraph_enable_(13, &jstudio_object::soovv_actor_RELATION_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_RELATION_ENABLE(p.kind, content, size);
      }
      break;
    case 57:
      a->adaptor_do_SHAPE(p.kind, content, size);
      break;
    case 58:
      a->adaptor_do_ANIMATION(p.kind, content, size);
      break;
    case 59:
      paragraph_value_(0, p.kind, content, size);
      break;
    case 67:
      a->adaptor_do_ANIMATION_MODE(p.kind, content, size);
      break;
    case 75:
      paragraph_value_(1, p.kind, content, size);
      break;
    case 76:
      a->adaptor_do_TEXTURE_ANIMATION(p.kind, content, size);
      break;
    case 78:
      a->adaptor_do_TEXTURE_ANIMATION_MODE(p.kind, content, size);
      break;
    case 81:
      a->adaptor_do_PARENT_FUNCTION(p.kind, content, size);
      break;
    default:
      break;
  }
}

void TObject_camera::do_paragraph(u32 type, const void* content, u32 size) {
  TAdaptor_camera* a = static_cast<TAdaptor_camera*>(getAdaptor());
  if (a == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  if (p.id >= 21 && p.id <= 28 &&
      (p.kind == VALUE_KIND_IMMEDIATE || p.kind == VALUE_KIND_TIME || p.kind == VALUE_KIND_FVR_INDEX) &&
      vesk::interp::is_enabled()) {
    // A camera cut: the presented frames must not blend across the jump.
    vesk::interp::request_presentation_sync();
  }
  switch (p.id) {
    case 21:
    case 22:
    case 23:
      paragraph_value_(p.id - 21, p.kind, content, size);
      break;
    case 24:
      paragraph_values_(TAdaptor_camera::sauVariableValue_3_POSITION_XYZ, 3, p.kind, content, size);
      break;
    case 25:
    case 26:
    case 27:
      paragraph_value_(3 + (p.id - 25), p.kind, content, size);
      break;
    case 28:
      paragraph_values_(TAdaptor_camera::sauVariableValue_3_TARGET_POSITION_XYZ, 3, p.kind, content, size);
      break;
    case 38:
      paragraph_value_(7, p.kind, content, size);
      break;
    case 39:
      paragraph_value_(6, p.kind, content, size);
      break;
    case 40:
      paragraph_value_(8, p.kind, content, size);
      break;
    case 41:
      paragraph_value_(9, p.kind, content, size);
      break;
    case 42:
      paragraph_values_(TAdaptor_camera::sauVariableValue_2_DISTANCE_NEAR_FAR, 2, p.kind, content, size);
      break;
    case 48:
      a->adaptor_do_PARENT(p.kind, content, size);
      break;
    case 49:
      a->adaptor_do_PARENT_NODE(p.kind, content, size);
      break;
    case 50:
      if (!paragraph_enable_(10, &jstudio_object::soovv_camera_PARENT_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_PARENT_ENABLE(p.kind, content, size);
      }
      break;
    case 81:
      a->adaptor_do_PARENT_FUNCTION(p.kind, content, size);
      break;
    case 82:
      a->adaptor_do_TARGET_PARENT(p.kind, content, size);
      break;
    case 83:
      a->adaptor_do_TARGET_PARENT_NODE(p.kind, content, size);
      break;
    case 84:
      if (!paragraph_enable_(11, &jstudio_object::soovv_camera_TARGET_PARENT_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_TARGET_PARENT_ENABLE(p.kind, content, size);
      }
      break;
    default:
      break;
  }
}

void TObject_ambientLight::do_paragraph(u32 type, const void* content, u32 size) {
  if (getAdaptor() == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  if (p.id >= 29 && p.id <= 32) {
    paragraph_value_(p.id - 29, p.kind, content, size);
  } else if (p.id == 33) {
    paragraph_values_(TAdaptor_ambientLight::sauVariableValue_3_COLOR_RGB, 3, p.kind, content, size);
  } else if (p.id == 34) {
    paragraph_values_(TAdaptor_ambientLight::sauVariableValue_4_COLOR_RGBA, 4, p.kind, content, size);
  }
}

void TObject_light::do_paragraph(u32 type, const void* content, u32 size) {
  TAdaptor_light* a = static_cast<TAdaptor_light*>(getAdaptor());
  if (a == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  switch (p.id) {
    case 21:
    case 22:
    case 23:
      paragraph_value_(4 + (p.id - 21), p.kind, content, size);
      break;
    case 24:
      paragraph_values_(TAdaptor_light::sauVariableValue_3_POSITION_XYZ, 3, p.kind, content, size);
      break;
    case 25:
    case 26:
    case 27:
      paragraph_value_(7 + (p.id - 25), p.kind, content, size);
      break;
    case 28:
      paragraph_values_(TAdaptor_light::sauVariableValue_3_TARGET_POSITION_XYZ, 3, p.kind, content, size);
      break;
    case 29:
    case 30:
    case 31:
    case 32:
      paragraph_value_(p.id - 29, p.kind, content, size);
      break;
    case 33:
      paragraph_values_(TAdaptor_light::sauVariableValue_3_COLOR_RGB, 3, p.kind, content, size);
      break;
    case 34:
      paragraph_values_(TAdaptor_light::sauVariableValue_4_COLOR_RGBA, 4, p.kind, content, size);
      break;
    case 35:
      paragraph_value_(10, p.kind, content, size);
      break;
    case 36:
      paragraph_value_(11, p.kind, content, size);
      break;
    case 37:
      paragraph_values_(TAdaptor_light::sauVariableValue_2_DIRECTION_THETA_PHI, 2, p.kind, content, size);
      break;
    case 54:
      if (!paragraph_enable_(12, &jstudio_object::soovv_light_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_ENABLE(p.kind, content, size);
      }
      break;
    case 55:
      a->adaptor_do_FACULTY(p.kind, content, size);
      break;
    default:
      break;
  }
}

void TObject_fog::do_paragraph(u32 type, const void* content, u32 size) {
  if (getAdaptor() == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  switch (p.id) {
    case 29:
    case 30:
    case 31:
    case 32:
      paragraph_value_(p.id - 29, p.kind, content, size);
      break;
    case 33:
      paragraph_values_(TAdaptor_fog::sauVariableValue_3_COLOR_RGB, 3, p.kind, content, size);
      break;
    case 34:
      paragraph_values_(TAdaptor_fog::sauVariableValue_4_COLOR_RGBA, 4, p.kind, content, size);
      break;
    case 43:
      paragraph_value_(4, p.kind, content, size);
      break;
    case 44:
      paragraph_value_(5, p.kind, content, size);
      break;
    case 45:
      paragraph_values_(TAdaptor_fog::sauVariableValue_2_RANGE_BEGIN_END, 2, p.kind, content, size);
      break;
    default:
      break;
  }
}

void TObject_particle::do_paragraph(u32 type, const void* content, u32 size) {
  TAdaptor_particle* a = static_cast<TAdaptor_particle*>(getAdaptor());
  if (a == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  switch (p.id) {
    case 9:
    case 10:
    case 11:
      paragraph_value_(p.id - 9, p.kind, content, size);
      break;
    case 12:
      paragraph_values_(TAdaptor_particle::sauVariableValue_3_TRANSLATION_XYZ, 3, p.kind, content, size);
      break;
    case 13:
    case 14:
    case 15:
      paragraph_value_(3 + (p.id - 13), p.kind, content, size);
      break;
    case 16:
      paragraph_values_(TAdaptor_particle::sauVariableValue_3_ROTATION_XYZ, 3, p.kind, content, size);
      break;
    case 17:
    case 18:
    case 19:
      paragraph_value_(6 + (p.id - 17), p.kind, content, size);
      break;
    case 20:
      paragraph_values_(TAdaptor_particle::sauVariableValue_3_SCALING_XYZ, 3, p.kind, content, size);
      break;
    case 29:
    case 30:
    case 31:
    case 32:
      paragraph_value_(9 + (p.id - 29), p.kind, content, size);
      break;
    case 33:
      paragraph_values_(TAdaptor_particle::sauVariableValue_3_COLOR_RGB, 3, p.kind, content, size);
      break;
    case 34:
      paragraph_values_(TAdaptor_particle::sauVariableValue_4_COLOR_RGBA, 4, p.kind, content, size);
      break;
    case 46:
      a->adaptor_do_BEGIN_FADE_IN(p.kind, content, size);
      break;
    case 47:
      a->adaptor_do_END_FADE_OUT(p.kind, content, size);
      break;
    case 48:
      a->adaptor_do_PARENT(p.kind, content, size);
      break;
    case 49:
      a->adaptor_do_PARENT_NODE(p.kind, content, size);
      break;
    case 50:
      if (!paragraph_enable_(17, &jstudio_object::soovv_particle_PARENT_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_PARENT_ENABLE(p.kind, content, size);
      }
      break;
    case 68:
      a->adaptor_do_PARTICLE(p.kind, content, size);
      break;
    case 69:
    case 70:
    case 71:
    case 72:
      paragraph_value_(13 + (p.id - 69), p.kind, content, size);
      break;
    case 73:
      paragraph_values_(TAdaptor_particle::sauVariableValue_3_COLOR1_RGB, 3, p.kind, content, size);
      break;
    case 74:
      paragraph_values_(TAdaptor_particle::sauVariableValue_4_COLOR1_RGBA, 4, p.kind, content, size);
      break;
    case 79:
      a->adaptor_do_BEGIN(p.kind, content, size);
      break;
    case 80:
      a->adaptor_do_END(p.kind, content, size);
      break;
    case 81:
      a->adaptor_do_PARENT_FUNCTION(p.kind, content, size);
      break;
    case 85:
      if (!paragraph_enable_(19, &jstudio_object::soovv_particle_ON_EXIT_NOT_END_, p.kind, content, size)) {
        a->adaptor_do_ON_EXIT_NOT_END(p.kind, content, size);
      }
      break;
    case 86:
      if (!paragraph_enable_(18, &jstudio_object::soovv_particle_REPEAT_, p.kind, content, size)) {
        a->adaptor_do_REPEAT(p.kind, content, size);
      }
      break;
    default:
      break;
  }
}

void TObject_sound::do_paragraph(u32 type, const void* content, u32 size) {
  TAdaptor_sound* a = static_cast<TAdaptor_sound*>(getAdaptor());
  if (a == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  switch (p.id) {
    case 21:
    case 22:
    case 23:
      paragraph_value_(p.id - 21, p.kind, content, size);
      break;
    case 24:
      paragraph_values_(TAdaptor_sound::sauVariableValue_3_POSITION_XYZ, 3, p.kind, content, size);
      break;
    case 46:
      a->adaptor_do_BEGIN_FADE_IN(p.kind, content, size);
      break;
    case 47:
      a->adaptor_do_END_FADE_OUT(p.kind, content, size);
      break;
    case 48:
      a->adaptor_do_PARENT(p.kind, content, size);
      break;
    case 49:
      a->adaptor_do_PARENT_NODE(p.kind, content, size);
      break;
    case 50:
      if (!paragraph_enable_(3, &jstudio_object::soovv_sound_PARENT_ENABLE_, p.kind, content, size)) {
        a->adaptor_do_PARENT_ENABLE(p.kind, content, size);
      }
      break;
    case 56:
      if (!paragraph_enable_(6, &jstudio_object::soovv_sound_LOCATED_, p.kind, content, size)) {
        a->adaptor_do_LOCATED(p.kind, content, size);
      }
      break;
    case 60:
      a->adaptor_do_SOUND(p.kind, content, size);
      break;
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
      paragraph_value_(7 + (p.id - 61), p.kind, content, size);
      break;
    case 79:
      a->adaptor_do_BEGIN(p.kind, content, size);
      break;
    case 80:
      a->adaptor_do_END(p.kind, content, size);
      break;
    case 85:
      if (!paragraph_enable_(12, &jstudio_object::soovv_sound_ON_EXIT_NOT_END_, p.kind, content, size)) {
        a->adaptor_do_ON_EXIT_NOT_END(p.kind, content, size);
      }
      break;
    case 86:
      if (!paragraph_enable_(4, &jstudio_object::soovv_sound_REPEAT_, p.kind, content, size)) {
        a->adaptor_do_REPEAT(p.kind, content, size);
      }
      break;
    case 87:
      if (!paragraph_enable_(5, &jstudio_object::soovv_sound_CONTINUOUS_, p.kind, content, size)) {
        a->adaptor_do_CONTINUOUS(p.kind, content, size);
      }
      break;
    default:
      break;
  }
}

void TObject_message::do_paragraph(u32 type, const void* content, u32 size) {
  TAdaptor_message* a = static_cast<TAdaptor_message*>(getAdaptor());
  if (a == nullptr) {
    return;
  }
  const jstudio_object::TParagraph p = jstudio_object::split(type);
  if (p.id == 66) {
    a->adaptor_do_MESSAGE(p.kind, content, size);
  }
}

}  // namespace JStudio
