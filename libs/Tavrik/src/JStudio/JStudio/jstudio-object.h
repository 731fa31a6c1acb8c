#pragma once
// Studio objects: sequenced objects of one kind (actor, camera, lights, fog, particle, sound, message) that
// turn their paragraphs into variable values and operations of an adaptor, which carries them to the game.
#include <string>

#include "JStudio/stb.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

namespace JStudio {

class TAdaptor;
class TControl;
class TFunctionValue;

// Value kinds in bits 0 to 4 of a studio paragraph type; the data id is in bits 5 and up.
enum TEValueKind {
  VALUE_KIND_VOID = 1,
  VALUE_KIND_IMMEDIATE = 2,
  VALUE_KIND_TIME = 3,
  VALUE_KIND_FVR_NAME = 16,
  VALUE_KIND_FVR_17 = 17,
  VALUE_KIND_FVR_INDEX = 18,
  VALUE_KIND_NAME = 24,
  VALUE_KIND_ID = 25,
};

// A float that is set once, grows at a rate, or follows a curve against the time since it was set.
class TVariableValue {
 public:
  class TOutput {
   public:
    virtual void operator()(f32 value, TAdaptor* adaptor) const = 0;
    virtual ~TOutput();
  };
  class TOutput_none_ : public TOutput {
   public:
    void operator()(f32 /*value*/, TAdaptor* /*adaptor*/) const override {}
  };
  static const TOutput_none_ soOutput_none_;

  enum TEUpdate { UPDATE_NONE = 0, UPDATE_IMMEDIATE, UPDATE_TIME, UPDATE_FUNCTION_VALUE };

  void update(f64 secondPerFrame, TAdaptor* adaptor);
  void forward(u32 frames) { mAge = (frames > 0xFFFFFFFFu - mAge) ? 0xFFFFFFFFu : mAge + frames; }

  f32 getValue() const { return mValue; }
  u32 getAge() const { return mAge; }
  TEUpdate getUpdate() const { return mUpdate; }
  void setValue_none() { mUpdate = UPDATE_NONE; }
  void setValue_immediate(f32 value);
  void setValue_time(f32 rate);
  // A null curve keeps the value where it is.
  void setValue_functionValue(TFunctionValue* function);
  void setOutput(const TOutput* output) { mOutput = output != nullptr ? output : &soOutput_none_; }
  const TOutput* getOutput() const { return mOutput; }

 private:
  f32 mValue = 0;
  u32 mAge = 0;
  TEUpdate mUpdate = UPDATE_NONE;
  f32 mParameter = 0;
  TFunctionValue* mFunction = nullptr;
  const TOutput* mOutput = &soOutput_none_;
};

class TObject;

class TAdaptor {
 public:
  struct TSetVariableValue_immediate {
    u32 index;  // 0xFFFFFFFF ends a list
    f32 value;
  };

  TAdaptor(TVariableValue* values, u32 count) : mValues(values), mValueCount(count) {}
  virtual ~TAdaptor();
  TAdaptor(const TAdaptor&) = delete;
  TAdaptor& operator=(const TAdaptor&) = delete;

  virtual void adaptor_do_prepare() {}
  virtual void adaptor_do_begin() {}
  virtual void adaptor_do_end() {}
  virtual void adaptor_do_update(u32 /*frames*/) {}
  virtual void adaptor_do_data(const void* /*id*/, u32 /*idSize*/, const void* /*data*/, u32 /*size*/) {}

  void adaptor_setVariableValue(TControl* control, u32 index, u32 kind, const void* data, u32 size);
  // count values in index order, 4 bytes of data each (none for VOID); FVR_NAME is not accepted.
  void adaptor_setVariableValue_n(TControl* control, const u32* indexes, u32 count, u32 kind, const void* data,
                                  u32 size);
  void adaptor_setVariableValue_immediate(const TSetVariableValue_immediate* list);
  void adaptor_setVariableValue_Vec(const u32* indexes, const Vec& value);
  void adaptor_setVariableValue_GXColor(const u32* indexes, const GXColor& color);
  void adaptor_getVariableValue_Vec(Vec* out, const u32* indexes) const;
  void adaptor_getVariableValue_GXColor(GXColor* out, const u32* indexes) const;
  void adaptor_updateVariableValue(TControl* control, u32 frames);

  TVariableValue* adaptor_referVariableValue(u32 index) { return index < mValueCount ? &mValues[index] : nullptr; }
  const TVariableValue* adaptor_referVariableValue(u32 index) const {
    return index < mValueCount ? &mValues[index] : nullptr;
  }
  f32 adaptor_getVariableValue_float(u32 index) const { return mValues[index].getValue(); }
  void adaptor_setVariableValue_float(u32 index, f32 value) { mValues[index].setValue_immediate(value); }
  u32 adaptor_getVariableValueCount() const { return mValueCount; }
  std::string adaptor_getID_string() const;
  TObject* adaptor_getObject() const { return mObject; }
  void adaptor_setObject_(TObject* object) { mObject = object; }

 private:
  void adaptor_setVariableValue_VOID_(TVariableValue* value);
  void adaptor_setVariableValue_IMMEDIATE_(TVariableValue* value, const void* data, u32 size);
  void adaptor_setVariableValue_TIME_(TVariableValue* value, const void* data, u32 size);
  void adaptor_setVariableValue_FVR_NAME_(TControl* control, TVariableValue* value, const void* data, u32 size);
  void adaptor_setVariableValue_FVR_INDEX_(TControl* control, TVariableValue* value, const void* data, u32 size);

  TObject* mObject = nullptr;
  TVariableValue* mValues;
  u32 mValueCount;
};

// Kind adaptors: the kind's value lists and the operations the stage, sound, particle and message adaptors
// implement. Operations take the paragraph's value kind, data and size.
class TAdaptor_actor : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 14;
  static const u32 sauVariableValue_3_TRANSLATION_XYZ[3];
  static const u32 sauVariableValue_3_ROTATION_XYZ[3];
  static const u32 sauVariableValue_3_SCALING_XYZ[3];
  TAdaptor_actor() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_actor() override;
  virtual void adaptor_do_PARENT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_RELATION(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_RELATION_NODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_RELATION_ENABLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_SHAPE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_ANIMATION(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_ANIMATION_MODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_TEXTURE_ANIMATION(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_TEXTURE_ANIMATION_MODE(u32 kind, const void* data, u32 size) = 0;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_camera : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 12;
  static const u32 sauVariableValue_3_POSITION_XYZ[3];
  static const u32 sauVariableValue_3_TARGET_POSITION_XYZ[3];
  static const u32 sauVariableValue_2_DISTANCE_NEAR_FAR[2];
  TAdaptor_camera() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_camera() override;
  virtual void adaptor_do_PARENT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_TARGET_PARENT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_TARGET_PARENT_NODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_TARGET_PARENT_ENABLE(u32 kind, const void* data, u32 size) = 0;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_ambientLight : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 4;
  static const u32 sauVariableValue_3_COLOR_RGB[3];
  static const u32 sauVariableValue_4_COLOR_RGBA[4];
  TAdaptor_ambientLight() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_ambientLight() override;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_light : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 13;
  static const u32 sauVariableValue_3_COLOR_RGB[3];
  static const u32 sauVariableValue_4_COLOR_RGBA[4];
  static const u32 sauVariableValue_3_POSITION_XYZ[3];
  static const u32 sauVariableValue_3_TARGET_POSITION_XYZ[3];
  static const u32 sauVariableValue_2_DIRECTION_THETA_PHI[2];
  TAdaptor_light() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_light() override;
  virtual void adaptor_do_ENABLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_FACULTY(u32 kind, const void* data, u32 size) = 0;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_fog : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 6;
  static const u32 sauVariableValue_3_COLOR_RGB[3];
  static const u32 sauVariableValue_4_COLOR_RGBA[4];
  static const u32 sauVariableValue_2_RANGE_BEGIN_END[2];
  TAdaptor_fog() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_fog() override;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_particle : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 20;
  static const u32 sauVariableValue_3_TRANSLATION_XYZ[3];
  static const u32 sauVariableValue_3_ROTATION_XYZ[3];
  static const u32 sauVariableValue_3_SCALING_XYZ[3];
  static const u32 sauVariableValue_3_COLOR_RGB[3];
  static const u32 sauVariableValue_4_COLOR_RGBA[4];
  static const u32 sauVariableValue_3_COLOR1_RGB[3];
  static const u32 sauVariableValue_4_COLOR1_RGBA[4];
  TAdaptor_particle() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_particle() override;
  virtual void adaptor_do_PARTICLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_BEGIN(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_BEGIN_FADE_IN(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_END(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_END_FADE_OUT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_REPEAT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_ON_EXIT_NOT_END(u32 kind, const void* data, u32 size) = 0;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_sound : public TAdaptor {
 public:
  static const u32 VALUE_COUNT = 13;
  static const u32 sauVariableValue_3_POSITION_XYZ[3];
  TAdaptor_sound() : TAdaptor(mValue, VALUE_COUNT) {}
  ~TAdaptor_sound() override;
  virtual void adaptor_do_SOUND(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_BEGIN(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_BEGIN_FADE_IN(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_END(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_END_FADE_OUT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_REPEAT(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_CONTINUOUS(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_LOCATED(u32 kind, const void* data, u32 size) = 0;
  virtual void adaptor_do_ON_EXIT_NOT_END(u32 kind, const void* data, u32 size) = 0;

 protected:
  TVariableValue mValue[VALUE_COUNT];
};

class TAdaptor_message : public TAdaptor {
 public:
  TAdaptor_message() : TAdaptor(nullptr, 0) {}
  ~TAdaptor_message() override;
  virtual void adaptor_do_MESSAGE(u32 kind, const void* data, u32 size) = 0;
};

// A sequenced object with an adaptor, which it owns.
class TObject : public stb::TObject {
 public:
  TObject(const stb::data::TParse_TBlock_object& block, TAdaptor* adaptor);
  ~TObject() override;

  void do_begin() override;
  void do_end() override;
  void do_wait(u32 frames) override;
  void do_data(const void* id, u32 idSize, const void* data, u32 size) override;
  void forward_value(u32 frames);

  TAdaptor* getAdaptor() const { return mAdaptor; }
  // The studio controller, or null while the object is not in one.
  TControl* getControl() const;

 protected:
  // Paragraph helpers of the kinds: a value, a vector of values, an enable value with its output.
  void paragraph_value_(u32 index, u32 kind, const void* data, u32 size);
  void paragraph_values_(const u32* indexes, u32 count, u32 kind, const void* data, u32 size);
  bool paragraph_enable_(u32 index, const TVariableValue::TOutput* output, u32 kind, const void* data, u32 size);

 private:
  TAdaptor* mAdaptor;
};

class TObject_actor : public TObject {
 public:
  TObject_actor(const stb::data::TParse_TBlock_object& block, TAdaptor_actor* adaptor) : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_camera : public TObject {
 public:
  TObject_camera(const stb::data::TParse_TBlock_object& block, TAdaptor_camera* adaptor) : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_ambientLight : public TObject {
 public:
  TObject_ambientLight(const stb::data::TParse_TBlock_object& block, TAdaptor_ambientLight* adaptor)
      : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_light : public TObject {
 public:
  TObject_light(const stb::data::TParse_TBlock_object& block, TAdaptor_light* adaptor) : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_fog : public TObject {
 public:
  TObject_fog(const stb::data::TParse_TBlock_object& block, TAdaptor_fog* adaptor) : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_particle : public TObject {
 public:
  TObject_particle(const stb::data::TParse_TBlock_object& block, TAdaptor_particle* adaptor)
      : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_sound : public TObject {
 public:
  TObject_sound(const stb::data::TParse_TBlock_object& block, TAdaptor_sound* adaptor) : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};
class TObject_message : public TObject {
 public:
  TObject_message(const stb::data::TParse_TBlock_object& block, TAdaptor_message* adaptor)
      : TObject(block, adaptor) {}
  void do_paragraph(u32 type, const void* content, u32 size) override;
};

}  // namespace JStudio
