#pragma once
// Drives one sound of the sound engine from a cut-scene: id, start and stop with fades, position through the
// origin or a parent node, and the sound's parameters.
#include "JAudio2/JAISound.h"
#include "JStage/JSGObject.h"
#include "JStudio/jstudio-object.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

namespace JStudio_JAudio2 {

class TCreateObject;

class TAdaptor_sound : public JStudio::TAdaptor_sound {
 public:
  enum TEState { STATE_IDLE = 0, STATE_STARTED = 1, STATE_RUNNING = 2 };
  // Values 7 to 11 act on the current sound.
  class TVVOSetValue_ : public JStudio::TVariableValue::TOutput {
   public:
    typedef void (*TSetValue)(JAISound* sound, f32 value);
    TVVOSetValue_(u32 index, TSetValue set) : mIndex(index), mSet(set) {}
    void operator()(f32 value, JStudio::TAdaptor* adaptor) const override;
    u32 getIndex() const { return mIndex; }

   private:
    u32 mIndex;
    TSetValue mSet;
  };
  static const TVVOSetValue_ saoVVOSetValue_[6];

  explicit TAdaptor_sound(TCreateObject* creator);
  ~TAdaptor_sound() override;

  void adaptor_do_prepare() override;
  void adaptor_do_update(u32 frames) override;

  void adaptor_do_SOUND(u32 kind, const void* data, u32 size) override;
  void adaptor_do_BEGIN(u32 kind, const void* data, u32 size) override;
  void adaptor_do_BEGIN_FADE_IN(u32 kind, const void* data, u32 size) override;
  void adaptor_do_END(u32 kind, const void* data, u32 size) override;
  void adaptor_do_END_FADE_OUT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) override;
  void adaptor_do_REPEAT(u32 kind, const void* data, u32 size) override;
  void adaptor_do_CONTINUOUS(u32 kind, const void* data, u32 size) override;
  void adaptor_do_LOCATED(u32 kind, const void* data, u32 size) override;
  void adaptor_do_ON_EXIT_NOT_END(u32 kind, const void* data, u32 size) override;

  JAISound* getSound() const { return mHandle.getSound(); }
  u8 getState() const { return mState; }
  const Vec& getPosition() const { return mPosition; }

 private:
  void prepareSound_();
  void beginSound_fadeIn_();
  void endSound_fadeOut_(u32 frames);

  TCreateObject* mCreator;
  JAISoundHandle mHandle;
  bool mPermit;
  bool mContinuous = false;
  bool mRepeat = false;
  bool mOnExitNotEnd = false;
  u8 mState = STATE_IDLE;
  u32 mSoundID = 0xFFFFFFFF;
  u32 mFadeInFrames = 0;
  const Vec* mpPosition = nullptr;
  Vec mPosition{0, 0, 0};
  JStage::TObject* mParent = nullptr;
  u32 mParentNode = 0xFFFFFFFF;
  bool mParentEnabled = false;
};

}  // namespace JStudio_JAudio2
