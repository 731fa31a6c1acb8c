#include "JStudio_JStage/object-camera.h"

#include <string>

#include "JStudio/jstudio-control.h"
#include "JStudio_JStage/control.h"

namespace JStudio_JStage {

const TAdaptor_camera::TVVOutput_ TAdaptor_camera::saoVVOutput_[5] = {
    TVVOutput_(7, &JStage::TCamera::JSGSetViewRoll, &JStage::TCamera::JSGGetViewRoll),
    TVVOutput_(6, &JStage::TCamera::JSGSetProjectionFovy, &JStage::TCamera::JSGGetProjectionFovy),
    TVVOutput_(8, &JStage::TCamera::JSGSetProjectionNear, &JStage::TCamera::JSGGetProjectionNear),
    TVVOutput_(9, &JStage::TCamera::JSGSetProjectionFar, &JStage::TCamera::JSGGetProjectionFar),
    TVVOutput_(0xFFFFFFFF, nullptr, nullptr)};

TAdaptor_camera::TAdaptor_camera(const JStage::TSystem* system, JStage::TCamera* camera) : mObject_(system, camera) {}

TAdaptor_camera::~TAdaptor_camera() { mObject_.adaptor_object_end_(); }

void TAdaptor_camera::adaptor_do_prepare() { setOutputs(this, saoVVOutput_); }

void TAdaptor_camera::adaptor_do_begin() {
  mObject_.adaptor_object_begin_();
  const JStage::TCamera* camera = get_pJSG_();
  Vec position{0, 0, 0};
  camera->JSGGetViewPosition(&position);
  if (getJSG_position_(&position)) {
    adaptor_setVariableValue_Vec(sauVariableValue_3_POSITION_XYZ, position);
  }
  Vec target{0, 0, 0};
  camera->JSGGetViewTargetPosition(&target);
  if (getJSG_targetPosition_(&target)) {
    adaptor_setVariableValue_Vec(sauVariableValue_3_TARGET_POSITION_XYZ, target);
  }
  getOutputValues(this, saoVVOutput_, camera);
}

void TAdaptor_camera::adaptor_do_end() { mObject_.adaptor_object_end_(); }

void TAdaptor_camera::adaptor_do_update(u32 /*frames*/) {
  JStage::TCamera* camera = get_pJSG_();
  Vec position;
  adaptor_getVariableValue_Vec(&position, sauVariableValue_3_POSITION_XYZ);
  if (setJSG_position_(&position)) {
    camera->JSGSetViewPosition(position);
  }
  Vec target;
  adaptor_getVariableValue_Vec(&target, sauVariableValue_3_TARGET_POSITION_XYZ);
  if (setJSG_targetPosition_(&target)) {
    camera->JSGSetViewTargetPosition(target);
  }
  camera->JSGUpdate();
}

void TAdaptor_camera::adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) {
  mObject_.adaptor_object_data_(id, idSize, data, size);
}

bool TAdaptor_camera::getJSG_position_(Vec* position) const {
  if (mParentEnabled) {
    return mParentFunction != 0 || transform_toLocalFromGlobal(position, mParent, mParentNode, *position);
  }
  const JStudio::TControl* control = controlOf(this);
  if (control != nullptr && control->transformOnGet_isEnabled()) {
    *position = multiplyPoint(control->transformOnGet_getMatrix(), *position);
  }
  return true;
}

bool TAdaptor_camera::getJSG_targetPosition_(Vec* position) const {
  if (mTargetParentEnabled) {
    return transform_toLocalFromGlobal(position, mTargetParent, mTargetParentNode, *position);
  }
  const JStudio::TControl* control = controlOf(this);
  if (control != nullptr && control->transformOnGet_isEnabled()) {
    *position = multiplyPoint(control->transformOnGet_getMatrix(), *position);
  }
  return true;
}

bool TAdaptor_camera::setJSG_position_(Vec* position) const {
  if (mParentEnabled) {
    return mParentFunction != 0 || transform_toGlobalFromLocal(position, mParent, mParentNode, *position);
  }
  const JStudio::TControl* control = controlOf(this);
  if (control != nullptr && control->transformOnSet_isEnabled()) {
    *position = multiplyPoint(control->transformOnSet_getMatrix(), *position);
  }
  return true;
}

bool TAdaptor_camera::setJSG_targetPosition_(Vec* position) const {
  if (mTargetParentEnabled) {
    return transform_toGlobalFromLocal(position, mTargetParent, mTargetParentNode, *position);
  }
  const JStudio::TControl* control = controlOf(this);
  if (control != nullptr && control->transformOnSet_isEnabled()) {
    *position = multiplyPoint(control->transformOnSet_getMatrix(), *position);
  }
  return true;
}

void TAdaptor_camera::adaptor_do_PARENT(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationName(kind, data, size, &name)) {
    mParent = mObject_.adaptor_object_findJSGObject_(name.c_str());
  }
}

void TAdaptor_camera::adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mParentNode)) {
    return;
  }
  if (readOperationName(kind, data, size, &name)) {
    mParentNode = mObject_.adaptor_object_findJSGObjectNode_(mParent, name.c_str());
  }
}

void TAdaptor_camera::adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) {
  u32 on;
  if (!readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    return;
  }
  mParentEnabled = on != 0;
  if (mParentFunction == 1) {
    get_pJSG_()->JSGSetParent(mParentEnabled ? mParent : nullptr, mParentEnabled ? mParentNode : 0xFFFFFFFF);
  }
}

void TAdaptor_camera::adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) {
  readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &mParentFunction);
}

void TAdaptor_camera::adaptor_do_TARGET_PARENT(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationName(kind, data, size, &name)) {
    mTargetParent = mObject_.adaptor_object_findJSGObject_(name.c_str());
  }
}

void TAdaptor_camera::adaptor_do_TARGET_PARENT_NODE(u32 kind, const void* data, u32 size) {
  std::string name;
  if (readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mTargetParentNode)) {
    return;
  }
  if (readOperationName(kind, data, size, &name)) {
    mTargetParentNode = mObject_.adaptor_object_findJSGObjectNode_(mTargetParent, name.c_str());
  }
}

void TAdaptor_camera::adaptor_do_TARGET_PARENT_ENABLE(u32 kind, const void* data, u32 size) {
  u32 on;
  if (readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mTargetParentEnabled = on != 0;
  }
}

}  // namespace JStudio_JStage
