#include "JStudio_JStage/object-actor.h"

#include <string>

#include "JStudio/functionvalue.h"
#include "JStudio/jstudio-control.h"
#include "JStudio_JStage/control.h"

namespace JStudio_JStage {

const TAdaptor_actor::TVVOutput_ TAdaptor_actor::saoVVOutput_[2] = {
    TVVOutput_(1, &JStage::TActor::JSGSetAnimationTransition, &JStage::TActor::JSGGetAnimationTransition),
    TVVOutput_(0xFFFFFFFF, nullptr, nullptr)};

const TAdaptor_actor::TVVOutput_ANIMATION_FRAME_ TAdaptor_actor::saoVVOutput_ANIMATION_FRAME_[3] = {
    TVVOutput_ANIMATION_FRAME_(0, &JStage::TActor::JSGSetAnimationFrame, &JStage::TActor::JSGGetAnimationFrame,
                               &JStage::TActor::JSGGetAnimationFrameMax, &TAdaptor_actor::mAnimationMode),
    TVVOutput_ANIMATION_FRAME_(2, &JStage::TActor::JSGSetTextureAnimationFrame,
                               &JStage::TActor::JSGGetTextureAnimationFrame,
                               &JStage::TActor::JSGGetTextureAnimationFrameMax,
                               &TAdaptor_actor::mTextureAnimationMode),
    TVVOutput_ANIMATION_FRAME_(0xFFFFFFFF, nullptr, nullptr, nullptr, nullptr)};

void TAdaptor_actor::TVVOutput_ANIMATION_FRAME_::operator()(f32 value, JStudio::TAdaptor* adaptor) const {
  TAdaptor_actor* self = static_cast<TAdaptor_actor*>(adaptor);
  JStage::TActor* actor = self->get_pJSG_();
  const u32 mode = self->*mMode;
  const f32 max = (actor->*mMaxGetter)();
  f64 frame = ((mode >> 8) & 0xFF) == 1 ? max - value : value;
  if (max > 0) {
    frame = JStudio::TFunctionValue::toFunction_outside(mode & 0xFF)(frame, max);
  }
  (actor->*mSetter)(static_cast<f32>(frame));
}

TAdaptor_actor::TAdaptor_actor(const JStage::TSystem* system, JStage::TActor* actor) : mObject_(system, actor) {}

TAdaptor_actor::~TAdaptor_actor() { mObject_.adaptor_object_end_(); }

void TAdaptor_actor::adaptor_do_prepare() {
  setOutputs(this, saoVVOutput_);
  setOutputs(this, saoVVOutput_ANIMATION_FRAME_);
}

void TAdaptor_actor::adaptor_do_begin() {
  mObject_.adaptor_object_begin_();
  getJSG_SRT_();
  const JStage::TActor* actor = get_pJSG_();
  getOutputValues(this, saoVVOutput_, actor);
  getOutputValues(this, saoVVOutput_ANIMATION_FRAME_, actor);
}

void TAdaptor_actor::adaptor_do_end() { mObject_.adaptor_object_end_(); }

void TAdaptor_actor::adaptor_do_update(u32 /*frames*/) {
  setJSG_SRT_();
  get_pJSG_()->JSGUpdate();
}

void TAdaptor_actor::adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) {
  mObject_.adaptor_object_data_(id, idSize, data, size);
}

void TAdaptor_actor::getJSG_SRT_() {
  const JStage::TActor* actor = get_pJSG_();
  Vec translation{0, 0, 0};
  Vec rotation{0, 0, 0};
  Vec scaling{1, 1, 1};
  actor->JSGGetTranslation(&translation);
  actor->JSGGetRotation(&rotation);
  actor->JSGGetScaling(&scaling);
  const JStudio::TControl* control = controlOf(this);
  if (mParentEnabled) {
    if (mParentFunction == 0) {
      JStudio::math::TMatrix m;
      if (!transform_toLocalFromGlobal(m, mParent, mParentNode, scaling, rotation, translation)) {
        return;
      }
      splitTransformation(m, &scaling, &rotation, &translation);
    }
  } else if (control != nullptr && control->transformOnGet_isEnabled()) {
    translation = multiplyPoint(control->transformOnGet_getMatrix(), translation);
    rotation.y += control->transformOnGet_getRotationY();
  }
  adaptor_setVariableValue_Vec(sauVariableValue_3_TRANSLATION_XYZ, translation);
  adaptor_setVariableValue_Vec(sauVariableValue_3_ROTATION_XYZ, rotation);
  adaptor_setVariableValue_Vec(sauVariableValue_3_SCALING_XYZ, scaling);
}

void TAdaptor_actor::setJSG_SRT_() {
  Vec translation;
  Vec rotation;
  Vec scaling;
  adaptor_getVariableValue_Vec(&translation, sauVariableValue_3_TRANSLATION_XYZ);
  adaptor_getVariableValue_Vec(&rotation, sauVariableValue_3_ROTATION_XYZ);
  adaptor_getVariableValue_Vec(&scaling, sauVariableValue_3_SCALING_XYZ);
  const JStudio::TControl* control = controlOf(this);
  if (mParentEnabled) {
    if (mParentFunction == 0) {
      JStudio::math::TMatrix m;
      if (!transform_toGlobalFromLocal(m, mParent, mParentNode, scaling, rotation, translation)) {
        return;
      }
      splitTransformation(m, &scaling, &rotation, &translation);
    }
  } else if (control != nullptr && control->transformOnSet_isEnabled()) {
    translation = multiplyPoint(control->transformOnSet_getMatrix(), translation);
    rotation.y += control->transformOnSet_getRotationY();
  }
  JStage::TActor* actor = get_pJSG_();
  actor->JSGSetTranslation(translation);
  actor->JSGSetRotation(rotation);
  actor->JSGSetScaling(scaling);
}

void TAdaptor_actor::setJSG_ID_(void (JStage::TActor::*setter)(u32), u32 kind, const void* data, u32 size) {
  u32 id;
  if (readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &id)) {
    (get_pJSG_()->*setter)(id);
  }
}

void TAdaptor_actor::adaptor_do_PARENT(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationName(kind, data, size, &name)) {
    mParent = mObject_.adaptor_object_findJSGObject_(name.c_str());
  }
}

void TAdaptor_actor::adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mParentNode)) {
    return;
  }
  if (readOperationName(kind, data, size, &name)) {
    mParentNode = mObject_.adaptor_object_findJSGObjectNode_(mParent, name.c_str());
  }
}

void TAdaptor_actor::adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) {
  u32 on;
  if (!readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    return;
  }
  const bool enabled = on != 0;
  if (enabled == mParentEnabled) {
    return;
  }
  mParentEnabled = enabled;
  if (mParentFunction == 1) {
    get_pJSG_()->JSGSetParent(enabled ? mParent : nullptr, enabled ? mParentNode : 0xFFFFFFFF);
  }
}

void TAdaptor_actor::adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) {
  readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &mParentFunction);
}

void TAdaptor_actor::adaptor_do_RELATION(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationName(kind, data, size, &name)) {
    mRelation = mObject_.adaptor_object_findJSGObject_(name.c_str());
  }
}

void TAdaptor_actor::adaptor_do_RELATION_NODE(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mRelationNode)) {
    return;
  }
  if (readOperationName(kind, data, size, &name)) {
    mRelationNode = mObject_.adaptor_object_findJSGObjectNode_(mRelation, name.c_str());
  }
}

void TAdaptor_actor::adaptor_do_RELATION_ENABLE(u32 kind, const void* data, u32 size) {
  u32 on;
  if (readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    get_pJSG_()->JSGSetRelation(on != 0, mRelation, mRelationNode);
  }
}

void TAdaptor_actor::adaptor_do_SHAPE(u32 kind, const void* data, u32 size) {
  setJSG_ID_(&JStage::TActor::JSGSetShape, kind, data, size);
}

void TAdaptor_actor::adaptor_do_ANIMATION(u32 kind, const void* data, u32 size) {
  setJSG_ID_(&JStage::TActor::JSGSetAnimation, kind, data, size);
}

void TAdaptor_actor::adaptor_do_ANIMATION_MODE(u32 kind, const void* data, u32 size) {
  readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &mAnimationMode);
}

void TAdaptor_actor::adaptor_do_TEXTURE_ANIMATION(u32 kind, const void* data, u32 size) {
  setJSG_ID_(&JStage::TActor::JSGSetTextureAnimation, kind, data, size);
}

void TAdaptor_actor::adaptor_do_TEXTURE_ANIMATION_MODE(u32 kind, const void* data, u32 size) {
  readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &mTextureAnimationMode);
}

}  // namespace JStudio_JStage
