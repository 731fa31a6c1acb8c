#pragma once
// Drives one particle emitter from a cut-scene: id, start and stop with fades, placement through the origin or
// a parent node, alpha, repeat, and whether the effect outlives the cut-scene.
#include "JParticle/JPAEmitter.h"
#include "JStage/JSGObject.h"
#include "JStudio/jstudio-object.h"
#include "narwick/types.h"

namespace JStudio_JParticle {

class TCreateObject;

class TAdaptor_particle : public JStudio::TAdaptor_particle {
 public:
  enum TEState { STATE_NONE = 0, STATE_BEGIN = 1, STATE_STABLE = 2, STATE_END = 3 };

  // Installed on the emitter: places it and fades it each step, then runs the emitter's own callback.
  class TJPACallback_emitter_ : public JPAEmitterCallBack {
   public:
    explicit TJPACallback_emitter_(TAdaptor_particle* adaptor) : mAdaptor(adaptor) {}
    void execute(JPABaseEmitter* emitter) override;
    void executeAfter(JPABaseEmitter* emitter) override;
    void draw(JPABaseEmitter* emitter) override;
    void drawAfter(JPABaseEmitter* emitter) override;

    TAdaptor_particle* mAdaptor;
    JPAEmitterCallBack* mPrevious = nullptr;
  };

  explicit TAdaptor_particle(TCreateObject* creator);
  ~TAdaptor_particle() override;

  void adaptor_do_prepare() override;
  void adaptor_do_update(u32 frames) override;

  void adaptor_do_PARTICLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_BEGIN(u32 kind, const void* data, u32 size) override;
  void adaptor_do_BEGIN_FADE_IN(u32 kind, const void* data, u32 size) override;
  void adaptor_do_END(u32 kind, const void* data, u32 size) override;
  void adaptor_do_END_FADE_OUT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) override;
  void adaptor_do_REPEAT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_ON_EXIT_NOT_END(u32 kind, const void* data, u32 size) override;

  static const char* toString_state_(u32 state);
  JPABaseEmitter* getEmitter() const { return mEmitter; }
  u8 getState() const { return mState; }
  u32 getFadeTotal() const { return mFadeTotal; }
  u32 getFadeElapsed() const { return mFadeElapsed; }

 private:
  void beginParticle_fadeIn_();
  void endParticle_fadeOut_(u32 frames);
  void destroyEmitter_();
  void execute_(JPABaseEmitter* emitter);

  TCreateObject* mCreator;
  JPABaseEmitter* mEmitter = nullptr;
  TJPACallback_emitter_ mCallback;
  bool mPermit;
  bool mRepeat = false;
  bool mOnExitNotEnd = false;
  bool mBegun = false;
  u8 mState = STATE_NONE;
  u32 mParticleID = 0xFFFFFFFF;
  u32 mFadeTotal = 0;
  u32 mFadeElapsed = 0;
  u32 mFadeInFrames = 0;
  u32 mParentFunction = 0;
  JStage::TObject* mParent = nullptr;
  u32 mParentNode = 0xFFFFFFFF;
  bool mParentEnabled = false;
};

}  // namespace JStudio_JParticle
