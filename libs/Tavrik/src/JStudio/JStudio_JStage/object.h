#pragma once
// The part every stage adaptor shares: the system, the stage object it drives, data, lookups and flags.
#include <string>

#include "JStage/JSGObject.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-object.h"
#include "narwick/types.h"

namespace JStudio_JStage {

class TAdaptor_object_ {
 public:
  TAdaptor_object_(const JStage::TSystem* system, JStage::TObject* object) : mSystem(system), mObject(object) {}

  void adaptor_object_data_(const void* id, u32 idSize, const void* data, u32 size);
  JStage::TObject* adaptor_object_findJSGObject_(const char* name) const;
  u32 adaptor_object_findJSGObjectNode_(const JStage::TObject* object, const char* name) const;
  void adaptor_object_ENABLE_(u32 kind, const void* data, u32 size);
  // Flag bit 0 while a cut-scene object drives the stage object.
  void adaptor_object_begin_();
  void adaptor_object_end_();

  const JStage::TSystem* adaptor_object_getSystem() const { return mSystem; }
  JStage::TObject* adaptor_object_getObject() const { return mObject; }

 private:
  const JStage::TSystem* mSystem;
  JStage::TObject* mObject;
};

// Operation data helpers: a big-endian u32 of kind-2 or kind-25 data, and a zero-terminated name within size.
bool readOperationU32(u32 kind, u32 wanted, const void* data, u32 size, u32* out);
bool readOperationName(u32 kind, const void* data, u32 size, std::string* out);
// The studio controller of an adaptor's object, or null.
JStudio::TControl* controlOf(const JStudio::TAdaptor* adaptor);

// An output that writes a value through a setter of the stage object.
template <class A, class O>
class TVariableValueOutput_object_ : public JStudio::TVariableValue::TOutput {
 public:
  typedef void (O::*TSetter)(f32);
  typedef f32 (O::*TGetter)() const;
  TVariableValueOutput_object_(u32 index, TSetter setter, TGetter getter)
      : mIndex(index), mSetter(setter), mGetter(getter) {}
  void operator()(f32 value, JStudio::TAdaptor* adaptor) const override {
    (static_cast<A*>(adaptor)->get_pJSG_()->*mSetter)(value);
  }
  u32 getIndex() const { return mIndex; }
  f32 get(const O* object) const { return (object->*mGetter)(); }

 private:
  u32 mIndex;  // 0xFFFFFFFF ends a table
  TSetter mSetter;
  TGetter mGetter;
};

// Gives each value of a table its output.
template <class T>
void setOutputs(JStudio::TAdaptor* adaptor, const T* table) {
  for (; table->getIndex() != 0xFFFFFFFF; table++) {
    adaptor->adaptor_referVariableValue(table->getIndex())->setOutput(table);
  }
}

// Reads the stage object's values of a table as immediate values.
template <class T, class O>
void getOutputValues(JStudio::TAdaptor* adaptor, const T* table, const O* object) {
  for (; table->getIndex() != 0xFFFFFFFF; table++) {
    adaptor->adaptor_setVariableValue_float(table->getIndex(), table->get(object));
  }
}

}  // namespace JStudio_JStage
