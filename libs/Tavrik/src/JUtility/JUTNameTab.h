#pragma once
// Names looked up in the engine's name-table resource by their key code.
#include "narwick/types.h"

// The name table as it lies in memory: a count, then a key and a string offset per name; big-endian.
struct ResNTAB {
  u8 mCount[2];
  u8 mReserved[2];
};

class JUTNameTab {
 public:
  JUTNameTab();
  explicit JUTNameTab(const ResNTAB* table);
  virtual ~JUTNameTab() {}

  void setResource(const ResNTAB* table);
  int getIndex(const char* name) const;
  const char* getName(u16 index) const;
  u16 getNameNum() const { return mNameNum; }
  static u16 calcKeyCode(const char* name);

  const ResNTAB* mNameTable;
  const char* mStrData;
  u16 mNameNum;
};
