#pragma once
// Drives a stage actor: placement through the origin or a parent node, animations and their frames, shape,
// parent and relation.
#include "JStage/JSGActor.h"
#include "JStudio/jstudio-object.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JStage {

class TAdaptor_actor : public JStudio::TAdaptor_actor {
 public:
  // A frame value written through the frame setter, reversed and wrapped by a frame mode.
  class TVVOutput_ANIMATION_FRAME_ : public JStudio::TVariableValue::TOutput {
   public:
    typedef void (JStage::TActor::*TSetter)(f32);
    typedef f32 (JStage::TActor::*TGetter)() const;
    TVVOutput_ANIMATION_FRAME_(u32 index, TSetter setter, TGetter getter, TGetter maxGetter,
                               u32 TAdaptor_actor::*mode)
        : mIndex(index), mSetter(setter), mGetter(getter), mMaxGetter(maxGetter), mMode(mode) {}
    void operator()(f32 value, JStudio::TAdaptor* adaptor) const override;
    u32 getIndex() const { return mIndex; }
    f32 get(const JStage::TActor* actor) const { return (actor->*mGetter)(); }

   private:
    u32 mIndex;
    TSetter mSetter;
    TGetter mGetter;
    TGetter mMaxGetter;
    u32 TAdaptor_actor::*mMode;
  };
  typedef TVariableValueOutput_object_<TAdaptor_actor, JStage::TActor> TVVOutput_;
  static const TVVOutput_ saoVVOutput_[2];
  static const TVVOutput_ANIMATION_FRAME_ saoVVOutput_ANIMATION_FRAME_[3];

  TAdaptor_actor(const JStage::TSystem* system, JStage::TActor* actor);
  ~TAdaptor_actor() override;

  void adaptor_do_prepare() override;
  void adaptor_do_begin() override;
  void adaptor_do_end() override;
  void adaptor_do_update(u32 frames) override;
  void adaptor_do_data(const void* id, u32 idSize, const void* data, u32 size) override;

  void adaptor_do_PARENT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) override;
  void adaptor_do_RELATION(u32 kind, const void* data, u32 size) override;
  void adaptor_do_RELATION_NODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_RELATION_ENABLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_SHAPE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_ANIMATION(u32 kind, const void* data, u32 size) override;
  void adaptor_do_ANIMATION_MODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_TEXTURE_ANIMATION(u32 kind, const void* data, u32 size) override;
  void adaptor_do_TEXTURE_ANIMATION_MODE(u32 kind, const void* data, u32 size) override;

  JStage::TActor* get_pJSG_() const { return static_cast<JStage::TActor*>(mObject_.adaptor_object_getObject()); }
  JStage::TObject* getParent() const { return mParent; }
  u32 getParentNode() const { return mParentNode; }

 private:
  void getJSG_SRT_();
  void setJSG_SRT_();
  void setJSG_ID_(void (JStage::TActor::*setter)(u32), u32 kind, const void* data, u32 size);

  TAdaptor_object_ mObject_;
  u32 mAnimationMode = 0;
  u32 mTextureAnimationMode = 0;
  u32 mParentFunction = 0;
  JStage::TObject* mParent = nullptr;
  u32 mParentNode = 0xFFFFFFFF;
  bool mParentEnabled = false;
  JStage::TObject* mRelation = nullptr;
  u32 mRelationNode = 0xFFFFFFFF;
};

}  // namespace JStudio_JStage
