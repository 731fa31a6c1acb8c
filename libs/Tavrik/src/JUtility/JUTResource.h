#pragma once
// A small record in layouts that refers to a resource by name: its kind, the name's length, the name.
#include "narwick/types.h"

class JKRArchive;
class JSUInputStream;

class JUTResReference {
 public:
  enum { RESTYPE_ARCHIVE = 2, RESTYPE_LOADER = 3, RESTYPE_ANY = 4 };

  JUTResReference() : mType(0), mNameLength(0) { mName[0] = '\0'; }

  void* getResource(const void* record, u32 type, JKRArchive* archive);
  void* getResource(JSUInputStream* stream, u32 type, JKRArchive* archive);
  void* getResource(u32 type, JKRArchive* archive);
  const char* getName() const { return mName; }

  u8 mType;
  u8 mNameLength;
  char mName[256];
};
