#pragma once
// Drives a stage camera: view and target positions through the origin or parent nodes, roll, fovy, near, far.
#include "JStage/JSGCamera.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JStage {

class TAdaptor_camera : public JStudio::TAdaptor_camera {
 public:
  typedef TVariableValueOutput_object_<TAdaptor_camera, JStage::TCamera> TVVOutput_;
  static const TVVOutput_ saoVVOutput_[5];

  TAdaptor_camera(const JStage::TSystem* system, JStage::TCamera* camera);
  ~TAdaptor_camera() override;

  void adaptor_do_prepare() override;
  void adaptor_do_begin() override;
  void adaptor_do_end() override;
  void adaptor_do_update(u32 frames) override;
  void adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) override;

  void adaptor_do_PARENT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) override;
  void adaptor_do_TARGET_PARENT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_TARGET_PARENT_NODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_TARGET_PARENT_ENABLE(u32 kind, const void* data, u32 size) override;

  JStage::TCamera* get_pJSG_() const { return static_cast<JStage::TCamera*>(mObject_.adaptor_object_getObject()); }

 private:
  // Stage to sequence space (false: leave the values) and back (false: write nothing).
  bool getJSG_position_(Vec* position) const;
  bool getJSG_targetPosition_(Vec* position) const;
  bool setJSG_position_(Vec* position) const;
  bool setJSG_targetPosition_(Vec* position) const;

  TAdaptor_object_ mObject_;
  u32 mParentFunction = 0;
  JStage::TObject* mParent = nullptr;
  u32 mParentNode = 0xFFFFFFFF;
  bool mParentEnabled = false;
  JStage::TObject* mTargetParent = nullptr;
  u32 mTargetParentNode = 0xFFFFFFFF;
  bool mTargetParentEnabled = false;
};

}  // namespace JStudio_JStage
