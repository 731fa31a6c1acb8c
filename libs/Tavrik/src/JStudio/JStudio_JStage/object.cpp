#include "JStudio_JStage/object.h"

#include "JStudio/jstudio-be.h"
#include "JStudio/jstudio-control.h"

namespace JStudio_JStage {

void TAdaptor_object_::adaptor_object_data_(const void* id, u32 idSize, const void* data, u32 size) {
  u32 key = 0xFFFFFFFF;
  if (idSize != 0) {
    // The first four id bytes, zero-filled when the id is shorter.
    const u8* p = static_cast<const u8*>(id);
    key = 0;
    for (u32 i = 0; i < 4; i++) {
      key = (key << 8) | (i < idSize ? p[i] : 0);
    }
  }
  mObject->JSGSetData(key, data, size);
}

JStage::TObject* TAdaptor_object_::adaptor_object_findJSGObject_(const char* name) const {
  JStage::TObject* found = nullptr;
  if (mSystem->JSGFindObject(&found, name, JStage::TOBJECT_UNDEFINED) != 0) {
    return nullptr;
  }
  return found;
}

u32 TAdaptor_object_::adaptor_object_findJSGObjectNode_(const JStage::TObject* object, const char* name) const {
  return object == nullptr ? 0xFFFFFFFF : static_cast<u32>(object->JSGFindNodeID(name));
}

void TAdaptor_object_::adaptor_object_ENABLE_(u32 kind, const void* data, u32 size) {
  u32 on;
  if (!readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    return;
  }
  const u32 flags = mObject->JSGGetFlag();
  mObject->JSGSetFlag(on != 0 ? (flags | JStage::TObject::FLAG_ENABLE) : (flags & ~JStage::TObject::FLAG_ENABLE));
}

void TAdaptor_object_::adaptor_object_begin_() {
  mObject->JSGSetFlag(mObject->JSGGetFlag() | JStage::TObject::FLAG_DRIVEN);
}

void TAdaptor_object_::adaptor_object_end_() {
  mObject->JSGSetFlag(mObject->JSGGetFlag() & ~JStage::TObject::FLAG_DRIVEN);
}

bool readOperationU32(u32 kind, u32 wanted, const void* data, u32 size, u32* out) {
  if (kind != wanted || size < 4) {
    return false;
  }
  *out = JStudio::be::read32(data);
  return true;
}

bool readOperationName(u32 kind, const void* data, u32 size, std::string* out) {
  if (kind != JStudio::VALUE_KIND_NAME) {
    return false;
  }
  const char* p = static_cast<const char*>(data);
  u32 length = 0;
  while (length < size && p[length] != '\0') {
    length++;
  }
  out->assign(p, length);
  return true;
}

JStudio::TControl* controlOf(const JStudio::TAdaptor* adaptor) {
  const JStudio::TObject* object = adaptor->adaptor_getObject();
  return object == nullptr ? nullptr : object->getControl();
}

}  // namespace JStudio_JStage
