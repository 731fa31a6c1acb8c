#include "JUtility/JUTResource.h"

#include <cstring>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileLoader.h"
#include "JSupport/JSUStream.h"

namespace jut_resource {

bool named_kind(u8 kind) { return kind >= JUTResReference::RESTYPE_ARCHIVE && kind <= JUTResReference::RESTYPE_ANY; }

}  // namespace jut_resource

void* JUTResReference::getResource(const void* record, u32 type, JKRArchive* archive) {
  const u8* bytes = static_cast<const u8*>(record);
  mType = bytes[0];
  mNameLength = bytes[1];
  std::memcpy(mName, bytes + 2, mNameLength);
  if (jut_resource::named_kind(mType)) {
    mName[mNameLength] = '\0';
  }
  return getResource(type, archive);
}

void* JUTResReference::getResource(JSUInputStream* stream, u32 type, JKRArchive* archive) {
  stream->read(&mType, 1);
  stream->read(&mNameLength, 1);
  stream->read(static_cast<void*>(mName), static_cast<s32>(mNameLength));
  if (jut_resource::named_kind(mType)) {
    mName[mNameLength] = '\0';
  }
  return getResource(type, archive);
}

void* JUTResReference::getResource(u32 type, JKRArchive* archive) {
  switch (mType) {
    case RESTYPE_ARCHIVE:
      return JKRArchive::getGlbResource(type, mName, archive);
    case RESTYPE_LOADER:
      return JKRFileLoader::getGlbResource(mName, archive);
    case RESTYPE_ANY:
      return JKRFileLoader::getGlbResource(mName);
    default:
      return nullptr;
  }
}
