#pragma once
// The cut-scene controller: sequenced objects with their curves and camera table, the origin that maps
// sequence space to the stage, the factory's chain of creators and the parser of whole sequence files.
#include "JGadget/linklist.h"
#include "JStudio/ctb.h"
#include "JStudio/fvb.h"
#include "JStudio/jstudio-math.h"
#include "JStudio/stb.h"
#include "narwick/types.h"

namespace JStudio {

class TFactory;

class TControl : public stb::TControl {
 public:
  TControl();
  ~TControl() override;

  void setFactory(TFactory* factory);
  void setSecondPerFrame(f64 seconds) { mSecondPerFrame = seconds; }
  f64 getSecondPerFrame() const { return mSecondPerFrame; }
  fvb::TControl& fvb_referControl() { return mFvbControl; }
  ctb::TControl& ctb_referControl() { return mCtbControl; }

  bool transformOnSet_setOrigin_TxyzRy(const math::TVec3& translation, f32 angle);
  bool transformOnGet_setOrigin_TxyzRy(const math::TVec3& translation, f32 angle);
  bool transform_setOrigin_ctb(const ctb::TObject& object);
  bool transform_setOrigin_ctb_index(u32 index);
  void transform_enable(bool enable) {
    mTransformOnSet = enable;
    mTransformOnGet = enable;
  }
  bool transformOnSet_isEnabled() const { return mTransformOnSet; }
  bool transformOnGet_isEnabled() const { return mTransformOnGet; }
  const math::TVec3& transformOnSet_getOrigin() const { return mOnSetOrigin; }
  const math::TVec3& transformOnGet_getOrigin() const { return mOnGetOrigin; }
  f32 transformOnSet_getRotationY() const { return mOnSetAngle; }
  f32 transformOnGet_getRotationY() const { return mOnGetAngle; }
  const math::TMatrix& transformOnSet_getMatrix() const { return mOnSetMatrix; }
  const math::TMatrix& transformOnGet_getMatrix() const { return mOnGetMatrix; }

 private:
  f64 mSecondPerFrame;
  fvb::TControl mFvbControl;
  ctb::TControl mCtbControl;
  bool mTransformOnSet = false;
  bool mTransformOnGet = false;
  math::TVec3 mOnSetOrigin;
  math::TVec3 mOnGetOrigin;
  f32 mOnSetAngle = 0;
  f32 mOnGetAngle = 0;
  math::TMatrix mOnSetMatrix;
  math::TMatrix mOnGetMatrix;
};

class TCreateObject {
 public:
  TCreateObject() { mVoru.mOwner = this; }
  virtual ~TCreateObject();
  TCreateObject(const TCreateObject&) = delete;
  TCreateObject& operator=(const TCreateObject&) = delete;
  // True when this creator claims the block; the object it delivers may still be null.
  virtual bool create(stb::TObject** object, const stb::data::TParse_TBlock_object& block) = 0;

  struct TVoru : JGadget::TVoruListNode {
    TCreateObject* mOwner = nullptr;
  };
  TVoru mVoru;
};

class TFactory : public stb::TFactory, public fvb::TFactory, public ctb::TFactory {
 public:
  TFactory() = default;
  ~TFactory() override;
  using ctb::TFactory::create;
  using ctb::TFactory::destroy;
  using fvb::TFactory::create;
  using fvb::TFactory::destroy;
  stb::TObject* create(const stb::data::TParse_TBlock_object& block) override;
  using stb::TFactory::destroy;

  void appendCreateObject(TCreateObject* creator);

 private:
  JGadget::TNodeVoruList mCreators;
};

class TParse : public stb::TParse {
 public:
  explicit TParse(TControl* control) : stb::TParse(control) {}
  ~TParse() override;
  bool parseHeader(const void* header, u32 flags) override;
  bool parseBlock_block(const void* block, u32 size, u32 flags) override;

  TControl* getControl() const { return static_cast<TControl*>(stb::TParse::getControl()); }

 private:
  bool parseBlock_block_fvb_(const void* content, u32 size, u32 flags);
  bool parseBlock_block_ctb_(const void* content, u32 size, u32 flags);
};

}  // namespace JStudio
