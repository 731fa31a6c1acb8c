#include "JUtility/JUTNameTab.h"

#include <cstring>

namespace jut_name_tab {

u16 be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }

}  // namespace jut_name_tab

JUTNameTab::JUTNameTab() { setResource(nullptr); }

JUTNameTab::JUTNameTab(const ResNTAB* table) { setResource(table); }

void JUTNameTab::setResource(const ResNTAB* table) {
  mNameTable = table;
  if (table == nullptr) {
    mNameNum = 0;
    mStrData = nullptr;
    return;
  }
  mNameNum = jut_name_tab::be16(table->mCount);
  mStrData = reinterpret_cast<const char*>(table) + 4 + 4 * mNameNum;
}

u16 JUTNameTab::calcKeyCode(const char* name) {
  u32 key = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    key = key * 3 + static_cast<u32>(static_cast<s32>(static_cast<signed char>(*c)));
  }
  return static_cast<u16>(key);
}

int JUTNameTab::getIndex(const char* name) const {
  if (mNameTable == nullptr || name == nullptr) {
    return -1;
  }
  const u16 key = calcKeyCode(name);
  const u8* entries = reinterpret_cast<const u8*>(mNameTable) + 4;
  for (u16 i = 0; i < mNameNum; ++i) {
    const u8* entry = entries + 4 * i;
    if (jut_name_tab::be16(entry) != key) {
      continue;
    }
    const char* text = reinterpret_cast<const char*>(mNameTable) + jut_name_tab::be16(entry + 2);
    if (std::strcmp(text, name) == 0) {
      return i;
    }
  }
  return -1;
}

const char* JUTNameTab::getName(u16 index) const {
  if (mNameTable == nullptr || index >= mNameNum) {
    return nullptr;
  }
  const u8* entry = reinterpret_cast<const u8*>(mNameTable) + 4 + 4 * index;
  return reinterpret_cast<const char*>(mNameTable) + jut_name_tab::be16(entry + 2);
}
